/*
 * Runs LiveUpdateService against a local fake server and checks what a descriptor request gives
 * back: the state, the version, the regions, the downgrade flag and the file left on disk. A
 * second fixture works without a server and puts a shell script in the place of Quillon to see
 * which arguments it is started with. The update host and the CA bundle are process-wide, so the
 * first fixture sets them before each test, and tests that need another address change it before
 * they make the request. The log is shared as well and is cleared in both fixtures.
 */
#include "platform/liveupdate/LiveUpdateService.h"
#include "core/http/CaBundle.h"
#include "platform/ConfigScript.h"
#include "support/Eventually.h"
#include "support/FakeServerTest.h"
#include "support/Files.h"
#include "support/LogReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>

namespace {

using namespace std::chrono_literals;

// Uses lstat, so a symbolic link counts as existing even when its target does not.
bool exists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// An address of the closed port of FakeServer::closedUrl(), over https.
std::string closedHttpsUrl()
{
    return "https" + testsupport::FakeServer::closedUrl().substr(4);
}

// Both folders lie in a temporary directory that is new for each test. SetUp does not create the
// work folder, so a successful request shows that the service makes it itself.
class LiveUpdateServiceTest : public testsupport::FakeServerTest<true> {
protected:
    void SetUp() override
    {
        FakeServerTest::SetUp();
        ASSERT_TRUE(mDir.isValid());
        // The client has to accept the fake server's own certificate before any https request can
        // succeed.
        http::setCaBundle(sServer->caBundle());
        DeploymentSettings::getInstance().setValue(DeploymentSettings::UPDATE_HOST, sServer->httpsUrl());
        testsupport::clearLog();
    }
    // The bundle is global to the process, so it is reset to an empty value for the tests that
    // follow.
    void TearDown() override { http::setCaBundle({}); }
    std::string installPath() const { return mDir.filePath("install").toStdString(); }
    std::string workFolder() const { return mDir.filePath("data/Vtl").toStdString(); }
    std::string descriptorPath() const { return workFolder() + "/packageInfo.xml"; }
    // Builds a new service on each call, so nothing held in an earlier object carries over; what
    // persists between calls is on disk or in the global settings.
    LiveUpdateService service(std::chrono::milliseconds timeout = LiveUpdateConstants::TIMEOUT) const
    {
        return LiveUpdateService(mConfig, installPath(), workFolder(), timeout);
    }

    QTemporaryDir mDir;
    ConfigScript mConfig;
};

// What one request must produce. downgrade is the return value, version and unsupportedRegions are
// output arguments, and descriptorKept tells whether packageInfo.xml is still in the work folder
// afterwards.
struct Answer {
    eHLiveUpdateState state;
    bool downgrade;
    std::string version;
    std::string unsupportedRegions;
    bool descriptorKept;
};

TEST_F(LiveUpdateServiceTest, EachKindOfAnswerGivesItsState)
{
    // "TRUE" counts as a downgrade here although the script keeps the text as written, while "yes"
    // does not. The order of the rows matters: the good answers leave a descriptor on disk, so the
    // malformed one after them also shows that an older file is removed. Replies without a version
    // are expected to carry 260.109.0.215.
    const std::pair<nlohmann::json, Answer> cases[] = {
        {{{"kind", "good"}, {"version", "260.110.0.1"}, {"downgrade", "TRUE"}, {"unsupportedRegions", " 4, 5"}},
         {eHLiveUpdateState::OK, true, "260.110.0.1", " 4, 5", true}},
        {{{"kind", "good"}, {"downgrade", "yes"}}, {eHLiveUpdateState::OK, false, "260.109.0.215", "", true}},
        {{{"kind", "slow"}, {"delay", 0.3}}, {eHLiveUpdateState::OK, false, "260.109.0.215", "", true}},
        {{{"kind", "malformed"}}, {eHLiveUpdateState::InfoFileError, false, "", "", false}},
        {{{"kind", "empty"}}, {eHLiveUpdateState::InfoFileError, false, "", "", false}},
        {{{"kind", "notfound"}}, {eHLiveUpdateState::InfoFileError, false, "", "", false}},
        // Before, the status was not looked at: a 500 whose body read as a descriptor led to an update.
        {{{"kind", "error"}, {"version", "999.0.0.0"}, {"downgrade", "true"}},
         {eHLiveUpdateState::InfoFileError, false, "", "", false}},
    };
    for (const auto& [reply, expected] : cases) {
        SCOPED_TRACE(reply.dump());
        sServer->setPackageInfo(reply);
        LiveUpdateService liveUpdate = service();
        // Starts from a value that no row expects, so a request that left the state untouched
        // would fail the comparison.
        eHLiveUpdateState state = eHLiveUpdateState::NotAsked;
        std::string version, regions;
        EXPECT_EQ(liveUpdate.requestNewVtlAppVersionInfo(state, version, regions), expected.downgrade);
        EXPECT_EQ(state, expected.state);
        EXPECT_EQ(version, expected.version);
        EXPECT_EQ(regions, expected.unsupportedRegions);
        EXPECT_EQ(exists(descriptorPath()), expected.descriptorKept);
        if (expected.descriptorKept) {
            // Ties the saved file to this answer: a descriptor left from an earlier row would
            // carry another version or fail the check.
            EXPECT_NE(testsupport::readFile(descriptorPath()).find("<version>" + expected.version + "</version>"),
                      std::string::npos);
        }
    }
    // One request for each row means that failed answers are not asked for again.
    EXPECT_EQ(sServer->requestCount(LiveUpdateConstants::URL_PATH_VERSION_FILE_INFO), std::size(cases));
    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("[LIVE][UPDATE][URL] Request url: packageInfo.xml"), std::string::npos) << log;
    EXPECT_NE(log.find("[LIVE][UPDATE][ERROR] HTTP status 404, no descriptor"), std::string::npos);
    EXPECT_NE(log.find("[LIVE][UPDATE][ERROR] HTTP status 500, no descriptor"), std::string::npos);
    EXPECT_NE(log.find("[LIVE][UPDATE][ERROR][PACKAGEINFO] Unable to load script packageInfo.xml"),
              std::string::npos);
}

TEST_F(LiveUpdateServiceTest, NoAnswerInTimeOrNoServerIsANetworkError)
{
    // The reply takes 3 seconds and the service below waits 500 ms, so the request has to give up
    // first.
    sServer->setPackageInfo({{"kind", "slow"}, {"delay", 3}});
    eHLiveUpdateState state = eHLiveUpdateState::NotAsked;
    std::string version, regions;
    EXPECT_FALSE(service(500ms).requestNewVtlAppVersionInfo(state, version, regions));
    EXPECT_EQ(state, eHLiveUpdateState::NetworkError);

    // A non-empty developer address takes the place of the deployment host, which still points at
    // the running server. The failure therefore comes from the closed port.
    mConfig.mLiveUpdatingUrl = closedHttpsUrl() + "/packageInfo.xml";
    state = eHLiveUpdateState::NotAsked;
    EXPECT_FALSE(service().requestNewVtlAppVersionInfo(state, version, regions));
    EXPECT_EQ(state, eHLiveUpdateState::NetworkError);
    EXPECT_EQ(version, "");
    EXPECT_FALSE(exists(descriptorPath()));
    EXPECT_NE(testsupport::readLog().find("[LIVE][UPDATE][ERROR] Err_Code([CONNECTION_FAILURE])"), std::string::npos);
}

TEST_F(LiveUpdateServiceTest, TheDeveloperAddressReplacesTheBuiltInOne)
{
    // The built-in host is unreachable here, so an OK state can only come from the developer
    // address.
    DeploymentSettings::getInstance().setValue(DeploymentSettings::UPDATE_HOST, closedHttpsUrl());
    mConfig.mLiveUpdatingUrl = sServer->httpsUrl() + LiveUpdateConstants::URL_PATH_VERSION_FILE_INFO;
    sServer->setPackageInfo({{"version", "1.2.3"}});
    eHLiveUpdateState state = eHLiveUpdateState::NotAsked;
    std::string version, regions;
    service().requestNewVtlAppVersionInfo(state, version, regions);
    EXPECT_EQ(state, eHLiveUpdateState::OK);
    EXPECT_EQ(version, "1.2.3");
}

// The descriptor names the package and its digest: it is taken over https only, from the
// deployment's host and from the developer file alike, and nothing older stays for Quillon.
TEST_F(LiveUpdateServiceTest, APlainHttpAddressIsRefusedWithoutAsking)
{
    // The answer on offer is a tempting one, a very high version with the downgrade flag set, so
    // accepting it would show in the results.
    sServer->setPackageInfo({{"version", "999.0.0.0"}, {"downgrade", "true"}});
    const std::string path = LiveUpdateConstants::URL_PATH_VERSION_FILE_INFO;
    const std::string plainHost = sServer->httpUrl();
    const std::string upperHttp = "HTTP" + plainHost.substr(4);
    // The upper-case row shows that the scheme is compared without regard to case, and the last
    // row that an address with no scheme is refused too. An empty developer address leaves the
    // deployment host in use.
    const std::pair<std::string, std::string> cases[] = {
        // {deployment host, developer address}
        {plainHost, ""},
        {upperHttp, ""},
        {sServer->httpsUrl(), plainHost + path},
        {sServer->httpsUrl(), "127.0.0.1:" + std::to_string(sServer->httpPort()) + path},
    };
    for (const auto& [host, developer] : cases) {
        SCOPED_TRACE(host + " " + developer);
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(workFolder())));
        // An older descriptor is planted for each row, because a refusal must also remove what an
        // earlier run left behind.
        testsupport::writeFile(descriptorPath(), "<old/>");
        testsupport::clearLog();
        DeploymentSettings::getInstance().setValue(DeploymentSettings::UPDATE_HOST, host);
        mConfig.mLiveUpdatingUrl = developer;
        eHLiveUpdateState state = eHLiveUpdateState::NotAsked;
        std::string version, regions;
        EXPECT_FALSE(service().requestNewVtlAppVersionInfo(state, version, regions));
        EXPECT_EQ(state, eHLiveUpdateState::InfoFileError);
        EXPECT_EQ(version, "");
        EXPECT_FALSE(exists(descriptorPath()));
        EXPECT_NE(testsupport::readLog().find(std::string("is not https: refused, no update")), std::string::npos);
    }
    // Counted after all the rows: none of the refused addresses was contacted, not even to be
    // turned down afterwards.
    EXPECT_EQ(sServer->requestCount(path), 0u);
}

TEST_F(LiveUpdateServiceTest, TheWorkFolderIsPrivateAndNeverALink)
{
    eHLiveUpdateState state = eHLiveUpdateState::NotAsked;
    std::string version, regions;
    service().requestNewVtlAppVersionInfo(state, version, regions);
    ASSERT_EQ(state, eHLiveUpdateState::OK);
    struct stat info {};
    ASSERT_EQ(::lstat(workFolder().c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask drops the file type bits; 0700 leaves access to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());

    // A link planted in its place is not followed, and nothing is fetched into it.
    ASSERT_TRUE(QDir().rename(QString::fromStdString(workFolder()), mDir.filePath("moved")));
    // The real folder now sits under "moved" with its old descriptor deleted, so a packageInfo.xml
    // found there later could only have been written through the link.
    ASSERT_EQ(::symlink(mDir.filePath("moved").toUtf8().constData(), workFolder().c_str()), 0);
    ::unlink(mDir.filePath("moved/packageInfo.xml").toUtf8().constData());
    // The first, successful request is already counted, so the check below compares with this
    // number and not with zero.
    const size_t before = sServer->requestCount(LiveUpdateConstants::URL_PATH_VERSION_FILE_INFO);
    state = eHLiveUpdateState::NotAsked;
    EXPECT_FALSE(service().requestNewVtlAppVersionInfo(state, version, regions));
    EXPECT_EQ(state, eHLiveUpdateState::InfoFileError);
    EXPECT_FALSE(exists(mDir.filePath("moved/packageInfo.xml").toStdString()));
    EXPECT_EQ(sServer->requestCount(LiveUpdateConstants::URL_PATH_VERSION_FILE_INFO), before);
    EXPECT_FALSE(service().executeQuillonApp("1.0", false));
    EXPECT_NE(testsupport::readLog().find("[LIVE][UPDATE][ERROR] work folder Vtl is not a folder of its own"),
              std::string::npos);
}

// Needs no server, since starting the program makes no request. The install path is passed with a
// trailing slash, unlike in the fixture above.
class QuillonStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        ASSERT_TRUE(QDir().mkpath(mDir.filePath("install")));
        testsupport::clearLog();
    }
    // A stand-in self-update program that writes its arguments, one a line, beside itself.
    void installQuillon(bool executable = true)
    {
        QFile file(mDir.filePath("install/Quillon"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script writes to a temporary name and then renames it. A rename within one folder is
        // atomic, so a test that polls for the file does not read half of the arguments.
        file.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/arguments.tmp\"\n"
                   "mv \"$(dirname \"$0\")/arguments.tmp\" \"$(dirname \"$0\")/arguments\"\n");
        file.close();
        // Without the execute bit the file exists but cannot be started, which gives a different
        // system error from a missing one.
        if (executable) file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }
    std::string arguments() const { return testsupport::readFile(mDir.filePath("install/arguments").toStdString()); }
    LiveUpdateService service() const
    {
        return LiveUpdateService(mConfig, mDir.filePath("install/").toStdString(),
                                 mDir.filePath("data/Vtl").toStdString());
    }

    QTemporaryDir mDir;
    ConfigScript mConfig;
};

TEST_F(QuillonStartTest, StartsTheProgramWithTheProductVersionFlagAndWorkFolder)
{
    installQuillon();
    EXPECT_TRUE(service().executeQuillonApp("260.109.0.215", false));
    // The program runs in a process of its own and may write its file after the call has returned,
    // hence the polling.
    ASSERT_TRUE(testsupport::eventually([&] { return !arguments().empty(); }));
    EXPECT_EQ(arguments(), "Vantello\n260.109.0.215\n0\n" + mDir.filePath("data/Vtl").toStdString() + "\n");

    ::unlink(mDir.filePath("install/arguments").toUtf8().constData());
    // The file of the first start was deleted above; otherwise the wait below would end at once
    // with the old arguments. The flag now arrives as 1 instead of 0.
    EXPECT_TRUE(service().executeQuillonApp("1.0", true));
    ASSERT_TRUE(testsupport::eventually([&] { return !arguments().empty(); }));
    EXPECT_EQ(arguments(), "Vantello\n1.0\n1\n" + mDir.filePath("data/Vtl").toStdString() + "\n");
    EXPECT_NE(testsupport::readLog().find("[LIVE][UPDATE][EXE] execute Quillon application: Quillon"),
              std::string::npos);
}

TEST_F(QuillonStartTest, AMissingOrUnstartableProgramIsReported)
{
    // Before, the start was not checked: the caller quit although nothing had started.
    EXPECT_FALSE(service().executeQuillonApp("1.0", false));
    installQuillon(false);
    EXPECT_FALSE(service().executeQuillonApp("1.0", false));
    // Read after both attempts, so it holds both reasons: no such file for the first, permission
    // denied for the second.
    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("[LIVE][UPDATE][EXE][ERROR] Unable to restart main app  No such file or directory"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[LIVE][UPDATE][EXE][ERROR] Unable to restart main app  Permission denied"), std::string::npos);
}

} // namespace
