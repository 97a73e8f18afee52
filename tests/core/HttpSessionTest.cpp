/*
 * Sessions are run against a local FakeServer, and both sides of the exchange are checked: the
 * Response the caller gets and the request the server recorded. addFault() gives a path a prepared
 * answer, such as a redirect, an error status, a delay or a dropped connection. HttpSessionTest
 * covers plain http, HttpsSessionTest adds the server's CA bundle, and HttpTransportErrorTest runs
 * one test body over a table of failures. The CA bundle and the debug log switch are process-wide,
 * so they are reset after use.
 */
#include "core/http/CaBundle.h"
#include "core/http/Parameters.h"
#include "core/http/Session.h"
#include "core/log/Log.h"
#include "support/FakeServerTest.h"
#include "support/LogReader.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace std::chrono_literals;
using testsupport::FakeServer;

namespace {

class HttpSessionTest : public testsupport::FakeServerTest<> {
protected:
    // A bundle left set would carry over to the sessions of later tests.
    void TearDown() override { http::setCaBundle({}); }

    static std::string url(const std::string& path) { return sServer->httpUrl() + path; }
    // Call it only after a request has reached the server, as back() on an empty JSON array is
    // undefined.
    static nlohmann::json lastRequest() { return sServer->requests().back(); }
};

TEST(HttpParametersTest, EncodesPairsInOrder)
{
    EXPECT_EQ(http::Parameters().encode(), "");
    // Pairs keep the order given; they are not sorted by key.
    EXPECT_EQ((http::Parameters{{"b", "2"}, {"a", "1"}}).encode(), "b=2&a=1");
    // A space becomes %20 and not "+", while a real "+" is escaped as %2B. The characters ~ . _
    // and - stay as they are.
    EXPECT_EQ((http::Parameters{{"k y", "a+b/c=d&e~f.g_h-i"}}).encode(), "k%20y=a%2Bb%2Fc%3Dd%26e~f.g_h-i");
    // An empty value keeps its "=".
    EXPECT_EQ((http::Parameters{{"x", ""}}).encode(), "x=");
}

TEST_F(HttpSessionTest, GetSendsQueryAndHeadersAndReportsTheReply)
{
    http::Session session;
    session.setUrl(url("/api/v3/guid/KR"));
    session.setParameters({{"a", "1 2"}, {"b", "x&y"}});
    // A header with an empty value must still be sent, and the server's record below confirms it.
    session.setHeader({{"Content-Type", "application/json"}, {"X-Empty", ""}});
    const http::Response r = session.get();

    EXPECT_FALSE(r.error) << r.error.message;
    EXPECT_EQ(r.statusCode, 200);
    EXPECT_EQ(r.statusLine, "HTTP/1.1 200 OK");
    EXPECT_EQ(nlohmann::json::parse(r.text)["data"]["guid"], "KR250131235959ab");
    // Header names are looked up without regard to case, as this lookup and the next show with
    // different spellings.
    EXPECT_EQ(r.header.at("content-type"), "application/json");
    EXPECT_EQ(r.header.at("CONTENT-LENGTH"), std::to_string(r.text.size()));
    // The reported URL includes the encoded query, not just the text given to setUrl.
    EXPECT_EQ(r.url, url("/api/v3/guid/KR?a=1%202&b=x%26y"));
    EXPECT_EQ(r.primaryIp, "127.0.0.1");
    // Only body bytes are counted; the headers are left out.
    EXPECT_EQ(r.downloadedBytes, static_cast<int64_t>(r.text.size()));
    EXPECT_EQ(r.redirectCount, 0);

    const nlohmann::json request = lastRequest();
    EXPECT_EQ(request["method"], "GET");
    EXPECT_EQ(request["query"], "a=1%202&b=x%26y");
    EXPECT_EQ(request["params"], nlohmann::json::parse(R"([["a","1 2"],["b","x&y"]])"));
    EXPECT_EQ(request["headers"]["Content-Type"], "application/json");
    EXPECT_EQ(request["headers"]["X-Empty"], "");
}

TEST_F(HttpSessionTest, PostSendsRawBody)
{
    http::Session session;
    session.setUrl(url("/api/v3/statistics/download/car"));
    session.setHeader({{"Content-Type", "application/json"}});
    session.setBody(R"({"brand":"CV"})");
    const http::Response r = session.post();

    EXPECT_EQ(r.statusCode, 200);
    // The body {"brand":"CV"} is 14 bytes long.
    EXPECT_EQ(r.uploadedBytes, 14);
    const nlohmann::json request = lastRequest();
    EXPECT_EQ(request["method"], "POST");
    EXPECT_EQ(request["body"], R"({"brand":"CV"})");
}

TEST_F(HttpSessionTest, PostSendsMultipartParts)
{
    http::Session session;
    session.setUrl(url("/upload"));
    // The length 10 is given because of the zero byte: two control bytes, "zip", the zero and
    // "data". The literal is split since the d and a of "data" are hex digits and would otherwise
    // be read as part of \x00.
    const std::string bytes("\x01\x02zip\x00"
                            "data",
                            10);
    session.setMultipart({http::Part::text("key", "file"), http::Part::buffer("name", bytes, "/v/abc.zip")});
    session.post();

    const nlohmann::json request = lastRequest();
    EXPECT_EQ(request["method"], "POST");
    // The boundary differs between requests, so only the text before it is compared.
    EXPECT_NE(request["headers"]["Content-Type"].get<std::string>().find("multipart/form-data; boundary="),
              std::string::npos);
    const std::string body = request["body"];
    EXPECT_NE(body.find("Content-Disposition: form-data; name=\"key\"\r\n\r\nfile\r\n"), std::string::npos);
    // The file name is passed on whole, folders included.
    EXPECT_NE(body.find("Content-Disposition: form-data; name=\"name\"; filename=\"/v/abc.zip\""), std::string::npos);
    EXPECT_NE(request["bodyBase64"].get<std::string>().size(), 0u);
    EXPECT_NE(body.find("zip"), std::string::npos);
}

TEST_F(HttpSessionTest, HeadReportsHeadersWithoutBody)
{
    http::Session session;
    session.setUrl(url("/api/v3/guid/KR"));
    const http::Response r = session.head();
    EXPECT_FALSE(r.error) << r.error.message;
    EXPECT_EQ(r.statusCode, 200);
    EXPECT_TRUE(r.text.empty());
    // The length still describes the body that a GET would have returned, although none arrives.
    EXPECT_NE(r.header.at("Content-Length"), "0");
    EXPECT_EQ(lastRequest()["method"], "HEAD");
}

TEST_F(HttpSessionTest, OneSessionReusesItsConnection)
{
    http::Session session;
    session.setUrl(url("/api/v3/guid/KR"));
    session.get();
    session.head();
    session.setBody("{}");
    session.setUrl(url("/api/v3/user/privacy/policy"));
    session.post();
    session.setUrl(url("/api/v3/guid/KR"));
    session.get();
    http::Session other;
    other.setUrl(url("/api/v3/guid/KR"));
    other.get();

    // The client port identifies the connection: requests 0 to 3 come from the first session and
    // must share one port, while request 4 comes from the other.
    const nlohmann::json requests = sServer->requests();
    ASSERT_EQ(requests.size(), 5u);
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(requests[i]["clientPort"], requests[0]["clientPort"]) << "request " << i;
    // The first session is still alive and holds its connection, so the second one cannot share
    // its port.
    EXPECT_NE(requests[4]["clientPort"], requests[0]["clientPort"]);
    // After a POST, the session must return to a proper GET, and the "{}" set earlier must not be
    // sent with it.
    EXPECT_EQ(requests[3]["method"], "GET");
    EXPECT_EQ(requests[3]["body"], "");
}

TEST_F(HttpSessionTest, FollowsRedirectsUpToTheLimit)
{
    sServer->addFault({{"path", "/old"}, {"status", 302}, {"headers", {{"Location", "/api/v3/guid/EU"}}}});
    sServer->addFault({{"path", "/loop"}, {"status", 302}, {"headers", {{"Location", "/loop"}}}});
    http::Session session;
    session.setUrl(url("/old"));
    http::Response r = session.get();
    EXPECT_EQ(r.statusCode, 200);
    EXPECT_EQ(r.redirectCount, 1);
    // The final address is reported, with the relative Location resolved against the server.
    EXPECT_EQ(r.url, url("/api/v3/guid/EU"));
    // Only the last reply's headers are kept; those of the 302 are gone.
    EXPECT_EQ(r.header.count("Location"), 0u);

    // The URL is still "/old"; this time the 302 itself is the result, and the caller can read its
    // Location.
    session.setRedirect(false);
    r = session.get();
    EXPECT_EQ(r.statusCode, 302);
    EXPECT_EQ(r.header.at("location"), "/api/v3/guid/EU");

    session.setRedirect(true);
    // "/loop" points to itself, so the session follows it 3 times and then reports an error
    // instead of handing back the last 302.
    session.setMaxRedirects(3);
    session.setUrl(url("/loop"));
    r = session.get();
    EXPECT_EQ(r.error.code, http::ErrorCode::INTERNAL_ERROR);
    EXPECT_EQ(r.redirectCount, 3);
}

// A POST body (a sign-in's e-mail and password) is never sent on, whatever the redirect says.
TEST_F(HttpSessionTest, PostFollowsNoRedirect)
{
    // Clients commonly turn 301, 302 and 303 into a GET, while 307 and 308 repeat the POST with
    // its body. Here none of them leads to a second request, even with redirects switched on.
    for (const int status : {301, 302, 303, 307, 308}) {
        // Each round starts afresh, so that paths() holds only the request of this status.
        sServer->reset();
        sServer->addFault({{"path", "/api/v3/user/login"},
                           {"status", status},
                           {"headers", {{"Location", "/api/v3/user/privacy/policy"}}}});
        http::Session session;
        session.setRedirect(true);
        session.setUrl(url("/api/v3/user/login"));
        session.setBody(R"({"userId":"m@x","userPw":"pw-secret"})");
        const http::Response r = session.post();
        EXPECT_FALSE(r.error) << status << ": " << r.error.message;
        EXPECT_EQ(r.statusCode, status);
        EXPECT_EQ(r.redirectCount, 0) << status;
        EXPECT_EQ(sServer->paths(), std::vector<std::string>{"/api/v3/user/login"}) << status;
    }
}

TEST_F(HttpSessionTest, SpeaksOnlyHttpAndHttpsAlsoOnRedirects)
{
    // With a closed port, an attempted FTP connection would fail as a connection error, so the
    // expected code shows that the protocol was refused before connecting.
    const std::string closedPort = FakeServer::closedUrl().substr(FakeServer::closedUrl().rfind(':') + 1);
    const std::string ftp = "ftp://127.0.0.1:" + closedPort + "/x";
    sServer->addFault({{"path", "/to-ftp"}, {"status", 302}, {"headers", {{"Location", ftp}}}});
    sServer->addFault({{"path", "/to-file"}, {"status", 302}, {"headers", {{"Location", "file:///etc/hostname"}}}});
    http::Session session;
    // The first two targets reach the forbidden protocol through a redirect and the last two name
    // it directly; the outcome must be the same.
    for (const std::string& target : {url("/to-ftp"), url("/to-file"), std::string("file:///etc/hostname"), ftp}) {
        session.setUrl(target);
        const http::Response r = session.get();
        EXPECT_EQ(r.error.code, http::ErrorCode::UNSUPPORTED_PROTOCOL) << target << ": " << r.error.message;
        EXPECT_TRUE(r.text.empty()) << target;
    }
}

TEST_F(HttpSessionTest, ARepliedTextLongerThanTheLimitIsAnErrorButAWrittenBodyIsNotLimited)
{
    http::Session session;
    session.setUrl(url("/api/v3/guid/KR"));
    // The real size is measured first, so that the limits below can sit exactly at it and one byte
    // under it.
    const size_t size = session.get().text.size();
    ASSERT_GT(size, 10u);

    // The limit is inclusive: a reply of exactly this size passes.
    session.setMaxReplySize(size);
    http::Response r = session.get();
    EXPECT_FALSE(r.error) << r.error.message;
    EXPECT_EQ(r.text.size(), size);

    session.setMaxReplySize(size - 1);
    r = session.get();
    EXPECT_EQ(r.error.code, http::ErrorCode::NETWORK_RECEIVE_ERROR);
    EXPECT_EQ(r.error.message, "reply larger than " + std::to_string(size - 1) + " bytes");
    // Text received before the limit was hit is discarded, so a caller never gets a cut-off reply.
    EXPECT_TRUE(r.text.empty());

    std::string written;
    // The limit of one byte too few is still in force, but it covers only text gathered in the
    // Response, not data handed to a callback.
    session.setWriteCallback([&](const char* data, size_t length) {
        written.append(data, length);
        return true;
    });
    r = session.get();
    EXPECT_FALSE(r.error) << r.error.message;
    EXPECT_EQ(written.size(), size);
}

class HttpsSessionTest : public testsupport::FakeServerTest<true> {
protected:
    void SetUp() override
    {
        FakeServerTest::SetUp();
        // Without this bundle the sessions would refuse the server's certificate.
        http::setCaBundle(sServer->caBundle());
    }
    void TearDown() override { http::setCaBundle({}); }
    static nlohmann::json lastRequest() { return sServer->requests().back(); }
};

TEST_F(HttpsSessionTest, VerifiesAgainstTheConfiguredBundle)
{
    http::Session session;
    session.setUrl(sServer->httpsUrl() + "/api/v3/region/status/EU");
    http::Response r = session.get();
    EXPECT_FALSE(r.error) << r.error.message;
    EXPECT_EQ(r.statusCode, 200);
    EXPECT_EQ(lastRequest()["scheme"], "https");

    http::setCaBundle(sServer->untrustedCaBundle());
    // A new session is used so that neither the old one's settings nor its open connection can
    // affect the result.
    http::Session untrusting;
    untrusting.setUrl(sServer->httpsUrl() + "/api/v3/region/status/EU");
    r = untrusting.get();
    EXPECT_EQ(r.error.code, http::ErrorCode::SSL_REMOTE_CERTIFICATE_ERROR) << r.error.message;
    // The handshake failed before any reply, so there is no status to report.
    EXPECT_EQ(r.statusCode, 0);
}

// Nothing that left on https goes on in the clear: neither a GET nor a HEAD, also when the first
// request was http.
TEST_F(HttpsSessionTest, NoRedirectLeadsFromHttpsToHttp)
{
    const std::string plain = "http://127.0.0.1:" + std::to_string(sServer->httpPort());
    sServer->addFault({{"path", "/secure"}, {"status", 302}, {"headers", {{"Location", plain + "/leak"}}}});
    // Started over http, the chain is "/start" to https "/secure" to http "/leak", and only its
    // last step may be refused.
    sServer->addFault(
        {{"path", "/start"}, {"status", 302}, {"headers", {{"Location", sServer->httpsUrl() + "/secure"}}}});
    sServer->addFault(
        {{"path", "/upgrade"}, {"status", 302}, {"headers", {{"Location", sServer->httpsUrl() + "/api/v3/guid/KR"}}}});
    http::Session session;
    session.setHeader({{"Authorization", "secret"}});
    for (const std::string& start : {sServer->httpsUrl() + "/secure", plain + "/start"}) {
        session.setUrl(start);
        for (const bool head : {false, true}) {
            const http::Response r = head ? session.head() : session.get();
            EXPECT_EQ(r.error.code, http::ErrorCode::UNSUPPORTED_PROTOCOL) << start << ": " << r.error.message;
            EXPECT_TRUE(r.text.empty()) << start;
        }
    }
    // The error code alone would not prove that nothing was sent; the server's own count does.
    EXPECT_EQ(sServer->requestCount("/leak"), 0u);

    // From http to https and on within https is followed.
    session.setUrl(plain + "/upgrade");
    const http::Response r = session.get();
    EXPECT_FALSE(r.error) << r.error.message;
    EXPECT_EQ(r.statusCode, 200);
    EXPECT_EQ(r.url, sServer->httpsUrl() + "/api/v3/guid/KR");
}

TEST_F(HttpSessionTest, FailOnErrorSwitchDecidesWhetherAnErrorStatusIsATransportError)
{
    sServer->addFault({{"path", "/status"}, {"status", 499}, {"body", R"({"respCode":"0000"})"}});
    sServer->addFault({{"path", "/missing"}, {"status", 404}, {"body", "gone"}});
    std::string written;
    http::Session session;
    session.setWriteCallback([&](const char* data, size_t size) {
        written.append(data, size);
        return true;
    });
    session.setUrl(url("/status"));
    http::Response r = session.get();
    // By default an error status is an ordinary result: the body goes to the callback, and r.text
    // stays empty because the callback took it.
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.statusCode, 499);
    EXPECT_EQ(written, R"({"respCode":"0000"})");
    EXPECT_TRUE(r.text.empty());

    written.clear();
    // With the switch on, the 404 becomes an error. The status is still reported, but "gone" never
    // reaches the callback.
    session.setFailOnError(true);
    session.setUrl(url("/missing"));
    r = session.get();
    EXPECT_EQ(r.error.code, http::ErrorCode::INTERNAL_ERROR);
    EXPECT_EQ(r.statusCode, 404);
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(getErrCode(r.error.code), std::string("[INTERNAL_ERROR]"));
}

TEST_F(HttpSessionTest, TheReplyCallbackSeesTheFinalReplyBeforeItsBody)
{
    sServer->addFault({{"path", "/moved"}, {"status", 302}, {"headers", {{"Location", "/part"}}}});
    sServer->addFault(
        {{"path", "/part"}, {"status", 206}, {"body", "tail"}, {"headers", {{"Content-Range", "bytes 4-7/8"}}}});
    std::vector<std::string> events;
    http::Session session;
    session.setBufferSize(256 * 1024);
    session.setReplyCallback([&](long status, const http::Header& header) {
        // Only the 206 shows up in the events, so the callback is not called for the 302 on the
        // way.
        events.push_back(std::to_string(status) + " " + header.at("content-range"));
        return true;
    });
    session.setWriteCallback([&](const char* data, size_t size) {
        events.emplace_back(data, size);
        return true;
    });
    session.setUrl(url("/moved"));
    http::Response r = session.get();
    EXPECT_FALSE(r.error) << r.error.message;
    // The status comes before the body, which lets a caller judge a partial reply before writing
    // it. "tail" is bytes 4 to 7 of 8.
    EXPECT_EQ(events, (std::vector<std::string>{"206 bytes 4-7/8", "tail"}));

    // Refused: nothing of the body is written and the exchange ends as cancelled.
    events.clear();
    session.setReplyCallback([&](long, const http::Header&) { return false; });
    r = session.get();
    EXPECT_EQ(r.error.code, http::ErrorCode::REQUEST_CANCELLED);
    EXPECT_TRUE(events.empty());
}

// The name picks the branch in MapsTheFailure and also becomes the test's suffix, so it must be
// unique and hold only letters, digits or underscores. A name without a branch would run an
// ordinary GET.
struct TransportCase {
    const char* name;
    http::ErrorCode expected;
};

// The fixture brings the server and its helpers, and the second base adds GetParam().
class HttpTransportErrorTest : public HttpSessionTest, public ::testing::WithParamInterface<TransportCase> {};

TEST_P(HttpTransportErrorTest, MapsTheFailure)
{
    const std::string name = GetParam().name;
    http::Session session;
    // The starting point is a request that would succeed; each branch then spoils one thing.
    session.setUrl(url("/api/v3/guid/KR"));
    if (name == "refused") {
        session.setUrl(FakeServer::closedUrl() + "/");
    } else if (name == "unknownHost") {
        // A label over 63 characters fails in the local resolver, before any query is sent.
        session.setUrl("http://" + std::string(70, 'a') + ".invalid/");
    } else if (name == "timeout") {
        // The server holds its answer back for longer than the 200 ms timeout.
        sServer->addFault({{"path", "/api/v3/guid/KR"}, {"delay", 2}});
        session.setTimeout(200ms);
    } else if (name == "tlsOnPlainPort") {
        // A TLS handshake is tried on a port that speaks plain http.
        session.setUrl("https://127.0.0.1:" + std::to_string(sServer->httpPort()) + "/");
    } else if (name == "progressCancel") {
        session.setProgressCallback([](int64_t, int64_t, int64_t, int64_t) { return false; });
    } else if (name == "writeCancel") {
        session.setWriteCallback([](const char*, size_t) { return false; });
    } else if (name == "callbackThrows") {
        // The exception must not escape from get(); it ends the transfer like a callback that
        // returned false.
        session.setWriteCallback([](const char*, size_t) -> bool { throw std::runtime_error("disk full"); });
    } else if (name == "dropped") {
        sServer->addFault({{"path", "/api/v3/guid/KR"}, {"drop", true}});
    } else if (name == "badUrl") {
        // The port is far above the highest valid one, 65535, so the URL is rejected as such.
        session.setUrl("http://127.0.0.1:99999999/");
    } else if (name == "unsupported") {
        session.setUrl("gopherx://127.0.0.1/");
    }
    const http::Response r = session.get();
    EXPECT_EQ(r.error.code, GetParam().expected) << r.error.message;
    EXPECT_FALSE(r.error.message.empty());
}

// Three cases share REQUEST_CANCELLED, so the code alone does not tell a caller whether a callback
// declined or threw.
INSTANTIATE_TEST_SUITE_P(Cases, HttpTransportErrorTest,
                         ::testing::Values(TransportCase{"refused", http::ErrorCode::CONNECTION_FAILURE},
                                           TransportCase{"unknownHost", http::ErrorCode::HOST_RESOLUTION_FAILURE},
                                           TransportCase{"timeout", http::ErrorCode::OPERATION_TIMEDOUT},
                                           TransportCase{"tlsOnPlainPort", http::ErrorCode::SSL_CONNECT_ERROR},
                                           TransportCase{"progressCancel", http::ErrorCode::REQUEST_CANCELLED},
                                           TransportCase{"writeCancel", http::ErrorCode::REQUEST_CANCELLED},
                                           TransportCase{"callbackThrows", http::ErrorCode::REQUEST_CANCELLED},
                                           TransportCase{"dropped", http::ErrorCode::EMPTY_RESPONSE},
                                           TransportCase{"badUrl", http::ErrorCode::INVALID_URL_FORMAT},
                                           TransportCase{"unsupported", http::ErrorCode::UNSUPPORTED_PROTOCOL}),
                         [](const ::testing::TestParamInfo<TransportCase>& param) { return param.param.name; });

TEST_F(HttpSessionTest, NeverLogsSecrets)
{
    testsupport::clearLog();
    // Debug output is switched on so that the secrets are looked for in the fullest log.
    setDebugLogEnable(true);
    http::Session session;
    session.setHeader({{"Authorization", "Basic c2VjcmV0LWF1dGg="}});
    session.setParameters({{"userPw", "pw-secret-1"}});
    session.setUrl(url("/api/v3/guid/KR"));
    session.get();
    // The second request fails on purpose, so that the error path is searched for secrets too.
    session.setWriteCallback([](const char*, size_t) -> bool { throw std::runtime_error("write failed"); });
    session.get();
    setDebugLogEnable(false);
    const std::string log = testsupport::readLog();
    // Finding this text proves that the log was written and read, without which the two absences
    // below would mean nothing.
    EXPECT_NE(log.find("write failed"), std::string::npos);
    EXPECT_EQ(log.find("c2VjcmV0LWF1dGg="), std::string::npos);
    EXPECT_EQ(log.find("pw-secret-1"), std::string::npos);
}

} // namespace
