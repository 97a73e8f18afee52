/*
 * Wires the vehicle manager, matcher and format flow to the screens and later takes them apart.
 * Construction hands out the pointers, connectRun adds the flow, and stop clears them before the
 * flow is destroyed.
 */
#include "app/VehicleSide.h"

#include "app/UpdateSceneController.h"
#include "app/scenecontroller/SceneController.h"
#include "platform/HPlatformInterface.h"

VehicleSide::VehicleSide(HPlatformInterface& facade, SceneController& scenes, UpdateSceneController& pages)
    : mFacade(facade), mScenes(scenes), mManager(facade, scenes, pages),
      mMatcher([&scenes] { return static_cast<E_REGION_ID>(scenes.getRegionType()); }), mPages(pages)
{
    mScenes.setVehicleManager(&mManager);
    mScenes.setPlatform(&facade);
    mPages.setPlatform(&facade);
    mPages.setManagers(&mManager, nullptr, nullptr);
}

VehicleSide::~VehicleSide()
{
    stop();
}

void VehicleSide::connectRun(UpdateManager& run)
{
    // A later call keeps the first run, even when given another one.
    if (mFlow) return;
    mRun = &run;
    mFlow = std::make_unique<DriveFormatFlow>(mFacade, mScenes, mPages, run);
    run.setDriveFlow(mFlow.get());
    mManager.setDriveFlow(mFlow.get());
    mPages.setManagers(&mManager, mFlow.get(), &run);
}

void VehicleSide::stop()
{
    if (mStopped) return;
    // Set before the teardown, so a repeated call returns without touching the facade.
    mStopped = true;
    mFacade.subscribeEvent(0, &mManager);
    mScenes.subscribeEvent(0, &mManager);
    mScenes.setVehicleManager(nullptr);
    mScenes.setPlatform(nullptr);
    mPages.setManagers(nullptr, nullptr, nullptr);
    mPages.setPlatform(nullptr);
    // The run and the manager must drop their pointers before reset destroys the flow.
    if (mRun) mRun->setDriveFlow(nullptr);
    mManager.setDriveFlow(nullptr);
    // The format worker ends before the run it hands over to.
    mFlow.reset();
    mRun = nullptr;
    mManager.stopWorkers();
}
