// Scene-controller operations behind the account, guide and diagnostics screens.
#include "app/SceneController.h"

#include "core/log/Log.h"
#include "core/log/LogText.h"

// Leaves the cutting to logtext::lastUrl, just as getLastFileName leaves its own to
// logtext::lastFileName, so the controller adds no rule about what is kept.
std::string SceneController::getLastURL(std::string url)
{
    return logtext::lastUrl(url);
}

// The number becomes a Region, which is then converted to its code string. An empty code is
// replaced before returning, so the caller never receives an empty string.
std::string SceneController::getRegionName(int region)
{
    // A number without a region names Korea.
    const std::string code = Region(region);
    return code.empty() ? "KR" : code;
}

// Not built yet: each logs its call and answers the value of an unset state.
void SceneController::sendRegionCountry(int)
{
    logPending("sendRegionCountry");
}

void SceneController::setLocationName(int)
{
    logPending("setLocationName");
}

void SceneController::changeBrand(int)
{
    logPending("changeBrand");
}

void SceneController::changeRegion(QString)
{
    logPending("changeRegion");
}

void SceneController::sendAutoLogin(bool, bool)
{
    logPending("sendAutoLogin");
}

void SceneController::sendSaveUserInfo(bool)
{
    logPending("sendSaveUserInfo");
}

void SceneController::sendDealerSaveUserInfo(bool)
{
    logPending("sendDealerSaveUserInfo");
}

void SceneController::sendIDEmail(QString)
{
    logPending("sendIDEmail");
}

// The parameter is unnamed and stays out of the logPending call, which is given the operation's
// name and nothing of the argument.
void SceneController::sendPassword(QString)
{
    logPending("sendPassword");
}

void SceneController::sendUserType(int)
{
    logPending("sendUserType");
}

void SceneController::sendLoginStart(QString, QString)
{
    logPending("sendLoginStart");
}

void SceneController::deleteIdPassword()
{
    logPending("deleteIdPassword");
}

void SceneController::sendJoinInfo(bool)
{
    logPending("sendJoinInfo");
}

void SceneController::sendNaviFindInfo(bool)
{
    logPending("sendNaviFindInfo");
}

void SceneController::sendSdcardInfo(bool)
{
    logPending("sendSdcardInfo");
}

void SceneController::sendTermsAgree(bool, bool, bool)
{
    logPending("sendTermsAgree");
}

void SceneController::setTermsOptionChange()
{
    logPending("setTermsOptionChange");
}

// The fixed false makes a caller that branches on the answer take its path for differing versions.
bool SceneController::isInstallIniEqualTermsVersion()
{
    logPending("isInstallIniEqualTermsVersion");
    return false;
}

void SceneController::setForceSendPrivateV2()
{
    logPending("setForceSendPrivateV2");
}

// The four link operations open their page later, on the controller's thread, through their
// private slots queued by name.
void SceneController::sendSdUsbHelpUrl()
{
    // Qt looks the slot up by this string at run time, so the compiler does not check it: a
    // renamed slot needs the same change here, or the call fails with no more than a runtime
    // warning. Being queued, the slot runs from the event loop of the thread the controller lives
    // in.
    QMetaObject::invokeMethod(this, "sendSdUsbHelpUrlInternal", Qt::QueuedConnection);
}

void SceneController::sendSetupDetailUrl()
{
    QMetaObject::invokeMethod(this, "sendSetupDetailUrlInternal", Qt::QueuedConnection);
}

void SceneController::sendOpenUrlRequest(int urlType)
{
    // Two slots share this name, and the argument type given in Q_ARG selects between them: int
    // here, QString in the other overload. The type must match the slot's declared parameter, or
    // no slot is found.
    QMetaObject::invokeMethod(this, "sendOpenUrlRequestInternal", Qt::QueuedConnection, Q_ARG(int, urlType));
}

void SceneController::sendOpenUrlRequest(QString url)
{
    // The queued call keeps its own copy of the string, so the slot can still read it after this
    // method has returned and its parameter is gone.
    QMetaObject::invokeMethod(this, "sendOpenUrlRequestInternal", Qt::QueuedConnection, Q_ARG(QString, url));
}

QString SceneController::sendInsertStringRequest(int, QString)
{
    logPending("sendInsertStringRequest");
    // A default-built QString is null as well as empty, so isNull() and isEmpty() both hold for
    // the answer.
    return QString();
}

void SceneController::sendSystemInfoUrl(bool)
{
    logPending("sendSystemInfoUrl");
}

bool SceneController::checkDevelopWebViewServer()
{
    logPending("checkDevelopWebViewServer");
    return false;
}

void SceneController::sendOpenUrlRequestInternal(int)
{
    logPending("sendOpenUrlRequestInternal");
}

// Logs the same text as the int overload, so the log line alone does not tell which of the two
// ran.
void SceneController::sendOpenUrlRequestInternal(QString)
{
    logPending("sendOpenUrlRequestInternal");
}

void SceneController::sendSdUsbHelpUrlInternal()
{
    logPending("sendSdUsbHelpUrlInternal");
}

void SceneController::sendSetupDetailUrlInternal()
{
    logPending("sendSetupDetailUrlInternal");
}

void SceneController::sendDebugLogD6(QString)
{
    logPending("sendDebugLogD6");
}

void SceneController::settingErrorLogE1()
{
    logPending("settingErrorLogE1");
}

void SceneController::sendDebugLogD9()
{
    logPending("sendDebugLogD9");
}

void SceneController::sendDebugLogD10()
{
    logPending("sendDebugLogD10");
}

void SceneController::sendDebugLogD11()
{
    logPending("sendDebugLogD11");
}

void SceneController::sendErrorLogE11Copy(QString)
{
    logPending("sendErrorLogE11Copy");
}

void SceneController::sendErrorLogE11RemoveUsb(QString)
{
    logPending("sendErrorLogE11RemoveUsb");
}

void SceneController::sendErrLogD7(QString)
{
    logPending("sendErrLogD7");
}

void SceneController::executeQuillonForTuning()
{
    logPending("executeQuillonForTuning");
}

void SceneController::setNaviSoftwareLicenseCheck(int, bool, bool)
{
    logPending("setNaviSoftwareLicenseCheck");
}
