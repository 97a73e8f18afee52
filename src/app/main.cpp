#include "app/SceneController.h"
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
    __brdebug(LOG_INFO, "main", "[SYSTEM] %s started; the screens are not built yet", APPLICATION_NAME);
    std::puts("Vantello: the program's start-up and screens are not built yet; only the core libraries and their tests "
              "exist so far.");
    // The exit sequence: the error log's upload is queued, the threaded services are released,
    // then the facade goes, finishing the upload (or cutting it at its time-out) first.
    platform->sendErrorLog();
    platform->release();
    return 0;
}
