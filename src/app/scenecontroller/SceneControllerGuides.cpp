// Scene-controller operations behind the brands' web pages: the account, help and terms links,
// the system guide shown in the download screens' web view, the platform guide and SD/USB help
// pages, and the filling of the screens' texts. Every link opens through webLink and the
// controller's opener: only an http or https address with a host reaches the browser.
#include "app/scenecontroller/SceneController.h"

#include "app/GuideLinks.h"
#include "app/URL.h"
#include "core/log/Log.h"
#include "core/settings/DeploymentSettings.h"
#include "core/text/WebLink.h"
#include "domain/ApplicationContext.h"
#include "domain/DefLanguages.h"
#include "domain/SceneIds.h"
#include "platform/HPlatformInterface.h"
#include "qa/ScenarioTestCompare.h"

#include <QUrl>

#include <cmath>

namespace {

std::string upper(std::string text)
{
    // The detour through QString makes the conversion Unicode-aware, so letters beyond ASCII in
    // UTF-8 text are raised too, which a bytewise toupper would not do.
    return QString::fromStdString(text).toUpper().toStdString();
}

// The language part of a locale ("en_US" gives "EN").
std::string localeLanguage(QString const& locale)
{
    // Section 0 of a text without an underscore is the whole text, so a bare "ko" gives "KO".
    return upper(locale.section(QLatin1Char('_'), 0, 0).toStdString());
}

} // namespace

// Returns a copy of the table, so callers hold it in a local variable while they build links from
// it.
std::map<int, stPlfData> SceneController::getPlfDataMap() const
{
    return mPlatforms.table();
}

GuideServer SceneController::guideServer() const
{
    // The member is read once into a local, so the null test and the call use the same pointer.
    // Without a facade the server is chosen with a null configuration script and the Europe flag
    // alone.
    HPlatformInterface* facade = mFacade;
    return GuideServer::of(facade ? facade->getConfigScript() : nullptr, ApplicationContext::getInstance()->isEurope());
}

// Gives the region stored in the common section of the settings, in upper case. Without a facade
// nothing is read and the result is empty.
std::string SceneController::savedRegionCode() const
{
    std::string region;
    if (HPlatformInterface* facade = mFacade)
        facade->getVtlINI(inihelper::KEY_REGION, region, inihelper::SECTION_COMMON);
    return upper(region);
}

bool SceneController::isWebLink(QString address) const
{
    return !webLink(address.toStdString()).empty();
}

// Returns true only when the opener took the address. The other outcomes, which are an empty link,
// an address that webLink rejects and an opener that refuses, all log an error, show the link
// error scene and return false.
bool SceneController::openWebLink(std::string const& link)
{
    const std::string address = webLink(link);
    // Cleared before any check, so after a call the flag is true only if this very attempt reached
    // the opener and was refused. A rejected address must not look like a computer without a
    // browser.
    mLinks.noProgramToOpen = false;
    if (link.empty()) {
        __brdebug(LOG_ERROR, "openWebLink", "[REQUEST][URL][OPEN][ERROR] no link to open");
    } else if (address.empty()) {
        __brdebug(LOG_ERROR, "openWebLink", "[REQUEST][URL][OPEN][ERROR] not a web address, not opened: %s",
                  getLastURL(link).c_str());
    } else {
        // An opener set on the controller takes precedence, and the system's one is the fallback
        // when none is set.
        const UrlOpener open = mUrlOpener ? mUrlOpener : systemUrlOpener();
        if (open(QUrl(QString::fromStdString(address), QUrl::TolerantMode))) return true;
        // Nothing on this computer took the page: no web browser is set up.
        mLinks.noProgramToOpen = true;
        __brdebug(LOG_ERROR, "openWebLink", "[REQUEST][URL][OPEN][ERROR] the browser did not open: %s",
                  getLastURL(address).c_str());
    }
    // A link that cannot be built or opened is not passed over in silence.
    sendCurrentViewMode(SCENE_LINK_ERROR);
    return false;
}

// Keeps the link for later: it is opened only when sendOpenUrlRequestInternal is called with
// siteGuideFromServer.
void SceneController::setLinkText(QString const& link)
{
    mLinks.setGuideLinkFromServer(link);
}

// Built anew on each call from the current brand, region and language, so a change of any of them
// takes effect with the next link. The configuration script is null when there is no facade.
URL SceneController::currentLinks() const
{
    const Region region = getRegionType();
    HPlatformInterface* facade = mFacade;
    return URL(getBrandType(), region, Language(getCurrentLanguage().toStdString(), region),
               facade ? facade->getConfigScript() : nullptr);
}

// Turns a link type into an address and hands it to openWebLink. An unknown type leaves the link
// empty, which openWebLink answers with the link error scene, so the user still sees a reaction.
void SceneController::sendOpenUrlRequestInternal(int urlType)
{
    constexpr const char* kFunction = "sendOpenUrlRequestInternal";
    const URL links = currentLinks();
    std::string link;
    switch (urlType) {
    case URL::siteUpdateGuide: link = links.updateGuideURL(); break;
    case URL::sitePasswordSearch: link = links.forgotURL(); break;
    case URL::siteAccountsJoin: link = links.registerURL(); break;
    case URL::siteGuideFromServer: {
        QString stored = mLinks.guideLinkFromServer();
        // The stored link can carry HTML-escaped ampersands: "a=1&amp;b=2" becomes "a=1&b=2",
        // otherwise the second parameter would be named "amp;b". Whitespace at the ends, line
        // breaks included, is dropped by simplified(). The work is done on a copy, and the stored
        // link keeps its form.
        link = stored.replace(QStringLiteral("&amp;"), QStringLiteral("&")).simplified().toStdString();
        break;
    }
    case URL::siteCustomerCenter: link = links.customerCenterUrl(); break;
    case URL::siteDealerPasswordSearch: link = links.dealerForgotURL(); break;
    case URL::siteDealerAccountsJoin: link = links.dealerRegisterURL(); break;
    case URL::siteSdUsbHelp: link = links.SdUsbHelpURL(); break;
    case URL::siteBrowserLogin: link = links.browserLoginURL(); break;
    default: __brdebug(LOG_ERROR, kFunction, "[REQUEST][URL][OPEN] Invalid urlType: %d", urlType); break;
    }
    __brdebug(LOG_INFO, kFunction, "[REQUEST][URL][OPEN] UrlType:%d, Start: %s", urlType, getLastURL(link).c_str());
    openWebLink(link);
}

void SceneController::sendOpenUrlRequestInternal(QString url)
{
    // The notice bar's and the vehicle notice's links come from the server.
    openWebLink(url.toStdString());
}

// Works on its own copy of the text and returns it filled. One placeholder is replaced per call,
// the first one found, and a text without the placeholder or an unknown type comes back unchanged.
QString SceneController::sendInsertStringRequest(int urlType, QString strOrigin)
{
    static const char* const kBrandWords[] = {"LID_PC_10000_01", "LID_PC_10000_02", "LID_PC_10000_03"};
    // The position in this table is the region number, so the order must not change. It has 15
    // entries, which is where the upper bound 14 in the region case comes from; both have to grow
    // together.
    static const char* const kRegionWords[] = {
        "LID_PI_10101_07", "LID_PI_10101_02", "LID_PI_10101_06", "LID_PI_10101_04", "LID_PI_10101_12",
        "LID_PI_10101_11", "LID_PI_10101_08", "LID_PI_10101_01", "LID_PI_10101_03", "LID_PI_10101_05",
        "LID_PI_10101_19", "LID_PI_10101_18", "LID_PI_10101_20", "LID_PI_10101_21", "LID_PI_10101_22"};
    // Returns the position at which the placeholder stood, or -1 when the text has none. The
    // position is used for the log lines only.
    const auto fillFirst = [&strOrigin](QString const& placeholder, QString const& word) {
        const int at = strOrigin.indexOf(placeholder);
        if (at >= 0) strOrigin.replace(at, placeholder.size(), word);
        return at;
    };
    switch (urlType) {
    case URL::strBrand: {
        const int brand = getBrandNumber();
        // A brand number outside 0 to 2 gives an empty word, so the placeholder vanishes instead
        // of the table being read out of bounds.
        const QString word = brand >= 0 && brand <= 2 ? DefLanguages::tr(kBrandWords[brand]) : QString();
        const int at = fillFirst(QStringLiteral("%s"), word);
        __brdebug(LOG_INFO, "sendInsertStringRequest", "[REQUEST][STR][BRAND] idx:%d, Brand_size:%d, origin:%s", at, 2,
                  strOrigin.toUtf8().constData());
        break;
    }
    case URL::strRegion: {
        const int region = getRegionNumber();
        // No region reads as the United States.
        const char* id = region >= 0 && region <= 14 ? kRegionWords[region] : "LID_PI_10101_02";
        const int at = fillFirst(QStringLiteral("%s"), DefLanguages::tr(id));
        __brdebug(LOG_INFO, "sendInsertStringRequest", "[REQUEST][STR][BRAND][IDX] => strRegionIndex: %d", at);
        break;
    }
    case URL::strDriveName: {
        // Without a drive the placeholder is removed.
        const StorageDeviceList drives = getSelectDiskInfo();
        // Only the first drive of the list is named, however many there are.
        QString name = drives.empty() ? QString() : QString::fromStdString(drives.front().second.volumeName);
        // The first colon is taken out of the volume name, so "E:" is shown as "E".
        const int colon = name.indexOf(QLatin1Char(':'));
        if (colon >= 0) name.remove(colon, 1);
        fillFirst(QStringLiteral("%s"), name);
        break;
    }
    case URL::strDiskFreeSize: {
        HPlatformInterface* facade = mFacade;
        const double needed = facade ? facade->getNeededSpace() : 0;
        // Rounds up to a whole number that is strictly greater than the need: 3.2 gives 4, and an
        // exact 3.0 gives 4 as well. Without a facade the need counts as 0 and the text shows 1.
        fillFirst(QStringLiteral("%d"), QString::number(static_cast<long long>(std::floor(needed)) + 1));
        break;
    }
    // This text has a placeholder of its own, so a "%s" in it stays untouched.
    case URL::strVehicle: fillFirst(QStringLiteral("[#Vehicle#]"), getSelectedDeviceName()); break;
    default: break;
    }
    return strOrigin;
}

bool SceneController::checkDevelopWebViewServer()
{
    const std::string server = DeploymentSettings::getInstance().value(DeploymentSettings::WEB_DEV_SERVER_NAME);
    return hostsFileRoutes(mHostsFilePath, server + ".");
}

// Collects the region, brand, language and platform of the current selection and passes them to
// the longer overload, which builds the link. With bSenario true that overload only compares.
void SceneController::sendSystemInfoUrl(bool bSenario)
{
    const E_BRAND_TYPE brand = getBrandType();
    const GuideServer server = guideServer();
    const std::string region = savedRegionCode();
    const std::string language = localeLanguage(getCurrentLanguage());
    // The old link is emptied first. A comparing run returns before it stores a link, so without
    // this step the previous guide's address would remain and would be logged as the result.
    mLinks.setSystemInfoUrl(QString());
    const std::string platform = getSelectedVehicle().platformCode;
    sendSystemInfoUrl(region, brand, language, platform, std::string(), server.name, bSenario);
    __brdebug(LOG_INFO, "sendSystemInfoUrl",
              "[SYSTEM] serverName: %s, region: %s, lang: %s, platform: %s, mSystemInfoUrl:%s", server.name.c_str(),
              region.c_str(), language.c_str(), platform.c_str(), getSystemInfoUrl().toUtf8().constData());
}

// Builds the system guide's link and then either stores it for the web view or, when comparing,
// logs it beside the expected one and keeps it for the scenario test. Nothing is opened in the
// browser on either path.
void SceneController::sendSystemInfoUrl(std::string region, E_BRAND_TYPE brand, std::string lang, std::string platform,
                                        std::string key, std::string server, bool compare)
{
    constexpr const char* kFunction = "sendSystemInfoUrl";
    const std::map<int, stPlfData> platforms = getPlfDataMap();
    const GuideLinks::Built built =
        GuideLinks(platforms).systemGuide(region, brand, lang, platform, key, guideServer(), server, compare);
    if (compare) {
        __brdebug(LOG_DEBUG, kFunction, "[VTL_011][URL][SYSTEM][GUID] nativeURL[%s], targetURL[%s]", built.link.c_str(),
                  built.expected.c_str());
        if (built.link != built.expected) __brdebug(LOG_DEBUG, kFunction, "[VTL_011][URL][SYSTEM][GUID] isn't Same.");
        scenarioTestCompare::getInstance()->m_systemGuide = built.link;
        // Leaving here keeps a comparison from changing the link that the web view shows.
        return;
    }
    // The web view loads a link of the server only as a web address.
    std::string link = built.link;
    // Only links that came from the server have to pass webLink; those built otherwise are stored
    // as they are. The test for an empty link keeps a missing one from being logged as a bad
    // address.
    if (built.fromServer && !link.empty() && webLink(link).empty()) {
        __brdebug(LOG_ERROR, kFunction, "[VTL_011][URL][SYSTEM][GUID][ERROR] not a web address, not shown: %s",
                  getLastURL(link).c_str());
        link.clear();
    }
    // A rejected link is stored as an empty text, so it replaces whatever was there before.
    mLinks.setSystemInfoUrl(QString::fromStdString(link));
    __brdebug(LOG_DEBUG, kFunction, "[VTL_011][URL][SYSTEM][GUID] SystemGuide URL Check => [ %s ]", link.c_str());
}

void SceneController::sendSdUsbHelpUrlInternal()
{
    sendOpenUrlRequestInternal(URL::siteSdUsbHelp);
}

// Here target is the expected address and matters only when comparing. Unlike the two guide
// methods, the comparison leaves its result in the log alone.
void SceneController::sendSdUsbHelpUrlInternal(std::string region, E_BRAND_TYPE brand, std::string lang,
                                               std::string target, bool compare)
{
    constexpr const char* kFunction = "sendSdUsbHelpUrlInternal";
    const std::map<int, stPlfData> platforms = getPlfDataMap();
    const std::string link = GuideLinks(platforms).sdUsbHelp(region, brand, lang, guideServer()).link;
    if (compare) {
        __brdebug(LOG_DEBUG, kFunction, "[VTL_011][URL][USB][HELP] nativeURL[%s], targetURL[%s]", link.c_str(),
                  target.c_str());
        if (link != target)
            __brdebug(LOG_INFO, kFunction, "[VTL_011][URL][USB][HELP] isn't Same. strPath[%s], targetURL[%s]",
                      link.c_str(), target.c_str());
        return;
    }
    openWebLink(link);
    __brdebug(LOG_DEBUG, kFunction, "[VTL_011][URL][USB][HELP] strPath[%s]", link.c_str());
}

// Fills the longer overload from the saved region and the selected vehicle, with an empty key and
// no comparison.
void SceneController::sendSetupDetailUrlInternal()
{
    sendSetupDetailUrlInternal(savedRegionCode(), getBrandType(), localeLanguage(getCurrentLanguage()),
                               getSelectedVehicle().platformCode, std::string(), false);
}

// Same division as for the system guide: a comparison logs the link and keeps it for the scenario
// test, while a normal call opens it in the browser instead of storing it for the web view.
void SceneController::sendSetupDetailUrlInternal(std::string region, E_BRAND_TYPE brand, std::string lang,
                                                 std::string platform, std::string key, bool compare)
{
    constexpr const char* kFunction = "sendSetupDetailUrlInternal";
    const std::map<int, stPlfData> platforms = getPlfDataMap();
    const GuideLinks::Built built =
        GuideLinks(platforms).platformGuide(region, brand, lang, platform, key, guideServer(), compare);
    if (compare) {
        __brdebug(LOG_DEBUG, kFunction, "[VTL_011][URL][PLATFORM][UPDATEGUID] nativeURL[%s], targetURL[%s]",
                  built.link.c_str(), built.expected.c_str());
        if (built.link != built.expected)
            __brdebug(LOG_DEBUG, kFunction, "[VTL_011][URL][PLATFORM][UPDATEGUID] isn't Same.");
        scenarioTestCompare::getInstance()->m_platformGuide = built.link;
        return;
    }
    // The result is not used, since openWebLink itself logs a failure and shows the link error
    // scene. An empty link ends up there too.
    openWebLink(built.link);
    __brdebug(LOG_DEBUG, kFunction, "[VTL_011][URL][PLATFORM][UPDATEGUID] nativeURL[%s]", built.link.c_str());
}
