// Sign-in flows against the fake update server, through the real authentication service.
#include "LoginFakes.h"

#include "core/file/FileUtils.h"
#include "domain/ApplicationContext.h"
#include "domain/SceneIds.h"
#include "managers/login/LoginConstants.h"
#include "managers/login/LoginManager.h"
#include "server/AuthenticationService.h"
#include "server/responses/GuidResponse.h"
#include "support/Eventually.h"
#include "support/FakeServerTest.h"
#include "support/LogReader.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using managertest::FakeLoginScreen;
using managertest::FakePlatform;
using Button = LoginConstants::eLoginButtonType;
using nlohmann::json;

// Unlike any other text in these flows, so a match in the log can only be the password itself.
constexpr char kPassword[] = "Pa55-w0rd-Never-Logged";

// The facade's part of a sign-in: the requests go to a real authentication service, whose
// answers reach the subscribed listeners; a GUID answer is stored first.
class ServerLoginPlatform : public FakePlatform<ILoginPlatform>, public IHPlatformListener {
public:
    ServerLoginPlatform() : mService(std::make_unique<AuthenticationService>(this)) {}
    // Stops the service's thread before anything it calls into goes.
    ~ServerLoginPlatform() override { mService.reset(); }

    int requestGuid() override { return mService->requestGuid(); }
    int requestNotice(AuthenticationConstants::eBrand brand, Language const& language) override
    {
        return mService->requestNotice(brand, language);
    }
    int requestLogin(LoginContext const& context) override { return mService->requestLogin(context, {}); }
    int requestLanguageList() override { return mService->requestLanguageList(); }
    // Consent is answered here without a request, so it does not show up among the server's paths.
    int chkPrivateV2_NeedForSend(bool, bool, bool, bool) override { return 1; }

    void onFinish(std::shared_ptr<IResponse> response) override
    {
        // The GUID has to be stored before the loop below runs, because a sign-in that waited for
        // it continues inside a listener's onFinish(). An answer with another result code is
        // passed on but stores nothing.
        if (response->requestType == AuthenticationConstants::guid && response->resultCode == 200) {
            // The cast is unchecked: the request type alone says that this is a GuidResponse.
            const auto& guid = static_cast<const GuidResponse&>(*response);
            ApplicationContext::getInstance()->addGUID(guid.mAdditional, guid.mData);
        }
        for (IHPlatformListener* listener : listeners(PE_SERVER))
            listener->onFinish(response);
    }
    void onError(ErrorResponse const& error) override
    {
        for (IHPlatformListener* listener : listeners(PE_SERVER))
            listener->onError(error);
    }

private:
    std::unique_ptr<AuthenticationService> mService;
};

// Runs each flow with a real manager and a real service against the fake server. A test calls
// start(), which presses one button, and then waits for the screen to reach a state. The test's
// own thread plays the GUI thread, so nothing queued for the screen happens outside waitFor().
class LoginFlowTest : public testsupport::FakeServerTest<> {
protected:
    void SetUp() override
    {
        FakeServerTest::SetUp();
        // A fatal assertion in the base SetUp() only returns from that function, so this one has
        // to stop by itself.
        if (HasFatalFailure()) return;
        useAsEveryApiServer();
        // The session outlives a single test, so the values that the flows depend on are set anew
        // each time.
        ApplicationContext* session = ApplicationContext::getInstance();
        session->setIsDevelopMode(false);
        // With GUIDs stored for both regions, a sign-in starts with the notices and the car list,
        // unless develop mode is on.
        session->addGUID("KR", "KR240101000000zz");
        session->addGUID("EU", "EU240101000000zz");
        session->setRegion("KR");
        session->setLanguage("ko_KR");
        screen.userId = "user@example.com";
        screen.userPw = kPassword;
    }
    void TearDown() override
    {
        // The platform goes first: its destructor stops the service, so no answer can arrive at a
        // manager that is being destroyed.
        platform.reset();
        manager.reset();
        // Checked after both are gone, so that changes made during shutdown count as well.
        EXPECT_FALSE(screen.changedOffGuiThread);
    }
    void start(Button button)
    {
        // A test that starts a second time resets both objects first, platform before manager, as
        // in TearDown().
        platform = std::make_unique<ServerLoginPlatform>();
        manager = std::make_unique<LoginManager>(*platform, screen);
        manager->onSceneState(LOGINM, button);
    }
    // Runs the GUI thread's queue until `done` holds.
    bool waitFor(const std::function<bool()>& done)
    {
        return testsupport::eventually([&] {
            // Screen changes that come from the service's answers are queued for this thread.
            // Without this call they would not run and the condition would not come true.
            QCoreApplication::processEvents();
            return done();
        });
    }
    bool waitForScene(int scene)
    {
        // Compares the last scene only; one that has already been replaced by another is not
        // noticed.
        return waitFor([&] { return screen.scene() == scene; });
    }

    FakeLoginScreen screen;
    std::unique_ptr<ServerLoginPlatform> platform;
    std::unique_ptr<LoginManager> manager;
};

TEST_F(LoginFlowTest, AMemberSignsInAndIsShownAsSignedIn)
{
    start(Button::MemberLogin);
    ASSERT_TRUE(waitFor([&] { return screen.read(screen.loginType) == LoginConstants::InMember; }));
    EXPECT_EQ(screen.read(screen.accountEMail), "user@example.com");
    // A successful sign-in shows no scene of its own: the loading scene stays the only entry and
    // the login type carries the result.
    EXPECT_EQ(screen.read(screen.scenes), std::vector<int>{SCENE_LOADING});
    const std::vector<std::string> paths = sServer->paths();
    // Guards the two index accesses; further requests may follow and do not matter here.
    ASSERT_GE(paths.size(), 2u);
    EXPECT_EQ(paths[0], "/api/v3/notice/CV/KR/KO");
    EXPECT_EQ(paths[1], "/api/v3/car/list");
    ASSERT_TRUE(waitFor([&] { return screen.read(screen.noticeChanges) >= 1; }));
    EXPECT_EQ(screen.read(screen.notices).size(), 2u);
}

TEST_F(LoginFlowTest, InDevelopModeTheGuidComesFirst)
{
    // Region KR has a stored GUID, so only develop mode can make the flow ask for one.
    ApplicationContext::getInstance()->setIsDevelopMode(true);
    start(Button::NonMemberLogin);
    ASSERT_TRUE(waitFor([&] { return screen.read(screen.loginType) == LoginConstants::InNonMember; }));
    // The flag belongs to the shared session, so it is put back as soon as the sign-in is through.
    ApplicationContext::getInstance()->setIsDevelopMode(false);
    const std::vector<std::string> paths = sServer->paths();
    ASSERT_GE(paths.size(), 3u);
    EXPECT_EQ(paths[0], "/api/v3/guid/KR");
    EXPECT_EQ(paths[1], "/api/v3/notice/CV/KR/KO");
    EXPECT_EQ(paths[2], "/api/v3/car/list");
}

TEST_F(LoginFlowTest, ARefusedOrFailedSignInShowsItsScreen)
{
    struct Row {
        const char* what;
        json fault;
        int scene;
    };
    // The first three rows are well-formed refusals, where respCode picks the scene although the
    // HTTP status is 200. An HTTP 500 and a dropped connection both count as network errors, while
    // an answer that cannot be parsed has a scene of its own.
    const Row rows[] = {
        {"wrong password", {{"status", 200}, {"body", R"({"respCode":"401","respMsg":"wrong password"})"}},
         SCENE_LOGIN_INFORMATION_ERROR},
        {"too many attempts", {{"status", 200}, {"body", R"({"respCode":"402","respMsg":"locked"})"}},
         SCENE_LOGIN_PASSWORD_ERROR},
        {"server error", {{"status", 200}, {"body", R"({"respCode":"900","respMsg":"error"})"}},
         SCENE_LOGIN_SYSTEM_ERROR},
        {"server failure", {{"status", 500}, {"body", "<html>Internal Server Error</html>"}},
         SCENE_LOGIN_NETWORK_ERROR},
        {"unreadable answer", {{"status", 200}, {"body", "{not json"}}, SCENE_UPDATE_NETWORK_ERROR},
        {"connection dropped", {{"drop", true}}, SCENE_LOGIN_NETWORK_ERROR},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row needs a fresh server, or the previous row's fault would still apply to the car
        // list.
        sServer->reset();
        sServer->addFault("/api/v3/car/list", row.fault);
        // Without this, a scene left by the previous row could satisfy the wait at once: the last
        // row expects the same scene as the fourth.
        screen.scenes.clear();
        start(Button::MemberLogin);
        ASSERT_TRUE(waitForScene(row.scene)) << screen.scene();
        EXPECT_EQ(screen.read(screen.loginType), 0);
        EXPECT_EQ(platform->get(platform->currentRegion(), inihelper::SECTION_CV, inihelper::KEY_AUTO_LOGIN), "0");
        platform.reset();
        manager.reset();
    }
}

TEST_F(LoginFlowTest, WithoutNetworkTheSignInShowsTheNetworkError)
{
    useApiHost(testsupport::FakeServer::closedUrl());
    start(Button::MemberLogin);
    EXPECT_TRUE(waitForScene(SCENE_LOGIN_NETWORK_ERROR));
    // The record is waited for separately, since the scene may be visible before it is written.
    ASSERT_TRUE(waitFor([&] { return !platform->records().empty(); }));
    EXPECT_EQ(platform->records().back(), "E:1 PS:0,ED:1000");
}

TEST_F(LoginFlowTest, FailedNoticesAreAskedForOnceMoreInTheRegionsLanguage)
{
    ApplicationContext::getInstance()->setRegion("EU");
    ApplicationContext::getInstance()->setLanguage("de_DE");
    // The prefix matches notice requests in any language and the fault is used up after one, so
    // the request for DE fails and the one for EN succeeds.
    sServer->addFault({{"path", "/api/v3/notice/"}, {"prefix", true}, {"times", 1}, {"status", 200},
                       {"body", R"({"respCode":"9999","respMsg":"no notices"})"}});
    start(Button::SelectBrand);
    // Selecting the brand already changes the list once, before any answer; the second change is
    // the answer to the repeated request.
    ASSERT_TRUE(waitFor([&] { return screen.read(screen.noticeChanges) >= 2; }));
    EXPECT_EQ(screen.read(screen.notices).size(), 2u);
    EXPECT_EQ(sServer->requestCount("/api/v3/notice/CV/EU/DE"), 1u);
    EXPECT_EQ(sServer->requestCount("/api/v3/language/EU"), 1u);
    EXPECT_EQ(sServer->requestCount("/api/v3/notice/CV/EU/EN"), 1u);
    // The guest sign-in of the brand selection completes although the first notice request failed.
    ASSERT_TRUE(waitFor([&] { return screen.read(screen.loginType) == LoginConstants::InNonMember; }));
}

TEST_F(LoginFlowTest, NoticesThatFailInTheRegionsOwnLanguageEndInARecord)
{
    ApplicationContext::getInstance()->setRegion("EU");
    ApplicationContext::getInstance()->setLanguage("en_UK");
    // Without a count the fault stays in force, so a repeated request would fail too and raise the
    // count checked below.
    sServer->addFault({{"path", "/api/v3/notice/"}, {"prefix", true}, {"status", 200},
                       {"body", R"({"respCode":"9999","respMsg":"no notices"})"}});
    start(Button::SelectBrand);
    ASSERT_TRUE(waitFor([&] {
        const auto records = platform->records();
        // The sign-in running alongside leaves records of its own, so the entry is searched for
        // and not expected to be the last.
        return std::find(records.begin(), records.end(), "E:4 FP:en@EU") != records.end();
    }));
    EXPECT_EQ(sServer->requestCount("/api/v3/notice/CV/EU/EN"), 1u);
}

TEST_F(LoginFlowTest, NoLogLineHoldsThePassword)
{
    testsupport::clearLog();
    // All three switches are on, so the most detailed lines are searched as well. One accepted and
    // one refused sign-in follow, to cover both paths.
    setDebugLogEnable(true);
    setDebugLogEnableQE(true);
    setDebugLogEnableQE_Detail(true);
    start(Button::MemberLogin);
    EXPECT_TRUE(waitFor([&] { return screen.read(screen.loginType) == LoginConstants::InMember; }));
    platform.reset();
    manager.reset();
    sServer->addFault("/api/v3/car/list", {{"status", 200}, {"body", R"({"respCode":"401","respMsg":"wrong"})"}});
    start(Button::MemberLogin);
    EXPECT_TRUE(waitForScene(SCENE_LOGIN_INFORMATION_ERROR));
    platform.reset();
    manager.reset();
    setDebugLogEnable(false);
    setDebugLogEnableQE(false);
    setDebugLogEnableQE_Detail(false);
    const std::string log = testsupport::readLog();
    // Shows that the log was really written and read; without it, an empty log would pass the
    // password check.
    EXPECT_NE(log.find("[LOGIN][FAIL] loginFailed: wrongPassword"), std::string::npos);
    EXPECT_EQ(log.find(kPassword), std::string::npos) << log.substr(log.find(kPassword) - 300, 400);
}

} // namespace
