/*
 * Brings up the QML side of the updater in a fixed order: resources and engine, context
 * properties, profile settings, font and translation, and last the host screen, which can then
 * find them all when it is created. The settings read from the profile are kept in
 * SceneController, and later steps read them back from there. A language change signalled later
 * takes the same path as the first installation of a translation.
 */
#include "updater/AppEngine.h"
#include "core/log/QmlLogger.h"

#include "core/ini/INI.h"
#include "updater/DefLanguages.h"
#include "updater/ProfileTables.h"
#include "updater/QuillonLog.h"
#include "updater/SceneController.h"
#include "updater/Screens.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QUrl>

// Outside any namespace, as the resource system asks.
static void initQuillonResources()
{
    Q_INIT_RESOURCE(quillon);
}

namespace quillon {

namespace {

constexpr const char* kDefaultLanguage = "ko_KR";

} // namespace

void initResources()
{
    initQuillonResources();
}

// Only references are kept, and the QML context points at the same objects, so all three must
// outlive the engine.
AppEngine::AppEngine(SceneController& scenes, DefLanguages& texts, QmlLogger& logger)
    : mScenes(scenes), mTexts(texts), mLogger(logger)
{
    mScenes.initialize();
}

AppEngine::~AppEngine() = default;

void AppEngine::initialize(QGuiApplication& app, std::string const& iniPath)
{
    writeLog(LOG_LEVEL_INFO, "AppEngine::initialize", "VtlUpdate AppEngine initialize");
    initResources();
    mEngine = std::make_unique<QQmlEngine>();
    mComponent = std::make_unique<QQmlComponent>(mEngine.get());
    // Connected before the profile is loaded, so a change signalled during loading would already
    // be handled. The direct changeLanguage() call below does not depend on such a signal.
    connect(&mScenes, &SceneController::languageChanged, this, &AppEngine::changeLanguage);
    QQmlContext* context = mEngine->rootContext();
    // The context does not take ownership of these objects. The names are those QML code uses, and
    // they must be set before the component creates its objects.
    context->setContextProperty("SceneController", &mScenes);
    context->setContextProperty("idString", &mTexts);
    context->setContextProperty("QmlLogger", &mLogger);

    writeLog(LOG_LEVEL_INFO, "AppEngine::loadUserProfileInfo", "%s", "");
    loadUserProfileConfig(iniPath);
    // Needs the brand and language that loadUserProfileConfig() has just stored.
    updateFontInfo();
    if (mScenes.currentLanguage() == "ar") {
        writeLog(LOG_LEVEL_INFO, "AppEngine::initialize", "Right to Left");
        app.setLayoutDirection(Qt::RightToLeft);
    }
    changeLanguage(mScenes.currentLanguage());

    mComponent->loadUrl(QUrl(screens::HOST));
    // isReady() is also false while a component is still loading, so HOST has to be a URL that
    // loads at once. Without a ready component no host is created, and the caller learns of it
    // only from the log.
    if (!mComponent->isReady()) {
        qWarning("%s", mComponent->errorString().toUtf8().constData());
        return;
    }
    // create() leaves its object to the caller, so mHost has to own it.
    mHost.reset(mComponent->create());
}

void AppEngine::loadUserProfileConfig(std::string const& iniPath)
{
    constexpr const char* kFunction = "AppEngine::loadUserProfileConfig";
    writeLog(LOG_LEVEL_INFO, kFunction, "%s", "");
    INI profile = INI::readOnly(iniPath);
    const std::string region = profile.getValue(inihelper::KEY_REGION, inihelper::SECTION_COMMON);
    writeLog(LOG_LEVEL_INFO, kFunction, " Region [ %s ]", region.c_str());
    mScenes.setRegionType(regionNumber(region));
    mScenes.setBrandType(brandNumber(profile.getValue(inihelper::KEY_BRAND, inihelper::SECTION_COMMON)));
    const std::string language = profile.getValue(inihelper::KEY_CURRENT_LANGUAGE, inihelper::SECTION_COMMON);
    writeLog(LOG_LEVEL_INFO, kFunction, " CurrentLanguage [ %s ]", language.c_str());
    // A profile without a language falls back to ko_KR.
    mScenes.setCurrentLanguage(QString::fromStdString(language.empty() ? kDefaultLanguage : language));
    mScenes.setLayoutMirroringEnabled(language == "ar_ME");
}

void AppEngine::updateFontInfo()
{
    mScenes.setRefFontInfo(REFERENCE_FONT);
    mScenes.setFontInfo(
        QString::fromStdString(brandFont(mScenes.brandType(), mScenes.currentLanguage().toStdString())));
}

// Serves both as the slot for languageChanged and as the first installation; the result of
// setLanguageMode() is dropped, as the failure is logged there.
void AppEngine::changeLanguage(QString langValue)
{
    writeLog(LOG_LEVEL_INFO, "AppEngine::changeLanguage", "AppEngine::changeLanguage() => %s ",
             langValue.toUtf8().constData());
    setLanguageMode(langValue);
}

bool AppEngine::setLanguageMode(QString const& lang)
{
    constexpr const char* kFunction = "AppEngine::setLanguageMode";
    // Held in a variable because the log calls below use its constData() pointer, which would
    // dangle with a temporary.
    const QByteArray shown = mTranslations.path(lang).toUtf8();
    writeLog(LOG_LEVEL_INFO, kFunction, "Start resourcePath => %s ", shown.constData());
    mTranslations.removeLanguage();
    writeLog(LOG_LEVEL_INFO, kFunction, "removeTranslator succeess => %s ", shown.constData());
    writeLog(LOG_LEVEL_INFO, kFunction, "%s", mTranslations.exists(lang) ? "exists" : "Not exists");
    // A translation that does not load leaves English showing; the failure is logged.
    const bool loaded = mTranslations.install(lang);
    // Logged before the new language is stored, so it shows the value held until now.
    writeLog(LOG_LEVEL_INFO, kFunction, " getCurrentLanguageValue => [ %d ] ", mScenes.currentLanguageValue());
    // Stored even when the translation did not load, so the scenes report the language asked for.
    mScenes.setCurrentLanguage(lang);
    if (loaded)
        writeLog(LOG_LEVEL_INFO, kFunction, "m_Translator.load Succsee => [ %s ]", lang.toUtf8().constData());
    else
        writeLog(LOG_LEVEL_ERROR, kFunction, "m_Translator.load failed => [ %s ]", lang.toUtf8().constData());
    // Sent after the translations were swapped, so that texts read again in response come from the
    // new state. It is sent after a failed load too, since the old translation is gone by then.
    emit mTexts.languageChanged();
    return loaded;
}

} // namespace quillon
