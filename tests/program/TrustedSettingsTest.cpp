// The settings that steer the program (the developer file, the develop switch, the QA scripts)
// under umask 000: the folders the start makes are the user's alone, and a file planted in a folder
// others can write, or that others may write, is ignored by every reader, the log saying why.
#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "domain/ApplicationContext.h"
#include "platform/ConfigScript.h"
#include "platform/HPlatformInterface.h"
#include "program/StartupSteps.h"
#include "qa/AutoDownload.h"
#include "qa/ScenarioTestRunner.h"
#include "support/Files.h"
#include "support/LogReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

using namespace std::chrono_literals;

// Uses lstat, so a link would show its own mode and not that of its target. The mask drops the
// file type and keeps the permission bits: 040700 becomes 0700.
mode_t modeOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Runs the test in a home folder of its own under umask 000.
class TrustedSettingsTest : public ::testing::Test {
protected:
    // The order matters: the home folder and the mask are set before initLogger(), so that the log
    // goes to the new home and its folders are made under mask 0.
    void SetUp() override
    {
        ASSERT_TRUE(mHome.isValid());
        // Copied into a string at once, because the pointer from getenv may not survive the setenv
        // that follows. HOME has to be set when the test starts.
        mOldHome = std::getenv("HOME");
        ::setenv("HOME", mHome.path().toUtf8().constData(), 1);
        // The mask belongs to the whole process, so TearDown() has to put the old one back.
        mOldMask = ::umask(0);
        initLogger();
    }
    void TearDown() override
    {
        ::umask(mOldMask);
        ::setenv("HOME", mOldHome.c_str(), 1);
        // Comes last, so that the logger leaves the temporary home before mHome removes it.
        initLogger();
    }
    std::string home(const std::string& name) const { return mHome.path().toStdString() + "/" + name; }

    QTemporaryDir mHome;
    std::string mOldHome;
    mode_t mOldMask = 0;
};

TEST_F(TrustedSettingsTest, APlantedFileInAFolderOthersCanWriteIsIgnoredByEveryReader)
{
    // What the start makes first: the log folder and the data folder.
    __brdebug(LOG_ERROR, "test", "first line");
    // Called for its effect: it makes the data folder.
    FileUtils::appDataPath();
    // Under mask 0 a folder gets exactly the mode it was asked for, so 0700 here shows that the
    // program asks for it and does not depend on the user's mask.
    for (const char* folder : {"Applications", "Applications/Vantello", "Applications/Vantello/log", "Library",
                               "Library/Application Support", "Library/Application Support/Vantello"})
        EXPECT_EQ(modeOf(home(folder)), 0700u) << folder;

    const std::string config = ConfigScript::defaultPath();
    ASSERT_EQ(config, home("Applications/Vantello/configInfo.xml"));
    ASSERT_EQ(::mkdir(home("Documents").c_str(), 0700), 0);
    const std::string develop = home("Documents/develop");
    const std::string scripts = home("Applications/Vantello/VTL SCRIPT");
    ASSERT_EQ(::mkdir(scripts.c_str(), 0700), 0);
    struct Case {
        const char* name;
        // The two modes are opened one at a time, so each case proves one of the two checks on its
        // own.
        mode_t folderMode, fileMode;
        const char* why; // nullptr: the files are read
    } cases[] = {
        // An older version, or the user, left the folders open; another user planted the files.
        {"open folders", 0777, 0644, "its folder may be written by group or others (mode 0777)"},
        // Written under umask 000: anyone may change the files.
        {"open files", 0700, 0666, "it may be written by group or others (mode 0666)"},
        {"the user's own", 0700, 0644, nullptr},
    };
    HPlatformInterface& facade = *HPlatformInterface::getInstance();
    ApplicationContext& context = *ApplicationContext::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One file switches on something for each of its readers: the address, the proxy, the
        // scenario mode and the automatic download.
        testsupport::writeFile(config, "<c><LiveUpdatingUrl><LiveUpdatingUrl>https://planted.example/packageInfo.xml"
                                       "</LiveUpdatingUrl></LiveUpdatingUrl><Debugging><UseProxy>true</UseProxy>"
                                       "</Debugging><ScenarioMode><ScenarioModeEnable>true</ScenarioModeEnable>"
                                       "</ScenarioMode><AutoDownload><AutoDownloadEnable>true</AutoDownloadEnable>"
                                       "</AutoDownload></c>");
        // The file is empty because its presence alone turns the develop mode on.
        testsupport::writeFile(develop, "");
        testsupport::writeFile(scripts + "/vtl_script.vtls.list", "road.vtls\n");
        testsupport::writeFile(scripts + "/road.vtls",
                               "@ENV {\n title: \"Road\"\n scene: \"HOME\"\n}\n@SCENE {\n HOME = 0,\n}\n"
                               "@BODY {\n #ACTION( \"a1\" ) {\n }\n}\n");
        // Set after writing, and with chmod, which the mask does not affect. This also changes the
        // files left from the round before.
        for (const std::string& file : {config, develop, scripts + "/vtl_script.vtls.list", scripts + "/road.vtls"})
            ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
        for (const std::string& folder : {home("Applications/Vantello"), home("Documents"), scripts})
            ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        testsupport::clearLog();
        // The objects are shared and keep their values, so both switches start as false; otherwise
        // an ignored file could not be told from a value set earlier.
        context.setUsingProxy(false);
        AutoDownload::getInstance()->m_enabled = false;

        const bool read = c.why == nullptr;
        EXPECT_EQ(applyConfigInfo(facade, config), read);
        EXPECT_EQ(facade.getConfigScript()->mLiveUpdatingUrl, read ? "https://planted.example/packageInfo.xml" : "");
        EXPECT_EQ(context.isUsingProxy(), read);
        startup::applyDevelopMode();
        EXPECT_EQ(context.isDevelopMode(), read);
        AutoDownload::getInstance()->verifyConfigInfo_AutoDownload();
        EXPECT_EQ(AutoDownload::getInstance()->m_enabled, read);
        ScenarioTestRunner runner(0ms);
        runner.SetConfig("");
        EXPECT_EQ(runner.getSimulationModeEnable(), read ? 1 : 0);
        EXPECT_EQ(runner.loadScriptList(QString::fromStdString(scripts + "/")), read);
        // The list names one script, road.vtls, so one entry is expected when it is read.
        EXPECT_EQ(runner.getScriptListMax(), read ? 1 : 0);

        const std::string log = testsupport::readLog();
        for (const std::string& file : {config, develop, scripts + "/vtl_script.vtls.list"}) {
            // Without a reason the text ends after "is ignored: ", so the last case rules out a
            // refusal of these files for any reason. The script itself is not looked up here, only
            // the list that leads to it.
            const std::string line = "[SYSTEM][FILE][TRUST][ERROR] " + file + " is ignored: " + (c.why ? c.why : "");
            EXPECT_EQ(log.find(line) != std::string::npos, !read) << file << "\n" << log;
        }
    }
    // The last case leaves both switches on, and later tests use the same context.
    context.setUsingProxy(false);
    context.setIsDevelopMode(false);
}

} // namespace
