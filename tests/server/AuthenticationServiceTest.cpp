// The authentication service against the fake update server: every request kind, the typed
// replies and errors, the sign-in pictures and descriptors, and destruction with work pending.
#include "server/AuthenticationService.h"
#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "domain/ApplicationContext.h"
#include "download/SignInImages.h"
#include "server/ProtectedField.h"
#include "server/requests/NoticeRequest.h"
#include "server/responses/DownloadCheckResponse.h"
#include "server/responses/GuidResponse.h"
#include "server/responses/InfoResponse.h"
#include "server/responses/LanguageResponse.h"
#include "server/responses/NoticeResponse.h"
#include "server/responses/RegionCheckResponse.h"
#include "server/responses/UserDataConsentResponse.h"
#include "server/responses/VehicleNoticeResponse.h"
#include "support/FakeServerTest.h"
#include "support/RecordingListener.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::FakeServer;
using testsupport::RecordingListener;
using Kind = AuthenticationConstants::eRequestType;

namespace {

// The GUID the requests carry. The fake server hands out a different one, KR250131235959ab, so the
// tests can tell the stored GUID from a received one.
constexpr char kGuid[] = "KR240101000000zz";
// The fixed time of the log clock, in the form in which the request bodies carry userLocalTime.
constexpr char kNow[] = "20250131235959";

// Replaces every "{name}" in `text`.
std::string filled(std::string text, const std::map<std::string, std::string>& values)
{
    // Each search starts again from the front, so a value must not contain its own placeholder, or
    // the loop would not end. The 2 counts the braces. The braces of the JSON itself do not match,
    // as a quote follows them and not a name.
    for (const auto& [name, value] : values)
        for (size_t at = text.find("{" + name + "}"); at != std::string::npos; at = text.find("{" + name + "}"))
            text.replace(at, name.size() + 2, value);
    return text;
}

bool fileHas(const std::string& path, const std::string& start)
{
    QFile file(QString::fromStdString(path));
    // A file that is absent cannot be opened and counts as not having the text. Only the beginning
    // is compared, so the rest of a picture's bytes does not matter.
    return file.open(QIODevice::ReadOnly) && file.readAll().startsWith(QByteArray::fromStdString(start));
}

class AuthenticationServiceTest : public testsupport::FakeServerTest<> {
protected:
    void SetUp() override
    {
        FakeServerTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is checked here
        // before anything uses the server.
        if (HasFatalFailure()) return;
        useAsApiServer();
        checkAuthorization();
        // With the clock fixed, the userLocalTime in the bodies can be compared as text.
        setLogClock([] { return QDateTime::fromString(kNow, "yyyyMMddHHmmss"); });
        ApplicationContext* context = ApplicationContext::getInstance();
        context->setRegion("KR");
        context->setLanguage("ko_KR");
        context->addGUID("KR", kGuid);
        // Pictures already on disk are not fetched again, so leftovers of an earlier test would
        // take requests out of the expected paths.
        QDir(QString::fromStdString(FileUtils::vehicleImagesPath())).removeRecursively();
        // The second argument is the follow-up of a sign-in, which fetches pictures and
        // descriptors before the sign-in is reported. A service made without it reports at once.
        service = std::make_unique<AuthenticationService>(&listener, std::make_unique<SignInImages>());
    }
    void TearDown() override
    {
        // Ends the service before the clock is given back, so no request still at work sees the
        // clock change.
        service.reset();
        setLogClock({});
    }

    // The last request the server received for `path`.
    static json lastRequestTo(const std::string& path)
    {
        // Gives a null JSON value when the path was not asked for, which callers can test with
        // is_null().
        const json found = sServer->requestsTo(path);
        return found.empty() ? json() : found.back();
    }
    // A car-list reply whose pictures come from `origin`.
    static json carList(const std::string& origin, json cars, json platforms, const std::string& userAuth = "M")
    {
        // The picture addresses are these two folders followed by the names in platforms, so both
        // folders end in a slash. A car finds its platform through platformCode.
        return {{"respCode", "0000"},
                {"respMsg", "success"},
                {"data",
                 {{"userAuth", userAuth},
                  {"naviFileDownloadPath", origin + "/images/navi/"},
                  {"mapFileDownloadPath", origin + "/images/map/"},
                  {"cars", std::move(cars)},
                  {"platforms", std::move(platforms)}}}};
    }
    static json car(const std::string& platform, const std::string& destPath, const std::string& code)
    {
        // destPath has no extension: the descriptor of DEST1 is kept under the name DEST1.inf. The
        // code appears twice, as downloadCode for fetching the descriptor and within mcode.
        return {{"serviceYn", "Y"},
                {"brand", "CV"},
                {"vclName", "Car"},
                {"dvcName", "Unit"},
                {"priority", "1"},
                {"registYn", "Y"},
                {"mcode", "MC" + code},
                {"mediaType", "1"},
                {"platformCode", platform},
                {"modelNames", json::array()},
                {"engVclName", "Car"},
                {"engDvcName", "Unit"},
                {"swVers", json::array()},
                {"swVerIdxs", json::array()},
                {"destPath", destPath},
                {"downloadCode", code},
                {"releaseDate", "2025-01-01"}};
    }
    // The id and password are filled in for each user type, so the guest case can show that a
    // sign-in of type none leaves them out of the request. The brand TV differs from the CV that
    // requests carry before a sign-in.
    static LoginContext member(AuthenticationConstants::eUserType type = AuthenticationConstants::eUserType::member)
    {
        LoginContext context;
        context.userId = "someone";
        context.password = "pw-secret-7";
        context.brand = AuthenticationConstants::TV;
        context.userType = type;
        return context;
    }

    // Destroys the service and expects it back within a moment, with nothing reported then or
    // later: a new service on the same listener sends a marker request, and once its reply is in,
    // the marker's is the only report and the only request the server saw after `sentBefore`.
    void expectPromptSilentDestruction(std::vector<std::string> sentBefore)
    {
        const auto start = std::chrono::steady_clock::now();
        service.reset();
        // The bound tells a destructor that cuts a pending request short from one that waits for
        // the held-back reply.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
        EXPECT_TRUE(listener.events().empty());

        // The new service reports to the same listener, so a late report of the old one would
        // appear beside the marker's. It has no follow-up because it only sends the marker.
        service = std::make_unique<AuthenticationService>(&listener);
        const int marker = service->requestRegionCheck();
        ASSERT_TRUE(listener.waitForReplyTo(marker));
        const auto events = listener.events();
        // More than one event here would mean that the destroyed service still reported something.
        ASSERT_EQ(events.size(), 1u);
        ASSERT_FALSE(events[0].isError());
        EXPECT_EQ(events[0].response->requestId, marker);
        // The list was passed by value, so the marker's path can be added to it. The comparison
        // covers order and count, so a queued request that still went out after the destruction
        // fails it.
        sentBefore.push_back("/api/v3/region/status/KR");
        EXPECT_EQ(sServer->paths(), sentBefore);
    }

    // Declared before service, so that it is destroyed after it: the service holds a pointer to
    // the listener.
    RecordingListener listener;
    std::unique_ptr<AuthenticationService> service;
};

// ---- Every request kind ------------------------------------------------------------------------

struct KindCase {
    const char* name;
    // Makes the request and returns the id that the reply must carry.
    std::function<int(AuthenticationService&)> call;
    const char* method;
    // Also the key by which the sent request is looked up afterwards, so it has to be the exact
    // path.
    const char* path;
    const char* body; // with {guid}, {me}, {pw}, {empty}, {os}, {osVer}; "" for none
    // Whether the request must carry an Authorization header. The check works both ways: a header
    // on a request that should have none fails as well.
    bool authorization;
    // The kind of the reply, which can differ from what was called: a sign-in and a plain vehicle
    // list both come back as info.
    Kind responseKind;
    // Checks the typed reply. It runs on the test's thread once the report is in, so it may use
    // assertions freely.
    std::function<void(const IResponse&)> check;
};

// The cases share one service and build on each other. Consent and the first download check expect
// an empty user id and the vehicle notice expects brand CV, so they stand before the sign-ins; the
// last case needs the user that the sign-ins left behind.
TEST_F(AuthenticationServiceTest, EveryKindIsSentAndItsReplyTyped)
{
    RequestContext screens;
    // Reaches the download check as clientVer. The lambda of that case holds a reference to
    // screens, so screens must outlive the cases.
    screens.appVersion = "1.2.3";
    const std::string images = sServer->httpUrl() + "/images/";
    const KindCase cases[] = {
        {"guid", [](AuthenticationService& s) { return s.requestGuid(); }, "GET", "/api/v3/guid/KR", "", false,
         Kind::guid,
         [](const IResponse& r) {
             EXPECT_EQ(static_cast<const GuidResponse&>(r).mData, "KR250131235959ab");
             EXPECT_EQ(static_cast<const GuidResponse&>(r).mAdditional, "KR");
         }},
        {"language", [](AuthenticationService& s) { return s.requestLanguageList(); }, "GET", "/api/v3/language/KR", "",
         false, Kind::language,
         [](const IResponse& r) {
             const auto& infos = static_cast<const LanguageResponse&>(r).mLanguageInfos;
             ASSERT_EQ(infos.size(), 4u);
             EXPECT_EQ(infos[0].regionCode, "ALL");
             EXPECT_EQ(infos[2].languages, (std::vector<std::string>{"en", "es", "fr"}));
         }},
        {"notice",
         [](AuthenticationService& s) {
             // The arguments differ from the context on purpose: the path is built with the
             // context's region and language, KR and KO, while the language passed in is only kept
             // in the request, as en.
             return s.requestNotice(AuthenticationConstants::LM, Language("en_US", Region("US")));
         },
         "GET", "/api/v3/notice/LM/KR/KO", "", false, Kind::notice,
         [](const IResponse& r) {
             const auto& notices = static_cast<const NoticeResponse&>(r).mNotices;
             ASSERT_EQ(notices.size(), 2u);
             EXPECT_EQ(notices[1].title, "Map update");
             EXPECT_EQ(static_cast<NoticeRequest&>(*r.request).mLanguage, "en");
         }},
        {"vehicleListWithoutBrand",
         [](AuthenticationService& s) { return s.requestVehicleList(AuthenticationConstants::NONE); }, "POST",
         "/api/v3/car/list", R"({"brand":"","guid":"{guid}","region":"KR","userId":"","userPw":"","userType":"U"})",
         true, Kind::info,
         [](const IResponse& r) { EXPECT_EQ(static_cast<const InfoResponse&>(r).mVehicleInfos.size(), 2u); }},
        {"regionCheck", [](AuthenticationService& s) { return s.requestRegionCheck(); }, "GET",
         "/api/v3/region/status/KR", "", false, Kind::regionCheck,
         [](const IResponse& r) {
             // 200 stands for a region that is served; the bad replies below show 400 for one that
             // is not.
             EXPECT_EQ(r.resultCode, 200);
             EXPECT_EQ(static_cast<const RegionCheckResponse&>(r).mRegion, Region("KR"));
         }},
        {"vehicleNotice", [](AuthenticationService& s) { return s.requestVehicleNotice("MC0001"); }, "GET",
         "/api/v3/car/spec/CV/KR/KO/MC0001", "", false, Kind::vehicleNotice,
         [](const IResponse& r) {
             EXPECT_TRUE(static_cast<const VehicleNoticeResponse&>(r).mVehicleNotice.serviceState());
         }},
        {"consent", [](AuthenticationService& s) { return s.requestToSendConsentOfUser(true, false); }, "POST",
         "/api/v3/user/privacy/policy",
         R"({"brand":"CV","collAgreeYn":"Y","guid":"{guid}","provAgreeYn":"N","region":"KR","useAgreeYn":"Y",)"
         R"("userId":"{empty}","userLocalTime":"20250131235959","ver":"1.1"})",
         false, Kind::userDataConsent, [](const IResponse&) {}},
        {"downloadCheck",
         [&screens](AuthenticationService& s) {
             // The fields are given by position. All of them but DEST1.inf appear in the expected
             // body, so swapping two of these texts changes what is sent.
             DownloadCheckInfo info{"CV", "Unit 1", "DEST1.inf", "MC0001", "all", "M", "DL0001", "20250130101010"};
             return s.requestDownloadCheck(info, screens);
         },
         "POST", "/api/v3/statistics/download/car",
         R"({"brand":"CV","carName":"Unit 1","clientVer":"1.2.3","downloadCode":"DL0001","downloadContents":"all",)"
         R"("downloadStartTime":"20250130101010","guid":"{guid}","mcode":"MC0001","osType":"{os}","osVer":"{osVer}",)"
         R"("region":"KR","timezoneCode":"UTC+5.5","userAuth":"M","userId":"{empty}",)"
         R"("userLocalTime":"20250131235959","userType":"1"})",
         false, Kind::downloadCheck, [](const IResponse&) {}},
        {"memberSignIn", [](AuthenticationService& s) { return s.requestLogin(member(), {}); }, "POST",
         "/api/v3/car/list",
         R"({"brand":"TV","guid":"{guid}","region":"KR","userId":"{me}","userPw":"{pw}","userType":"U"})", true,
         Kind::info,
         [](const IResponse& r) { EXPECT_EQ(static_cast<const InfoResponse&>(r).mVehicleInfos.size(), 2u); }},
        {"guestSignIn",
         [](AuthenticationService& s) { return s.requestLogin(member(AuthenticationConstants::eUserType::none), {}); },
         "POST", "/api/v3/car/list",
         R"({"brand":"TV","guid":"{guid}","region":"KR","userId":"","userPw":"","userType":"U"})", true, Kind::info,
         [](const IResponse&) {}},
        {"downloadCheckAfterSignIn",
         [](AuthenticationService& s) { return s.requestDownloadCheck(DownloadCheckInfo{}, {}); }, "POST",
         "/api/v3/statistics/download/car", nullptr, false, Kind::downloadCheck,
         [](const IResponse& r) {
             // This case has no body text to compare, so the sent body is read here. It shows that
             // the service remembers the signed-in user: neither argument of the call names one.
             const json sent = json::parse(lastRequestTo("/api/v3/statistics/download/car")["body"].get<std::string>());
             EXPECT_EQ(sent["userId"], protectedField("someone"));
             EXPECT_EQ(sent["userType"], "1");
             EXPECT_EQ(r.requestType, Kind::downloadCheck);
         }},
    };
    // The protected values are worked out when the test runs, so the comparison relies on
    // protectedField() giving the same text for the same input. The system's name and version come
    // from the context because they differ between machines.
    const std::map<std::string, std::string> values{{"guid", kGuid},
                                                    {"me", protectedField("someone")},
                                                    {"pw", protectedField("pw-secret-7")},
                                                    {"empty", protectedField("")},
                                                    {"os", ApplicationContext::getInstance()->osType()},
                                                    {"osVer", ApplicationContext::getInstance()->osVersion()}};
    size_t expected = 0;
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = c.call(*service);
        // The listener keeps the events of all cases, so the awaited number grows by one each
        // time. Pictures that arrive without trouble add no event of their own.
        const auto events = listener.waitFor(++expected);
        ASSERT_EQ(events.size(), expected);
        const RecordingListener::Event& event = events.back();
        ASSERT_FALSE(event.isError()) << event.error.code;
        // Reports come from a thread of the service, not from the caller's, so a listener has to
        // be ready for that.
        EXPECT_NE(event.thread, std::this_thread::get_id());
        EXPECT_EQ(event.response->requestId, id);
        EXPECT_EQ(event.response->requestType, c.responseKind);
        ASSERT_NE(event.response->request, nullptr);
        EXPECT_EQ(event.response->request->mId, id);
        c.check(*event.response);

        // Several cases use the same path. The latest request is the right one because each case
        // waits for its reply before the next one is sent.
        const json sent = lastRequestTo(c.path);
        ASSERT_FALSE(sent.is_null());
        EXPECT_EQ(sent["method"], c.method);
        // A null body means that no text is compared, while an empty one demands that the request
        // had no body.
        if (c.body) {
            // The comparison is by text, so the order of the keys counts. They stand in
            // alphabetical order, as nlohmann's json writes them, and a new field has to be put in
            // its place.
            EXPECT_EQ(sent["body"], filled(c.body, values));
        }
        EXPECT_EQ(sent["headers"].contains("Authorization"), c.authorization);
    }
    // The car list without sign-in fetches no pictures; the sign-ins fetch theirs.
    EXPECT_TRUE(fileHas(FileUtils::vehicleImagesPath() + "unit11.png", "IMG:navi/unit11.png:"));
}

// The ids are given out when the methods are called, before any reply is in, while the requests go
// out one after another. Replies and server paths therefore follow the order of the calls.
TEST_F(AuthenticationServiceTest, RequestsRunInCallOrderWithConsecutiveIds)
{
    const int first = service->requestGuid();
    const int second = service->requestLanguageList();
    const int third = service->requestRegionCheck();
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(third, first + 2);
    const auto events = listener.waitFor(3);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].response->requestId, first);
    EXPECT_EQ(events[1].response->requestId, second);
    EXPECT_EQ(events[2].response->requestId, third);
    EXPECT_EQ(sServer->paths(),
              (std::vector<std::string>{"/api/v3/guid/KR", "/api/v3/language/KR", "/api/v3/region/status/KR"}));
}

// ---- Bad replies -------------------------------------------------------------------------------

struct BadReplyCase {
    const char* name;
    std::function<int(AuthenticationService&)> call;
    const char* path;
    // What the fake server does on this path in place of its usual reply: answer with a status and
    // a body, or drop the request.
    json fault;
    bool error;      // reaches onError (else onFinish)
    int requestType; // of the error, or of the response
    int code;        // error code, or the response's resultCode
    bool sameId;     // the error carries the request's id
};

// Goes through the ways a reply can fail. An error status or a dropped request gives 905, a body
// that is not JSON gives 907, and the system failures 9001 and 9002 give 9999. Refusals and
// replies with unreadable content mostly arrive as ordinary responses carrying the code.
TEST_F(AuthenticationServiceTest, BadRepliesReachTheListenerWithTheirCodes)
{
    auto guid = [](AuthenticationService& s) { return s.requestGuid(); };
    auto signIn = [](AuthenticationService& s) { return s.requestLogin(member(), {}); };
    // The order of the cases matters: the path of the vehicle notice contains TV, the brand passed
    // by the sign-in cases before it, although those sign-ins fail. A GUID reply without a GUID is
    // reported with type 1 and id 0, while the other GUID errors have type 0 and the request's own
    // id. A dropped sign-in is reported as login, a refused one as info.
    const BadReplyCase cases[] = {
        {"guidWithoutData",
         guid,
         "/api/v3/guid/KR",
         {{"status", 200}, {"body", R"({"respCode":"0000"})"}},
         true,
         1,
         905,
         false},
        // A GUID the server left out or sent as null is no GUID "null": the sign-in hears of an error.
        {"guidNull",
         guid,
         "/api/v3/guid/KR",
         {{"status", 200}, {"body", R"({"respCode":"0000","respMsg":"success","data":{"guid":null}})"}},
         true,
         1,
         905,
         false},
        {"guidMissing",
         guid,
         "/api/v3/guid/KR",
         {{"status", 200}, {"body", R"({"respCode":"0000","respMsg":"success","data":{"other":"KR1"}})"}},
         true,
         1,
         905,
         false},
        {"guidHttp500", guid, "/api/v3/guid/KR", {{"status", 500}, {"body", "oops"}}, true, 0, 905, true},
        {"guidNotJson", guid, "/api/v3/guid/KR", {{"status", 200}, {"body", "<html>"}}, true, 0, 907, true},
        {"guidSystemFailure",
         guid,
         "/api/v3/guid/KR",
         {{"status", 200}, {"body", R"({"respCode":"9001"})"}},
         true,
         0,
         9999,
         true},
        {"signInRefused",
         signIn,
         "/api/v3/car/list",
         {{"status", 200}, {"body", R"({"respCode":"401","respMsg":"wrong"})"}},
         false,
         Kind::info,
         401,
         true},
        {"signInUnreadable",
         signIn,
         "/api/v3/car/list",
         {{"status", 200}, {"body", R"({"respCode":"0000","data":{"cars":[null]}})"}},
         false,
         Kind::info,
         905,
         true},
        {"signInDropped", signIn, "/api/v3/car/list", {{"drop", true}}, true, Kind::login, 905, true},
        {"languageNullEntry",
         [](AuthenticationService& s) { return s.requestLanguageList(); },
         "/api/v3/language/KR",
         {{"status", 200}, {"body", R"({"respCode":"0000","data":[{"regionCode":"KR"},null]})"}},
         false,
         Kind::language,
         905,
         true},
        {"noticeWithoutData",
         [](AuthenticationService& s) {
             return s.requestNotice(AuthenticationConstants::CV, Language("ko_KR", Region("KR")));
         },
         "/api/v3/notice/CV/KR/KO",
         {{"status", 200}, {"body", R"({"respCode":"0000"})"}},
         false,
         Kind::notice,
         905,
         true},
        {"regionNotServed",
         [](AuthenticationService& s) { return s.requestRegionCheck(); },
         "/api/v3/region/status/KR",
         {{"status", 200}, {"body", R"({"respCode":"0000","data":{"region":"KR","serviceYn":"N"}})"}},
         false,
         Kind::regionCheck,
         400,
         true},
        {"vehicleNoticeSystemFailure",
         [](AuthenticationService& s) { return s.requestVehicleNotice("MC1"); },
         "/api/v3/car/spec/TV/KR/KO/MC1",
         {{"status", 200}, {"body", R"({"respCode":"9002"})"}},
         true,
         Kind::vehicleNotice,
         9999,
         true},
        {"statisticsRefusedAsText",
         [](AuthenticationService& s) { return s.requestDownloadCheck({}, {}); },
         "/api/v3/statistics/download/car",
         {{"status", 200}, {"body", R"({"respCode":"9002"})"}},
         false,
         Kind::downloadCheck,
         200,
         true},
        {"consentHttp404",
         [](AuthenticationService& s) { return s.requestToSendConsentOfUser(false, false); },
         "/api/v3/user/privacy/policy",
         {{"status", 404}, {"body", "{}"}},
         true,
         Kind::userDataConsent,
         905,
         true},
    };
    size_t expected = 0;
    for (const BadReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the previous case's fault, which may sit on the same path, before the next
        // one is set.
        sServer->reset();
        sServer->addFault(c.path, c.fault);
        const int id = c.call(*service);
        // Only the server was reset: the listener keeps its events, so the count goes on from case
        // to case.
        const auto events = listener.waitFor(++expected);
        ASSERT_EQ(events.size(), expected);
        const RecordingListener::Event& event = events.back();
        // Has to stop the test on a mismatch, because the branches below read either the error or
        // the response, and only one of them is filled.
        ASSERT_EQ(event.isError(), c.error);
        if (c.error) {
            EXPECT_EQ(event.error.requestType, c.requestType);
            EXPECT_EQ(event.error.code, c.code);
            // An error that does not carry the request's id has 0, so a listener cannot match it
            // to the call.
            EXPECT_EQ(event.error.requestId, c.sameId ? id : 0);
        } else {
            EXPECT_EQ(event.response->requestType, c.requestType);
            EXPECT_EQ(event.response->resultCode, c.code);
            EXPECT_EQ(event.response->requestId, id);
        }
    }
}

// ---- Blocking queries --------------------------------------------------------------------------

TEST_F(AuthenticationServiceTest, BlockingQueriesAnswerOnTheCallersThread)
{
    const std::string status = "/api/v3/region/status/";
    // Asks about the region passed in, while getCurrentRegionSync() asks about the context's
    // region, KR. Both return after the reply, so the request can be looked up without waiting.
    EXPECT_TRUE(service->isCurrentRegionSync(Region("EU")));
    EXPECT_EQ(lastRequestTo(status + "EU")["method"], "GET");
    EXPECT_EQ(service->getCurrentRegionSync(), Region("KR"));
    EXPECT_EQ(lastRequestTo(status + "KR")["method"], "GET");

    sServer->addFault(status + "EU",
                      {{"status", 200}, {"body", R"({"respCode":"0000","data":{"region":"EU","serviceYn":"N"}})"}});
    // The word null is valid JSON without any content. It counts as no answer and leaves the
    // region accepted, whereas an error status or a system failure turns it down.
    sServer->addFault(status + "US", {{"status", 200}, {"body", "null"}});
    sServer->addFault(status + "CA", {{"status", 503}, {"body", "busy"}});
    sServer->addFault(status + "BR", {{"status", 200}, {"body", R"({"respCode":"9999"})"}});
    EXPECT_FALSE(service->isCurrentRegionSync(Region("EU")));
    EXPECT_TRUE(service->isCurrentRegionSync(Region("US")));  // 500: no usable answer
    EXPECT_FALSE(service->isCurrentRegionSync(Region("CA"))); // 905
    EXPECT_FALSE(service->isCurrentRegionSync(Region("BR"))); // 9999

    sServer->addFault(
        status + "KR",
        {{"status", 200}, {"body", R"({"respCode":"0000","data":{"region":"","serviceYn":"Y"}})"}, {"times", 1}});
    EXPECT_EQ(service->getCurrentRegionSync(), Region("blank"));

    // The method returns the general response type. The cast gives a null pointer if the reply was
    // of another kind, which the assertion catches before it is used.
    const auto notice = std::dynamic_pointer_cast<VehicleNoticeResponse>(service->getVehicleNoticeSync("MC7"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->resultCode, 200);
    // A blocking query has no id of its own, since no report has to be matched to it.
    EXPECT_EQ(notice->requestId, 0);
    EXPECT_FALSE(lastRequestTo("/api/v3/car/spec/CV/KR/KO/MC7").is_null());
    sServer->addFault("/api/v3/car/spec/CV/KR/KO/MC8", {{"status", 200}, {"body", R"({"respCode":"9002"})"}});
    // A failure is returned as a response with the code in it: 9999 for a system failure, 905 for
    // an error status. The request through the listener reports the same system failure as an
    // error.
    EXPECT_EQ(service->getVehicleNoticeSync("MC8")->resultCode, 9999);
    sServer->addFault("/api/v3/car/spec/CV/KR/KO/MC9", {{"status", 500}, {"body", "oops"}});
    EXPECT_EQ(service->getVehicleNoticeSync("MC9")->resultCode, 905);

    // From here on the API address has no server behind it. The query must still return, and not
    // throw or hang.
    useApiHost(FakeServer::closedUrl());
    EXPECT_EQ(service->getCurrentRegionSync(), Region(""));
    // None of the queries above, failed ones included, goes through the listener; their callers
    // learn the result from the return value alone.
    EXPECT_TRUE(listener.events().empty());
}

// ---- Sign-in pictures and descriptors ----------------------------------------------------------

TEST_F(AuthenticationServiceTest, SignInFetchesThePicturesBeforeItIsReported)
{
    const std::string folder = FileUtils::vehicleImagesPath();
    bool picturesBeforeReport = false;
    // The check runs inside the report itself. Looking at the folder after waitFor() would also
    // pass if the pictures arrived shortly after the sign-in was reported.
    listener.setOnEvent([&] {
        picturesBeforeReport = fileHas(folder + "unit11.png", "IMG:navi/unit11.png:") &&
                               fileHas(folder + "map11.png", "IMG:map/map11.png:") &&
                               fileHas(folder + "unit12.png", "IMG:navi/unit12.png:") &&
                               fileHas(folder + "map12.png", "IMG:map/map12.png:");
    });
    const int id = service->requestLogin(member(), {});
    const auto events = listener.waitFor(1);
    ASSERT_EQ(events.size(), 1u);
    ASSERT_FALSE(events[0].isError());
    EXPECT_EQ(events[0].response->requestId, id);
    EXPECT_TRUE(picturesBeforeReport);
    // The pictures are fetched one after another, the unit's and then the map's for each platform
    // in turn.
    EXPECT_EQ(sServer->paths(),
              (std::vector<std::string>{"/api/v3/car/list", "/images/navi/unit11.png", "/images/map/map11.png",
                                        "/images/navi/unit12.png", "/images/map/map12.png"}));

    // The vehicles stay with the service; a new download code goes into its own copy.
    std::vector<VehicleInfo> vehicles;
    service->getLoginInfo(vehicles);
    ASSERT_EQ(vehicles.size(), 2u);
    // The vehicle is looked up by its code MC0002, and the return value tells whether there was
    // one. An unknown code changes nothing and gives false.
    EXPECT_TRUE(service->changeDownloadCode("MC0002", "NEW2"));
    EXPECT_FALSE(service->changeDownloadCode("nope", "X"));
    // The list filled earlier is a copy, so it has to be read again to show the new code.
    service->getLoginInfo(vehicles);
    EXPECT_EQ(vehicles[1].infDownloadPath, "NEW2");
    // The response that was already reported still has DL0002: the change reaches neither it nor a
    // listener that kept it.
    EXPECT_EQ(static_cast<const InfoResponse&>(*events[0].response).mVehicleInfos[1].infDownloadPath, "DL0002");

    // Pictures already present are kept.
    listener.setOnEvent({});
    // Empties the server's record, so that the paths below are those of the second sign-in alone.
    sServer->reset();
    service->requestLogin(member(), {});
    ASSERT_EQ(listener.waitFor(2).size(), 2u);
    EXPECT_EQ(sServer->paths(), std::vector<std::string>{"/api/v3/car/list"});
}

TEST_F(AuthenticationServiceTest, WithoutAFollowUpTheSignInIsReportedAtOnce)
{
    // Replaces the service made in SetUp by one without a follow-up. A dealer is used because that
    // sign-in would otherwise fetch both descriptors and pictures, and here neither may be asked
    // for.
    service = std::make_unique<AuthenticationService>(&listener);
    service->requestLogin(member(AuthenticationConstants::eUserType::dealer), {});
    const auto events = listener.waitFor(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(events[0].isError());
    EXPECT_EQ(sServer->paths(), std::vector<std::string>{"/api/v3/car/list"});
}

TEST_F(AuthenticationServiceTest, BeforeAnySignInTheVehicleListIsLeftAlone)
{
    // Three entries are put in beforehand to show that the list is not even cleared when there is
    // no sign-in to read from.
    std::vector<VehicleInfo> vehicles(3);
    service->getLoginInfo(vehicles);
    EXPECT_EQ(vehicles.size(), 3u);
    EXPECT_FALSE(service->changeDownloadCode("MC0001", "X"));
}

// For a dealer the descriptors of all cars come first, then the pictures, and only then the
// report. Whoever hears of the sign-in can therefore use the descriptors at once.
TEST_F(AuthenticationServiceTest, DealerSignInFetchesTheDescriptorsFirst)
{
    ApplicationContext* context = ApplicationContext::getInstance();
    std::string kept = "old";
    // Stands for a descriptor of an earlier sign-in. The new sign-in has to replace the whole set
    // and not just add to it.
    context->addMapInfFile("STALE.inf", kept);
    service->requestLogin(member(AuthenticationConstants::eUserType::dealer), {});
    const auto events = listener.waitFor(1);
    ASSERT_EQ(events.size(), 1u);
    ASSERT_FALSE(events[0].isError());
    EXPECT_EQ(sServer->paths(),
              (std::vector<std::string>{"/api/v3/car/list", "/api/v3/car/download/DL0001",
                                        "/api/v3/car/download/DL0002", "/images/navi/unit11.png",
                                        "/images/map/map11.png", "/images/navi/unit12.png", "/images/map/map12.png"}));
    EXPECT_TRUE(lastRequestTo("/api/v3/car/download/DL0001")["headers"].contains("Authorization"));
    std::string text;
    context->getMapInfFiles("DEST1.inf", text);
    EXPECT_EQ(json::parse(text)["environment"]["downloadCode"], "DL0001");
    // The variable still holds the descriptor of DEST1, so this also shows that asking for an
    // unknown name does not leave the old text in place.
    context->getMapInfFiles("STALE.inf", text);
    EXPECT_EQ(text, "");
    // DEST1 and the second car's descriptor; a third would be the stale one.
    EXPECT_EQ(context->getMapInfFileCount(), 2u);
    // Descriptors live in memory only.
    EXPECT_FALSE(FileUtils::fileExists((FileUtils::infsPath() + "DEST1.inf").c_str()));
    EXPECT_EQ(listener.dealerCheck(), 1);
}

// A member's sign-in normally fetches pictures only, as the paths of the first sign-in test show.
// The flag in the request context adds the descriptors, although the user type stays member.
TEST_F(AuthenticationServiceTest, AnUnattendedRunFetchesTheDescriptorsOfAMemberToo)
{
    RequestContext unattended;
    unattended.unattendedRun = true;
    service->requestLogin(member(), unattended);
    const auto events = listener.waitFor(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(sServer->requestCount("/api/v3/car/download/DL0001"), 1u);
    EXPECT_EQ(sServer->requestCount("/api/v3/car/download/DL0002"), 1u);
}

TEST_F(AuthenticationServiceTest, HostileFileNamesWriteNothingOutsideTheirFolders)
{
    const std::string origin = sServer->httpUrl();
    // Two of the destinations contain a path and only DEST3 is a plain name. A descriptor whose
    // destination is not plain is not even requested, so only DLX3 appears among the paths.
    const json cars = {car("21", "../../escape", "DLX1"), car("22", "sub/dir", "DLX2"), car("23", "DEST3", "DLX3")};
    // The member text of a JSON string keeps its escapes: the name a\b.png arrives as a\\b.png.
    const json platforms = {
        {{"platformCode", "21"}, {"platformImgName", "../escape.png"}, {"mapImgName", ".."}},
        {{"platformCode", "22"}, {"platformImgName", "a\\b.png"}, {"mapImgName", "/abs.png"}},
        {{"platformCode", "23"}, {"platformImgName", "fine.png"}, {"mapImgName", "."}},
    };
    sServer->addFault("/api/v3/car/list", {{"status", 200}, {"body", carList(origin, cars, platforms, "D").dump()}});
    service->requestLogin(member(AuthenticationConstants::eUserType::dealer), {});

    // One event gathers all the picture failures and the other is the sign-in. The two descriptors
    // that were left out cause no event of their own.
    const auto events = listener.waitFor(2);
    ASSERT_EQ(events.size(), 2u);
    // First the picture failures, then the sign-in itself.
    ASSERT_TRUE(events[0].isError());
    EXPECT_EQ(events[0].error.requestType, Kind::cdn);
    EXPECT_EQ(events[0].error.code, 900);
    // The message lists the full address of each picture that was not stored, each closed by a
    // semicolon, platform by platform with the unit's picture first. The double slash comes from
    // joining the folder to /abs.png. fine.png was fetched and is not in the list.
    EXPECT_EQ(events[0].error.message, origin + "/images/navi/../escape.png;" + origin + "/images/map/..;" + origin +
                                           "/images/navi/a\\\\b.png;" + origin + "/images/map//abs.png;" + origin +
                                           "/images/map/.;");
    ASSERT_FALSE(events[1].isError());

    // Only the plain names were fetched.
    EXPECT_EQ(sServer->paths(),
              (std::vector<std::string>{"/api/v3/car/list", "/api/v3/car/download/DLX3", "/images/navi/fine.png"}));
    const QString appData = QString::fromStdString(FileUtils::appDataPath());
    // These are the places where the names would have ended up if they had been joined to the
    // picture or descriptor folder as they came.
    for (const char* outside : {"escape.png", "abs.png", "b.png", "VehicleImages/sub", "infs/sub"})
        EXPECT_FALSE(QFile::exists(appData + "/" + outside)) << outside;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(FileUtils::homePath()) + "/escape.png"));
    // Comparing the whole folder also catches a file stored under a changed form of a refused
    // name, which the single checks above would not find.
    EXPECT_EQ(
        QDir(QString::fromStdString(FileUtils::vehicleImagesPath())).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
        QStringList{"fine.png"});
    std::string text;
    // Descriptors are kept in memory, so the refused name must be absent there too and not just on
    // disk.
    ApplicationContext::getInstance()->getMapInfFiles("../../escape.inf", text);
    EXPECT_EQ(text, "");
}

TEST_F(AuthenticationServiceTest, FailedPicturesAreReportedAndTheSignInStillSucceeds)
{
    // Only the picture folders point to this address. The car list itself still comes from the
    // running server, so the sign-in succeeds while its pictures cannot be reached.
    const std::string unreachable = FakeServer::closedUrl();
    json reply = carList(unreachable, {car("11", "DEST1", "DL1")},
                         {{{"platformCode", "11"}, {"platformImgName", "unit11.png"}, {"mapImgName", "map11.png"}}});
    sServer->addFault("/api/v3/car/list", {{"status", 200}, {"body", reply.dump()}});
    service->requestLogin(member(), {});
    auto events = listener.waitFor(2);
    ASSERT_EQ(events.size(), 2u);
    ASSERT_TRUE(events[0].isError());
    EXPECT_EQ(events[0].error.requestType, Kind::cdn);
    EXPECT_EQ(events[0].error.code, 900);
    // The failures of the pictures are not tied to the sign-in's request: the id is 0, and only
    // the request type cdn tells what they belong to.
    EXPECT_EQ(events[0].error.requestId, 0);
    EXPECT_EQ(events[0].error.message,
              unreachable + "/images/navi/unit11.png;" + unreachable + "/images/map/map11.png;");
    EXPECT_FALSE(events[1].isError());

    // An error status is a failure too: its body is not kept as a picture.
    sServer->reset();
    // The reset above brought back the server's usual car list with two platforms. Only the
    // pictures of the first one fail, so the second shows that a failure does not stop the
    // remaining downloads.
    sServer->addFault("/images/navi/unit11.png", {{"status", 404}, {"body", "missing"}});
    sServer->addFault("/images/map/map11.png", {{"status", 500}, {"body", "broken"}});
    service->requestLogin(member(), {});
    // The two events of the first sign-in are still in the list, so those of the second one are at
    // positions 2 and 3.
    events = listener.waitFor(4);
    ASSERT_EQ(events.size(), 4u);
    ASSERT_TRUE(events[2].isError());
    EXPECT_EQ(events[2].error.code, 900);
    EXPECT_FALSE(events[3].isError());
    const std::string folder = FileUtils::vehicleImagesPath();
    EXPECT_FALSE(FileUtils::fileExists((folder + "unit11.png").c_str()));
    EXPECT_FALSE(FileUtils::fileExists((folder + "map11.png").c_str()));
    EXPECT_TRUE(fileHas(folder + "unit12.png", "IMG:navi/unit12.png:"));
}

// ---- Destruction -------------------------------------------------------------------------------

TEST_F(AuthenticationServiceTest, DestroyingWithARequestInFlightReturnsPromptlyAndReportsNothing)
{
    // The held-back reply keeps this request at work, with the three made after it waiting in line
    // behind it.
    sServer->addFault("/api/v3/guid/KR", {{"delay", 10}});
    service->requestGuid();
    service->requestLanguageList();
    service->requestLogin(member(), {});
    service->requestRegionCheck();
    // Makes sure that the request has reached the server. Without the wait the service might be
    // destroyed before sending anything, and the test would not cover a request in flight.
    ASSERT_TRUE(sServer->waitForRequests("/api/v3/guid/KR", 1));
    // Only the first path may have been sent: the waiting requests are given up and must not go
    // out during the destruction.
    expectPromptSilentDestruction({"/api/v3/guid/KR"});
}

// Here the sign-in has its car list and is stopped in the middle of its follow-up. Neither the
// sign-in nor a picture failure may be reported, and the GUID request waiting behind it is not
// sent.
TEST_F(AuthenticationServiceTest, DestroyingDuringThePicturesReturnsPromptlyAndReportsNothing)
{
    sServer->addFault("/images/navi/unit11.png", {{"delay", 10}});
    service->requestLogin(member(), {});
    service->requestGuid();
    ASSERT_TRUE(sServer->waitForRequests("/images/navi/unit11.png", 1));
    expectPromptSilentDestruction({"/api/v3/car/list", "/images/navi/unit11.png"});
    // An interrupted download must leave no file, because a later sign-in would take it for a
    // picture already present and not fetch it again.
    EXPECT_FALSE(FileUtils::fileExists((FileUtils::vehicleImagesPath() + "unit11.png").c_str()));
}

} // namespace
