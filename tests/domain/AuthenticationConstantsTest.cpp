/*
 * Checks two kinds of constants: hosts and crypto values read at run time from a deployment.ini,
 * and fixed paths, codes and names. The fixture writes such a file into a temporary directory and
 * loads it into the DeploymentSettings singleton, so settings must be written before a constant is
 * read. Missing values are judged by the empty result together with the log line it leaves.
 */
#include "domain/AuthenticationConstants.h"
#include "core/settings/DeploymentSettings.h"
#include "support/LogReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using AC = AuthenticationConstants;

class DeploymentHostTest : public ::testing::Test {
protected:
    // The tests search the log for "not set", present or absent, so lines left by an earlier test
    // would falsify the result.
    void SetUp() override { testsupport::clearLog(); }
    // The singleton outlives the fixture while the temporary directory does not, so the next test
    // must not inherit this file's values.
    void TearDown() override { DeploymentSettings::getInstance().load(QString()); }

    void writeSettings(const char* text)
    {
        ASSERT_TRUE(mDir.isValid());
        QFile file(mDir.filePath("deployment.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        // Closing flushes the buffered text; loading before that could read an incomplete file.
        file.close();
        ASSERT_TRUE(DeploymentSettings::getInstance().load(file.fileName()));
    }

    QTemporaryDir mDir;
};

TEST_F(DeploymentHostTest, HostsAndKeyComeFromTheDeploymentSettings)
{
    writeSettings("[api]\nhostCommon=https://api.example.test\nhostEurope=https://eu.example.test\n"
                  "[crypto]\nmode1Key=00112233445566778899aabbccddeeff\nmode1Iv=ffeeddccbbaa99887766554433221100\n");
    EXPECT_EQ(AC::URL_HOST_COMMON.value(), "https://api.example.test");
    EXPECT_EQ(static_cast<std::string>(AC::URL_HOST_EUROPE), "https://eu.example.test");
    EXPECT_EQ(AC::ENCRYPT_KEY.value(), "00112233445566778899aabbccddeeff");
    EXPECT_EQ(AC::ENCRYPT_IV.value(), "ffeeddccbbaa99887766554433221100");
    EXPECT_EQ(AC::URL_HOST_COMMON.value() + AC::URL_PATH_INFO, "https://api.example.test/api/v3/car/list");
    EXPECT_EQ(testsupport::readLog().find("not set"), std::string::npos);
}

TEST_F(DeploymentHostTest, MissingHostIsEmptyAndLogged)
{
    // Covers both ways of lacking a value: hostCommon has a key with nothing after it, hostEurope
    // has no key at all.
    writeSettings("[api]\nhostCommon=\n");
    EXPECT_EQ(AC::URL_HOST_COMMON.value(), "");
    EXPECT_EQ(AC::URL_HOST_EUROPE.value(), "");
    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("[LOG_ERROR]DeploymentValue [SYSTEM][DEPLOYMENT] api/hostCommon is not set in deployment.ini\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("api/hostEurope is not set"), std::string::npos);
}

TEST(AuthenticationConstantsTest, PathsStartWithOneSlash)
{
    for (const std::string* path :
         {&AC::URL_PATH_GUID, &AC::URL_PATH_REGION_CHECK, &AC::URL_PATH_USER_CONSENT, &AC::URL_PATH_INFO,
          &AC::URL_PATH_LANGUANGE, &AC::URL_PATH_NOTICE, &AC::URL_PATH_VEHICLE_NOTICE, &AC::URL_PATH_DOWNLOAD_CHECK,
          &AC::URL_PATH_ERROR_LOG_DOWNLOAD, &AC::URL_PATH_PLATFORM}) {
        // 8 is the length of "/api/v3/", the prefix looked for at position 0 below.
        ASSERT_GE(path->size(), 8u);
        EXPECT_EQ(path->rfind("/api/v3/", 0), 0u) << *path;
    }
}

TEST(AuthenticationConstantsTest, BrandCodes)
{
    EXPECT_EQ(AC::brandCode(AC::CV), "CV");
    EXPECT_EQ(AC::brandCode(AC::TV), "TV");
    EXPECT_EQ(AC::brandCode(AC::LM), "LM");
    EXPECT_EQ(AC::brandCode(AC::NONE), "");
    EXPECT_EQ(AC::brandCode(static_cast<AC::eBrand>(-1)), "");
}

TEST(AuthenticationConstantsTest, UserTypeTexts)
{
    struct Case {
        int type;
        const char* carList;
        const char* statistics;
    };
    // 0, 5 and -1 lie outside the types with texts of their own and get those of type 1, "U" and
    // "1".
    for (const Case& c : {Case{0, "U", "1"}, Case{1, "U", "1"}, Case{2, "D", "2"}, Case{3, "DE", "3"},
                          Case{4, "S", "4"}, Case{5, "U", "1"}, Case{-1, "U", "1"}}) {
        EXPECT_EQ(AC::carListUserType(static_cast<AC::eUserType>(c.type)), c.carList) << c.type;
        EXPECT_EQ(AC::statisticsUserType(static_cast<AC::eUserType>(c.type)), c.statistics) << c.type;
    }
}

TEST(AuthenticationConstantsTest, ErrorNames)
{
    EXPECT_EQ(AC::errorName(AC::eError::none), "none");
    EXPECT_EQ(AC::errorName(401), "wrongPassword");
    EXPECT_EQ(AC::errorName(905), "networkError");
    EXPECT_EQ(AC::errorName(907), "createRequestFail");
    // An unknown number gets the same name as 907.
    EXPECT_EQ(AC::errorName(9999), "createRequestFail");
    EXPECT_EQ(AC::eUserType::none, 0);
    EXPECT_EQ(AC::eError::none, 200);
}

} // namespace
