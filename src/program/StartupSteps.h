#pragma once

#include <QStringList>

#include <string>

class HPlatformInterface;
class IPlatformSettings;
class SceneController;

// The smaller steps of the program's start-up, each on the GUI thread.
namespace startup {

// The deeplink kept in the INI file (DeepLink) across a self-update, taken once: returned when the
// program was started again by the self-update program (first argument "Quillon"), and cleared
// in every case. The caller hands it to the screens once the managers exist.
std::string takeKeptDeeplink(IPlatformSettings& settings, QStringList const& arguments);

// Develop mode: on when a file "develop" of the user's own (core/file/TrustedFile) lies in the
// user's documents folder.
void applyDevelopMode();

// The first start after an installation (the first-run INI file exists): the file is deleted and
// the privacy-consent check runs with the terms answered (in Korea the consignment too, shown as
// agreed while it runs).
void firstRunConsent(HPlatformInterface& facade, SceneController& scenes);

} // namespace startup
