/*
 * Builds the managers around one facade, ties them to the screens and later undoes those ties in a
 * set order. connectLayers() comes first and gives the process-wide singletons their sources; the
 * constructor then hands the managers to the scene controller and the collaborators to the facade.
 * The screens outlive this object, so shutdown() must take the same pointers off them again or
 * they would dangle.
 */
#include "program/ProgramWiring.h"

#include "app/ScenarioScreens.h"
#include "app/UpdateSceneController.h"
#include "app/scenecontroller/SceneController.h"
#include "catalogue/INFFileData.h"
#include "domain/ApplicationContext.h"
#include "platform/HPlatformInterface.h"
#include "qa/AutoDownload.h"
#include "qa/CUnitTest.h"
#include "qa/ScenarioSteps.h"
#include "qa/ScenarioTestCompare.h"
#include "qa/ScenarioTestRunner.h"
#include "qa/Screenshot.h"
#include "server/TempGuidSource.h"

void ProgramWiring::connectLayers()
{
    // The singletons are given bare addresses, so this object and the static ones below must last
    // until the process ends; a repeated call reuses them.
    static TempGuidSource tempGuidSource;
    ApplicationContext::getInstance()->setTempGuidSource(&tempGuidSource);
    AutoDownload::getInstance()->setBrandSource([] { return SceneController::getInstance()->getBrandType(); });
    // The QA tools see the screens through one adapter: the scenario runner and its step handlers,
    // the API self-test (the heads of their QA report lines), the screen-capture tour and the
    // compare file.
    static ScenarioScreens qaScreens(*SceneController::getInstance(), *UpdateSceneController::getInstance());
    static ScenarioSteps scenarioSteps(*ScenarioTestRunner::GetInstance());
    ScenarioTestRunner::GetInstance()->setScreens(&qaScreens);
    ScenarioTestRunner::GetInstance()->setStepHandlers(&scenarioSteps);
    CUnitTest::getInstance()->setReportScenes(&qaScreens);
    Screenshot::setScenes(&qaScreens);
    scenarioTestCompare::getInstance()->setSource(&qaScreens);
}

// The managers are built from *facade while the parameter still owns it. The move into mFacade
// must therefore stay last in the declaration order, and mVehicles must come before mRun, which
// needs its manager.
ProgramWiring::ProgramWiring(std::unique_ptr<HPlatformInterface> facade)
    : mScenes(*SceneController::getInstance()), mPages(*UpdateSceneController::getInstance()), mLogin(*facade, mScenes),
      mLiveUpdate(*facade, mScenes), mSettings(*facade, mScenes), mVehicles(*facade, mScenes, mPages),
      mRun(*facade, mScenes, mPages, mVehicles.manager()), mFacade(std::move(facade))
{
    mScenes.setPlatform(mFacade.get());
    mScenes.setLoginManager(&mLogin);
    mScenes.setSettingManager(&mSettings);
    mScenes.setUpdateManager(&mRun.manager());
    // The vehicle side is built before the run, so it can learn of the update manager only here.
    mVehicles.connectRun(mRun.manager());
    mFacade->setCollaborators(collaborators());
}

ProgramWiring::~ProgramWiring()
{
    shutdown();
}

PlatformCollaborators ProgramWiring::collaborators()
{
    PlatformCollaborators collaborators;
    collaborators.autoDownloadItem = AutoDownload::getInstance();
    collaborators.vehicleMatcher = &mVehicles.vehicleMatcher();
    collaborators.systemScreens = &mScenes;
    collaborators.serverReplyScreens = &mScenes;
    collaborators.serverScreens = &mScenes;
    return collaborators;
}

void ProgramWiring::shutdown()
{
    if (mShutDown) return;
    mShutDown = true;
    mFacade->sendErrorLog();
    mScenes.setLoginManager(nullptr);
    mScenes.setSettingManager(nullptr);
    mScenes.setUpdateManager(nullptr);
    // The casts give the list one element type; three different pointer types would not compile
    // here.
    for (IHSceneListener* manager : {static_cast<IHSceneListener*>(&mLogin), static_cast<IHSceneListener*>(&mSettings),
                                     static_cast<IHSceneListener*>(&mRun.manager())})
        mScenes.subscribeEvent(0, manager);
    mPages.setEventListener(nullptr);
    mScenes.setPlatform(nullptr);
    // Called once the screens hold no pointer to the facade, so they cannot reach it through one
    // while its services end.
    mFacade->release();
    // The format worker and the model-list thread end while the facade and the run exist.
    mVehicles.stop();
}
