/*
 * Brings up the QML engine around the scene controllers and keeps translation, font and controller
 * state in step. initialize must run before createSceneMain: it stores the facade, fills the root
 * context, loads the saved profile, registers the QML types and ends by applying the language.
 * Later changes arrive through the controller's signal and take the same path, from changeLanguage
 * to setLanguageMode, which swaps the translators, tells the controller, refreshes the font and
 * finally signals the texts.
 */
#include "app/AppEngine.h"

#include "app/AutoImageProvider.h"
#include "app/FontFamilies.h"
#include "app/LocaleFormatting.h"
#include "app/TermsText.h"
#include "app/QmlNetworkResponse.h"
#include "app/scenecontroller/SceneController.h"
#include "app/TopIconStateModel.h"
#include "app/UpdateSceneController.h"
#include "app/UserProfile.h"
#include "core/log/Log.h"
#include "core/log/QmlLogger.h"
#include "domain/DefLanguages.h"
#include "managers/login/LoginConstants.h"
#include "platform/ConfigScript.h"
#include "platform/HPlatformInterface.h"
#include "qa/ScenarioTestRunner.h"
#include "qa/Screenshot.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QUrl>
#include <QtQml>

AppEngine* AppEngine::getInstance()
{
    // Allocated and never deleted, so this instance's destructor does not run when the process
    // tears down its statics.
    static AppEngine* instance = new AppEngine(nullptr);
    return instance;
}

AppEngine::AppEngine(QObject* parent)
    : QObject(parent), mTexts(DefLanguages::getInstance()), mLogger(QmlLogger::getInstance())
{
    mScenes = SceneController::getInstance();
    mScenes->initialize();
    mUpdateScenes = UpdateSceneController::getInstance();
}

AppEngine::~AppEngine()
{
    // The runner holds a bare pointer to the main window; it is cleared here because mRoots is
    // about to destroy that window. A window the runner got elsewhere is left alone.
    ScenarioTestRunner* runner = ScenarioTestRunner::GetInstance();
    for (const auto& root : mRoots)
        if (runner->mainWindow() == root.get()) runner->setMainWindow(nullptr);
}

void AppEngine::initialize(QGuiApplication* application, HPlatformInterface& facade)
{
    constexpr const char* kFunction = "initialize";
    // Stored before anything else, since loadUserProfileConfig dereferences it.
    mFacade = &facade;
    applyConfigInfo(facade, ConfigScript::defaultPath());

    mApplication = application;
    mEngine = std::make_unique<QQmlEngine>();
    // The engine takes ownership of the provider.
    mEngine->addImageProvider(QStringLiteral("auto"), new AutoImageProvider(QQmlImageProviderBase::Image));
    // Connected ahead of the profile load, so a languageChanged signal raised while it runs
    // already reaches changeLanguage.
    connect(mScenes, &SceneController::languageChanged, this, &AppEngine::changeLanguage);
    QQmlContext* context = mEngine->rootContext();
    // The root context does not own these objects, so they have to outlive the engine.
    // createSceneMain builds each document in this context.
    context->setContextProperty(QStringLiteral("SceneController"), mScenes);
    context->setContextProperty(QStringLiteral("UpdateSceneController"), mUpdateScenes);
    context->setContextProperty(QStringLiteral("idString"), mTexts);
    context->setContextProperty(QStringLiteral("QmlLogger"), mLogger);

    const QString version = QCoreApplication::applicationVersion();
    __brdebug(LOG_INFO, kFunction, "[SYSYEM] Version => %s", version.toUtf8().constData());
    mScenes->setAppVersion(version);
    initTranslationResources();

    makeUserProfileConfig();
    mScenes->setVtlGlobalOn(true);
    loadUserProfileConfig();
    initFont();
    // Reads the language the profile load has just set, so it cannot move above
    // loadUserProfileConfig.
    if (mScenes->getCurrentLanguage() == QLatin1String("ar")) {
        __brdebug(LOG_INFO, kFunction, "[SYSYEM][LANGUAGE] Right to Left");
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    } else {
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }

    qmlRegisterType<LoginConstants>("LoginConstants", 1, 0, "LoginConstants");
    qmlRegisterSingletonType<TopIconStateModel>("TopIconStateModel", 1, 0, "TopIconStateModel",
                                                &TopIconStateModel::qmlInstance);
    // The lambda keeps the facade's address and asks for the region at each call, so the facade
    // must live as long as QML can fetch.
    QmlNetworkResponse::declareQML([fetching = &facade] { return fetching->getCurrentRegionSync(); });
    FontFamilies::declareQML();
    LocaleFormatting::declareQML();
    TermsText::declareQML();
    Screenshot::declareQML();

    changeLanguage(mScenes->getCurrentLanguage());
}

bool AppEngine::createSceneMain(std::string const& url)
{
    constexpr const char* kFunction = "createSceneMain";
    __brdebug(LOG_INFO, kFunction, "[SYSYEM] create Scene Main: %s", url.c_str());
    // A new component for each document: one that has failed keeps reporting its errors for
    // every later document it loads.
    mComponent = std::make_unique<QQmlComponent>(mEngine.get());
    mComponent->loadUrl(QUrl(QString::fromLatin1(url.c_str()), QUrl::TolerantMode));
    // A component that is still loading, as with a network address, is not ready either and ends
    // in the failure branch.
    std::unique_ptr<QObject> root(mComponent->isReady() ? mComponent->create(mEngine->rootContext()) : nullptr);
    if (!root) {
        __brdebug(LOG_ERROR, kFunction, "[SYSYEM][ERROR] %s not loaded: %s", url.c_str(),
                  mComponent->errorString().trimmed().toUtf8().constData());
        return false;
    }
    // A root that is no window is kept and still counts as success; the runner is then given null.
    auto* window = qobject_cast<QWindow*>(root.get());
    if (window) {
        // On and off again: that raises it above the other programs' windows.
        window->setFlags(window->flags() | Qt::WindowStaysOnTopHint);
        window->setFlags(window->flags() & ~Qt::WindowStaysOnTopHint);
        window->requestActivate();
    }
    ScenarioTestRunner::GetInstance()->setMainWindow(window);
    mRoots.push_back(std::move(root));
    return true;
}

int AppEngine::exec()
{
    return mApplication ? QCoreApplication::exec() : 0;
}

void AppEngine::initFont()
{
    // The theme is looked up only for the log line; updateFontInfo receives just the brand number.
    const BrandTheme theme = brandtheme::themeOf(mScenes->getBrandNumber(), mScenes->getCurrentLanguage());
    mScenes->updateFontInfo(mScenes->getBrandNumber());
    __brdebug(LOG_INFO, "initFont", "Font info => [ %s ], BrandColor => [ %s ] ", theme.fontInfo.toUtf8().constData(),
              theme.brandColor.toUtf8().constData());
}

void AppEngine::changeLanguage(QString langValue)
{
    __brdebug(LOG_INFO, "changeLanguage", "[SYSTEM][LANGUAGE] => %s ", langValue.toUtf8().constData());
    setLanguageMode(langValue);
    __brdebug(LOG_INFO, "changeLanguage", "[SYSTEM][LANGUAGE] languageChanged Succsee");
}

void AppEngine::setLanguageMode(QString lang)
{
    const QString regionDefault = QString::fromStdString(mScenes->getRegionType().defaultLanguage());
    // The language shown can differ from the one asked for, so the steps below use shown.language
    // rather than lang.
    const TranslatorStack::Switch shown = mTranslations.switchLanguage(lang, regionDefault);
    // Saved only after a substitution; before initialize there is no facade to save through.
    if (shown.substituted && mFacade)
        mFacade->setVtlINI(inihelper::KEY_CURRENT_LANGUAGE, shown.language.toStdString(), inihelper::SECTION_COMMON);
    // The controller gets the language first because initFont reads it back from there. The texts
    // signal last, when translators and font already match.
    mScenes->setCurrentLanguage(shown.language);
    initFont();
    emit mTexts->languageChanged();
}

void AppEngine::setHideWindow() {}

void AppEngine::makeUserProfileConfig()
{
    userprofile::logSystemInfo();
}

void AppEngine::loadUserProfileConfig()
{
    // The facade's settings face (it reaches it through several of its faces).
    const UserProfile profile = userprofile::load(static_cast<IVehiclePlatform&>(*mFacade));
    mScenes->setStorageFolder(profile.storageFolder);
    // Region comes before language because setLanguageMode takes its fallback from the
    // controller's region type. An unchanged region is not set again.
    if (static_cast<int>(mScenes->getRegionType()) != profile.region) mScenes->setRegionType(Region(profile.region));
    mScenes->setLocationName(profile.region);
    mScenes->sendBrandType(profile.brand);
    mScenes->setCurrentLanguage(profile.currentLanguage);
    mScenes->setLayoutMirroringEnabled(profile.layoutMirroring);
    mScenes->setAutoLogin(profile.autoLogin);
    mScenes->setTermsAgreeCheck(profile.termsAgreeCheck);
    mScenes->setConsignmentAgreeCheck(profile.consignmentAgreeCheck);
    mScenes->setNaviSoftwareLicenseCheck(static_cast<int>(profile.licenceBrand), profile.naviSoftwareLicenseCheck,
                                         false);
    mScenes->sendSettingDocReadeRequest();
}
