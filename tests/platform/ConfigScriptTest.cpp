/*
 * Exercises the XML reader that fills a ConfigScript's fields, and the start-up step that carries
 * switches over to process-wide settings. The parser tests write a small document into a temporary
 * folder, parse it and compare the fields; a second parse into the same object shows which values
 * survive from one document to the next. The last two tests work on the facade singleton, and the
 * start-up test also on the application context, so what they change lasts beyond the test unless
 * it is put back. Log checks clear the log first, then act, then read it.
 */
#include "platform/ConfigScript.h"
#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "domain/ApplicationContext.h"
#include "platform/HPlatformInterface.h"
#include "support/Files.h"
#include "support/LogReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// GoogleTest builds a new fixture for each test, so the folder and the script start out unused
// every time. Within one test they are shared by all parses, which the tests on kept values depend
// on.
class ConfigScriptTest : public ::testing::Test {
protected:
    // Each call writes to the same file name, so a new document takes the place of the one before
    // and the returned path stays the same. Parse a document before writing the next.
    std::string write(const char* text)
    {
        // A fatal ASSERT cannot be used here, because it returns without a value and this function
        // returns a string.
        EXPECT_TRUE(mDir.isValid());
        const std::string path = mDir.filePath("configInfo.xml").toStdString();
        testsupport::writeFile(path, text);
        return path;
    }

    // Deletes the folder and the files in it when the fixture is destroyed.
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
    // The outer element is the switch and an inner element of the same name holds the value, so
    // the reader has to go down two levels to find the text.
    ASSERT_TRUE(mScript.parseInfoXml(
        write("<C><LiveUpdatingUrl><LiveUpdatingUrl>http://dev.test/packageInfo.xml</LiveUpdatingUrl></LiveUpdatingUrl>"
              "<SoftwareVersion><SoftwareVersion>1.2.3</SoftwareVersion></SoftwareVersion></C>")));
    EXPECT_EQ(mScript.mLiveUpdatingUrl, "http://dev.test/packageInfo.xml");
    EXPECT_EQ(mScript.mSoftwareVersion, "1.2.3");
    // The two fields part ways here. LiveUpdatingUrl is absent, so the earlier address stays;
    // SoftwareVersion is present but has no child, so 1.2.3 is replaced by an empty string.
    ASSERT_TRUE(mScript.parseInfoXml(write("<C><SoftwareVersion/></C>")));
    EXPECT_EQ(mScript.mLiveUpdatingUrl, "http://dev.test/packageInfo.xml");
    EXPECT_EQ(mScript.mSoftwareVersion, "");
}

TEST_F(ConfigScriptTest, ReadsHostOverridesAndServerCheckAddress)
{
    testsupport::clearLog();
    // The root may have any name. The second APIBRINDLE block shows that the first one wins: KOREA
    // must come out as k.dev.test, not second.dev.test.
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
    // The path and the line end are part of the search, so a line about another file does not
    // match.
    EXPECT_NE(testsupport::readLog().find("[SYSTEM][SCRIPT][XML][PARSE] Loaded script from: " + path + "\n"),
              std::string::npos);
}

TEST_F(ConfigScriptTest, AbsentSwitchKeepsItsValuesAndMissingChildIsEmpty)
{
    ASSERT_TRUE(mScript.parseInfoXml(write("<C><APIBRINDLE><KOREA>https://k</KOREA><EUROPE>https://e</EUROPE>"
                                           "</APIBRINDLE><ServerConfirm><ServerConfirmUrl>u</ServerConfirmUrl>"
                                           "</ServerConfirm></C>")));
    // APIBRINDLE is present, so both of its fields are rewritten: KOREA has no element and EUROPE
    // has an empty one, and both give an empty string. ServerConfirm is absent, so its address
    // stays "u".
    ASSERT_TRUE(mScript.parseInfoXml(write("<C><APIBRINDLE><EUROPE/></APIBRINDLE></C>")));
    EXPECT_EQ(mScript.mApiHostKorea, "");
    EXPECT_EQ(mScript.mApiHostEurope, "");
    EXPECT_EQ(mScript.mServerConfirmUrl, "u");
}

TEST_F(ConfigScriptTest, UnreadableFileChangesNothing)
{
    // A successful parse first, so that there is a value the failed ones could destroy.
    ASSERT_TRUE(mScript.parseInfoXml(write("<C><APIBRINDLE><KOREA>https://k</KOREA></APIBRINDLE></C>")));
    testsupport::clearLog();
    // APIBRINDLE is never closed. The KOREA text stands before the error, so this also shows that
    // values met before a syntax error do not reach the fields.
    EXPECT_FALSE(mScript.parseInfoXml(write("<C><APIBRINDLE><KOREA>https://other</KOREA></C>")));
    EXPECT_FALSE(mScript.parseInfoXml(write("")));
    EXPECT_FALSE(mScript.parseInfoXml(mDir.filePath("missing.xml").toStdString()));
    EXPECT_EQ(mScript.mApiHostKorea, "https://k");
    // The log was cleared once before the three failures, so this asks for at least one such line
    // among them, not one for each.
    EXPECT_NE(testsupport::readLog().find("[LOG_ERROR]parseInfoXml [SYSTEM][SCRIPT][XML][PARSE] cannot read"),
              std::string::npos);
}

TEST_F(ConfigScriptTest, EverySwitchWithItsCaseAndBlankVariants)
{
    // Each row is a fragment without a root, and a check on the script parsed from it. The rows
    // fix how values are read: mUseProxy takes only the exact text "true", so "TRUE" and " true"
    // leave it off; mUnitTestEnable ignores case, so "tRuE" turns it on and "yes" does not; the
    // string fields keep the text as written.
    struct Case {
        const char* xml;
        std::function<bool(const ConfigScript&)> holds;
    } cases[] = {
        {"<Debugging><UseProxy>true</UseProxy></Debugging>", [](auto& c) { return c.mUseProxy; }},
        {"<Debugging><UseProxy>TRUE</UseProxy></Debugging>", [](auto& c) { return !c.mUseProxy; }},
        {"<Debugging><UseProxy> true</UseProxy></Debugging>", [](auto& c) { return !c.mUseProxy; }},
        {"<Debugging><DebugLogEnable>true</DebugLogEnable></Debugging>",
         [](auto& c) { return c.mDebugLogEnable == "true" && !c.mUseProxy; }},
        {"<UnitTest><UnitTestEnable>TRUE</UnitTestEnable></UnitTest>", [](auto& c) { return c.mUnitTestEnable; }},
        {"<UnitTest><UnitTestEnable>tRuE</UnitTestEnable></UnitTest>", [](auto& c) { return c.mUnitTestEnable; }},
        {"<UnitTest><UnitTestEnable>yes</UnitTestEnable></UnitTest>", [](auto& c) { return !c.mUnitTestEnable; }},
        {"<InspectorDownload><InspectorDownloadEnable>True</InspectorDownloadEnable></InspectorDownload>",
         [](auto& c) { return c.mInspectorDownloadEnable; }},
        {"<LogInfo><LogInfoEnable>false</LogInfoEnable></LogInfo>",
         [](auto& c) { return c.mLogInfoEnable == "false"; }},
        {"<DebuggingQE><DebugLogEnableQE>false</DebugLogEnableQE></DebuggingQE>"
         "<DebuggingQE_Detail><DebugLogEnableQE_Detail>x</DebugLogEnableQE_Detail></DebuggingQE_Detail>",
         [](auto& c) { return c.mDebugLogEnableQE == "false" && c.mDebugLogEnableQE_Detail == "x"; }},
        {"<DebuggInfFolder><DebuggInf_Folder>true</DebuggInf_Folder></DebuggInfFolder>",
         [](auto& c) { return c.mDebugInfFolder == "true"; }},
        {"<ChangeURLPage><ChangeURLPageStr>dev</ChangeURLPageStr><ChangeEuURLPageStr>eu</ChangeEuURLPageStr>"
         "</ChangeURLPage>",
         [](auto& c) { return c.mChangeURLPageStr == "dev" && c.mChangeEuURLPageStr == "eu"; }},
        {"<HttpResponse><HttpResponseCode>0</HttpResponseCode></HttpResponse>",
         [](auto& c) { return c.mHttpResponseCode == "0"; }},
        {"<OnlineNavi><OnlineNaviEnable>true</OnlineNaviEnable></OnlineNavi>",
         [](auto& c) { return c.mOnlineNaviEnable == "true"; }},
        {"<IdConnectSTG><IdConnectSTGEnable>true</IdConnectSTGEnable></IdConnectSTG>",
         [](auto& c) { return c.mIdConnectSTGEnable == "true"; }},
        // Only the first element of a name counts.
        {"<OnlineNavi><OnlineNaviEnable>a</OnlineNaviEnable></OnlineNavi>"
         "<OnlineNavi><OnlineNaviEnable>b</OnlineNaviEnable></OnlineNavi>",
         [](auto& c) { return c.mOnlineNaviEnable == "a"; }},
    };
    for (const Case& c : cases) {
        // A new script for each row, because an absent switch keeps its value and one row's result
        // would otherwise show up in the next.
        ConfigScript script;
        // The added root makes the fragment a valid document, since some rows hold two sibling
        // elements. The row's text is printed on failure to tell which one broke.
        ASSERT_TRUE(script.parseInfoXml(write((std::string("<Root>") + c.xml + "</Root>").c_str()))) << c.xml;
        EXPECT_TRUE(c.holds(script)) << c.xml;
    }
    // A declaration without a root element reads nothing.
    ConfigScript script;
    EXPECT_FALSE(script.parseInfoXml(write("<?xml version=\"1.0\"?>\n")));
    EXPECT_FALSE(script.mUseProxy);
}

TEST_F(ConfigScriptTest, TheStartUpStepAppliesTheSwitches)
{
    HPlatformInterface* facade = HPlatformInterface::getInstance();
    ApplicationContext* context = ApplicationContext::getInstance();
    testsupport::clearLog();
    // A missing file is reported by the return value and a log line, and debug logging is still
    // off afterwards.
    EXPECT_FALSE(applyConfigInfo(*facade, mDir.filePath("none.xml").toStdString()));
    EXPECT_NE(testsupport::readLog().find("none.xml not exist"), std::string::npos);
    EXPECT_FALSE(getDebugLogEnable());
    EXPECT_EQ(ConfigScript::defaultPath(), FileUtils::homePath() + "/Applications/Vantello/configInfo.xml");

    const std::string path = write("<R><Debugging><DebugLogEnable>true</DebugLogEnable><UseProxy>true</UseProxy>"
                                   "</Debugging><OnlineNavi><OnlineNaviEnable>true</OnlineNaviEnable></OnlineNavi>"
                                   "<SoftwareVersion><SoftwareVersion>9.9.9</SoftwareVersion></SoftwareVersion></R>");
    EXPECT_TRUE(applyConfigInfo(*facade, path));
    EXPECT_TRUE(getDebugLogEnable());
    EXPECT_TRUE(context->isUsingProxy());
    EXPECT_TRUE(context->isOnlineNaviEnable());
    // The search is literal, with the version in quotes, so the log text and this string have to
    // change together.
    EXPECT_NE(testsupport::readLog().find("[SYSYEM][ConfigInfo] SoftwareVersion: \"9.9.9\""), std::string::npos);

    // These settings belong to the whole process. Left on, they would reach later tests in the
    // same program. The checks above are all non-fatal, so this is reached even when one of them
    // fails.
    setDebugLogEnable(false);
    context->setUsingProxy(false);
    context->setOnlineNaviEnable(false);
}

TEST(HPlatformInterfaceTest, OneFacadeWithItsConfiguration)
{
    HPlatformInterface* facade = HPlatformInterface::getInstance();
    ASSERT_NE(facade, nullptr);
    EXPECT_EQ(HPlatformInterface::getInstance(), facade);
    ASSERT_NE(facade->getConfigScript(), nullptr);
    // Asks through a second getInstance() call, so the configuration object has to stay the same
    // one between calls.
    EXPECT_EQ(facade->getConfigScript(), HPlatformInterface::getInstance()->getConfigScript());
    EXPECT_FALSE(facade->parseConfigInfoXml("/nonexistent/configInfo.xml"));
}

} // namespace
