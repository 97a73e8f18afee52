/*
 * Follows the authorization value from clock to server: the local time is checked, encrypted and
 * prefixed with "Basic ". When the clock gives an unusable date, the time is taken from a
 * temporary GUID requested from the server, and if that fails too the value is empty. The fixture
 * replaces the clock, directs the API host to a fake server and reads the log to see which route
 * was taken. Clock, context and server are shared between tests, so SetUp and TearDown put them
 * into a known state.
 */
#include "core/crypto/aesutils.h"
#include "core/http/Session.h"
#include "core/log/Log.h"
#include "core/settings/DeploymentSettings.h"
#include "domain/ApplicationContext.h"
#include "server/TempGuidSource.h"
#include "support/FakeServerTest.h"
#include "support/LogReader.h"
#include "support/TestKeys.h"

#include <gtest/gtest.h>

using testsupport::FakeServer;

namespace {

struct DateCase {
    const char* text;
    bool valid;
};

class DateFormatTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateFormatTest, ChecksLengthDigitsAndRanges)
{
    EXPECT_EQ(IsDateFormatValid(GetParam().text), GetParam().valid) << GetParam().text;
}

// The years 2001 to 2099 pass while 2000 and 2100 do not. Month 13, day 32, hour 25, minute 60 and
// second 60 are refused, but month 00, day 00 and hour 24 pass, as "20250000240000" shows. A sign
// is no digit, so "+2025013123595" fails although it has 14 characters.
INSTANTIATE_TEST_SUITE_P(Texts, DateFormatTest,
                         ::testing::Values(DateCase{"20250131235959", true}, DateCase{"20000131235959", false},
                                           DateCase{"21000131235959", false}, DateCase{"20010101000000", true},
                                           DateCase{"20990101000000", true}, DateCase{"2025013123595", false},
                                           DateCase{"202501312359590", false}, DateCase{"2025013123595x", false},
                                           DateCase{"20251301000000", false}, DateCase{"20250000240000", true},
                                           DateCase{"20250132000000", false}, DateCase{"20250101250000", false},
                                           DateCase{"20250101006000", false}, DateCase{"20250101000060", false},
                                           DateCase{"+2025013123595", false}, DateCase{"", false}));

class AuthorizationTest : public testsupport::FakeServerTest<> {
protected:
    void SetUp() override
    {
        FakeServerTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the setup would go on with a server that may not be running.
        if (HasFatalFailure()) return;
        useAsApiServer();
        // Installed anew for each test because one test sets the source to nullptr in the shared
        // context.
        ApplicationContext::getInstance()->setTempGuidSource(&sTempGuidSource);
        // The region becomes the last part of the GUID path, which is why the replies are
        // registered for /api/v3/guid/KR.
        ApplicationContext::getInstance()->setRegion("KR");
        testsupport::clearLog();
    }
    // The clock belongs to the whole process; a date from 1999 left in place would reach later
    // tests.
    void TearDown() override { setLogClock({}); }

    // Static because the context is handed its address and outlives the single fixture object.
    static inline TempGuidSource sTempGuidSource;

    static void setClock(const char* text)
    {
        const QDateTime time = QDateTime::fromString(text, "yyyy-MM-dd hh:mm:ss");
        // The time is captured by value, as the lambda is called after this function has returned;
        // each call gives the same instant.
        setLogClock([time] { return time; });
    }
    // Turns an authorization value back into its time text. The prefix "Basic " has 6 characters;
    // a value with nothing after it returns empty, which also keeps substr from throwing on a
    // shorter one.
    static std::string decrypted(const std::string& value)
    {
        EXPECT_EQ(value.rfind("Basic ", 0), 0u) << value;
        if (value.size() <= 6) return {};
        return aesutils::EncryptedText(value.substr(6), aesutils::aes256Cbc).toDecrypt();
    }
    static void guidReply(int status, const std::string& body)
    {
        sServer->addFault({{"path", "/api/v3/guid/KR"}, {"status", status}, {"body", body}});
    }
};

TEST_F(AuthorizationTest, ValueIsTheProtectedLocalTime)
{
    setClock("2030-06-15 08:09:10");
    const std::string value = ApplicationContext::getInstance()->getAuthorizedLocalTime();
    EXPECT_EQ(decrypted(value), "20300615080910");
    EXPECT_TRUE(sServer->requests().empty());
    const std::string log = testsupport::readLog();
    // The encrypted part must not reach the log, since the server would accept it as
    // authorization.
    EXPECT_EQ(log.find(value.substr(6)), std::string::npos);
}

TEST_F(AuthorizationTest, BadClockTakesTheTimeOfATemporaryGuid)
{
    setClock("1999-12-31 23:00:00");
    // The time sits behind the two region letters: "KR310102030405ab" yields 310102030405, and
    // "20" in front makes 20310102030405. Status 499 does not prevent the GUID from being used.
    guidReply(499, R"({"respCode":"0000","data":{"guid":"KR310102030405ab"}})");
    EXPECT_EQ(decrypted(ApplicationContext::getInstance()->getAuthorizedLocalTime()), "20310102030405");
    const nlohmann::json sent = sServer->requests().back();
    EXPECT_EQ(sent["method"], "GET");
    EXPECT_EQ(sent["path"], "/api/v3/guid/KR");
    EXPECT_EQ(sent["headers"]["Content-Type"], "application/json");
    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("authorization case1 strCurrTime(19991231230000)"), std::string::npos);
    EXPECT_NE(log.find("authorization time tempGuid(KR310102030405ab)"), std::string::npos);
}

TEST_F(AuthorizationTest, BadClockWithoutServerGivesNoValue)
{
    setClock("1999-12-31 23:00:00");
    // Nothing answers at this address, so no GUID arrives and the time in the case3 line is empty.
    useApiHost(FakeServer::closedUrl());
    EXPECT_EQ(ApplicationContext::getInstance()->getAuthorizedLocalTime(), "");
    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("authorization case1"), std::string::npos);
    EXPECT_NE(log.find("authorization case3 strCurrTime()"), std::string::npos);
}

TEST_F(AuthorizationTest, GuidWithoutTimeGivesNoValue)
{
    setClock("1999-12-31 23:00:00");
    // "KRab" is accepted as a GUID but holds no digits for a time, so the route ends in case2
    // instead of case3.
    guidReply(200, R"({"respCode":"0000","data":{"guid":"KRab"}})");
    EXPECT_EQ(ApplicationContext::getInstance()->getAuthorizedLocalTime(), "");
    EXPECT_NE(testsupport::readLog().find("authorization case2 strCurrTime(KRab)"), std::string::npos);
}

struct GuidCase {
    const char* name;
    int status;
    const char* body;
    const char* guid;    // nullptr: no GUID issued
    const char* logLine; // nullptr: nothing logged
};

// "KR" and 63 digits make the 65 characters named in the refusal. The string must stand before the
// table and live as long as it, because the table keeps its c_str() pointer.
const std::string kLongGuidBody = R"({"data":{"guid":"KR)" + std::string(63, '7') + R"("}})";

// A body is read with status 200 and 499, whereas 404 yields no GUID even when its body holds one.
// A null logLine demands that no GUID error is logged, which also covers replies where an array
// stands in place of an object.
const GuidCase kGuidCases[] = {
    {"ok", 200, R"({"data":{"guid":"KR1234"}})", "KR1234", nullptr},
    {"partial", 499, R"({"data":{"guid":"EU99"}})", "EU99", nullptr},
    // A GUID that is missing, null or no text is none (never the GUID "null").
    {"number", 200, R"({"data":{"guid":123}})", nullptr, "[GUID][GET][ERROR] guid error"},
    {"missing", 200, R"({"data":{"x":1}})", nullptr, "[GUID][GET][ERROR] guid error"},
    {"nullGuid", 200, R"({"data":{"guid":null}})", nullptr, "[GUID][GET][ERROR] guid error"},
    {"notFound", 404, R"({"data":{"guid":"KR1"}})", nullptr, nullptr},
    {"serverError", 500, "", nullptr, nullptr},
    {"notJson", 200, "<html>", nullptr, "[GUID][GET][ERROR] json_root parse error"},
    {"null", 200, "null", nullptr, "[GUID][GET][ERROR] json_root is null"},
    {"array", 200, "[]", nullptr, nullptr},
    {"noData", 200, "{}", nullptr, "[GUID][GET][ERROR] json_data is null"},
    {"dataArray", 200, R"({"data":["KR1"]})", nullptr, nullptr},
    {"emptyGuid", 200, R"({"data":{"guid":""}})", nullptr, "[GUID][GET][ERROR] guid error"},
    {"tooLong", 200, kLongGuidBody.c_str(), nullptr, "[GUID][GET][ERROR] guid refused: 65 characters"},
    {"badCharacter", 200, R"({"data":{"guid":"KR 12"}})", nullptr, "[GUID][GET][ERROR] guid refused: 5 characters"},
};

TEST_F(AuthorizationTest, TemporaryGuidReplies)
{
    for (const GuidCase& c : kGuidCases) {
        // Clears the previous row's reply and requests, so that each row meets just its own fault.
        sServer->reset();
        testsupport::clearLog();
        guidReply(c.status, c.body);
        // A marker that shows whether a failed call leaves the output argument untouched.
        std::string out = "before";
        EXPECT_EQ(ApplicationContext::getInstance()->getTempGuid(out), c.guid != nullptr) << c.name;
        EXPECT_EQ(out, c.guid ? c.guid : "before") << c.name;
        const std::string log = testsupport::readLog();
        if (c.logLine) {
            EXPECT_NE(log.find(c.logLine), std::string::npos) << c.name;
        } else {
            EXPECT_EQ(log.find("[GUID][GET][ERROR]"), std::string::npos) << c.name;
        }
    }
}

TEST_F(AuthorizationTest, WithoutAGuidSourceNoTemporaryGuidIsAsked)
{
    ApplicationContext::getInstance()->setTempGuidSource(nullptr);
    std::string out = "before";
    EXPECT_FALSE(ApplicationContext::getInstance()->getTempGuid(out));
    EXPECT_EQ(out, "before");
    EXPECT_TRUE(sServer->requests().empty());
    EXPECT_NE(testsupport::readLog().find("[GUID][GET][ERROR] no GUID source installed"), std::string::npos);
}

// The fake server decrypts the value with the key it was given: the right key passes, another fails.
TEST_F(AuthorizationTest, ServerAcceptsTheValue)
{
    using testsupport::hexOf;
    checkAuthorization();
    const auto postCarList = [](const std::string& authorization) {
        http::Session session;
        session.setUrl(sServer->httpUrl() + "/api/v3/car/list");
        session.setHeader({{"Content-Type", "application/json"}, {"Authorization", authorization}});
        session.setBody("{}");
        return session.post().statusCode;
    };
    EXPECT_EQ(postCarList(ApplicationContext::getInstance()->getAuthorizedLocalTime()), 200);

    // Changes the key on the server's side alone; the context still encrypts with the former one,
    // so a value just accepted with 200 now gets 401.
    sServer->setAuthKey(hexOf("AnotherKeyForMode2-0123456789ABC"), hexOf(testsupport::MODE2_TEST_IV));
    EXPECT_EQ(postCarList(ApplicationContext::getInstance()->getAuthorizedLocalTime()), 401);
    EXPECT_EQ(postCarList(""), 401);
}

} // namespace
