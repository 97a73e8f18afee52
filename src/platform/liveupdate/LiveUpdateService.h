#pragma once

#include "platform/liveupdate/LiveUpdateConstants.h"

#include <chrono>
#include <string>

class ConfigScript;

// Fetches the self-update descriptor "packageInfo.xml" into the private work folder, reads its
// release, and starts the self-update program. Used on the GUI thread; the download blocks.
class LiveUpdateService {
public:
    // `config` is read at each check (the developer file is parsed after the service is built).
    // `installPath` holds the self-update program; `workFolder` is shared with it.
    explicit LiveUpdateService(ConfigScript const& config, std::string installPath = defaultInstallPath(),
                               std::string workFolder = defaultWorkFolder(),
                               std::chrono::milliseconds timeout = LiveUpdateConstants::TIMEOUT);

    // The folder of the running program, and "<program data>/Vtl".
    static std::string defaultInstallPath();
    static std::string defaultWorkFolder();

    // Downloads and reads the descriptor, only from an https address. `state`: NetworkError when
    // the transfer failed, InfoFileError when the address is not https (nothing is fetched) or the
    // answer was not HTTP 200 or not XML (nothing is kept then), else OK
    // with the release's version and unsupported regions. True when the release allows a
    // downgrade.
    bool requestNewVtlAppVersionInfo(eHLiveUpdateState& state, std::string& newVersionInfo,
                                     std::string& unsupportedRegions);
    // Starts the self-update program without waiting, with the product name, `version`, "1" or
    // "0" for `tuning` and the work folder. True when it runs; false (logged) when it is missing
    // or cannot be executed.
    bool executeQuillonApp(std::string const& version, bool tuning);

private:
    ConfigScript const& mConfig;
    const std::string mInstallPath;
    const std::string mWorkFolder;
    const std::chrono::milliseconds mTimeout;
};
