/*
 * Takes the process from an existing application object to a shown home page in one fixed order,
 * then runs the event loop and takes the parts apart again. start() lends the new facade to the
 * screens and the engine, and asks StartupGate whether this start may go on; only after that do
 * the managers come up inside a ProgramWiring. Ownership of the facade moves from mFacade to
 * mWiring in the middle of start(), so clean-up depends on how far it got. execAndShutdown() may
 * follow only when start() returned an empty optional.
 */
#include "program/ProgramStart.h"

#include "app/AppEngine.h"
#include "app/DeploymentChoices.h"
#include "app/DerivedQtSingleApplication.h"
#include "app/QIScenarioTestRunner.h"
#include "app/scenecontroller/SceneController.h"
#include "app/UpdateSceneController.h"
#include "core/file/FileUtils.h"
#include "core/settings/DeploymentCaBundle.h"
#include "core/ini/CredentialStore.h"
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
#include "app/AutoTestManager.h"
#include "server/ServerConfirm.h"

#include <QDir>
#include <QLocale>
#include <QMessageBox>

#include <unistd.h>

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

// Tells the user, once, on the GUI thread, that a password the credential store did not take will
// have to be typed again next time.
void tellUnsavedPasswords()
{
    // The box is built through invokeMethod because widgets may be made only on the GUI thread:
    // the inner lambda runs in the thread qApp lives in, at once when the caller is already there
    // and queued otherwise.
    CredentialStore::getInstance().setUnsavedHandler([] {
        QMetaObject::invokeMethod(qApp, [] {
            auto* box = new QMessageBox(QMessageBox::Information, QCoreApplication::applicationName(),
                                        QCoreApplication::translate("CredentialStore",
                                                                    "The password will not be remembered: the "
                                                                    "system's password store is not available."));
            // show() does not block and nothing keeps the pointer, so the box has to free itself
            // when it is closed.
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->show();
        });
    });
}

} // namespace

void ProgramStart::prepareProcess()
{
    QIScenarioTestRunner::declareQML();
    // A default-constructed QLocale is US English from here on, whatever the system's language, so
    // what is formatted through it looks the same on every computer.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Qt takes this attribute into account while the application object is built; set later, it
    // would have no effect.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setApplicationName(APPLICATION_NAME);
    QCoreApplication::setApplicationVersion(APPLICATION_VERSION);
    QCoreApplication::setOrganizationName(ORGANIZATION_NAME);
}

// mid(1) drops the program's path, so value(0) is the first real argument, or an empty string when
// there is none, which leaves mAfterSelfUpdate false. The flag is computed from mArguments, so
// mArguments must stay declared before it in the class.
ProgramStart::ProgramStart(DerivedQtSingleApplication& application)
    : mApplication(application), mArguments(QCoreApplication::arguments().mid(1)),
      mAfterSelfUpdate(mArguments.value(0) == QStringLiteral("Quillon"))
{
}

// mFacade is freed after this body, while the scene controller lives on, so its pointer has to be
// cleared here. With a wiring present, the wiring's own shutdown does that.
ProgramStart::~ProgramStart()
{
    // A start-up that ended early leaves the screens without the facade it would have handed on.
    if (mScenes && !mWiring) mScenes->setPlatform(nullptr);
}

std::optional<int> ProgramStart::start()
{
    ProgramWiring::connectLayers();
    tellUnsavedPasswords();
    deployment::useCaBundle();
    mFacade = HPlatformInterface::create(deploymentchoices::driveBackend());
    mScenes = SceneController::getInstance();
    mScenes->setPlatform(mFacade.get());
    // The developer file, the QML engine, the saved profile, the fonts and the translation.
    mEngine = AppEngine::getInstance();
    mEngine->initialize(&mApplication, *mFacade);
    PublicAddress::logAtStartUp();
    logStart();

    // Other copies, the installer and the uninstaller.
    const StartupGate gate =
        StartupGate::decide(runningProcesses(), mArguments, QCoreApplication::applicationFilePath(), APPLICATION_NAME,
                            ::getuid(), mApplication.isRunning());
    __brdebug(LOG_INFO, "main", "[SYSTEM] execute process count: %d, force quit: %d", gate.copyCount,
              gate.installerRunning ? 1 : 0);
    // Taken before both exits below, so the INI entry is emptied even when this start ends here.
    // The returned copy waits until the home page is up.
    const std::string keptDeeplink = startup::takeKeptDeeplink(mFacade->settings(), mArguments);
    if (gate.action == StartupGate::Quit) {
        __brdebug(LOG_INFO, "main", "[SYSTEM][DUPLICATED][QUIT] Already Duplicated Popup execute!!");
        return 0;
    }
    // Another instance runs: its own page is the only window.
    if (gate.action == StartupGate::DuplicatePage)
        return mEngine->createSceneMain(kDuplicatePage) ? mEngine->exec() : 1;

    // of() only works out the changes and apply() makes them. A normal result after a self-update,
    // for example, reports no outage but still leaves versionCheck false, so the timer at the end
    // of start() is not started.
    const ServerCheckStep serverCheck = ServerCheckStep::of(
        ServerConfirm(mScenes->getRegionType(), mFacade->getConfigScript()->mServerConfirmUrl).isServerConfirmErr(),
        mAfterSelfUpdate);
    serverCheck.apply(*mScenes, *UpdateSceneController::getInstance(), mFacade->settings());
    mScenes->setOnlineNaviEnable(ApplicationContext::getInstance()->isOnlineNaviEnable());

    // The managers, connected on the facade, which the wiring owns from here on.
    mWiring = std::make_unique<ProgramWiring>(std::move(mFacade));
    // mFacade is null after the move above; the rest of start() must use this reference to the
    // object the wiring now owns.
    HPlatformInterface& platform = mWiring->facade();
    platform.setNowThisVersionRepatch();
    AutoTestManager::getInstance();
    // The scenario runner's thread, when the QA configuration switches the scenario mode on.
    mScenario = ScenarioTestRunner::GetInstance();
    // The executable's folder is passed, not the working directory, which depends on how the
    // program was launched.
    mScenario->SetConfig(QCoreApplication::applicationDirPath().toStdString());
    mScenario->Create();
    mScenario->Start();
    if (!mEngine->createSceneMain(kHomePage)) {
        __brdebug(LOG_ERROR, "main", "[SYSTEM][ERROR] the home page did not load: %s, exit", kHomePage);
        mScenario->Close();
        // Makes a later shutdown() return at once, so the runner is not closed a second time. The
        // wiring's own shutdown is not lost: its destructor runs it.
        mShutDown = true;
        return 1;
    }
    mApplication.homePageShown();
    // A link kept across the self-update reaches the screens once the sign-in manager listens.
    if (!keptDeeplink.empty()) mScenes->setDeeplinkReceivedUrl(keptDeeplink);
    startup::applyDevelopMode();
    removeInstallerTempFiles(platform.settings(), FileUtils::homePath());
    AutoDownload::getInstance()->verifyConfigInfo_AutoDownload();
    armTestTools(*mScenes);
    // information() returns only when the user has closed the box, so whoever calls this function
    // waits until then.
    mScenes->apiTestRun().setInfoBox(
        [](QString const& title, QString const& text) { QMessageBox::information(nullptr, title, text); });
    startup::firstRunConsent(platform, *mScenes);
    // takeKeptDeeplink() has emptied this entry already; doing it again drops a value stored
    // during the steps in between.
    platform.setVtlINI(inihelper::KEY_DEEP_LINK, std::string(), inihelper::SECTION_COMMON);

    // The lambdas capture these plain pointers instead of the members. The wiring stays valid for
    // them because mVersionCheck is declared after mWiring and so is destroyed before it.
    ProgramWiring* wiring = mWiring.get();
    AppEngine* engine = mEngine;
    mVersionCheck = std::make_unique<VersionCheck>(
        [wiring] { return wiring->liveUpdate().checkNewVersion(APPLICATION_VERSION); },
        [engine](QString const& page) { return engine->createSceneMain(page.toStdString()); },
        [] { QCoreApplication::quit(); });
    // Only starts a timer, which fires from an event loop, so the check and a possible quit() come
    // after start() has returned.
    if (serverCheck.versionCheck) mVersionCheck->schedule();
    return std::nullopt;
}

int ProgramStart::execAndShutdown()
{
    // Needs a completed start(), which sets mEngine. The loop's own return value is not passed on.
    mEngine->exec();
    shutdown();
    return 0;
}

void ProgramStart::shutdown()
{
    // Nothing to do on a second call, or when start() ended before the wiring was made; in that
    // case mScenario is still null too.
    if (mShutDown || !mWiring) return;
    mShutDown = true;
    // The runner stops first, while the managers and the facade are still attached to the screens
    // it works with.
    mScenario->Close();
    mWiring->shutdown();
}
