// The sign-in manager's handling of the server's answers.
#include "core/log/Log.h"
#include "core/thread/GuiThread.h"
#include "domain/ApplicationContext.h"
#include "domain/SceneIds.h"
#include "platform/ILoginPlatform.h"
#include "managers/login/ILoginScreen.h"
#include "managers/login/LoginConstants.h"
#include "managers/login/LoginManager.h"
#include "core/text/WebLink.h"
#include "server/ServerResponse.h"
#include "server/errorlog/ErrorLog.h"
#include "server/requests/NoticeRequest.h"
#include "server/responses/InfoResponse.h"
#include "server/responses/LanguageResponse.h"
#include "server/responses/NoticeResponse.h"
#include "server/responses/RegionCheckResponse.h"

using Kind = AuthenticationConstants::eRequestType;
using Errors = AuthenticationConstants::Errors;
using UserType = AuthenticationConstants::eUserType;

namespace {

// The request layer's code for a timed-out request or an answer that is not JSON.
constexpr int kTimedOutOrUnreadable = 907;

// The screen that tells of a refused or failed sign-in.
int failureScene(int code)
{
    // Codes not listed end on the general system error screen. An unreadable or timed-out answer
    // has a scene of its own, apart from the one for timeOut.
    switch (code) {
    case Errors::badRequest:
    case Errors::wrongPassword:
    case 404:
    case Errors::internetServerError: return SCENE_LOGIN_INFORMATION_ERROR;
    case Errors::tooManyLoginFail: return SCENE_LOGIN_PASSWORD_ERROR;
    case Errors::regularUpdateError: return SCENE_LOGIN_SYSTEM_UPDATE;
    case Errors::timeOut: return SCENE_LOGIN_CONNECTION_TIME_OUT;
    case Errors::inactiveAccount: return SCENE_LOGIN_INACTIVE_ACCOUNT_ERROR;
    case Errors::unmergedAccount: return SCENE_LOGIN_INTEGRATED_MEMBERSHIP;
    case Errors::networkError: return SCENE_LOGIN_NETWORK_ERROR;
    case kTimedOutOrUnreadable: return SCENE_UPDATE_NETWORK_ERROR;
    default: return SCENE_LOGIN_SYSTEM_ERROR;
    }
}

// The user-type text of the sign-in record.
std::string recordedUserType(UserType type)
{
    switch (type) {
    case UserType::member: return "member";
    case UserType::dealer: return "dealer";
    case UserType::dealer_private: return "dealer_private";
    case UserType::dealer_sop: return "dealersop";
    default: return "guest";
    }
}

QString text(std::string const& value)
{
    return QString::fromStdString(value);
}

} // namespace

// Sorts answers by request type. Guid and language answers are matched to a waiting continuation
// by request id, while the car list is judged by the sign-in state alone. A null response is
// ignored.
void LoginManager::onFinish(std::shared_ptr<IResponse> response)
{
    if (!response) return;
    switch (response->requestType) {
    case Kind::guid: onGuid(*response); break;
    case Kind::info: onCarList(*response); break;
    case Kind::downloadCheck:
        // Only a failed check leaves a record; a good one needs no further step here.
        if (response->resultCode != Errors::none) {
            __brdebug(LOG_INFO, "onFinish", "[LOGIN][DOWNLOAD][CHECK][ERROR], errType:%d", response->resultCode);
            addRecord(std::move(errorlog::ErrorLog(1, 12).addArgument(
                errorlog::_ErrorDetail(std::to_string(response->resultCode)))));
        }
        break;
    case Kind::language: onLanguageList(*response); break;
    case Kind::notice: onNotices(*response); break;
    case Kind::regionCheck: {
        const auto* answer = dynamic_cast<const RegionCheckResponse*>(response.get());
        __brdebug(LOG_INFO, "onFinish", "[LOGIN][REGION][CHECK] result: %d, region: %s", response->resultCode,
                  answer ? std::string(answer->mRegion).c_str() : "");
        break;
    }
    default: break;
    }
}

// Resumes the sign-in step that waited for this guid answer. The entry is erased even when the
// sign-in is no longer running, so a continuation runs at most once and an unknown id does
// nothing.
void LoginManager::onGuid(IResponse const& response)
{
    __brdebug(LOG_INFO, "onFinish", "[LOGIN] eRequestType::GUID");
    GuidContinuation continuation;
    {
        std::lock_guard<std::mutex> lock(mLock);
        const auto found = mGuidCallbacks.find(response.requestId);
        if (found == mGuidCallbacks.end()) return;
        if (mLoginContext.loginState == 1) continuation = std::move(found->second);
        mGuidCallbacks.erase(found);
    }
    // Called after the lock is released: mLock is not recursive, so a continuation that takes it
    // again would otherwise block itself.
    if (continuation) continuation();
}

void LoginManager::onCarList(IResponse const& response)
{
    // State 1 is a sign-in in progress, 2 a finished one and 3 one ended by onError. A car list
    // that arrives after such an error is dropped and cannot complete the sign-in.
    if (loginState() != 1) {
        __brdebug(LOG_INFO, "onFinish", "[LOGIN][INFO] Not Login Response");
        return;
    }
    if (response.resultCode == Errors::none) {
        onLoginSucceeded();
        __brdebug(LOG_INFO, "onFinish", "[LOGIN][INFO][SUCCESS] eRequestType::info");
        return;
    }
    const auto* carList = dynamic_cast<const InfoResponse*>(&response);
    // Empty when the answer carries no car list data or its text is not a web address. The empty
    // link is still sent to the screens, which replaces one left from an earlier failure.
    const std::string link = carList ? webLink(carList->mAdditional) : std::string();
    if (carList && !carList->mAdditional.empty() && link.empty())
        __brdebug(LOG_INFO, "onFinish", "[LOGIN][INFO][ERROR] not a web address, not offered: %s",
                  carList->mAdditional.c_str());
    // Handed over before onLoginFailed switches the scene, so the link is set ahead of the failure
    // page that may offer it.
    runOnGuiThread([&screen = mScreen, link = text(link)] { screen.setLinkText(link); });
    onLoginFailed(response.resultCode);
    __brdebug(LOG_INFO, "onFinish", "[LOGIN][INFO][ERROR] eRequestType::info, error:%d", response.resultCode);
}

// Hands the first language listed for the current region to the continuation waiting for this
// request. A failed answer only drops the entry, and a list without the region calls nothing. A
// region with no languages gives a Language built from an empty code.
void LoginManager::onLanguageList(IResponse const& response)
{
    __brdebug(LOG_INFO, "onFinish", "[LOGIN][LANGUAGE] getLanguage, response type: %d", response.resultCode);
    LanguageContinuation continuation;
    {
        std::lock_guard<std::mutex> lock(mLock);
        const auto found = mLanguageCallbacks.find(response.requestId);
        if (found == mLanguageCallbacks.end()) return;
        if (response.resultCode == Errors::none) continuation = std::move(found->second);
        mLanguageCallbacks.erase(found);
    }
    const auto* list = dynamic_cast<const LanguageResponse*>(&response);
    if (!continuation || !list) return;
    const std::string region = ApplicationContext::getInstance()->getRegion();
    for (const LanguageInfo& entry : list->mLanguageInfos) {
        if (entry.regionCode != region) continue;
        continuation(Language(entry.languages.empty() ? std::string() : entry.languages.front(), Region()));
        return;
    }
}

void LoginManager::onNotices(IResponse const& response)
{
    __brdebug(LOG_INFO, "onFinish", "[LOGIN] getNoticeV2");
    const auto* notices = dynamic_cast<const NoticeResponse*>(&response);
    if (response.resultCode == Errors::none && notices) {
        // The lambda takes its own copy of the list, since the response may be gone by the time
        // the GUI thread runs it.
        runOnGuiThread([&screen = mScreen, list = notices->mNotices] { screen.setNotices(list); });
        return;
    }
    __brdebug(LOG_INFO, "onFinish", "[LOGIN][ERROR] getNoticeV2 Error:%d", response.resultCode);
    // The fallback needs the language that was refused. It comes from the request itself and, when
    // that is no NoticeRequest, from the application's current language.
    const auto* asked = dynamic_cast<const NoticeRequest*>(response.request.get());
    startNoticeLanguageFallback(asked ? asked->mLanguage : ApplicationContext::getInstance()->getLanguage().code());
}

void LoginManager::startNoticeLanguageFallback(std::string const& language)
{
    // Held across both the request and the storing of its continuation. onLanguageList takes the
    // same lock, so an answer arriving at once on another thread waits until the id is in the map.
    std::lock_guard<std::mutex> lock(mLock);
    const AuthenticationConstants::eBrand brand = mLoginContext.brand;
    const int id = mPlatform.requestLanguageList();
    mLanguageCallbacks[id] = [this, brand, language](Language const& offered) {
        // Asks again only if the brand is unchanged and the offered language differs from the
        // refused one. This ends the retries: if "fr" fails and "en" is offered, "en" is tried; if
        // that fails too, "en" is offered again, equals the refused language and is recorded with
        // the region instead.
        if (context().brand == brand && offered.code() != language) {
            mPlatform.requestNotice(brand, offered);
            return;
        }
        const std::string region = ApplicationContext::getInstance()->getRegion();
        addRecord(std::move(errorlog::ErrorLog(1, 4).addArgument(errorlog::_FilePath(language + "@" + region))));
    };
}

// Failed image downloads are only recorded and notice errors are ignored, as neither may end a
// sign-in. Any other error counts only while a sign-in is in progress.
void LoginManager::onError(ErrorResponse const& error)
{
    if (error.requestType == Kind::cdn) {
        __brdebug(LOG_INFO, "onError", "[LOGIN][ERROR] type:imageDownload, details:%s", error.message.c_str());
        addRecord(std::move(errorlog::ErrorLog(1, 2)
                                .addArgument(errorlog::_ProcessState("0"))
                                .addArgument(errorlog::_FilePath(error.message))));
        return;
    }
    if (error.requestType == Kind::notice) return;
    {
        // Test and change happen under one lock, so of two errors arriving together only the first
        // reports a failed sign-in. State 3 also makes onGuid and onCarList disregard answers that
        // come later.
        std::lock_guard<std::mutex> lock(mLock);
        if (mLoginContext.loginState != 1) return;
        mLoginContext.loginState = 3;
    }
    __brdebug(LOG_INFO, "onError", "[LOGIN][ERROR] inLogin type:%d", error.code);
    onLoginFailed(error.code);
}

void LoginManager::onLoginFailed(int code)
{
    __brdebug(LOG_INFO, "onLoginFailed", "[LOGIN][FAIL] loginFailed: %s, type:%d",
              AuthenticationConstants::errorName(code).c_str(), code);
    // Stored auto sign-in is switched off after any failure, whichever code it had.
    mPlatform.setVtlINIRegion(inihelper::KEY_AUTO_LOGIN, "0", brandSection());
    runOnGuiThread([&screen = mScreen, code] {
        if (code == kTimedOutOrUnreadable) screen.setParseErrorStatus(true);
        screen.sendCurrentViewMode(failureScene(code));
    });
    // A network error is recorded as (1, 1) with a fixed detail; other codes are recorded as (1,
    // 3) with the code itself, so 907 gives the detail "907".
    if (code == Errors::networkError)
        addRecord(std::move(errorlog::ErrorLog(1, 1)
                                .addArgument(errorlog::_ProcessState("0"))
                                .addArgument(errorlog::_ErrorDetail("1000"))));
    else
        addRecord(std::move(errorlog::ErrorLog(1, 3).addArgument(errorlog::_ErrorDetail(std::to_string(code)))));
}

// Closes a successful sign-in: marks it finished, stores what the user type calls for, and records
// it last. The context is copied under the lock that sets state 2, so the later steps work on one
// consistent snapshot without holding the lock.
void LoginManager::onLoginSucceeded()
{
    LoginContext signedIn;
    {
        std::lock_guard<std::mutex> lock(mLock);
        mLoginContext.loginState = 2;
        signedIn = mLoginContext;
    }
    mPlatform.chkPrivateV2_NeedForSend(true, false, false, false);
    if (!mScreen.isDeeplinkRun()) addRecord(errorlog::ErrorLog(0, 16));
    mPlatform.setVtlINI(inihelper::KEY_PREVIOUS_LOGIN_BRAND, AuthenticationConstants::brandCode(signedIn.brand),
                        inihelper::SECTION_COMMON);
    switch (signedIn.userType) {
    case UserType::member: saveMemberSignIn(signedIn); break;
    case UserType::dealer:
    case UserType::dealer_private:
    case UserType::dealer_sop: saveDealerSignIn(signedIn); break;
    default: saveGuestSignIn(signedIn); break;
    }
    addRecord(std::move(errorlog::ErrorLog(0, 2)
                            .addArgument(errorlog::_UserType(recordedUserType(signedIn.userType)))
                            .addArgument(errorlog::_Brand(AuthenticationConstants::brandCode(signedIn.brand)))
                            .addArgument(errorlog::_ClientID(ApplicationContext::getInstance()->getGUID()))));
}

// Without the wish to save, the id and password are overwritten with empty text, so values from an
// earlier sign-in do not stay in the INI.
void LoginManager::saveMemberSignIn(LoginContext const& signedIn)
{
    __brdebug(LOG_INFO, "onLoginSucceeded", "[LOGIN][SUCCESS] member");
    const inihelper::eSection section = brandSection();
    mPlatform.setVtlINIRegion(inihelper::KEY_SAVE_LOGIN_INFO, signedIn.saveLoginInfo ? "1" : "0", section);
    mPlatform.setVtlINIRegion(inihelper::KEY_SAVED_ID, signedIn.saveLoginInfo ? signedIn.userId : "", section);
    mPlatform.setVtlINIRegion(inihelper::KEY_SAVED_PASSWORD, signedIn.saveLoginInfo ? signedIn.password : "", section);
    mPlatform.setVtlINIRegion(inihelper::KEY_AUTO_LOGIN, signedIn.autoLogin ? "1" : "0", section);
    // Captures a copy of the context, because the reference points to a local of onLoginSucceeded
    // that may be gone when the GUI thread runs this.
    runOnGuiThread([&screen = mScreen, signedIn = signedIn] {
        screen.setAccountEMail(text(signedIn.userId));
        if (!signedIn.saveLoginInfo) {
            screen.setUserID({});
            screen.setUserPW({});
        }
        screen.setLoginType(LoginConstants::InMember);
        screen.setAutoLogin(signedIn.autoLogin);
    });
}

void LoginManager::saveDealerSignIn(LoginContext const& signedIn)
{
    __brdebug(LOG_INFO, "onLoginSucceeded", "[LOGIN][SUCCESS] dealer");
    const int type = signedIn.userType == UserType::dealer           ? LoginConstants::InDealer
                     : signedIn.userType == UserType::dealer_private ? LoginConstants::InDealerPrivate
                                                                     : LoginConstants::InDealerSop;
    runOnGuiThread([&screen = mScreen, account = text(signedIn.userId), type] {
        screen.setAccountEMail(account);
        screen.setLoginType(type);
    });
    // Dealer credentials are stored only for brand CV in region AU. Other dealers leave here with
    // just the account and login type set on the screens.
    if (signedIn.brand != AuthenticationConstants::CV || ApplicationContext::getInstance()->getRegion() != "AU") return;
    const inihelper::eSection section = brandSection();
    const bool keep = signedIn.saveDealerLoginInfo;
    mPlatform.setVtlINIRegion(inihelper::KEY_DEALER_SAVE_LOGIN_INFO, keep ? "1" : "0", section);
    mPlatform.setVtlINIRegion(inihelper::KEY_DEALER_SAVED_ID, keep ? signedIn.userId : "", section);
    mPlatform.setVtlINIRegion(inihelper::KEY_DEALER_SAVED_PASSWORD, keep ? signedIn.password : "", section);
    // Empties the dealer fields as well, so that the login page agrees with the entries just
    // blanked.
    if (!keep)
        runOnGuiThread([&screen = mScreen] {
            screen.setDealerUserID({});
            screen.setDealerUserPW({});
        });
}

// A guest has no account of their own: the deeplink's email serves as one if present, otherwise
// the GUID. An empty deeplink email also falls back to the GUID.
void LoginManager::saveGuestSignIn(LoginContext const& signedIn)
{
    const std::string guid = ApplicationContext::getInstance()->getGUID();
    __brdebug(LOG_INFO, "onLoginSucceeded", "[LOGIN][SUCCESS] nonMemberLogin, *** GUID : [%s]", guid.c_str());
    const QString deeplinkEmail = mScreen.isDeeplinkRun() ? mScreen.getDeeplinkEmail() : QString();
    const QString account = deeplinkEmail.isEmpty() ? text(guid) : deeplinkEmail;
    const inihelper::eSection section = brandSection();
    // Guests are not signed in automatically, so this is "0" whatever the context says; the save
    // choice is stored as it was made.
    mPlatform.setVtlINIRegion(inihelper::KEY_AUTO_LOGIN, "0", section);
    mPlatform.setVtlINIRegion(inihelper::KEY_SAVE_LOGIN_INFO, signedIn.saveLoginInfo ? "1" : "0", section);
    runOnGuiThread([&screen = mScreen, account, keep = signedIn.saveLoginInfo] {
        screen.setAccountEMail(account);
        screen.setLoginType(LoginConstants::InNonMember);
        if (!keep) {
            screen.setUserID({});
            screen.setUserPW({});
        }
    });
}
