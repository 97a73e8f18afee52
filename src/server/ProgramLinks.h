#pragma once

#include "server/IServerScreens.h"
#include "server/IUnattendedRun.h"

// The parts of the program above the update-server client that it reads and reports to. The
// program installs them at start-up, before the first request, and they stay for the whole run.
// Until one is installed a stand-in answers: screens that show nothing and hold the defaults, no
// unattended run.
namespace programlinks {

// Null puts the stand-in back.
void installScreens(IServerScreens* screens);
void installUnattendedRun(IUnattendedRun* run);

IServerScreens& screens();
IUnattendedRun& unattendedRun();

} // namespace programlinks
