#pragma once

#include "managers/update/UpdateManager.h"
#include "platform/HPlatformInterface.h"

class HPlatformInterface;
class IUpdatePages;
class IUpdateScreen;
class IUpdateVehicle;

// The update run's side of the program: the update manager, registered with the facade's events
// and the screens and working through the facade. The facade and the screens outlive it; the
// facade's services must have ended (the facade destroyed) before it goes, since their threads
// call the manager.
class UpdateRun {
public:
    UpdateRun(HPlatformInterface& facade, IUpdateScreen& screen, IUpdatePages& pages, IUpdateVehicle& vehicle,
              UpdateTimings timings = UpdateTimings());
    UpdateRun(const UpdateRun&) = delete;
    UpdateRun& operator=(const UpdateRun&) = delete;

    UpdateManager& manager() { return mManager; }

private:
    UpdateManager mManager;
};
