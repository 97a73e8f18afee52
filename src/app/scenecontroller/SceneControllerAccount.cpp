// Scene-controller operations behind the sign-in, registration and settings screens' account
// inputs. A typed password is never logged.
#include "app/scenecontroller/SceneController.h"

#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "managers/setting/SettingManager.h"
#include "platform/HPlatformInterface.h"

#include <map>

// Turns account inputs from the screens into settings requests, program INI access, log lines or
// queued page openings. The region, auto sign-in, user-info and join-info inputs are logged and
// then handed to mSettingManager, while the typed ID, the password notice, the user type and the
// sign-in start end at their log line here. mFacade supplies the stored region for setLocationName
// and clears saved sign-ins in deleteIdPassword. Either pointer may be null, and the call that
// needs it is then skipped.
std::string SceneController::getLastURL(std::string url)
{
    return logtext::lastUrl(url);
}

std::string SceneController::getRegionName(int region)
{
    // A number without a region names Korea.
    const std::string code = Region(region);
    return code.empty() ? "KR" : code;
}

namespace {

// The English name of a region code stored in the program INI.
QString displayName(std::string const& code)
{
    static const std::map<std::string, const char*> kNames{
        {"US", "United States"}, {"KR", "South Korea"}, {"CA", "Canada"},     {"EU", "Europe"},
        {"RU", "Russia"},        {"TR", "Turkiye"},     {"AU", "Australia"},  {"NZ", "New Zealand"},
        {"BR", "Brazil"},        {"ME", "Middle East"}, {"IN", "India"},      {"JP", "Japan"},
        {"SG", "Singapore"},     {"ID", "Indonesia"},   {"MX", "Mexico"},
    };
    // The match is exact and case-sensitive: "US" gives "United States", while "us", an empty code
    // or a code absent from the table gives "NAd".
    const auto name = kNames.find(code);
    return QString::fromLatin1(name == kNames.end() ? "NAd" : name->second);
}

} // namespace

// The readable code from getRegionName goes only to the log; the settings manager receives the
// number unchanged, without the Korea fallback.
void SceneController::sendRegionCountry(int region)
{
    __brdebug(LOG_INFO, "sendRegionCountry", "[SYSTEM][REGION][SEND] sendRegionCountry => Region[ %s ]",
              getRegionName(region).c_str());
    if (SettingManager* settings = mSettingManager) settings->sendPlatformRegionType(region);
}

// The argument reaches only the log line. The location comes from the region code already stored
// in the INI, so that code must be up to date before this call.
void SceneController::setLocationName(int region)
{
    __brdebug(LOG_INFO, "setLocationName", "[REGION] region=> %s", getRegionName(region).c_str());
    std::string stored;
    // Without a facade the string stays empty, and displayName then yields its "NAd" fallback
    // instead of leaving the old location in place.
    if (HPlatformInterface* facade = mFacade) facade->getVtlINI(inihelper::KEY_REGION, stored, inihelper::SECTION_COMMON);
    setLocation(displayName(stored));
}

void SceneController::sendAutoLogin(bool check, bool save)
{
    __brdebug(LOG_INFO, "sendAutoLogin", "[SYSTEM][LOGIN][AUTO][SEND] => check[ %d ]", check);
    // The brand is read at the moment of the call, so the choice applies to whichever brand is
    // current then.
    if (SettingManager* settings = mSettingManager) settings->sendPlatformAutoLogin(getBrandType(), check, save);
}

void SceneController::sendSaveUserInfo(bool check)
{
    __brdebug(LOG_INFO, "sendSaveUserInfo", "[SYSTEM][USERINFO][SEND] => check[ %d ]", check);
    if (SettingManager* settings = mSettingManager) settings->sendPlatformSaveUserInfo(check);
}

void SceneController::sendDealerSaveUserInfo(bool check)
{
    __brdebug(LOG_INFO, "sendDealerSaveUserInfo", "[SYSTEM][USERINFO][DEALER][SEND] => check[ %d ]", check);
    if (SettingManager* settings = mSettingManager) settings->sendPlatformDealerSaveUserInfo(check);
}

void SceneController::sendJoinInfo(bool check)
{
    __brdebug(LOG_INFO, "sendJoinInfo", "[SYSTEM] SceneController::sendJoinInfo => [ %d ]", check);
    if (SettingManager* settings = mSettingManager) settings->sendPlatformJoinInfo(check);
}

void SceneController::sendIDEmail(QString IdEmail)
{
    // The temporary byte array lives until the end of this statement, which keeps the pointer
    // valid for the call; a pointer saved for a later statement would dangle.
    __brdebug(LOG_INFO, "sendIDEmail", "[SYSTEM][ID][SEND] => [ %s ]", IdEmail.toUtf8().constData());
}

// The parameter is unnamed, so the body cannot use the typed text and records only that an entry
// happened. sendLoginStart treats both of its strings the same way.
void SceneController::sendPassword(QString)
{
    __brdebug(LOG_INFO, "sendPassword", "[SYSTEM][PASSWD][SEND] => a password was entered");
}

void SceneController::sendUserType(int userType)
{
    __brdebug(LOG_INFO, "sendUserType", "[SYSTEM][USERTYPE][SEND] => [ %d ]", userType);
}

void SceneController::sendNaviFindInfo(bool check)
{
    __brdebug(LOG_INFO, "sendNaviFindInfo", "[SYSTEM] SceneController::sendNaviFindInfo => [ %d ]", check);
}

void SceneController::sendSdcardInfo(bool check)
{
    __brdebug(LOG_INFO, "sendSdcardInfo", "[SYSTEM] SceneController::sendSdcardInfo => [ %d ]", check);
}

void SceneController::sendLoginStart(QString, QString)
{
    __brdebug(LOG_INFO, "sendLoginStart", "[SYSTEM][LOGIN][START][SEND] SceneController::sendLoginStart");
}

void SceneController::deleteIdPassword()
{
    HPlatformInterface* facade = mFacade;
    if (!facade) return;
    // A member's saved sign-in of every brand; a dealer's stays.
    for (const inihelper::eSection section : {inihelper::SECTION_CV, inihelper::SECTION_TV, inihelper::SECTION_LM}) {
        facade->setVtlINIRegion(inihelper::KEY_AUTO_LOGIN, "0", section);
        facade->setVtlINIRegion(inihelper::KEY_SAVE_LOGIN_INFO, "0", section);
        facade->setVtlINIRegion(inihelper::KEY_SAVED_ID, "", section);
        facade->setVtlINIRegion(inihelper::KEY_SAVED_PASSWORD, "", section);
    }
}

// The four link operations open their page later, on the controller's thread, through their
// private slots queued by name.
void SceneController::sendSdUsbHelpUrl()
{
    // The slot is looked up by its text name at run time, so renaming it without changing this
    // string still compiles but nothing is opened.
    QMetaObject::invokeMethod(this, "sendSdUsbHelpUrlInternal", Qt::QueuedConnection);
}

void SceneController::sendSetupDetailUrl()
{
    QMetaObject::invokeMethod(this, "sendSetupDetailUrlInternal", Qt::QueuedConnection);
}

void SceneController::sendOpenUrlRequest(int urlType)
{
    // This overload and the QString one queue the same slot name; the Q_ARG type selects which
    // slot runs, so it must match that slot's parameter type.
    QMetaObject::invokeMethod(this, "sendOpenUrlRequestInternal", Qt::QueuedConnection, Q_ARG(int, urlType));
}

void SceneController::sendOpenUrlRequest(QString url)
{
    // Q_ARG only refers to the local string, but a queued call copies its arguments before
    // returning, so the slot can still read the URL after this method ends.
    QMetaObject::invokeMethod(this, "sendOpenUrlRequestInternal", Qt::QueuedConnection, Q_ARG(QString, url));
}
