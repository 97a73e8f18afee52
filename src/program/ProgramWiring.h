#pragma once

#include "app/UpdateRun.h"
#include "app/VehicleSide.h"
#include "managers/liveupdate/LiveUpdateManager.h"
#include "managers/login/LoginManager.h"
#include "managers/setting/SettingManager.h"

#include <memory>

class HPlatformInterface;
class SceneController;
class UpdateSceneController;

// The program's managers and what the services call above them, connected on the facade: the
// sign-in, settings, self-update, vehicle and update managers, with the scene controller and the
// update pages as their screens, and the download engine's and the facade's collaborators.
//
// It owns the facade it is given and destroys it first: the facade's service threads call the
// managers until the facade has gone. The scene controller and the update pages live on (the
// process's singletons); shutdown() takes the managers off them.
class ProgramWiring {
public:
    // What the lower libraries read of the upper ones process-wide (the temporary GUID source, the
    // screens of the server replies, the unattended run and its brand); made once, before the
    // facade.
    static void connectLayers();

    explicit ProgramWiring(std::unique_ptr<HPlatformInterface> facade);
    // shutdown(), then the facade, then the managers.
    ~ProgramWiring();
    ProgramWiring(const ProgramWiring&) = delete;
    ProgramWiring& operator=(const ProgramWiring&) = delete;

    HPlatformInterface& facade() { return *mFacade; }
    LoginManager& login() { return mLogin; }
    SettingManager& settings() { return mSettings; }
    LiveUpdateManager& liveUpdate() { return mLiveUpdate; }
    VehicleSide& vehicles() { return mVehicles; }
    UpdateRun& run() { return mRun; }

    // The exit sequence after the event loop: the error log's upload is queued, the screens let
    // go of the managers and the facade, the threaded services are released and the vehicle side's
    // workers end. The facade finishes the upload (or cuts it at its time-out) when it goes.
    // Once only; the destructor calls it when main did not.
    void shutdown();

private:
    // The facade's collaborators, every one set.
    PlatformCollaborators collaborators();

    SceneController& mScenes;
    UpdateSceneController& mPages;
    // The managers, made in the start-up order; destroyed after the facade.
    LoginManager mLogin;
    LiveUpdateManager mLiveUpdate;
    SettingManager mSettings;
    VehicleSide mVehicles;
    UpdateRun mRun;
    // Last: destroyed first.
    std::unique_ptr<HPlatformInterface> mFacade;
    bool mShutDown = false;
};
