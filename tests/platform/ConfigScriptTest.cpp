#include "platform/ConfigScript.h"
#include "platform/HPlatformInterface.h"
#include "support/LogReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ConfigScriptTest : public ::testing::Test {
protected:
    std::string write(const char* text)
    {
        EXPECT_TRUE(mDir.isValid());
        QFile file(mDir.filePath("configInfo.xml"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        return file.fileName().toStdString();
    }

    QTemporaryDir mDir;
    ConfigScript mScript;
};

TEST_F(ConfigScriptTest, StartsEmpty)
{
    EXPECT_EQ(mScript.mApiHostKorea, "");
    EXPECT_EQ(mScript.mApiHostEurope, "");
    EXPECT_EQ(mScript.mServerConfirmUrl, "");
    EXPECT_EQ(mScript.mLiveUpdatingUrl, "");
    EXPECT_EQ(mScript.mSoftwareVersion, "");
}

TEST_F(ConfigScriptTest, ReadsTheSelfUpdateAddressAndVersion)
{
    ASSERT_TRUE(mScript.parseInfoXml(
        write("<C><LiveUpdatingUrl><LiveUpdatingUrl>http://dev.test/packageInfo.xml</LiveUpdatingUrl></LiveUpdatingUrl>"
              "<SoftwareVersion><SoftwareVersion>1.2.3</SoftwareVersion></SoftwareVersion></C>")));
    EXPECT_EQ(mScript.mLiveUpdatingUrl, "http://dev.test/packageInfo.xml");
    EXPECT_EQ(mScript.mSoftwareVersion, "1.2.3");
    ASSERT_TRUE(mScript.parseInfoXml(write("<C><SoftwareVersion/></C>")));
    EXPECT_EQ(mScript.mLiveUpdatingUrl, "http://dev.test/packageInfo.xml");
    EXPECT_EQ(mScript.mSoftwareVersion, "");
}

TEST_F(ConfigScriptTest, ReadsHostOverridesAndServerCheckAddress)
{
    testsupport::clearLog();
    const std::string path = write(
        "<?xml version=\"1.0\"?>\n<AnyRoot>\n"
        "  <ServerConfirm><ServerConfirmUrl>https://check.dev.test/servercheck.xml</ServerConfirmUrl></ServerConfirm>\n"
        "  <APIBRINDLE><KOREA>https://k.dev.test</KOREA><EUROPE>https://e.dev.test</EUROPE></APIBRINDLE>\n"
        "  <APIBRINDLE><KOREA>https://second.dev.test</KOREA></APIBRINDLE>\n"
        "</AnyRoot>\n");
    ASSERT_TRUE(mScript.parseInfoXml(path));
    EXPECT_EQ(mScript.mServerConfirmUrl, "https://check.dev.test/servercheck.xml");
    EXPECT_EQ(mScript.mApiHostKorea, "https://k.dev.test");
    EXPECT_EQ(mScript.mApiHostEurope, "https://e.dev.test");
    EXPECT_NE(testsupport::readLog().find("[SYSTEM][SCRIPT][XML][PARSE] Loaded script from: " + path + "\n"),
              std::string::npos);
}

TEST_F(ConfigScriptTest, AbsentSwitchKeepsItsValuesAndMissingChildIsEmpty)
{
    ASSERT_TRUE(mScript.parseInfoXml(write("<C><APIBRINDLE><KOREA>https://k</KOREA><EUROPE>https://e</EUROPE>"
                                           "</APIBRINDLE><ServerConfirm><ServerConfirmUrl>u</ServerConfirmUrl>"
                                           "</ServerConfirm></C>")));
    ASSERT_TRUE(mScript.parseInfoXml(write("<C><APIBRINDLE><EUROPE/></APIBRINDLE></C>")));
    EXPECT_EQ(mScript.mApiHostKorea, "");
    EXPECT_EQ(mScript.mApiHostEurope, "");
    EXPECT_EQ(mScript.mServerConfirmUrl, "u");
}

TEST_F(ConfigScriptTest, UnreadableFileChangesNothing)
{
    ASSERT_TRUE(mScript.parseInfoXml(write("<C><APIBRINDLE><KOREA>https://k</KOREA></APIBRINDLE></C>")));
    testsupport::clearLog();
    EXPECT_FALSE(mScript.parseInfoXml(write("<C><APIBRINDLE><KOREA>https://other</KOREA></C>")));
    EXPECT_FALSE(mScript.parseInfoXml(write("")));
    EXPECT_FALSE(mScript.parseInfoXml(mDir.filePath("missing.xml").toStdString()));
    EXPECT_EQ(mScript.mApiHostKorea, "https://k");
    EXPECT_NE(testsupport::readLog().find("[LOG_ERROR]parseInfoXml [SYSTEM][SCRIPT][XML][PARSE] cannot read"),
              std::string::npos);
}

TEST(HPlatformInterfaceTest, OneFacadeWithItsConfiguration)
{
    HPlatformInterface* facade = HPlatformInterface::getInstance();
    ASSERT_NE(facade, nullptr);
    EXPECT_EQ(HPlatformInterface::getInstance(), facade);
    ASSERT_NE(facade->getConfigScript(), nullptr);
    EXPECT_EQ(facade->getConfigScript(), HPlatformInterface::getInstance()->getConfigScript());
    EXPECT_FALSE(facade->parseConfigInfoXml("/nonexistent/configInfo.xml"));
}

} // namespace
