/*
 * Drives the sign-in manager step by step, with answers built by hand instead of a server. A test
 * presses a button or selects a brand, compares the requests the platform recorded, hands an
 * answer to onFinish() or onError(), and then checks the screen, the stored settings and the
 * records. GUID and language answers must carry the id of their request, while a car list counts
 * whenever a sign-in is running. Screen changes caused on a worker thread are queued, so settle()
 * has to run before they are checked. The session is shared by the tests, and the fixture resets
 * the parts they rely on.
 */
#include "LoginFakes.h"

#include "domain/ApplicationContext.h"
#include "domain/SceneIds.h"
#include "managers/login/LoginConstants.h"
#include "managers/login/LoginManager.h"
#include "server/requests/NoticeRequest.h"
#include "server/responses/GuidResponse.h"
#include "server/responses/InfoResponse.h"
#include "server/responses/LanguageResponse.h"
#include "server/responses/NoticeResponse.h"
#include "support/Eventually.h"
#include "support/LogReader.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <thread>

namespace {

using managertest::FakeLoginScreen;
using managertest::RecordingLoginPlatform;
using Button = LoginConstants::eLoginButtonType;
using UserType = AuthenticationConstants::eUserType;
using Strings = std::vector<std::string>;

constexpr int COMMON = RecordingLoginPlatform::COMMON;
// Region "US" has a GUID in this program, "KR" never gets one.
constexpr char kGuid[] = "US240101000000zz";

template <typename Response>
std::shared_ptr<IResponse> answer(int id, std::string const& body)
{
    // The response parses the body in its constructor. The id is not part of the body, so it is
    // set by hand to tie the answer to a recorded request.
    auto response = std::make_shared<Response>(body);
    response->requestId = id;
    return response;
}

std::string ok(std::string const& data)
{
    // The data goes in unquoted, so it must be JSON already: "[]" gives a body that ends in
    // "data":[]}.
    return R"({"respCode":"0000","respMsg":"success","data":)" + data + "}";
}

std::shared_ptr<IResponse> carList(int id, std::string const& code = "0000", std::string const& message = "success")
{
    // Any code but "0000" makes a refusal without data. Its message reaches the manager as it is,
    // which is how the link test sends its addresses.
    if (code != "0000")
        return answer<InfoResponse>(id, R"({"respCode":")" + code + R"(","respMsg":")" + message + R"("})");
    return answer<InfoResponse>(
        id, ok(R"({"userAuth":"M","naviFileDownloadPath":"n/","mapFileDownloadPath":"m/","cars":[],"platforms":[]})"));
}

// Runs what the manager queued for the GUI thread.
void settle()
{
    // Handles the events that are pending for the calling thread, so it belongs after the worker
    // thread has been joined.
    QCoreApplication::processEvents();
}

// Holds one platform and one screen per test. Both are members and the managers are locals of the
// test body, so a manager is gone before the objects it refers to and before TearDown() looks at
// the screen.
class LoginManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ApplicationContext* session = ApplicationContext::getInstance();
        session->addGUID("US", kGuid);
        session->setRegion("US");
        session->setLanguage("en_US");
        session->setIsDevelopMode(false);
        // A saved flag left over from an earlier test would fill in credentials or start an
        // automatic sign-in at the next brand selection.
        for (const char* brand : {"CV", "TV", "LM"}) {
            session->setIsAutoLogin(brand, false);
            session->setIsLoginInfoSaved(brand, false);
            session->setIsDealerLoginInfoSaved(brand, false);
        }
        // Several tests search the log, so it must hold only lines of the current one.
        testsupport::clearLog();
    }
    void TearDown() override { EXPECT_FALSE(screen.changedOffGuiThread); }

    // A manager built in the region `region`.
    std::unique_ptr<LoginManager> manager(const char* region = "US") { return manager(platform, region); }
    std::unique_ptr<LoginManager> manager(RecordingLoginPlatform& on, const char* region)
    {
        // The region has to be in place before the constructor runs. Tests that write to the
        // current region's settings therefore call manager() first.
        ApplicationContext::getInstance()->setRegion(region);
        return std::make_unique<LoginManager>(on, screen);
    }
    // Saved credentials of brand CV in the current region's file.
    void saveCredentials(const char* id, const char* password, bool autoLogin)
    {
        // The flags live in the session and the credentials in the settings; a brand selection
        // needs both to fill in the account.
        ApplicationContext::getInstance()->setIsLoginInfoSaved("CV", true);
        ApplicationContext::getInstance()->setIsAutoLogin("CV", autoLogin);
        const int region = platform.currentRegion();
        platform.set(region, inihelper::SECTION_CV, inihelper::KEY_SAVED_ID, id);
        platform.set(region, inihelper::SECTION_CV, inihelper::KEY_SAVED_PASSWORD, password);
    }
    std::string ini(int region, inihelper::eSection section, inihelper::eKeyOfINI key)
    {
        return platform.get(region, section, key);
    }

    RecordingLoginPlatform platform;
    FakeLoginScreen screen;
};

TEST_F(LoginManagerTest, RegistersForServerEventsAndLoginButtons)
{
    const auto login = manager();
    EXPECT_EQ(platform.maskOf(login.get()), PE_SERVER);
    EXPECT_EQ(screen.sceneListener, login.get());
    // The fake keeps the mask only if the listener was set before it subscribed, so this also
    // checks the order of the two calls.
    EXPECT_EQ(screen.sceneMask, LOGINM);
}

TEST_F(LoginManagerTest, WithAStoredGuidASignInAsksForNoticesAndTheCarList)
{
    const auto login = manager();
    screen.userId = "user@example.com";
    screen.userPw = "pw";
    screen.autoLogin = true;
    screen.saveUserInfo = true;
    login->onSceneState(LOGINM, Button::MemberLogin);
    // Both requests go out within the button call; the sign-in does not wait for the notices. The
    // number is the user type: 1 for a member, 0 for a guest.
    EXPECT_EQ(platform.requests(), (Strings{"notice CV en", "login 1 user@example.com"}));
    // These values are not part of the recorded strings, so they are read from the last context.
    EXPECT_EQ(platform.lastLogin.password, "pw");
    EXPECT_EQ(platform.lastLogin.loginState, 1);
    EXPECT_TRUE(platform.lastLogin.autoLogin);
    EXPECT_TRUE(platform.lastLogin.saveLoginInfo);
    EXPECT_EQ(screen.scene(), SCENE_LOADING);
    EXPECT_EQ(screen.platformTableLoads, 1);
}

TEST_F(LoginManagerTest, WithoutAGuidOrInDevelopModeTheSignInWaitsForTheGuid)
{
    // KR has no GUID stored. US has one, so there only develop mode forces the request.
    for (const char* region : {"KR", "US"}) {
        SCOPED_TRACE(region);
        // Clearing also restarts the ids, so the GUID request has id 1 in both rounds and the
        // answers below fit.
        platform.clearRequests();
        ApplicationContext::getInstance()->setIsDevelopMode(std::string(region) == "US");
        const auto login = manager(region);
        screen.userId = "user@example.com";
        login->onSceneState(LOGINM, Button::MemberLogin);
        // Neither the notices nor the sign-in may go out yet; both wait for the GUID.
        ASSERT_EQ(platform.requests(), Strings{"guid"});

        // Another id, and the answer to a sign-in that is no longer running, change nothing.
        login->onFinish(answer<GuidResponse>(99, ok(R"({"guid":"KR1"})")));
        EXPECT_EQ(platform.requests().size(), 1u);
        // The answer runs the continuation once, on the thread that delivers it.
        std::thread worker([&] { login->onFinish(answer<GuidResponse>(1, ok(R"({"guid":"KR1"})"))); });
        // After the join no settle() is needed: the requests are sent inside onFinish() itself and
        // not through the GUI queue.
        worker.join();
        EXPECT_EQ(platform.requests(), (Strings{"guid", "notice CV en", "login 1 user@example.com"}));
        // The continuation is used up by the first answer, so the same answer again leaves the
        // three requests as they are.
        login->onFinish(answer<GuidResponse>(1, ok(R"({"guid":"KR1"})")));
        EXPECT_EQ(platform.requests().size(), 3u);
    }
    // Develop mode would make later sign-ins ask for a GUID first, so it is switched off again.
    ApplicationContext::getInstance()->setIsDevelopMode(false);
}

TEST_F(LoginManagerTest, AutoLoginSignsInAtTheFirstBrandSelectionOnly)
{
    const auto login = manager("US");
    // The manager exists already, so the saved account has to be read at the brand selection and
    // not at construction.
    saveCredentials("user@example.com", "pw", true);
    login->onSceneState(LOGINM, Button::SelectBrand);
    EXPECT_EQ(platform.requests(), (Strings{"notice CV en", "login 1 user@example.com"}));
    // The login scene is skipped entirely; the selection goes straight to loading.
    EXPECT_EQ(screen.scenes, std::vector<int>{SCENE_LOADING});
    EXPECT_EQ(screen.userId, "user@example.com");
    EXPECT_TRUE(screen.autoLogin);
    EXPECT_TRUE(screen.saveUserInfo);
    EXPECT_EQ(ini(COMMON, inihelper::SECTION_COMMON, inihelper::KEY_BRAND), "CV");
    // No notice answer has arrived, so this one change comes from the selection itself.
    EXPECT_EQ(screen.noticeChanges, 1);

    // The saved account and the automatic sign-in are still set, yet a second selection sends
    // nothing and stops at the login scene. A user who comes back to the brand choice is therefore
    // not signed in again at once.
    login->onSceneState(LOGINM, Button::SelectBrand);
    EXPECT_EQ(platform.requests().size(), 2u);
    EXPECT_EQ(screen.scene(), SCENE_LOGIN);
}

TEST_F(LoginManagerTest, SavedCredentialsShowOnlyWhenBothArePlainText)
{
    // Each pair breaks the rule in one place: a non-ASCII letter in the id, one in the password,
    // an empty password, an empty id.
    const std::tuple<const char*, const char*> cases[] = {
        {"usér@example.com", "pw"}, {"user@example.com", "pässword"}, {"user@example.com", ""}, {"", "pw"}};
    for (const auto& [id, password] : cases) {
        SCOPED_TRACE(std::string(id) + " / " + password);
        platform.clearRequests();
        // A value other than empty shows that the selection really clears the fields and does not
        // just leave them alone.
        screen.userId = screen.userPw = "before";
        // A new manager for each pair, because only the first brand selection can sign in
        // automatically; with a reused one the check for no requests would prove nothing.
        const auto login = manager("US");
        saveCredentials(id, password, true);
        login->selectBrand();
        EXPECT_EQ(screen.userId, "");
        EXPECT_EQ(screen.userPw, "");
        EXPECT_FALSE(screen.autoLogin);
        EXPECT_FALSE(screen.saveUserInfo);
        EXPECT_TRUE(platform.requests().empty());
        EXPECT_EQ(screen.scene(), SCENE_LOGIN);
    }
}

TEST_F(LoginManagerTest, InANonMemberRegionTheBrandSelectionSignsInAsGuestUnlessADeeplinkBringsAnAccount)
{
    // With a GUID stored the sign-in starts at once and no GUID request comes first.
    ApplicationContext::getInstance()->addGUID("EU", "EU240101000000zz");
    const auto login = manager("EU");
    login->selectBrand();
    // A guest has no user id, so the recorded string ends right after the space.
    EXPECT_EQ(platform.requests(), (Strings{"notice CV en", "login 0 "}));
    EXPECT_EQ(platform.lastLogin.password, "");

    platform.clearRequests();
    screen.deeplinkRun = true;
    screen.deeplinkEmail = "deep@example.com";
    screen.deeplinkPassword = "deep-secret";
    // Unlike the automatic sign-in, an account from a deeplink is used at a later brand selection
    // too.
    login->selectBrand();
    EXPECT_EQ(platform.requests(), (Strings{"notice CV en", "login 1 deep@example.com"}));
    EXPECT_EQ(platform.lastLogin.password, "deep-secret");
    // The deeplink password reaches the sign-in context but must not appear in the log.
    EXPECT_EQ(testsupport::readLog().find("deep-secret"), std::string::npos);
}

TEST_F(LoginManagerTest, ADealerOfCorvaneInAustraliaSeesTheSavedDealerAccount)
{
    ApplicationContext::getInstance()->addGUID("AU", "AU240101000000zz");
    ApplicationContext::getInstance()->setIsDealerLoginInfoSaved("CV", true);
    const auto login = manager("AU");
    // Written after manager("AU"), so that the values go into that region's settings.
    platform.set(platform.currentRegion(), inihelper::SECTION_CV, inihelper::KEY_DEALER_SAVED_ID, "dealer1");
    platform.set(platform.currentRegion(), inihelper::SECTION_CV, inihelper::KEY_DEALER_SAVED_PASSWORD, "dpw");
    login->selectBrand();
    EXPECT_EQ(screen.dealerUserId, "dealer1");
    EXPECT_EQ(screen.dealerUserPw, "dpw");
    EXPECT_TRUE(screen.dealerSaveUserInfo);

    screen.brand = Brand(1);
    // The region stays the same and only the brand changes; the fields filled by the first
    // selection must not remain on the screen.
    login->selectBrand();
    EXPECT_EQ(screen.dealerUserId, "");
    EXPECT_EQ(screen.dealerUserPw, "");
    EXPECT_FALSE(screen.dealerSaveUserInfo);
}

TEST_F(LoginManagerTest, LogoutClearsTheAccountAndADeeplinkRunSelectsTheBrandAgain)
{
    const auto login = manager("US");
    screen.loginType = LoginConstants::InMember;
    screen.accountEMail = "user@example.com";
    login->onSceneState(LOGINM, Button::Logout);
    EXPECT_EQ(screen.loginType, LoginConstants::Idle);
    EXPECT_EQ(screen.accountEMail, "");
    // A plain logout only clears the account and leaves the current scene as it is.
    EXPECT_TRUE(screen.scenes.empty());

    screen.deeplinkRun = true;
    login->onSceneState(LOGINM, Button::Logout);
    // The plain logout did not touch the notices, so a count of 1 can only come from the second
    // logout.
    EXPECT_EQ(screen.noticeChanges, 1) << "the brand was selected again";
}

TEST_F(LoginManagerTest, TheKoreanGuestGuideComesBeforeTheGuestSignIn)
{
    const auto login = manager("KR");
    login->onSceneState(LOGINM, Button::PreNonMemberLogin);
    // The first button only shows the guide; no request goes out until the guest sign-in is
    // confirmed.
    EXPECT_EQ(screen.scene(), SCENE_REGISTRATION);
    EXPECT_TRUE(platform.requests().empty());

    screen.joinInfo = true;
    login->onSceneState(LOGINM, Button::NonMemberLogin);
    EXPECT_TRUE(platform.has(platform.currentRegion(), inihelper::SECTION_CV, inihelper::KEY_IS_ALLOW_TO_GUIDE));
    // KR has no GUID, so the guest sign-in begins with that request and shows the loading scene
    // meanwhile.
    EXPECT_EQ(platform.requests(), Strings{"guid"});
    EXPECT_EQ(screen.scene(), SCENE_LOADING);
}

TEST_F(LoginManagerTest, ACarListThatArrivesWithoutASignInIsIgnored)
{
    const auto login = manager();
    // Both a success and a refusal are tried, since each could change the screen in its own way.
    login->onFinish(carList(1));
    login->onFinish(carList(2, "401"));
    // Runs the queue first, so that a change wrongly queued by the manager would show up in the
    // checks.
    settle();
    EXPECT_TRUE(screen.scenes.empty());
    EXPECT_EQ(screen.loginType, 0);
    EXPECT_TRUE(platform.records().empty());
    EXPECT_NE(testsupport::readLog().find("[LOGIN][INFO] Not Login Response"), std::string::npos);
}

TEST_F(LoginManagerTest, EveryFailureCodeHasItsScreenAndRecord)
{
    struct Row {
        int code;
        int scene;
        const char* record;
        const char* name;
    };
    // Codes may share a scene or a name: 404, 902 and 907 are all logged as "createRequestFail",
    // which is why the log line also carries the number. 905 stands apart, because its record has
    // another event and ED:1000 in place of the code.
    const Row rows[] = {
        {400, SCENE_LOGIN_INFORMATION_ERROR, "E:3 ED:400", "badRequest"},
        {401, SCENE_LOGIN_INFORMATION_ERROR, "E:3 ED:401", "wrongPassword"},
        {404, SCENE_LOGIN_INFORMATION_ERROR, "E:3 ED:404", "createRequestFail"},
        {500, SCENE_LOGIN_INFORMATION_ERROR, "E:3 ED:500", "internetServerError"},
        {402, SCENE_LOGIN_PASSWORD_ERROR, "E:3 ED:402", "tooManyLoginFail"},
        {700, SCENE_LOGIN_SYSTEM_UPDATE, "E:3 ED:700", "regularUpdateError"},
        {900, SCENE_LOGIN_SYSTEM_ERROR, "E:3 ED:900", "unknownError"},
        {901, SCENE_LOGIN_CONNECTION_TIME_OUT, "E:3 ED:901", "timeOut"},
        {903, SCENE_LOGIN_INACTIVE_ACCOUNT_ERROR, "E:3 ED:903", "inactiveAccount"},
        {904, SCENE_LOGIN_INTEGRATED_MEMBERSHIP, "E:3 ED:904", "unmergedAccount"},
        {905, SCENE_LOGIN_NETWORK_ERROR, "E:1 PS:0,ED:1000", "networkError"},
        {907, SCENE_UPDATE_NETWORK_ERROR, "E:3 ED:907", "createRequestFail"},
        {902, SCENE_LOGIN_SYSTEM_ERROR, "E:3 ED:902", "createRequestFail"},
        {200, SCENE_LOGIN_SYSTEM_ERROR, "E:3 ED:200", "none"},
    };
    // One manager serves all rows, and no sign-in is running: onLoginFailed() does its work either
    // way.
    const auto login = manager();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        testsupport::clearLog();
        // Records pile up over the rows, so each row checks that exactly one was added.
        const size_t before = platform.records().size();
        // Starts from "1", so the "0" checked below proves that the failure switched the automatic
        // sign-in off.
        platform.set(platform.currentRegion(), inihelper::SECTION_CV, inihelper::KEY_AUTO_LOGIN, "1");
        // The flag is not lowered by the fake, so it is reset here to show that only 907 raises
        // it.
        screen.parseErrorStatus = false;
        login->onLoginFailed(row.code);
        EXPECT_EQ(screen.scene(), row.scene);
        EXPECT_EQ(screen.parseErrorStatus, row.code == 907);
        ASSERT_EQ(platform.records().size(), before + 1);
        EXPECT_EQ(platform.records().back(), row.record);
        EXPECT_EQ(ini(platform.currentRegion(), inihelper::SECTION_CV, inihelper::KEY_AUTO_LOGIN), "0");
        EXPECT_NE(testsupport::readLog().find(std::string("[LOGIN][FAIL] loginFailed: ") + row.name +
                                              ", type:" + std::to_string(row.code)),
                  std::string::npos);
    }
}

TEST_F(LoginManagerTest, AMemberSignInKeepsTheCredentialsOnlyWhenAsked)
{
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        // A platform of its own for each round: otherwise the credentials kept in the first round
        // would still be there in the second. It is declared before the manager, so it is
        // destroyed after it.
        RecordingLoginPlatform own;
        const auto login = manager(own, "US");
        screen.userId = "user@example.com";
        screen.userPw = "pw";
        screen.saveUserInfo = keep;
        screen.autoLogin = keep;
        login->onSceneState(LOGINM, Button::MemberLogin);
        // The car list arrives on a worker thread, as answers from a service do. TearDown() then
        // checks that its screen changes still ran on the GUI thread.
        std::thread worker([&] { login->onFinish(carList(2)); });
        worker.join();
        // The login type and the account are queued for the GUI thread and show only after this.
        settle();
        const int region = own.currentRegion();
        EXPECT_EQ(own.get(region, inihelper::SECTION_CV, inihelper::KEY_SAVED_ID), keep ? "user@example.com" : "");
        EXPECT_EQ(own.get(region, inihelper::SECTION_CV, inihelper::KEY_SAVED_PASSWORD), keep ? "pw" : "");
        EXPECT_EQ(own.get(region, inihelper::SECTION_CV, inihelper::KEY_SAVE_LOGIN_INFO), keep ? "1" : "0");
        EXPECT_EQ(own.get(region, inihelper::SECTION_CV, inihelper::KEY_AUTO_LOGIN), keep ? "1" : "0");
        EXPECT_EQ(own.get(COMMON, inihelper::SECTION_COMMON, inihelper::KEY_PREVIOUS_LOGIN_BRAND), "CV");
        EXPECT_EQ(screen.loginType, LoginConstants::InMember);
        EXPECT_EQ(screen.accountEMail, "user@example.com");
        EXPECT_EQ(screen.userId, keep ? "user@example.com" : "");
        EXPECT_EQ(screen.userPw, keep ? "pw" : "");
        // Only the first flag is set, the one for a call that comes from the screen.
        EXPECT_EQ(own.requests().back(), "consent 1000");
        EXPECT_EQ(own.records(), (Strings{"D:16", std::string("D:2 LT:member,BR:CV,clientId:") + kGuid}));
    }
}

TEST_F(LoginManagerTest, DealerCredentialsAreKeptOnlyForCorvaneInAustralia)
{
    ApplicationContext::getInstance()->addGUID("AU", "AU240101000000zz");
    // The first case meets both conditions. The second fails on the brand and the third on the
    // region, so neither condition alone is enough.
    const std::tuple<const char*, int, int, bool> cases[] = {
        {"AU", 2, Button::DealerLogin, true},
        {"AU", 1, Button::DealerLoginPrivate, false},
        {"US", 2, Button::DealerLoginSop, false},
    };
    for (const auto& [region, brand, button, kept] : cases) {
        SCOPED_TRACE(std::string(region) + std::to_string(brand));
        RecordingLoginPlatform own;
        screen.brand = Brand(brand);
        const auto login = manager(own, region);
        login->selectBrand_AutoDownload();
        screen.dealerUserId = "dealer1";
        screen.dealerUserPw = "dpw";
        screen.dealerSaveUserInfo = true;
        login->onSceneState(LOGINM, button);
        // Delivered on the test's own thread, the result is checked without settle(), unlike in
        // the member test above.
        login->onFinish(carList(2));
        const int type = button == Button::DealerLogin          ? LoginConstants::InDealer
                         : button == Button::DealerLoginPrivate ? LoginConstants::InDealerPrivate
                                                                : LoginConstants::InDealerSop;
        EXPECT_EQ(screen.loginType, type);
        const auto section = brand == 2 ? inihelper::SECTION_CV : inihelper::SECTION_TV;
        // Asks whether the key exists at all, since an empty stored value would also count as
        // keeping something.
        EXPECT_EQ(own.has(own.currentRegion(), section, inihelper::KEY_DEALER_SAVED_PASSWORD), kept);
        EXPECT_EQ(own.has(own.currentRegion(), section, inihelper::KEY_DEALER_SAVE_LOGIN_INFO), kept);
        const char* recorded = button == Button::DealerLogin          ? "dealer"
                               : button == Button::DealerLoginPrivate ? "dealer_private"
                                                                      : "dealersop";
        // Searching backwards from position 0 matches only at the start of the record. The comma
        // matters: without it "dealer" would also match "dealer_private" and "dealersop".
        EXPECT_EQ(own.records().back().rfind(std::string("D:2 LT:") + recorded + ",", 0), 0u)
            << own.records().back();
    }
}

TEST_F(LoginManagerTest, AGuestIsShownByTheGuid)
{
    const auto login = manager();
    login->onSceneState(LOGINM, Button::NonMemberLogin);
    login->onFinish(carList(2));
    EXPECT_EQ(screen.loginType, LoginConstants::InNonMember);
    // A guest has no address to show, so the GUID takes its place on the screen.
    EXPECT_EQ(screen.accountEMail, kGuid);
    EXPECT_EQ(ini(platform.currentRegion(), inihelper::SECTION_CV, inihelper::KEY_AUTO_LOGIN), "0");
    EXPECT_EQ(platform.records().back(), std::string("D:2 LT:guest,BR:CV,clientId:") + kGuid);
}

TEST_F(LoginManagerTest, ALinkOfARefusedSignInIsOfferedOnlyAsAWebAddress)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://account.example.com/merge?id=1", "https://account.example.com/merge?id=1"},
        {"http://account.example.com/", "http://account.example.com/"},
        {"www.example.com/account", "https://www.example.com/account"},
        {"httpfoo://example.com/", ""},
        {"http:/example", ""},
        {"https://", ""},
    };
    const auto login = manager();
    for (const auto& [sent, offered] : cases) {
        SCOPED_TRACE(sent);
        // A refusal ends the sign-in, so each case has to start a new one or its answer would be
        // ignored.
        login->onSceneState(LOGINM, Button::MemberLogin);
        // The id stays 2 although the second round's sign-in is request 4: a car list is accepted
        // because a sign-in is running, not because of its id.
        login->onFinish(carList(2, "904", sent));
        EXPECT_EQ(screen.linkText, offered);
        EXPECT_EQ(screen.scene(), SCENE_LOGIN_INTEGRATED_MEMBERSHIP);
    }
}

TEST_F(LoginManagerTest, ATransportFailureEndsTheRunningSignInOnly)
{
    const auto login = manager();
    ErrorResponse failure;
    failure.requestType = AuthenticationConstants::login;
    failure.code = 905;
    login->onError(failure);
    EXPECT_TRUE(screen.scenes.empty()) << "no sign-in runs";

    login->onSceneState(LOGINM, Button::MemberLogin);
    // Same code but another request type: a failure of the notices must leave the running sign-in
    // alone, so the loading scene stays.
    ErrorResponse notices = failure;
    notices.requestType = AuthenticationConstants::notice;
    login->onError(notices);
    EXPECT_EQ(screen.scene(), SCENE_LOADING);
    login->onError(failure);
    EXPECT_EQ(screen.scene(), SCENE_LOGIN_NETWORK_ERROR);
    // The sign-in has ended: its late car list changes nothing.
    login->onFinish(carList(2));
    EXPECT_EQ(screen.loginType, 0);

    // A failed picture download does not need a sign-in; it only leaves a record that names the
    // file from the message.
    ErrorResponse picture;
    picture.requestType = AuthenticationConstants::cdn;
    picture.message = "unit11.png";
    login->onError(picture);
    EXPECT_EQ(platform.records().back(), "E:2 PS:0,FP:unit11.png");
}

// Adds the two answers that the notice fallback works with. When notices fail, the manager asks
// for the language list, repeats the request in the region's language if the failed one was
// different, and otherwise leaves a record.
class NoticeFallbackTest : public LoginManagerTest {
protected:
    // A notice answer that could not be read, to a request in `language`.
    static std::shared_ptr<IResponse> failedNotices(int id, const char* language)
    {
        auto response = answer<NoticeResponse>(id, R"({"respCode":"9999","respMsg":"no notices"})");
        // The manager can learn which language failed only from the request attached here; it is
        // what the record "FP:de@EU" shows.
        response->request = std::make_shared<NoticeRequest>("EU", language, "CV");
        return response;
    }
    static std::shared_ptr<IResponse> languages(int id)
    {
        return answer<LanguageResponse>(
            id, ok(R"([{"regionCode":"US","languages":["en"]},{"regionCode":"EU","languages":["en","fr"]}])"));
    }
};

TEST_F(NoticeFallbackTest, NoticesFillTheListAndAFailureAsksOnceInTheRegionsLanguage)
{
    ApplicationContext::getInstance()->addGUID("EU", "EU240101000000zz");
    const auto login = manager("EU");
    login->onFinish(answer<NoticeResponse>(
        1, ok(R"([{"title":"T","pubDate":"2025-01-31","noticeUrl":"u","noticeListUrl":"l"}])")));
    // A good answer fills the list directly, with no settle() and no further request.
    ASSERT_EQ(screen.notices.size(), 1u);
    EXPECT_EQ(screen.notices[0].noticeListUrl, "l");

    login->onFinish(failedNotices(2, "de"));
    // The repeat has to wait, since the region's language is known only once the list has arrived.
    EXPECT_EQ(platform.requests(), Strings{"language"});
    login->onFinish(languages(1));
    EXPECT_EQ(platform.requests(), (Strings{"language", "notice CV en"}));
    // Its answer was used: a second one with the same id does nothing.
    login->onFinish(languages(1));
    EXPECT_EQ(platform.requests().size(), 2u);

    // A failure in the region's own language gives up.
    login->onFinish(failedNotices(3, "en"));
    // The id is 3 because the second failure sent the third request, after "language" and "notice
    // CV en".
    login->onFinish(languages(3));
    EXPECT_EQ(platform.requests().size(), 3u);
    // Only the final failure is recorded; the one in "de" was followed by a repeat and left
    // nothing.
    EXPECT_EQ(platform.records(), Strings{"E:4 FP:en@EU"});
}

TEST_F(NoticeFallbackTest, ABrandChangeBeforeTheLanguageListGivesUp)
{
    ApplicationContext::getInstance()->addGUID("EU", "EU240101000000zz");
    const auto login = manager("EU");
    login->onFinish(failedNotices(2, "de"));
    screen.brand = Brand(1);
    // This call takes over the new brand but sends no request, as the unchanged list of requests
    // below shows.
    login->selectBrand_AutoDownload();
    login->onFinish(languages(1));
    EXPECT_EQ(platform.requests(), Strings{"language"});
    // The record names "de", the language that failed, because no request in the region's language
    // was made.
    EXPECT_EQ(platform.records(), Strings{"E:4 FP:de@EU"});
}

TEST_F(LoginManagerTest, OtherAnswersOnlyLeaveRecords)
{
    const auto login = manager();
    auto statistics = std::make_shared<NoticeResponse>("");
    // The type is overwritten after construction, so the object is a notice answer by class only.
    // The manager goes by this field, and the result code ends up in the record.
    statistics->requestType = AuthenticationConstants::downloadCheck;
    statistics->resultCode = 9001;
    login->onFinish(statistics);
    EXPECT_EQ(platform.records(), Strings{"E:12 ED:9001"});
}

} // namespace
