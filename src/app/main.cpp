#include "app/SceneController.h"
#include "core/log/Log.h"
#include "core/settings/ApplicationInfo.h"
#include "domain/ApplicationContext.h"
#include "qa/AutoDownload.h"
#include "server/ProgramLinks.h"
#include "server/TempGuidSource.h"

#include <QCoreApplication>

#include <cstdio>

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
    __brdebug(LOG_INFO, "main", "[SYSTEM] %s started; the screens are not built yet", APPLICATION_NAME);
    std::puts("Vantello: the program's start-up and screens are not built yet; only the core libraries and their tests "
              "exist so far.");
    return 0;
}
