/*
 * Checks how ApplicationContext turns a platform version code into a macOS version, and when it
 * falls back to the output of a version command. A test sets the code and the release file behind
 * the command on apple::SwVers, asks for the version, then checks the result and in some tests the
 * log. The code and the file path are static state shared by the tests, so the fixture puts them
 * back afterwards. Codes 15 and 16 are answered directly, 0 is refused, and 1, 18 and 20 go to the
 * command.
 */
#include "domain/ApplicationContext.h"
#include "platform_shims/apple/SwVers.h"
#include "support/LogReader.h"

#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class OsVersionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        gDebugLogEnable = true;
        testsupport::clearLog();
    }
    // The code and path set on SwVers outlive the fixture, while mDir and its file are deleted
    // with it. Without the reset a later test could read from a path that no longer exists.
    void TearDown() override
    {
        gDebugLogEnable = false;
        apple::SwVers::setVersionCode(18);
        apple::SwVers::setReleaseFile("/etc/os-release");
    }

    // Points the version command at an os-release file with `text`.
    void release(const char* text)
    {
        QFile file(mDir.filePath("os-release"));
        // An ASSERT here leaves only this helper, so the calling test goes on with the earlier
        // release file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        apple::SwVers::setReleaseFile(file.fileName().toStdString());
    }
    void noRelease() { apple::SwVers::setReleaseFile(mDir.filePath("missing").toStdString()); }

    QTemporaryDir mDir;
};

// noRelease leaves the command nothing to read, so 10.13 can come only from the code.
TEST_F(OsVersionTest, KnownPlatformCodeNeedsNoCommand)
{
    apple::SwVers::setVersionCode(15);
    noRelease();
    ST_MAC_OS_EX_VERSION version;
    ASSERT_TRUE(ApplicationContext::GetMacOsExVersion(version));
    EXPECT_EQ(version.major, 10);
    EXPECT_EQ(version.minor, 13);
    EXPECT_EQ(version.micro, 0);
    EXPECT_STREQ(version.versionText, "10.13");
    EXPECT_STREQ(version.osName, "macOS 10.13");
    EXPECT_EQ(testsupport::readLog().find("[TERMINAL]"), std::string::npos);
}

TEST_F(OsVersionTest, CodeZeroGivesUnknownWithoutCommand)
{
    apple::SwVers::setVersionCode(0);
    // The file holds a usable version, so a result of unknown shows that code 0 ends the search
    // before the command.
    release("VERSION_ID=\"13.4.1\"\n");
    ST_MAC_OS_EX_VERSION version;
    EXPECT_FALSE(ApplicationContext::GetMacOsExVersion(version));
    EXPECT_STREQ(version.versionText, "unknown");
    EXPECT_STREQ(version.osName, "unknown");
    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("[MACOS][INFO][GET][OSVersion][INT] nOSVersion : 0, bSuccess is false ! "), std::string::npos);
    EXPECT_EQ(log.find("[TERMINAL]"), std::string::npos);
}

struct CommandCase {
    int code;
    const char* release;
    bool found;
    const char* versionText;
};
void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << c.code << ' ' << c.versionText;
}

class OsVersionCommandTest : public OsVersionTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(OsVersionCommandTest, ReadsTheProductVersionLine)
{
    const CommandCase& c = GetParam();
    apple::SwVers::setVersionCode(c.code);
    release(c.release);
    ST_MAC_OS_EX_VERSION version;
    EXPECT_EQ(ApplicationContext::GetMacOsExVersion(version), c.found);
    // The command path fills in the text alone: major and minor stay -1 even when 13.4.1 was
    // found.
    EXPECT_EQ(version.major, -1);
    EXPECT_EQ(version.minor, -1);
    EXPECT_STREQ(version.versionText, c.versionText);
    // The "macOS " prefix goes before a found version only; a failure gives plain "unknown".
    EXPECT_EQ(std::string(version.osName), c.found ? std::string("macOS ") + c.versionText : "unknown");
}

// Double or single quotes around the value are dropped, and a value without digits, such as
// rolling, counts as no version.
INSTANTIATE_TEST_SUITE_P(Releases, OsVersionCommandTest,
                         ::testing::Values(CommandCase{18, "NAME=\"macOS\"\nVERSION_ID=\"13.4.1\"\nBUILD_ID=22F82\n",
                                                       true, "13.4.1"},
                                           CommandCase{1, "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n", true, "12"},
                                           CommandCase{20, "# comment\nVERSION_ID='22.04'\n", true, "22.04"},
                                           // Only digits and full stops count.
                                           CommandCase{18, "VERSION_ID=\"11.2 beta\"\n", true, "11.2"},
                                           CommandCase{18, "NAME=\"Arch Linux\"\nBUILD_ID=rolling\n", false, "unknown"},
                                           CommandCase{18, "VERSION_ID=rolling\n", false, "unknown"},
                                           CommandCase{18, "", false, "unknown"}));

TEST_F(OsVersionTest, CommandOutputIsLoggedWithoutTabs)
{
    apple::SwVers::setVersionCode(18);
    release("NAME=\"macOS\"\nVERSION_ID=\"13.4.1\"\n");
    ST_MAC_OS_EX_VERSION version;
    ApplicationContext::GetMacOsExVersion(version);
    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("macPrcOutput original : ProductName:\tmacOS\nProductVersion:\t13.4.1\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("macPrcOutput new : ProductName:macOS\nProductVersion:13.4.1\n"), std::string::npos);
    EXPECT_NE(log.find("[MACOS][INFO][GET][OSVersion][Terminal][VER_2] tempVersion : 13.4.1 "), std::string::npos);
    // This is logged although the text was read, because major and minor are still -1.
    EXPECT_NE(log.find("Fail Version Read Value ( _ver.major : -1 , _ver.minor : -1)"), std::string::npos);
}

TEST_F(OsVersionTest, LongVersionIsCutToItsField)
{
    apple::SwVers::setVersionCode(18);
    release(("VERSION_ID=" + std::string(300, '7') + "\n").c_str());
    ST_MAC_OS_EX_VERSION version;
    ASSERT_TRUE(ApplicationContext::GetMacOsExVersion(version));
    EXPECT_EQ(std::string(version.versionText), std::string(127, '7'));
    // The prefix takes 6 of the 127 characters, so 121 sevens are left.
    EXPECT_EQ(std::string(version.osName), "macOS " + std::string(121, '7'));
}

TEST_F(OsVersionTest, ServerIsToldTheMacFormOfTheVersion)
{
    ApplicationContext& context = *ApplicationContext::getInstance();
    EXPECT_EQ(context.osType(), "mac");
    apple::SwVers::setVersionCode(18);
    release("VERSION_ID=\"14.1\"\n");
    EXPECT_EQ(context.osVersion(), "14.1");
    // The release file still says 14.1, so 10.14 shows that a known code goes before the command
    // and that the version is worked out anew on each call.
    apple::SwVers::setVersionCode(16);
    EXPECT_EQ(context.osVersion(), "10.14");
    // Without a version from the command the platform's product version is sent.
    apple::SwVers::setVersionCode(18);
    noRelease();
    const std::string product = QSysInfo::productVersion().toStdString();
    EXPECT_EQ(context.osVersion(), product.empty() ? "unknown" : product);
    EXPECT_NE(testsupport::readLog().find("productVersion: " + product + "\n"), std::string::npos);
}

} // namespace
