#include "app/AppEngine.h"
#include "app/SceneController.h"
#include "app/UpdateRun.h"
#include "app/UpdateSceneController.h"
#include "app/VehicleSide.h"
#include "core/log/Log.h"
#include "core/settings/ApplicationInfo.h"
#include "domain/ApplicationContext.h"
#include "platform/HPlatformInterface.h"
#include "qa/AutoDownload.h"
#include "scenes/AutoTestManager.h"
#include "server/ProgramLinks.h"
#include "server/TempGuidSource.h"

#include <QApplication>

#include <memory>

namespace {

// Connects the lower libraries to the parts above them that they report to and read from.
void connectLayers()
{
    static TempGuidSource tempGuidSource;
    ApplicationContext::getInstance()->setTempGuidSource(&tempGuidSource);
    programlinks::installScreens(SceneController::getInstance());
    programlinks::installUnattendedRun(AutoDownload::getInstance());
    AutoDownload::getInstance()->setBrandSource([] { return SceneController::getInstance()->getBrandType(); });
}

// The vehicle manager and the drive and format flow, working through the facade, with the scene
// controller as their screens. The update run takes its manager as the run's vehicle side and is joined
// with connectRun; stop() comes after the facade's release, while the facade still exists.
std::unique_ptr<VehicleSide> startVehicleSide(HPlatformInterface& platform)
{
    return std::make_unique<VehicleSide>(platform, *SceneController::getInstance(),
                                         *UpdateSceneController::getInstance());
}

// The update run: its manager working through the facade, with the scene controller as its screens, registered with the
// facade's events, joined with the vehicle side (its vehicle and its drive flow), and what the download engine reads of
// the screens and the vehicles.
std::unique_ptr<UpdateRun> startUpdateRun(HPlatformInterface& platform, VehicleSide& vehicles)
{
    auto run = std::make_unique<UpdateRun>(platform, *SceneController::getInstance(),
                                           *UpdateSceneController::getInstance(), vehicles.manager());
    vehicles.connectRun(run->manager());
    PlatformCollaborators collaborators;
    collaborators.vehicleMatcher = &vehicles.vehicleMatcher();
    collaborators.serverReplyScreens = SceneController::getInstance();
    run->addCollaborators(collaborators);
    platform.setCollaborators(collaborators);
    return run;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setApplicationName(APPLICATION_NAME);
    QCoreApplication::setApplicationVersion(APPLICATION_VERSION);
    QCoreApplication::setOrganizationName(ORGANIZATION_NAME);
    QApplication app(argc, argv);
    connectLayers();
    // The managers outlive the facade: its service threads call them until the facade has gone.
    std::unique_ptr<VehicleSide> vehicles;
    std::unique_ptr<UpdateRun> run;
    // The facade and its services live until the end of main, not until static destruction.
    const std::unique_ptr<HPlatformInterface> platform = HPlatformInterface::create();
    SceneController* scenes = SceneController::getInstance();
    scenes->setPlatform(platform.get());
    // The developer file, the QML engine, the saved profile, the fonts and the translation.
    AppEngine* engine = AppEngine::getInstance();
    engine->initialize(&app, *platform);
    platform->setNowThisVersionRepatch();
    AutoTestManager::getInstance();
    vehicles = startVehicleSide(*platform);
    run = startUpdateRun(*platform, *vehicles);
    scenes->setUpdateManager(&run->manager());
    // The root window; the pages of the scenes are not built yet.
    int result = 1;
    if (engine->createSceneMain("qrc:/qml/VtlHome.qml")) result = engine->exec();
    // The exit sequence: the error log's upload is queued, the threaded services are released,
    // then the facade goes, finishing the upload (or cutting it at its time-out) first.
    platform->sendErrorLog();
    scenes->setUpdateManager(nullptr);
    scenes->setPlatform(nullptr);
    platform->release();
    vehicles->stop();
    return result;
}
