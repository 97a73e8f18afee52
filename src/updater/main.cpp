/*
 * Starts the updater: it settles who launched it and whether it may run, wires its working objects
 * together and hands control to Qt's event loop. Unusable arguments or an instance already running
 * end it early with exit code 0. Otherwise the manager is given the start state, and a retry from
 * the scenes leads back to that same state. The objects are locals that refer to one another, so
 * the order of their declarations is also the order of their lifetimes.
 */
#include "core/file/PrivateFolder.h"
#include "core/settings/DeploymentCaBundle.h"
#include "core/ini/INI.h"
#include "core/log/QmlLogger.h"
#include "server/errorlog/ErrorLogRepository.h"
#include "updater/AppEngine.h"
#include "updater/DefLanguages.h"
#include "updater/InstanceLock.h"
#include "updater/MainProgramExit.h"
#include "updater/QuillonArguments.h"
#include "updater/QuillonLog.h"
#include "updater/QuillonManager.h"
#include "updater/QuillonScreen.h"
#include "updater/QuillonService.h"
#include "updater/SceneController.h"
#include "updater/Screens.h"

#include <QDir>
#include <QGuiApplication>

#include <unistd.h>

using namespace quillon;

int main(int argc, char** argv)
{
    // Taken first: the process that started Quillon and what it runs, while it may still run.
    const pid_t parent = ::getppid();
    const std::string parentProgram = MainProgramExit::programOf(parent);
    // Qt heeds this attribute only if it is set before the application object is built.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setApplicationName("Quillon");
    QCoreApplication::setOrganizationName("Trandel");
    // Qt removes the options it knows from argc and argv here, so the log and the parser below see
    // what is left.
    QGuiApplication app(argc, argv);

    writeLog(LOG_LEVEL_INFO, "main", "arg count: %d", argc);
    for (int i = 0; i < argc; ++i)
        writeLog(LOG_LEVEL_INFO, "main", "argv[%d]: %s", i, argv[i]);
    const std::optional<QuillonArguments> arguments = QuillonArguments::parse(argc, argv);
    if (!arguments) {
        writeLog(LOG_LEVEL_ERROR, "main", "not executed by Vantello");
        return 0;
    }
    const PrivateFolder workFolder(arguments->workFolder);
    if (!workFolder.isOpen())
        writeLog(LOG_LEVEL_ERROR, "main", "work folder %s %s", workFolder.path().c_str(), workFolder.error().c_str());
    // A local of main, so it lasts through the event loop and the stop of the service.
    const InstanceLock lock(workFolder);
    if (lock.isTakenElsewhere()) {
        writeLog(LOG_LEVEL_ERROR, "main", "another Quillon runs: this one ends");
        return 0;
    }

    SceneController scenes;
    DefLanguages texts;
    QmlLogger qmlLogger(nullptr, writeScreenLog);
    AppEngine engine(scenes, texts, qmlLogger);
    INI::initPaths();
    engine.initialize(app, INI::VTL_INI_PATH);
    writeLog(LOG_LEVEL_INFO, "main", "Quillon main start");
    // The package server is verified as the main program verifies its servers.
    deployment::useCaBundle();
    const std::string installPath = QCoreApplication::applicationDirPath().toStdString();
    writeLog(LOG_LEVEL_INFO, "main", "application directory path: %s", installPath.c_str());
    writeLog(LOG_LEVEL_INFO, "main", "working directory path: %s", QDir::currentPath().toUtf8().constData());

    const MainProgramExit mainProgramExit(parent, parentProgram, installPath + "/" + VTL_MAIN_PROGRAM);
    service::QuillonService service(installPath, VTL_MAIN_PROGRAM, workFolder, mainProgramExit);
    QuillonScreen screen(scenes);
    QuillonManager manager(service, screen, ErrorLogRepository::errorLogPath());
    // The manager is built from the service, so its listener can be attached only now; it must be
    // in place before initialize() runs.
    service.setListener(&manager.listener());
    service.initialize();
    scenes.setRetryUpdate([&manager] { manager.onStateMachine(STATE_START, 0.0); });
    manager.setCurrentVersionVantello(arguments->version);

    if (arguments->tuning) {
        writeLog(LOG_LEVEL_INFO, "main", "Quillon UI/UX tuning start");
        // Tuning shows a scene without entering the start state.
        scenes.setTuningScene(0);
    } else {
        scenes.setSceneQmlUrl(screens::DOWNLOADING);
        manager.onStateMachine(STATE_START, 0.0);
    }
    const int result = app.exec();
    // The workers end before what they report to goes.
    service.stop();
    return result;
}
