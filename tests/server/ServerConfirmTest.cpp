/*
 * Runs the server-state check against a local fake server and compares the number it returns. The
 * fixture points the update host at that server, a test sets the reply or a fault, and check()
 * then makes a new ServerConfirm from the current region and configured address. The result is a
 * status that applies to the region, 2000 when none does, UNREADABLE for a body that cannot be
 * parsed, or the client's own error code when the transfer fails. The log and the temporary folder
 * are examined as well.
 */
#include "server/ServerConfirm.h"
#include "core/settings/DeploymentSettings.h"
#include "support/FakeServerTest.h"
#include "support/LogReader.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>

using testsupport::FakeServer;

namespace {

class ServerConfirmTest : public testsupport::FakeServerTest<> {
protected:
    void SetUp() override
    {
        // The base makes sServer ready, so it goes first. A fatal failure in it only leaves that
        // function, hence the check before sServer is used.
        FakeServerTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(mTemp.isValid());
        DeploymentSettings::getInstance().setValue(DeploymentSettings::UPDATE_HOST, sServer->httpUrl());
        configuredUrl().clear();
        region("KR");
        testsupport::clearLog();
    }
    void TearDown() override { configuredUrl().clear(); }

    // One string for the whole process, handed out by reference so that tests can assign to it. It
    // outlives a test, which is why it is cleared both before and after each one.
    static std::string& configuredUrl()
    {
        static std::string url;
        return url;
    }
    void region(const char* code) { mRegion = Region(code); }
    int check() const { return ServerConfirm(mRegion, configuredUrl()).isServerConfirmErr(); }
    static size_t serverCheckRequests() { return sServer->requestCount(ServerConfirm::SERVER_CHECK_PATH); }
    // Hidden files are listed too, so a left-over whose name begins with a dot would also be
    // noticed.
    QStringList tempEntries() const { return QDir(mTemp.path()).entryList(QDir::Files | QDir::Hidden); }

    // The screens' region the check is given.
    Region mRegion;
    // The check's temporary folder, with a trailing slash that must not double.
    QTemporaryDir mTemp;
    // Must stay below mTemp: members are initialised in the order of declaration, and this one
    // reads its path.
    testsupport::ScopedEnv mTmpDir{"TMPDIR", (mTemp.path() + "/").toUtf8().constData()};
};

struct StatusCase {
    nlohmann::json spec; // what servercheck.xml says
    const char* region;
    int expected;
};

TEST_F(ServerConfirmTest, StatusAndRegionGiveTheResult)
{
    // 4100 counts in KR and US but not in EU, and 4200 in TR, RU and EU but not in JP; where a
    // status does not count, the result is 2000. Empty, null and non-numeric statuses also give
    // 2000, so only a body without readable XML is UNREADABLE.
    const StatusCase cases[] = {
        {{{"status", "4100"}}, "KR", 4100},
        {{{"status", "4100"}}, "US", 4100},
        {{{"status", "4100"}}, "EU", 2000},
        {{{"status", "4200"}}, "TR", 4200},
        {{{"status", "4200"}}, "RU", 4200},
        {{{"status", "4200"}}, "EU", 4200},
        {{{"status", "4200"}}, "JP", 2000},
        {{{"status", "4900"}}, "JP", 4900},
        {{{"status", "4900"}}, "EU", 4900},
        {{{"status", "4900"}, {"root", "AnyOtherName"}}, "KR", 4900},
        {{{"status", "2000"}}, "KR", 2000},
        {{{"status", "0"}}, "KR", 2000},
        {{{"status", ""}}, "KR", 2000},
        {{{"status", nullptr}}, "KR", 2000},
        {{{"status", "out of order"}}, "KR", 2000},
        {{{"body", "this is not XML <"}}, "KR", ServerConfirm::UNREADABLE},
        {{{"body", ""}}, "KR", ServerConfirm::UNREADABLE},
        {{{"body", "<?xml version=\"1.0\"?><!-- no root -->"}}, "KR", ServerConfirm::UNREADABLE},
        // The client fails on 404 with its internal-error code.
        {{{"missing", true}}, "KR", 4},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.spec.dump() + " " + c.region);
        sServer->setServerCheck(c.spec);
        region(c.region);
        EXPECT_EQ(check(), c.expected);
    }
    // Exactly one request for each case: nothing is cached between checks, and the 404 is not
    // tried again.
    EXPECT_EQ(serverCheckRequests(), std::size(cases));
    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("[VERSION][SERVER][CHECK] r.status_code : 404, r.error.code : 4"), std::string::npos);
    EXPECT_NE(log.find("[VERSION][SERVER][CHECK][REGION] Apply RegionId [ TR ]"), std::string::npos);
    EXPECT_NE(log.find("[VERSION][SERVER][CHECK][URL] Read Server Name : servercheck.xml"), std::string::npos);
}

TEST_F(ServerConfirmTest, StatusFileIsAPrivateTemporaryFileRemovedAfterwards)
{
    // A file of the old fixed name is not ours: it neither decides the result nor is touched.
    QFile leftOver(mTemp.filePath("servercheck.xml"));
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.write("<s><status_v1>4900</status_v1></s>");
    leftOver.close();

    sServer->setServerCheck({{"status", "4900"}});
    EXPECT_EQ(check(), 4900);
    // The dropped connection brings no status, so 4900 could now come only from the left-over file
    // or from the check before.
    sServer->addFault(ServerConfirm::SERVER_CHECK_PATH, {{"drop", true}});
    EXPECT_NE(check(), 4900);
    // Holds after one successful and one failed check, so both have removed their own file.
    EXPECT_EQ(tempEntries(), QStringList{"servercheck.xml"});

    const std::string log = testsupport::readLog();
    const std::string prefix =
        "[VERSION][SERVER][CHECK] Load ServerConfirmFileName: " + mTemp.path().toStdString() + "/servercheck.";
    EXPECT_NE(log.find(prefix), std::string::npos);
    EXPECT_EQ(log.find(mTemp.path().toStdString() + "//"), std::string::npos);
}

TEST_F(ServerConfirmTest, TransferFailureGivesTheClientErrorCode)
{
    DeploymentSettings::getInstance().setValue(DeploymentSettings::UPDATE_HOST, FakeServer::closedUrl());
    // No HTTP status exists here; the 1 is the client's code for the failed connection.
    EXPECT_EQ(check(), 1);
    EXPECT_TRUE(tempEntries().isEmpty());
}

TEST_F(ServerConfirmTest, ConfiguredAddressIsUsedOnlyWhenLongerThanTenCharacters)
{
    // Ten characters: ignored, the built-in address is asked.
    configuredUrl() = "http://0:1";
    EXPECT_EQ(check(), 2000);
    // The count shows that the 2000 came from the fake server through the update host, not from a
    // failed attempt.
    EXPECT_EQ(serverCheckRequests(), 1u);
    // Eleven characters: used (nothing listens there).
    configuredUrl() = "http://0:1/";
    EXPECT_EQ(check(), 1);
    // Still one request: a configured address that fails does not fall back to the built-in one.
    EXPECT_EQ(serverCheckRequests(), 1u);
    // A full address on the fake server.
    configuredUrl() = sServer->httpUrl() + ServerConfirm::SERVER_CHECK_PATH;
    // With the update host empty, only the configured address can lead to the 4900.
    DeploymentSettings::getInstance().setValue(DeploymentSettings::UPDATE_HOST, "");
    sServer->setServerCheck({{"status", "4900"}});
    EXPECT_EQ(check(), 4900);
}

} // namespace
