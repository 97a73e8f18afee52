#pragma once

#include "managers/update/UpdateManager.h"
#include "managers/vehicle/DriveFormatFlow.h"
#include "managers/vehicle/VehicleManager.h"
#include "managers/vehicle/VehicleMatcher.h"

#include <memory>

class HPlatformInterface;
class SceneController;
class UpdateSceneController;

// The vehicle side of the program: the vehicle manager and the drive and format flow, each working
// through the facade, with the scene controller and the update pages as their screens; it gives
// the update pages what their queries read. Made on the GUI thread after the
// facade; the flow joins the update run with connectRun. stop() ends its workers while the facade
// and the run still exist and takes the managers off the facade's and the screens' lists; the
// destructor does it too, unless it was done before (the facade may be gone by then).
class VehicleSide {
public:
    VehicleSide(HPlatformInterface& facade, SceneController& scenes, UpdateSceneController& pages);
    ~VehicleSide();
    VehicleSide(const VehicleSide&) = delete;
    VehicleSide& operator=(const VehicleSide&) = delete;

    VehicleManager& manager() { return mManager; }
    // The vehicle matching the download engine asks for (PlatformCollaborators::vehicleMatcher).
    IVehicleMatcher& vehicleMatcher() { return mMatcher; }
    // Makes the format flow the run's drive side (once).
    void connectRun(UpdateManager& run);
    void stop();

private:
    HPlatformInterface& mFacade;
    SceneController& mScenes;
    VehicleManager mManager;
    VehicleMatcher mMatcher;
    UpdateSceneController& mPages;
    UpdateManager* mRun = nullptr;
    std::unique_ptr<DriveFormatFlow> mFlow;
    bool mStopped = false;
};
