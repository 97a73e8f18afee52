#include "app/SceneController.h"
#include "app/UpdateSceneController.h"
#include "app/VehicleSide.h"
#include "core/log/Log.h"
#include "core/settings/ApplicationInfo.h"
#include "domain/ApplicationContext.h"
#include "platform/HPlatformInterface.h"
#include "qa/AutoDownload.h"
#include "server/ProgramLinks.h"
#include "server/TempGuidSource.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace {

// Connects the lower libraries to the parts above them that they report to and read from.
void connectLayers()
{
    static TempGuidSource tempGuidSource;
    ApplicationContext::getInstance()->setTempGuidSource(&tempGuidSource);
    programlinks::installScreens(SceneController::getInstance());
    programlinks::installUnattendedRun(AutoDownload::getInstance());
}

// The vehicle manager and the drive and format flow, with the adapters through which they reach the
// facade and the screens. The update run takes its manager as the run's vehicle side and is joined
// with connectRun; stop() comes after the facade's release, while the facade still exists.
std::unique_ptr<VehicleSide> startVehicleSide(HPlatformInterface& platform)
{
    return std::make_unique<VehicleSide>(platform, *SceneController::getInstance(),
                                         *UpdateSceneController::getInstance());
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(APPLICATION_NAME);
    QCoreApplication app(argc, argv);
    connectLayers();
    // The facade and its services live until the end of main, not until static destruction.
    const std::unique_ptr<HPlatformInterface> platform = HPlatformInterface::create();
    applyConfigInfo(*platform, ConfigScript::defaultPath());
    platform->setNowThisVersionRepatch();
    const std::unique_ptr<VehicleSide> vehicles = startVehicleSide(*platform);
    __brdebug(LOG_INFO, "main", "[SYSTEM] %s started; the screens are not built yet", APPLICATION_NAME);
    std::puts("Vantello: the program's start-up and screens are not built yet; only the core libraries and their tests "
              "exist so far.");
    // The exit sequence: the error log's upload is queued, the threaded services are released,
    // then the facade goes, finishing the upload (or cutting it at its time-out) first.
    platform->sendErrorLog();
    platform->release();
    vehicles->stop();
    return 0;
}
