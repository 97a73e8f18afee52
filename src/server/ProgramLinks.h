#pragma once

#include "server/IServerScreens.h"
#include "server/IUnattendedRun.h"

#include <functional>
#include <string>

// The parts of the program above the update-server client that it reads and reports to. The
// program installs them at start-up, before the first request, and they stay for the whole run.
// Until one is installed a stand-in answers: screens that show nothing and hold the defaults, no
// unattended run, no download start time.
namespace programlinks {

// Null puts the stand-in back.
void installScreens(IServerScreens* screens);
void installUnattendedRun(IUnattendedRun* run);
// The update manager's download start time text, for the download statistics.
void installDownloadStartTime(std::function<std::string()> source);

IServerScreens& screens();
IUnattendedRun& unattendedRun();
std::string downloadStartTime();

} // namespace programlinks
