/*
 * Checks how LiveUpdateManager decides between going on, starting the self-update program and
 * reporting a missing network. The tests come in three layers: decide alone over a table of
 * versions, checkNewVersion over a platform with prepared answers, and the whole check with a real
 * LiveUpdateService, a fake server and a small script as the program. ServicePlatform joins the
 * last two: with a service it passes the calls on, without one it answers from its own fields. The
 * supported regions, the certificate bundle and the update host are shared by the whole process,
 * so the fixtures set them anew for each test.
 */
#include "FakePlatform.h"

#include "core/http/CaBundle.h"
#include "managers/liveupdate/ILiveUpdateScreen.h"
#include "managers/liveupdate/LiveUpdateManager.h"
#include "platform/ConfigScript.h"
#include "platform/ILiveUpdatePlatform.h"
#include "platform/liveupdate/LiveUpdateService.h"
#include "support/Eventually.h"
#include "support/FakeServerTest.h"
#include "support/Files.h"
#include "support/LogReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

namespace {

using managertest::FakePlatform;
using D = LiveUpdateDecision;
using S = eHLiveUpdateState;

// Calls the decision directly, so each row needs neither a platform nor a server.
TEST(LiveUpdateDecisionTest, OnlyAFetchedDescriptorWithComparableVersionsLeadsToAnUpdate)
{
    struct Row {
        S state;
        const char* current;
        const char* release;
        bool allowDowngrade;
        D expected;
    };
    // A missing part counts as 0, so 1.2 equals 1.2.0, and leading zeros do not matter. The parts
    // with 20 and 21 digits exceed a 64-bit integer, so the comparison must not go through one.
    // Blanks around a version are dropped, while "abc" and "1..2" are no versions and change
    // nothing, even where a downgrade is allowed.
    const Row rows[] = {
        {S::OK, "260.109.0.215", "260.110.0.1", false, D::Upgrade},
        // Compared part by part as numbers (before: as digit texts, which took 1.10 for older than 1.9).
        {S::OK, "1.9", "1.10", false, D::Upgrade},
        {S::OK, "9.99", "10.0", false, D::Upgrade},
        {S::OK, "1.10", "1.9", false, D::Continue},
        {S::OK, "1.10", "1.9", true, D::Downgrade},
        {S::OK, "260.109.0.215", "260.109.0.215", false, D::Continue},
        {S::OK, "260.109.0.215", "260.109.0.215", true, D::Continue},
        {S::OK, "1.2", "1.2.0", true, D::Continue},
        {S::OK, "01.02", "1.2", true, D::Continue},
        {S::OK, "1.99999999999999999999", "1.100000000000000000000", false, D::Upgrade},
        {S::OK, "260.109.0.215", " 260.110.0.1\n ", false, D::Upgrade},
        // Only a version can lead to an update (before: an empty release was an allowed downgrade).
        {S::OK, "260.109.0.215", "", true, D::Continue},
        {S::OK, "260.109.0.215", "abc", true, D::Continue},
        {S::OK, "260.109.0.215", "1..2", true, D::Continue},
        {S::OK, "", "999.0", false, D::Continue},
        // A descriptor that was not HTTP 200 and XML is no reason to update (before: it started the program).
        {S::InfoFileError, "1.0", "2.0", false, D::Continue},
        {S::ParsingError, "1.0", "2.0", false, D::Continue},
        {S::NetworkError, "1.0", "", false, D::NoNetwork},
        {S::Connection_Failure, "1.0", "2.0", false, D::Continue},
        {S::Operation_TimedOut, "1.0", "2.0", false, D::Continue},
        {S::NotAsked, "1.0", "2.0", false, D::Continue},
    };
    for (const Row& row : rows)
        EXPECT_EQ(LiveUpdateManager::decide(row.state, row.current, row.release, row.allowDowngrade), row.expected)
            << static_cast<int>(row.state) << " [" << row.current << "] [" << row.release << "] "
            << row.allowDowngrade;
}

// The facade's side of the check over a real LiveUpdateService.
class ServicePlatform : public FakePlatform<ILiveUpdatePlatform> {
public:
    // May be null; the object then answers from its fields. The service is not owned and has to
    // outlive the platform.
    explicit ServicePlatform(LiveUpdateService* service) : mService(service) {}

    bool requestNewVtlAppVersionInfo(eHLiveUpdateState& state, std::string& version,
                                     std::string& unsupportedRegions) override
    {
        // The result says whether a downgrade is allowed, not whether the request worked; that is
        // told by the state.
        if (mService) return mService->requestNewVtlAppVersionInfo(state, version, unsupportedRegions);
        state = mState;
        version = mVersion;
        unsupportedRegions = mUnsupported;
        return mAllowDowngrade;
    }
    bool executeQuillonApp(std::string const& currentVersion, bool tuning) override
    {
        // Each start is noted, the failing ones too, so a test can tell a start that failed from
        // one that was not tried.
        mStarts.push_back(currentVersion + (tuning ? " tuning" : ""));
        return mService ? mService->executeQuillonApp(currentVersion, tuning) : mStartWorks;
    }
    ConfigScript* getConfigScript() const override { return &mConfig; }

    // Answers without a service.
    S mState = S::OK;
    std::string mVersion;
    std::string mUnsupported;
    bool mAllowDowngrade = false;
    bool mStartWorks = true;

    std::vector<std::string> mStarts;
    // Mutable because the const getConfigScript hands out a pointer through which it can be
    // changed.
    mutable ConfigScript mConfig;

private:
    LiveUpdateService* mService;
};

// Holds plain values that the manager both reads and changes, so a test sets a region or language
// before the check and compares it afterwards.
class FakeScreen : public ILiveUpdateScreen {
public:
    Region getRegionType() const override { return mRegion; }
    QString getCurrentLanguage() const override { return mLanguage; }
    void setUnsupportedRegions(QString const& regions) override { mUnsupported = regions; }
    void changeRegion(QString region) override { mRegion = Region(region.toStdString()); }
    void setSettingDefaultRegion(bool defaultRegion) override { mDefaultRegion = defaultRegion; }
    void setCurrentLanguage(QString const& locale) override { mLanguage = locale; }

    Region mRegion{"KR"};
    QString mLanguage = "ko_KR";
    // Stays without a value until the manager reports the regions, which keeps an empty report
    // apart from none.
    std::optional<QString> mUnsupported;
    bool mDefaultRegion = false;
};

class LiveUpdateManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list of supported regions is static and
        // UnsupportedRegionsAreKeptAsReceivedAndAppliedWithoutBlanks shortens it, so it is reset
        // before and after each test. The log is cleared because tests search it for their own
        // lines.
        Region::setSupportedRegions("");
        testsupport::clearLog();
    }
    void TearDown() override { Region::setSupportedRegions(""); }

    ServicePlatform mPlatform{nullptr};
    FakeScreen mScreen;
};

TEST_F(LiveUpdateManagerTest, RegistersForTheEventsThatNothingSends)
{
    LiveUpdateManager manager(mPlatform, mScreen);
    // The mask is exactly PE_LIVEUPDATE; -1 would mean that the manager did not register at all.
    EXPECT_EQ(mPlatform.maskOf(&manager), PE_LIVEUPDATE);
}

TEST_F(LiveUpdateManagerTest, ANewerReleaseStartsTheSelfUpdateProgramWithTheCurrentVersion)
{
    mPlatform.mVersion = "260.110.0.1";
    LiveUpdateManager manager(mPlatform, mScreen);
    EXPECT_EQ(manager.checkNewVersion("260.109.0.215"), LiveUpdateManager::STARTED);
    // The program receives the running version, not the release it is to fetch.
    EXPECT_EQ(mPlatform.mStarts, std::vector<std::string>{"260.109.0.215"});

    // The developer file's version replaces the built-in one for the comparison and the argument.
    mPlatform.mStarts.clear();
    // Now equal to the release, so nothing starts although the argument 1.0 is older.
    mPlatform.mConfig.mSoftwareVersion = "260.110.0.1";
    EXPECT_EQ(manager.checkNewVersion("1.0"), LiveUpdateManager::GO_ON);
    mPlatform.mConfig.mSoftwareVersion = "260.100.0.0";
    EXPECT_EQ(manager.checkNewVersion("999.0"), LiveUpdateManager::STARTED);
    EXPECT_EQ(mPlatform.mStarts, std::vector<std::string>{"260.100.0.0"});
    EXPECT_NE(testsupport::readLog().find("Execute LiveUpdate Application!"), std::string::npos);
}

TEST_F(LiveUpdateManagerTest, AProgramThatDidNotStartLeavesTheMainProgramRunning)
{
    // Before, the check answered "started" whatever became of the start, and the program quit.
    mPlatform.mVersion = "260.110.0.1";
    // The start is tried once and fails. The answer must then be GO_ON, or the caller would quit
    // with no program to take over.
    mPlatform.mStartWorks = false;
    LiveUpdateManager manager(mPlatform, mScreen);
    EXPECT_EQ(manager.checkNewVersion("260.109.0.215"), LiveUpdateManager::GO_ON);
    EXPECT_EQ(mPlatform.mStarts.size(), 1u);
    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("[SYSTEM][VERSION][ERROR] the self-update program did not start"), std::string::npos);
    EXPECT_NE(log.find("Finished CheckNewVersion! Running Vantello"), std::string::npos);
}

TEST_F(LiveUpdateManagerTest, NoDescriptorIsANetworkErrorWithItsRecord)
{
    // No version is set, as this state alone decides the answer.
    mPlatform.mState = S::NetworkError;
    LiveUpdateManager manager(mPlatform, mScreen);
    EXPECT_EQ(manager.checkNewVersion("1.0"), LiveUpdateManager::NO_NETWORK);
    EXPECT_EQ(mPlatform.records(), std::vector<std::string>{"E:1 PS:99,ED:1000"});
    EXPECT_TRUE(mPlatform.mStarts.empty());
}

TEST_F(LiveUpdateManagerTest, UnsupportedRegionsAreKeptAsReceivedAndAppliedWithoutBlanks)
{
    // The release equals the running version, so the answer is GO_ON and the test sees only what
    // the regions do.
    mPlatform.mVersion = "1.0";
    mPlatform.mUnsupported = " 4, 5";
    mScreen.mRegion = Region("RU");
    LiveUpdateManager manager(mPlatform, mScreen);
    EXPECT_EQ(manager.checkNewVersion("1.0"), LiveUpdateManager::GO_ON);
    // The setting and the screen keep the text with its blanks; only the list of supported regions
    // is built without them. RU and TR drop out of it while EU stays.
    EXPECT_EQ(mPlatform.get(mPlatform.COMMON, inihelper::SECTION_COMMON, inihelper::KEY_UNSUPPORTED_REGIONS), " 4, 5");
    EXPECT_EQ(mScreen.mUnsupported, QString(" 4, 5"));
    EXPECT_FALSE(Region::isDefinedRegion("RU"));
    EXPECT_FALSE(Region::isDefinedRegion("TR"));
    EXPECT_TRUE(Region::isDefinedRegion("EU"));
    // The screens' region is no longer served: it becomes US, and the settings are told.
    EXPECT_EQ(mScreen.mRegion, Region("US"));
    EXPECT_TRUE(mScreen.mDefaultRegion);

    // An empty list leaves the supported regions as they are.
    mPlatform.mUnsupported = "";
    mScreen.mDefaultRegion = false;
    EXPECT_EQ(manager.checkNewVersion("1.0"), LiveUpdateManager::GO_ON);
    // The saved text is overwritten with the empty one, yet RU remains unsupported: the empty list
    // is stored but not applied. The region is US by now, so the default region is not reported
    // again.
    EXPECT_EQ(mPlatform.get(mPlatform.COMMON, inihelper::SECTION_COMMON, inihelper::KEY_UNSUPPORTED_REGIONS), "");
    EXPECT_FALSE(Region::isDefinedRegion("RU"));
    EXPECT_FALSE(mScreen.mDefaultRegion);
}

TEST_F(LiveUpdateManagerTest, TheDowngradeTo240426SwitchesRussianAndTurkishInEuropeToEnglish)
{
    // 240 is below 260 in the first part, so this release is older and leads to a start only
    // because downgrades are allowed.
    mPlatform.mVersion = "240.426.0.214";
    mPlatform.mAllowDowngrade = true;
    // The switch needs both the region EU and one of the two languages: German in EU and Turkish
    // in TR stay as they are.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"EU", "ru_RU", "en_UK"}, {"EU", "tr_TR", "en_UK"}, {"EU", "de_DE", "de_DE"}, {"TR", "tr_TR", "tr_TR"}};
    for (const auto& [region, before, after] : cases) {
        mScreen.mRegion = Region(region);
        mScreen.mLanguage = before;
        // The saved language starts out equal to the screen's, so the last check also shows that
        // the rows without a switch leave the setting untouched.
        mPlatform.set(mPlatform.COMMON, inihelper::SECTION_COMMON, inihelper::KEY_CURRENT_LANGUAGE, before);
        LiveUpdateManager manager(mPlatform, mScreen);
        EXPECT_EQ(manager.checkNewVersion("260.109.0.215"), LiveUpdateManager::STARTED);
        EXPECT_EQ(mScreen.mLanguage, QString(after)) << region << " " << before;
        EXPECT_EQ(mPlatform.get(mPlatform.COMMON, inihelper::SECTION_COMMON, inihelper::KEY_CURRENT_LANGUAGE), after);
    }
}

// The whole check against the fake server, with a stand-in self-update program.
class LiveUpdateCheckTest : public testsupport::FakeServerTest<true> {
protected:
    void SetUp() override
    {
        FakeServerTest::SetUp();
        ASSERT_TRUE(mDir.isValid());
        // Only the install folder is made here; the work folder is left for the check to create.
        ASSERT_TRUE(QDir().mkpath(mDir.filePath("install")));
        // The server is reached over https with a certificate of its own, which its bundle makes
        // acceptable to the client. This has to happen before the first check.
        http::setCaBundle(sServer->caBundle());
        DeploymentSettings::getInstance().setValue(DeploymentSettings::UPDATE_HOST, sServer->httpsUrl());
        Region::setSupportedRegions("");
    }
    // The update host needs no reset, as SetUp sets it again for each test, also after the one
    // that changes it to http.
    void TearDown() override { http::setCaBundle({}); }
    void installQuillon()
    {
        QFile file(mDir.filePath("install/Quillon"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script writes its arguments, one on each line, to a temporary file and then renames
        // it. A test that polls for the final name thus does not see a half-written list.
        file.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/arguments.tmp\"\n"
                   "mv \"$(dirname \"$0\")/arguments.tmp\" \"$(dirname \"$0\")/arguments\"\n");
        file.close();
        // Without the execute right the script could not be started.
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }
    // Reads as empty while the file is missing, which the tests take as "not started yet".
    std::string arguments() const { return testsupport::readFile(mDir.filePath("install/arguments").toStdString()); }
    int check(std::chrono::milliseconds timeout = LiveUpdateConstants::TIMEOUT)
    {
        // Service, platform, screen and manager are built anew for each check, so only the folders
        // and the server's reply carry over from one call to the next.
        LiveUpdateService service(mConfig, mDir.filePath("install").toStdString(), workFolder(), timeout);
        ServicePlatform platform(&service);
        FakeScreen screen;
        LiveUpdateManager manager(platform, screen);
        return manager.checkNewVersion("260.109.0.215");
    }
    std::string workFolder() const { return mDir.filePath("data/Vtl").toStdString(); }

    QTemporaryDir mDir;
    ConfigScript mConfig;
};

TEST_F(LiveUpdateCheckTest, EachAnswerOfTheServerGivesItsDecision)
{
    installQuillon();
    using namespace std::chrono_literals;
    const std::tuple<nlohmann::json, std::chrono::milliseconds, int> cases[] = {
        {{{"kind", "good"}, {"version", "260.109.0.215"}}, LiveUpdateConstants::TIMEOUT, LiveUpdateManager::GO_ON},
        {{{"kind", "good"}, {"version", "260.109.0.9"}}, LiveUpdateConstants::TIMEOUT, LiveUpdateManager::GO_ON},
        {{{"kind", "malformed"}}, LiveUpdateConstants::TIMEOUT, LiveUpdateManager::GO_ON},
        {{{"kind", "empty"}}, LiveUpdateConstants::TIMEOUT, LiveUpdateManager::GO_ON},
        {{{"kind", "notfound"}}, LiveUpdateConstants::TIMEOUT, LiveUpdateManager::GO_ON},
        {{{"kind", "error"}, {"version", "999.0.0.0"}}, LiveUpdateConstants::TIMEOUT, LiveUpdateManager::GO_ON},
        {{{"kind", "slow"}, {"delay", 3}, {"version", "999.0.0.0"}}, 500ms, LiveUpdateManager::NO_NETWORK},
    };
    for (const auto& [reply, timeout, expected] : cases) {
        sServer->setPackageInfo(reply);
        EXPECT_EQ(check(timeout), expected) << reply.dump();
    }
    EXPECT_EQ(arguments(), "") << "nothing was started";

    // A slow reply that arrives within the timeout is used like any other, and .216 against .215
    // is the smallest step that leads to an update.
    sServer->setPackageInfo({{"kind", "slow"}, {"delay", 0.3}, {"version", "260.109.0.216"}});
    EXPECT_EQ(check(), LiveUpdateManager::STARTED);
    // The program runs as a process of its own and may write its arguments after check has
    // returned, so the test polls for them.
    ASSERT_TRUE(testsupport::eventually([&] { return !arguments().empty(); }));
    EXPECT_EQ(arguments(), "Vantello\n260.109.0.215\n0\n" + workFolder() + "\n");
    // The self-update program finds the descriptor in the work folder it was given.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(workFolder() + "/packageInfo.xml")));
}

// A newer release on a plain http host is no update: nothing is asked and nothing is started.
TEST_F(LiveUpdateCheckTest, AnHttpUpdateHostOffersNoUpdate)
{
    installQuillon();
    sServer->setPackageInfo({{"version", "999.0.0.0"}});
    DeploymentSettings::getInstance().setValue(DeploymentSettings::UPDATE_HOST, sServer->httpUrl());
    EXPECT_EQ(check(), LiveUpdateManager::GO_ON);
    EXPECT_EQ(sServer->requestCount(LiveUpdateConstants::URL_PATH_VERSION_FILE_INFO), 0u);
    EXPECT_EQ(arguments(), "");
}

TEST_F(LiveUpdateCheckTest, AMissingSelfUpdateProgramLeavesTheMainProgramRunning)
{
    // installQuillon is not called, so the install folder is empty. The newer release leads to an
    // attempt to start, and its failure turns the answer into GO_ON.
    sServer->setPackageInfo({{"version", "261.0.0.0"}});
    EXPECT_EQ(check(), LiveUpdateManager::GO_ON);
}

} // namespace
