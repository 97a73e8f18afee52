#pragma once

#include "app/DescriptorContext.h"
#include "app/DownloadTarget.h"
#include "managers/update/UpdateManager.h"
#include "platform/HPlatformInterface.h"

class HPlatformInterface;
class IUpdateScreen;
class IUpdateVehicle;

// The update run's side of the program: the update manager, registered with the facade's events
// and the screens and working through the facade, the descriptor's context (the program
// installs it while the run object lives) and what the download engine reads of the screens. The facade and the screens outlive it; the
// facade's services must have ended (the facade destroyed) before it goes, since their threads call the manager.
class UpdateRun {
public:
    UpdateRun(HPlatformInterface& facade, IUpdateScreen& screen, IUpdateVehicle& vehicle,
              UpdateTimings timings = UpdateTimings());
    UpdateRun(const UpdateRun&) = delete;
    UpdateRun& operator=(const UpdateRun&) = delete;

    UpdateManager& manager() { return mManager; }
    IDescriptorContext& descriptorContext() { return mContext; }
    // Fills in the download engine's target and screens.
    void addCollaborators(PlatformCollaborators& collaborators);

private:
    DescriptorContext mContext;
    DownloadTarget mTarget;
    RunScreens mRunScreens;
    UpdateManager mManager;
};
