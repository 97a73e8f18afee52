#pragma once

#include "app/DescriptorContext.h"
#include "app/UpdatePlatform.h"
#include "managers/update/UpdateManager.h"

class HPlatformInterface;
class IUpdateScreen;
class IUpdateVehicle;

// The update run's side of the program: the update manager, registered with the facade's events
// and the screens, the facade adapter it works through, and the descriptor's context, installed
// while the run object lives. The facade and the screens outlive it; the facade's services must
// have ended (the facade destroyed) before it goes, since their threads call the manager.
class UpdateRun {
public:
    UpdateRun(HPlatformInterface& facade, IUpdateScreen& screen, IUpdateVehicle& vehicle,
              UpdateTimings timings = UpdateTimings());
    ~UpdateRun();
    UpdateRun(const UpdateRun&) = delete;
    UpdateRun& operator=(const UpdateRun&) = delete;

    UpdateManager& manager() { return mManager; }

private:
    UpdatePlatform mPlatform;
    DescriptorContext mContext;
    UpdateManager mManager;
};
