/*
 * Runs whole request exchanges against a local FakeServer, over http and https, and checks the
 * result code, the message sent and the log. A test may script a reply with addFault, sends a
 * TestRequest through exchangeOnWorker, then reads the response, the last request the server
 * recorded and the log. Server, CA bundle, application context and log are shared state, so the
 * fixture prepares them before each test.
 */
#include "core/http/CaBundle.h"
#include "core/log/Log.h"
#include "domain/ApplicationContext.h"
#include "server/IHttpRequest.h"
#include "support/FakeServerTest.h"
#include "support/LogReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace std::chrono_literals;
using testsupport::FakeServer;
using Kind = AuthenticationConstants::eRequestType;

namespace {

// A request of any kind to a fixed path, with a body that carries a user id and a password.
class TestRequest : public IHttpRequest {
public:
    TestRequest(Kind kind, std::string path, std::chrono::milliseconds timeout = 15000ms)
        : IHttpRequest(kind), mPath(std::move(path))
    {
        mTimeout = timeout;
    }
    std::string getPath(std::string) override { return mPath; }
    void makePostParams(std::string) override
    {
        // The keys are not in alphabetical order, so the body test can tell that the sent text is
        // sorted. The log test searches for this exact password.
        mBody = {{"userType", "U"}, {"brand", "CV"}, {"userPw", "pw-secret-7"}, {"userId", "someone"}};
    }

private:
    std::string mPath;
};

// Runs the exchange on a thread of its own, as the request thread does.
std::shared_ptr<IServerResponse> exchangeOnWorker(IHttpRequest& request, bool get = false)
{
    // The worker writes this variable by reference, and join() comes before the read, so no lock
    // is needed. An exception leaving the lambda would end the program.
    std::shared_ptr<IServerResponse> result;
    std::thread worker([&] { result = get ? request.doGetRequest() : request.doPostRequest(); });
    worker.join();
    return result;
}

class RequestBaseTest : public testsupport::FakeServerTest<true, ::testing::TestWithParam<bool>> {
protected:
    // The base SetUp comes first because later steps use sServer. A fatal assertion there ends
    // just that function, so HasFatalFailure() has to be asked before going on.
    void SetUp() override
    {
        FakeServerTest::SetUp();
        if (HasFatalFailure()) return;
        useAsApiServer(GetParam());
        checkAuthorization();
        http::setCaBundle(sServer->caBundle());
        ApplicationContext::getInstance()->setRegion("KR");
        // Cleared last, so that text logged during the set-up cannot satisfy a test's search.
        testsupport::clearLog();
    }
    void TearDown() override { http::setCaBundle({}); }

    // A null response becomes -1, a code no test expects, so the comparison fails with a number
    // instead of dereferencing null.
    static int code(const std::shared_ptr<IServerResponse>& response) { return response ? response->code : -1; }
};

TEST_P(RequestBaseTest, BodilessKindIsSentAsGetAndAccepted)
{
    // The kind decides the method, not the function called: guid goes through doPostRequest yet
    // leaves as a GET. makePostParams still has content for it, so the empty body is a real check.
    TestRequest request(Kind::guid, "/api/v3/guid/KR");
    request.mId = 42;
    const auto response = exchangeOnWorker(request);
    ASSERT_EQ(code(response), 200);
    EXPECT_EQ(response->requestId, 42);
    EXPECT_EQ(response->requestType, Kind::guid);
    EXPECT_EQ(response->request, nullptr);
    // Compared as raw text, spaces included, so the body must be kept as received, not written out
    // again from parsed JSON. The cast is unchecked and relies on the 200 asserted above.
    EXPECT_EQ(std::static_pointer_cast<ServerResponse>(response)->body,
              R"({"respCode": "0000", "respMsg": "success", "data": {"guid": "KR250131235959ab"}})");
    EXPECT_EQ(response->respCode, 0);
    EXPECT_FALSE(response->systemFailure);

    const nlohmann::json sent = sServer->requests().back();
    EXPECT_EQ(sent["method"], "GET");
    EXPECT_EQ(sent["body"], "");
    EXPECT_EQ(sent["headers"]["Content-Type"], "application/json");
    EXPECT_FALSE(sent["headers"].contains("Authorization"));
}

TEST_P(RequestBaseTest, CarListIsPostedWithAuthorizationAndCompactSortedBody)
{
    TestRequest request(Kind::login, "/api/v3/car/list");
    const auto response = exchangeOnWorker(request);
    EXPECT_EQ(code(response), 200);
    const nlohmann::json sent = sServer->requests().back();
    EXPECT_EQ(sent["method"], "POST");
    EXPECT_EQ(sent["body"], R"({"brand":"CV","userId":"someone","userPw":"pw-secret-7","userType":"U"})");
    // The empty default turns a missing header into a failed assertion. That assertion must be
    // fatal: substr(6) below skips the six characters of "Basic " and would throw on a shorter
    // string.
    const std::string authorization = sent["headers"].value("Authorization", "");
    ASSERT_EQ(authorization.rfind("Basic ", 0), 0u) << authorization;

    // The log has the shortened address, the body without the password, and no Authorization value.
    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("[VTL_00X][REQUEST][POST][URL] url:list"), std::string::npos);
    EXPECT_NE(log.find("[VTL_002][REQUEST][POST][CAR][LIST] post_type: login"), std::string::npos);
    EXPECT_EQ(log.find("pw-secret-7"), std::string::npos);
    EXPECT_EQ(log.find(authorization.substr(6)), std::string::npos);
}

TEST_P(RequestBaseTest, StatisticsArePostedWithoutAuthorization)
{
    TestRequest request(Kind::downloadCheck, "/api/v3/statistics/download/car");
    EXPECT_EQ(code(exchangeOnWorker(request)), 200);
    const nlohmann::json sent = sServer->requests().back();
    EXPECT_EQ(sent["method"], "POST");
    EXPECT_FALSE(sent["headers"].contains("Authorization"));
}

struct ReplyCase {
    const char* name;
    Kind kind;
    nlohmann::json fault; // applied to the request's path; null for the normal reply
    // The code of the response object, not the HTTP status: a 404 gives 905, and a 499 can give
    // 200.
    int expected;
};

class RequestResultTest : public RequestBaseTest {};

// Used for both the fault and the request, so the two meet at the same path. A kind without a case
// of its own gets the guid path.
const char* pathOf(Kind kind)
{
    switch (kind) {
    case Kind::login:
    case Kind::info: return "/api/v3/car/list";
    case Kind::downloadCheck: return "/api/v3/statistics/download/car";
    case Kind::regionCheck: return "/api/v3/region/status/KR";
    case Kind::language: return "/api/v3/language/KR";
    default: return "/api/v3/guid/KR";
    }
}

// A dropped connection or a status of 404 or 500 gives 905, text that does not parse gives 907,
// and JSON whose root has no non-empty respCode string gives 500. Status 499 is read like 200. The
// respCodes 9001, 9002 and 9999 turn into 9999 in the login, guid and regionCheck rows, while 9002
// stays an ordinary 200 for language and downloadCheck. So guid9001, a 499 with "9001", ends as
// 9999, and serverRefusal with "401" stays 200.
const ReplyCase kReplyCases[] = {
    {"success", Kind::guid, nullptr, 200},
    {"status499WithJson", Kind::downloadCheck, {{"status", 499}, {"body", R"({"respCode":"0000"})"}}, 200},
    {"status404", Kind::guid, {{"status", 404}, {"body", R"({"respCode":"0000"})"}}, 905},
    {"status500", Kind::login, {{"status", 500}, {"body", "oops"}}, 905},
    {"notJson", Kind::guid, {{"status", 200}, {"body", "<html>"}}, 907},
    {"emptyBody", Kind::guid, {{"status", 200}, {"body", ""}}, 907},
    {"nullRoot", Kind::guid, {{"status", 200}, {"body", "null"}}, 500},
    {"emptyObject", Kind::guid, {{"status", 200}, {"body", "{}"}}, 500},
    {"respCodeNumber", Kind::guid, {{"status", 200}, {"body", R"({"respCode":0})"}}, 500},
    {"respCodeEmpty", Kind::guid, {{"status", 200}, {"body", R"({"respCode":""})"}}, 500},
    {"arrayRoot", Kind::guid, {{"status", 200}, {"body", R"([{"respCode":"0000"}])"}}, 500},
    {"respCodeZeros", Kind::guid, {{"status", 200}, {"body", R"({"respCode":"0000"})"}}, 200},
    {"serverRefusal", Kind::login, {{"status", 200}, {"body", R"({"respCode":"401"})"}}, 200},
    {"dropped", Kind::login, {{"drop", true}}, 905},
    {"carList9002", Kind::login, {{"status", 200}, {"body", R"({"respCode":"9002"})"}}, 9999},
    {"guid9001", Kind::guid, {{"status", 499}, {"body", R"({"respCode":"9001"})"}}, 9999},
    {"region9999", Kind::regionCheck, {{"status", 200}, {"body", R"({"respCode":"9999"})"}}, 9999},
    {"language9002", Kind::language, {{"status", 200}, {"body", R"({"respCode":"9002"})"}}, 200},
    {"statistics9002", Kind::downloadCheck, {{"status", 200}, {"body", R"({"respCode":"9002"})"}}, 200},
};

TEST_P(RequestResultTest, EachOutcomeHasItsCode)
{
    for (const ReplyCase& c : kReplyCases) {
        // Many rows share a path, so a fault left by an earlier row could answer this request.
        sServer->reset();
        checkAuthorization();
        if (!c.fault.is_null()) sServer->addFault(pathOf(c.kind), c.fault);
        TestRequest request(c.kind, pathOf(c.kind));
        request.mId = 7;
        const auto response = exchangeOnWorker(request);
        ASSERT_NE(response, nullptr) << c.name;
        EXPECT_EQ(response->code, c.expected) << c.name;
        EXPECT_EQ(response->requestId, 7) << c.name;
        EXPECT_EQ(response->requestType, c.kind) << c.name;
        // Codes other than 200, 9999 included, must arrive as an ErrorResponse, because the cast
        // is unchecked.
        if (response->code != 200) {
            EXPECT_TRUE(std::static_pointer_cast<ErrorResponse>(response)->message.empty()) << c.name;
        }
    }
}

TEST_P(RequestBaseTest, TimeOutAndTransportFailure)
{
    // The delay outlasts the 200 ms limit. Here a time-out gives 907, like unparsable text, not
    // the 905 of a lost connection.
    sServer->addFault("/api/v3/guid/KR", {{"delay", 2}});
    TestRequest slow(Kind::guid, "/api/v3/guid/KR", 200ms);
    EXPECT_EQ(code(exchangeOnWorker(slow)), 907);
    EXPECT_NE(testsupport::readLog().find("[VTL_00X][RESPONSE][ERROR] OPERATION_TIMEDOUT: err_msg("),
              std::string::npos);

    // Points later requests at an address that refuses them, so it has to follow the part that
    // needs the server.
    useApiHost(FakeServer::closedUrl());
    TestRequest refused(Kind::login, "/api/v3/car/list");
    EXPECT_EQ(code(exchangeOnWorker(refused)), 905);
    EXPECT_NE(testsupport::readLog().find("[VTL_002][CAR][LIST][RESPONSE][ERROR] err_msg("), std::string::npos);
}

// A system failure is reported with the server's number; the caller picks the page.
TEST_P(RequestBaseTest, SystemFailureIsReportedWithItsNumber)
{
    sServer->addFault("/api/v3/car/list", {{"status", 200}, {"body", R"({"respCode":"9002"})"}});
    TestRequest login(Kind::login, "/api/v3/car/list");
    const auto failed = exchangeOnWorker(login);
    EXPECT_EQ(code(failed), 9999);
    EXPECT_EQ(failed->respCode, 9002);
    EXPECT_TRUE(failed->systemFailure);
    // This text is also the beginning of the _QUIT line expected below, so it is searched for
    // before the region exchange can write that one.
    EXPECT_NE(testsupport::readLog().find("[SCENE][CHANGE][ERROR] SCENE_LOGIN_SYSTEM_ERROR"), std::string::npos);

    sServer->addFault("/api/v3/region/status/KR", {{"status", 200}, {"body", R"({"respCode":"9001"})"}});
    TestRequest region(Kind::regionCheck, "/api/v3/region/status/KR");
    const auto quit = exchangeOnWorker(region);
    EXPECT_EQ(code(quit), 9999);
    EXPECT_EQ(quit->respCode, 9001);
    EXPECT_TRUE(quit->systemFailure);
    EXPECT_NE(testsupport::readLog().find("[SCENE][CHANGE][ERROR] SCENE_LOGIN_SYSTEM_ERROR_QUIT"), std::string::npos);

    // The same number for a kind without the system-error page is an ordinary reply.
    sServer->addFault("/api/v3/language/KR", {{"status", 200}, {"body", R"({"respCode":"9002"})"}});
    TestRequest language(Kind::language, "/api/v3/language/KR");
    const auto answered = exchangeOnWorker(language);
    EXPECT_EQ(code(answered), 200);
    EXPECT_EQ(answered->respCode, 9002);
    EXPECT_FALSE(answered->systemFailure);

    // No respCode: nothing for the screens' error code.
    sServer->addFault("/api/v3/guid/KR", {{"status", 200}, {"body", "{}"}});
    TestRequest empty(Kind::guid, "/api/v3/guid/KR");
    // -1 stands for a missing respCode; 0 is taken, since "0000" reads as 0.
    EXPECT_EQ(exchangeOnWorker(empty)->respCode, -1);
}

TEST_P(RequestBaseTest, GetExchangeSendsParametersAndAcceptsOnly200)
{
    TestRequest request(Kind::regionCheck, "/api/v3/region/status/KR");
    // The space must be sent as %20, not as a plus sign, and the pairs keep their order:
    // region=K%20R&x=1.
    request.mParameters = {{"region", "K R"}, {"x", "1"}};
    auto response = exchangeOnWorker(request, true);
    EXPECT_EQ(code(response), 200);
    const nlohmann::json sent = sServer->requests().back();
    EXPECT_EQ(sent["method"], "GET");
    EXPECT_EQ(sent["query"], "region=K%20R&x=1");
    EXPECT_NE(testsupport::readLog().find("[VTL_00X][REQUEST][GET][URL] url: KR"), std::string::npos);

    // doGetRequest refuses the 499 that doPostRequest reads as a reply. With times set to 1 a
    // fault serves one exchange, so each step can put a new one on the same path without a reset.
    sServer->addFault("/api/v3/region/status/KR", {{"status", 499}, {"body", R"({"respCode":"0000"})"}, {"times", 1}});
    EXPECT_EQ(code(exchangeOnWorker(request, true)), 905);
    sServer->addFault("/api/v3/region/status/KR", {{"status", 200}, {"body", "x"}, {"times", 1}});
    EXPECT_EQ(code(exchangeOnWorker(request, true)), 907);
    sServer->addFault("/api/v3/region/status/KR", {{"status", 200}, {"body", "[]"}, {"times", 1}});
    EXPECT_EQ(code(exchangeOnWorker(request, true)), 500);
    sServer->addFault("/api/v3/region/status/KR", {{"status", 200}, {"body", R"({"respCode":"9002"})"}, {"times", 1}});
    EXPECT_EQ(code(exchangeOnWorker(request, true)), 9999);
    sServer->addFault("/api/v3/region/status/KR", {{"delay", 2}, {"times", 1}});
    TestRequest slow(Kind::regionCheck, "/api/v3/region/status/KR", 200ms);
    // doGetRequest reports a time-out as 905, where doPostRequest gives 907.
    EXPECT_EQ(code(exchangeOnWorker(slow, true)), 905);
}

// What the facade needs to record the failure on an unattended run: the code and the address.
TEST_P(RequestBaseTest, SystemFailureCarriesItsCodeAndAddress)
{
    sServer->addFault("/api/v3/car/list", {{"status", 200}, {"body", R"({"respCode":"9002"})"}});
    TestRequest request(Kind::info, "/api/v3/car/list");
    const auto response = exchangeOnWorker(request);
    ASSERT_EQ(code(response), 9999);
    EXPECT_TRUE(response->systemFailure);
    EXPECT_EQ(response->respCode, 9002);
    EXPECT_EQ(response->url, (GetParam() ? sServer->httpsUrl() : sServer->httpUrl()) + "/api/v3/car/list");
}

INSTANTIATE_TEST_SUITE_P(Schemes, RequestBaseTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "https" : "http"; });
// Parameter values are not inherited from the base suite, so without this the table test would
// have none to run with.
INSTANTIATE_TEST_SUITE_P(Schemes, RequestResultTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "https" : "http"; });

} // namespace
