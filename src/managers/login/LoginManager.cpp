/*
 * Takes the user from a pressed button to a running sign-in request. onSceneState maps the event
 * to a user type, createLoginContext copies the matching id and password from the screen into
 * mLoginContext, and startLogin adds the save flags and sends a copy to the platform, fetching a
 * GUID first when one is needed. selectBrand joins the same path after loading the brand's saved
 * credentials, or stops at the login screen. Answers arrive on other threads, so the context is
 * read and written under mLock. createLoginContext must run before startLogin, which signs in
 * whatever account the context holds.
 */
#include "managers/login/LoginManager.h"

#include "core/log/Log.h"
#include "core/thread/GuiThread.h"
#include "domain/ApplicationContext.h"
#include "domain/SceneIds.h"
#include "platform/ILoginPlatform.h"
#include "managers/login/ILoginScreen.h"
#include "managers/login/LoginConstants.h"
#include "server/errorlog/ErrorLog.h"

using UserType = AuthenticationConstants::eUserType;
using LoginButton = LoginConstants::eLoginButtonType;

namespace {

// A saved credential shows only when every character lies between space and U+007F.
QString checkedText(QString const& text)
{
    // One character outside the range rejects the whole text: "abc" comes back unchanged, "ab\tc"
    // comes back empty.
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7F) return {};
    return text;
}

} // namespace

// Remembers the region at start, which selectBrand later compares with the current one before it
// signs in by itself.
LoginManager::LoginManager(ILoginPlatform& platform, ILoginScreen& screen)
    : mPlatform(platform), mScreen(screen), mStartRegion(ApplicationContext::getInstance()->getRegion())
{
    // Registration comes before the subscription, because subscribeEvent sets the mask of a
    // listener that is already registered.
    mPlatform.setEventListener(this);
    mPlatform.subscribeEvent(PE_SERVER, this);
    mScreen.setEventListener(this);
    mScreen.subscribeEvent(LOGINM, this);
}

// Returns a copy, so a caller works on one consistent state and holds no lock while using it.
LoginContext LoginManager::context() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mLoginContext;
}

// startLogin sets 1 and a logout sets 0.
void LoginManager::setLoginState(int32_t state)
{
    std::lock_guard<std::mutex> lock(mLock);
    mLoginContext.loginState = state;
}

int32_t LoginManager::loginState() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mLoginContext.loginState;
}

// A brand other than CV or TV uses the LM section. The result follows the context's brand, so that
// must be set before saved values are read.
inihelper::eSection LoginManager::brandSection() const
{
    switch (context().brand) {
    case AuthenticationConstants::CV: return inihelper::SECTION_CV;
    case AuthenticationConstants::TV: return inihelper::SECTION_TV;
    default: return inihelper::SECTION_LM;
    }
}

// The scene id is captured by value, so the closure doesn't depend on this call's stack frame.
void LoginManager::show(int sceneId)
{
    runOnGuiThread([&screen = mScreen, sceneId] { screen.sendCurrentViewMode(sceneId); });
}

void LoginManager::addRecord(errorlog::ErrorLog const& record)
{
    mPlatform.addState(record);
}

void LoginManager::selectBrand_AutoDownload()
{
    // The screen is asked before the lock is taken, and the INI write below follows its release,
    // so mLock covers only the assignment.
    const Brand brand = mScreen.getBrandType();
    {
        std::lock_guard<std::mutex> lock(mLock);
        mLoginContext.brand = brand;
    }
    // The settings manager reads this same key in the common section as the saved brand.
    mPlatform.setVtlINI(inihelper::KEY_BRAND, std::string(brand), inihelper::SECTION_COMMON);
}

// Ends in one of three ways: an automatic member sign-in, the login screen, or a direct sign-in
// for a non-member region or a deeplink run.
void LoginManager::selectBrand()
{
    constexpr char kFunction[] = "selectBrand";
    // Must come first: brandSection() below picks the section from the brand this call puts in the
    // context.
    selectBrand_AutoDownload();
    const AuthenticationConstants::eBrand brand = context().brand;
    __brdebug(LOG_INFO, kFunction, "[SYSTEM][BRAND] selectedBrand: %s", AuthenticationConstants::brandCode(brand).c_str());
    // Empties the notice list, so that notices of an earlier brand don't stay on the screen.
    runOnGuiThread([&screen = mScreen] { screen.setNotices({}); });

    __brdebug(LOG_INFO, kFunction, "[SYSTEM][BRAND] checkWhetherNonMemberRegion");
    ApplicationContext* session = ApplicationContext::getInstance();
    const bool nonMember = session->isNonMemberRegion();
    const bool autoLogin = session->isAutoLogin(brand);
    const bool saved = session->isLoginInfoSaved(brand);
    // Both stay empty when nothing is saved, which makes `both` false further down.
    std::string savedId, savedPassword;
    if (saved) {
        mPlatform.getVtlINIRegion(inihelper::KEY_SAVED_ID, savedId, brandSection());
        mPlatform.getVtlINIRegion(inihelper::KEY_SAVED_PASSWORD, savedPassword, brandSection());
    }
    // Runs ahead of the branches, so the dealer fields are refreshed whichever way the selection
    // ends.
    showSavedDealerCredentials(brand);

    if (!nonMember && !mScreen.isDeeplinkRun()) {
        const QString id = checkedText(QString::fromStdString(savedId));
        const QString password = checkedText(QString::fromStdString(savedPassword));
        // An id without a password, or the reverse, counts as nothing saved: both fields are then
        // emptied and both boxes cleared.
        const bool both = !id.isEmpty() && !password.isEmpty();
        const bool offerAuto = autoLogin && both;
        // These values must reach the screen before createLoginContext below, which reads the id
        // and password back from it.
        runOnGuiThread([&screen = mScreen, id, password, both, offerAuto, saved] {
            screen.setUserID(both ? id : QString());
            screen.setUserPW(both ? password : QString());
            screen.setAutoLogin(offerAuto);
            screen.setSaveUserInfo(saved && both);
        });
        // Automatic sign-in needs the region the program started with, the first selection and a
        // complete saved account. Choosing a second brand, or changing the region first, leads to
        // the login screen instead.
        if (session->getRegion() == mStartRegion && mFirstSelection && offerAuto) {
            __brdebug(LOG_INFO, kFunction, "[SYSTEM][BRAND][LOGIN] isAutoLogin");
            createLoginContext(UserType::member);
            startLogin();
        } else {
            __brdebug(LOG_INFO, kFunction, "[SYSTEM][BRAND][LOGIN] ChangeLogin Scene");
            show(SCENE_LOGIN);
        }
        // Cleared in both branches, so a later return to the brand screen never signs in by
        // itself.
        mFirstSelection = false;
        return;
    }

    __brdebug(LOG_INFO, kFunction, "[SYSTEM][BRAND][LOGIN] isNonMemberRegion");
    // No credentials are loaded into the member fields on this path, so the saved flags go to the
    // screen as they are.
    runOnGuiThread([&screen = mScreen, autoLogin, saved] {
        screen.setAutoLogin(autoLogin);
        screen.setSaveUserInfo(saved);
    });
    // A deeplink signs in as a member only with both email and password; with one of them missing
    // the sign-in is a guest one.
    if (mScreen.isDeeplinkRun() && !mScreen.getDeeplinkEmail().isEmpty() && !mScreen.getDeeplinkPassword().isEmpty()) {
        createLoginContext(UserType::member);
    } else {
        createLoginContext(UserType::none);
    }
    startLogin();
}

// Only CV in region "AU" has saved dealer credentials to show. For another brand or region the
// empty defaults go to the screen and clear what an earlier brand left there.
void LoginManager::showSavedDealerCredentials(AuthenticationConstants::eBrand brand)
{
    QString id, password;
    bool keep = false;
    if (brand == AuthenticationConstants::CV && ApplicationContext::getInstance()->getRegion() == "AU") {
        const bool saved = ApplicationContext::getInstance()->isDealerLoginInfoSaved(brand);
        std::string savedId, savedPassword;
        if (saved) {
            mPlatform.getVtlINIRegion(inihelper::KEY_DEALER_SAVED_ID, savedId, brandSection());
            mPlatform.getVtlINIRegion(inihelper::KEY_DEALER_SAVED_PASSWORD, savedPassword, brandSection());
        }
        const QString checkedId = checkedText(QString::fromStdString(savedId));
        const QString readPassword = QString::fromStdString(savedPassword);
        // The id and password blank each other: if either is empty, neither field is filled.
        id = readPassword.isEmpty() ? QString() : checkedId;
        password = checkedId.isEmpty() ? QString() : readPassword;
        // The save box stays ticked only if the login was saved and both texts are non-empty and
        // pass checkedText.
        keep = saved && !checkedId.isEmpty() && !checkedText(readPassword).isEmpty();
    }
    runOnGuiThread([&screen = mScreen, id, password, keep] {
        screen.setDealerUserID(id);
        screen.setDealerUserPW(password);
        screen.setDealerSaveUserInfo(keep);
    });
}

// Collects the account in locals first and takes the lock only to store it. The brand and the
// login state in the context are left as they were.
void LoginManager::createLoginContext(AuthenticationConstants::eUserType type)
{
    constexpr char kFunction[] = "createLoginContext";
    std::string id, password;
    switch (type) {
    case UserType::dealer:
    case UserType::dealer_private:
    case UserType::dealer_sop:
        __brdebug(LOG_INFO, kFunction,
                  "[SYSTEM][LOGIN] eUserType::dealer or eUserType::dealer_private or eUserType::dealer_sop");
        id = mScreen.getDealerUserID().toStdString();
        password = mScreen.getDealerUserPW().toStdString();
        break;
    case UserType::member:
        __brdebug(LOG_INFO, kFunction, "[SYSTEM][LOGIN] eUserType::member");
        // A complete deeplink account takes precedence over the one typed on the screen.
        if (mScreen.isDeeplinkRun() && !mScreen.getDeeplinkEmail().isEmpty() &&
            !mScreen.getDeeplinkPassword().isEmpty()) {
            id = mScreen.getDeeplinkEmail().toStdString();
            password = mScreen.getDeeplinkPassword().toStdString();
            __brdebug(LOG_DEBUG, kFunction, "[SYSTEM][LOGIN] deeplink account used: %s", id.c_str());
        } else {
            id = mScreen.getUserID().toStdString();
            password = mScreen.getUserPW().toStdString();
        }
        break;
    default:
        __brdebug(LOG_INFO, kFunction, "[SYSTEM][LOGIN] eUserType::nonMember");
        // A type not handled above is stored as none, with an empty id and password, so no earlier
        // account stays in the context.
        type = UserType::none;
        break;
    }
    // The three fields change under one lock, so another thread can't see a new id with an old
    // password.
    std::lock_guard<std::mutex> lock(mLock);
    mLoginContext.userId = std::move(id);
    mLoginContext.password = std::move(password);
    mLoginContext.userType = type;
}

// Reads the save flags from the screen on each call but leaves the account alone, which lets a
// retry reuse it.
void LoginManager::startLogin()
{
    mScreen.setPlfCodeData();
    __brdebug(LOG_DEBUG, "startLogin", "[SYSTEM][LOGIN]");
    show(SCENE_LOADING);

    ApplicationContext* session = ApplicationContext::getInstance();
    LoginContext signIn;
    {
        // mLock isn't recursive, so the screen getters called here must not come back into a
        // method that locks it. The copy in signIn lets the requests below run without the lock.
        std::lock_guard<std::mutex> lock(mLock);
        mLoginContext.loginState = 1;
        mLoginContext.autoLogin = mScreen.getAutoLogin();
        mLoginContext.saveLoginInfo = mScreen.getSaveUserInfo();
        mLoginContext.saveDealerLoginInfo = mScreen.getDealerSaveUserInfo();
        signIn = mLoginContext;
    }
    // Development mode takes the GUID request below even when a GUID is already present.
    if (!session->isDevelopMode() && !session->getGUID().empty()) {
        mPlatform.requestNotice(signIn.brand, session->getLanguage());
        mPlatform.requestLogin(signIn);
        return;
    }
    // The continuation is in place before the GUID answer can be looked up.
    std::lock_guard<std::mutex> lock(mLock);
    // The request number is the key under which the continuation is found again.
    const int id = mPlatform.requestGuid();
    // signIn is captured by value, so choosing another brand while waiting doesn't change this
    // sign-in. The language is read only when the continuation runs.
    mGuidCallbacks[id] = [this, signIn] {
        mPlatform.requestNotice(signIn.brand, ApplicationContext::getInstance()->getLanguage());
        mPlatform.requestLogin(signIn);
    };
}

// The mask is not examined. Sign-in buttons differ only in the user type they store before
// startLogin.
void LoginManager::onSceneState(int mask, int event)
{
    constexpr char kFunction[] = "onSceneState";
    switch (event) {
    case LoginButton::SelectBrand:
        __brdebug(LOG_INFO, kFunction, "[LOGIN][BUTTON] buttonType:SelectBrand");
        selectBrand();
        break;
    case LoginButton::MemberLogin:
        __brdebug(LOG_INFO, kFunction, "[LOGIN][BUTTON] eUserType::member");
        createLoginContext(UserType::member);
        startLogin();
        break;
    case LoginButton::PreNonMemberLogin:
        __brdebug(LOG_INFO, kFunction, "[LOGIN][BUTTON] buttonType:PreNonMemberLogin");
        // A guest in Korea who may still be shown the guide gets the registration screen, and no
        // sign-in starts. Otherwise the press counts as NonMemberLogin.
        if (ApplicationContext::getInstance()->isKorea() &&
            ApplicationContext::getInstance()->isAllowToGuide(context().brand)) {
            __brdebug(LOG_INFO, kFunction, "[LOGIN][BUTTON] PreNonMemberLogin isAllowToGuide");
            show(SCENE_REGISTRATION);
            break;
        }
        [[fallthrough]];
    case LoginButton::NonMemberLogin:
        __brdebug(LOG_INFO, kFunction, "[LOGIN][BUTTON] buttonType:NonMemberLogin");
        // An empty stamp becomes the current time in the store: no guest guide for 30 days.
        if (mScreen.getJoinInfo()) mPlatform.setVtlINIRegion(inihelper::KEY_IS_ALLOW_TO_GUIDE, "", brandSection());
        __brdebug(LOG_INFO, kFunction, "[LOGIN][BUTTON] eUserType::none");
        createLoginContext(UserType::none);
        startLogin();
        break;
    case LoginButton::DealerLogin:
        __brdebug(LOG_INFO, kFunction, "[LOGIN][BUTTON] eUserType::dealer");
        createLoginContext(UserType::dealer);
        startLogin();
        break;
    case LoginButton::DealerLoginPrivate:
        __brdebug(LOG_INFO, kFunction, "[LOGIN][BUTTON] eUserType::dealer_private");
        createLoginContext(UserType::dealer_private);
        startLogin();
        break;
    case LoginButton::DealerLoginSop:
        __brdebug(LOG_INFO, kFunction, "[LOGIN][BUTTON] eUserType::dealer_sop");
        createLoginContext(UserType::dealer_sop);
        startLogin();
        break;
    case LoginButton::RetryLogin:
        __brdebug(LOG_INFO, kFunction, "[LOGIN][BUTTON] eLoginButtonType::RetryLogin");
        // No createLoginContext here: the retry uses the account of the last attempt, even if the
        // fields were edited since.
        startLogin();
        break;
    case LoginButton::Logout:
        __brdebug(LOG_INFO, kFunction, "[LOGIN][BUTTON] eLoginButtonType::Logout");
        setLoginState(0);
        runOnGuiThread([&screen = mScreen] {
            screen.setLoginType(LoginConstants::Idle);
            screen.setAccountEMail({});
        });
        // In a deeplink run selectBrand skips the login screen, so a logout leads straight into a
        // new sign-in.
        if (mScreen.isDeeplinkRun()) selectBrand();
        break;
    default: break;
    }
}
