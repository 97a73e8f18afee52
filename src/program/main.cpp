#include "app/AppEngine.h"
#include "app/DeploymentChoices.h"
#include "app/DerivedQtSingleApplication.h"
#include "app/QIScenarioTestRunner.h"
#include "app/SceneController.h"
#include "app/UpdateSceneController.h"
#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "core/settings/ApplicationInfo.h"
#include "domain/ApplicationContext.h"
#include "platform/HPlatformInterface.h"
#include "program/InstallerCleanup.h"
#include "program/ProgramWiring.h"
#include "program/PublicAddress.h"
#include "program/ServerCheckStep.h"
#include "program/StartupGate.h"
#include "program/StartupSteps.h"
#include "program/VersionCheck.h"
#include "qa/AutoDownload.h"
#include "qa/ScenarioTestCompare.h"
#include "qa/ScenarioTestRunner.h"
#include "scenes/AutoTestManager.h"
#include "server/ServerConfirm.h"

#include <QDir>
#include <QLocale>
#include <QMessageBox>

#include <memory>

namespace {

constexpr const char* kHomePage = "qrc:/qml/VtlHome.qml";
constexpr const char* kDuplicatePage = "qrc:/qml/notification/DuplicatedExecute.qml";

void logStart()
{
    __brdebug(LOG_INFO, "main", "[SYSTEM] Vantello main start");
    __brdebug(LOG_INFO, "main", "[SYSTEM] application directory path: %s",
              QCoreApplication::applicationDirPath().toLocal8Bit().constData());
    __brdebug(LOG_INFO, "main", "[SYSTEM] working directory path: %s", QDir::currentPath().toLocal8Bit().constData());
    __brdebug(LOG_INFO, "main", "[SYSTEM] applicationName: %s",
              QCoreApplication::applicationName().toLocal8Bit().constData());
}

// The tools the developer file switches on, and the state they start from.
void armTestTools(SceneController& scenes)
{
    scenes.setFalseAllScenarioStarted();
    scenes.setFalseScenarioStarted();
    scenarioTestCompare::getInstance()->setStartUp(ScenarioTestRunner::GetInstance()->getSimulationModeEnable());
}

} // namespace

int main(int argc, char* argv[])
{
    QIScenarioTestRunner::declareQML();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setApplicationName(APPLICATION_NAME);
    QCoreApplication::setApplicationVersion(APPLICATION_VERSION);
    QCoreApplication::setOrganizationName(ORGANIZATION_NAME);
    DerivedQtSingleApplication app(argc, argv, true);
    // A second start with a link hands it to the running instance and ends.
    if (app.forwardUrlArgument()) return 0;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool afterSelfUpdate = arguments.value(0) == QStringLiteral("Quillon");

    ProgramWiring::connectLayers();
    // Until the wiring takes it, the facade lives until the end of main, not until static destruction.
    deploymentchoices::applyCertificateAuthority();
    std::unique_ptr<HPlatformInterface> facade = HPlatformInterface::create(deploymentchoices::driveBackend());
    SceneController* scenes = SceneController::getInstance();
    scenes->setPlatform(facade.get());
    // The developer file, the QML engine, the saved profile, the fonts and the translation.
    AppEngine* engine = AppEngine::getInstance();
    engine->initialize(&app, *facade);
    PublicAddress::logAtStartUp();
    logStart();

    // Other copies, the installer and the uninstaller.
    const StartupGate gate =
        StartupGate::decide(runningProcesses(), arguments, QCoreApplication::applicationFilePath(), APPLICATION_NAME);
    __brdebug(LOG_INFO, "main", "[SYSTEM] execute process count: %d, force quit: %d", gate.copyCount,
              gate.installerRunning ? 1 : 0);
    const std::string keptDeeplink = startup::takeKeptDeeplink(facade->settings(), arguments);
    if (gate.action == StartupGate::Quit) {
        __brdebug(LOG_INFO, "main", "[SYSTEM][DUPLICATED][QUIT] Already Duplicated Popup execute!!");
        scenes->setPlatform(nullptr);
        return 0;
    }
    // Another instance runs: its own page is the only window.
    if (gate.action == StartupGate::DuplicatePage || app.isRunning()) {
        const int shown = engine->createSceneMain(kDuplicatePage) ? engine->exec() : 1;
        scenes->setPlatform(nullptr);
        return shown;
    }

    const ServerCheckStep serverCheck = ServerCheckStep::of(
        ServerConfirm(facade->getConfigScript()->mServerConfirmUrl).isServerConfirmErr(), afterSelfUpdate);
    serverCheck.apply(*scenes, *UpdateSceneController::getInstance(), facade->settings());
    scenes->setOnlineNaviEnable(ApplicationContext::getInstance()->isOnlineNaviEnable());

    // The managers, connected on the facade, which the wiring owns from here on.
    ProgramWiring wiring(std::move(facade));
    HPlatformInterface& platform = wiring.facade();
    platform.setNowThisVersionRepatch();
    AutoTestManager::getInstance();
    // The scenario runner's thread, when the QA configuration switches the scenario mode on.
    ScenarioTestRunner* scenario = ScenarioTestRunner::GetInstance();
    scenario->SetConfig(QCoreApplication::applicationDirPath().toStdString());
    scenario->Create();
    scenario->Start();
    if (!engine->createSceneMain(kHomePage)) {
        __brdebug(LOG_ERROR, "main", "[SYSTEM][ERROR] the home page did not load: %s, exit", kHomePage);
        scenario->Close();
        return 1;
    }
    app.homePageShown();
    // A link kept across the self-update reaches the screens once the sign-in manager listens.
    if (!keptDeeplink.empty()) scenes->setDeeplinkReceivedUrl(keptDeeplink);
    startup::applyDevelopMode();
    removeInstallerTempFiles(platform.settings(), FileUtils::homePath());
    AutoDownload::getInstance()->verifyConfigInfo_AutoDownload();
    armTestTools(*scenes);
    scenes->apiTestRun().setInfoBox(
        [](QString const& title, QString const& text) { QMessageBox::information(nullptr, title, text); });
    startup::firstRunConsent(platform, *scenes);
    platform.setVtlINI(inihelper::KEY_DEEP_LINK, std::string(), inihelper::SECTION_COMMON);

    VersionCheck versionCheck([&wiring] { return wiring.liveUpdate().checkNewVersion(APPLICATION_VERSION); },
                              [engine](QString const& page) { return engine->createSceneMain(page.toStdString()); },
                              [] { QCoreApplication::quit(); });
    if (serverCheck.versionCheck) versionCheck.schedule();
    engine->exec();

    scenario->Close();
    wiring.shutdown();
    return 0;
}
