#pragma once

#include "app/DescriptorContext.h"
#include "download/IRunScreens.h"
#include "managers/update/UpdateManager.h"
#include "platform/HPlatformInterface.h"

class HPlatformInterface;
class IUpdatePages;
class IUpdateScreen;
class IUpdateVehicle;

// The screens a run shows by itself (the lack of space for the download), on the GUI thread.
class RunScreens : public IRunScreens {
public:
    explicit RunScreens(IUpdateScreen& screen) : mScreen(screen) {}

    void sendCurrentViewMode(int sceneId) override;

private:
    IUpdateScreen& mScreen;
};

// The update run's side of the program: the update manager, registered with the facade's events
// and the screens and working through the facade, the descriptor's context (the program
// installs it while the run object lives) and the screens the download engine shows. The facade and the screens outlive it; the
// facade's services must have ended (the facade destroyed) before it goes, since their threads call the manager.
class UpdateRun {
public:
    UpdateRun(HPlatformInterface& facade, IUpdateScreen& screen, IUpdatePages& pages, IUpdateVehicle& vehicle,
              UpdateTimings timings = UpdateTimings());
    UpdateRun(const UpdateRun&) = delete;
    UpdateRun& operator=(const UpdateRun&) = delete;

    UpdateManager& manager() { return mManager; }
    IDescriptorContext& descriptorContext() { return mContext; }
    // Fills in the download engine's screens.
    void addCollaborators(PlatformCollaborators& collaborators);

private:
    DescriptorContext mContext;
    RunScreens mRunScreens;
    UpdateManager mManager;
};
