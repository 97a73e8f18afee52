/*
 * Tests ApplicationContext, the single object that holds the session: region, language, GUIDs,
 * flags, licences, guide stamps and descriptors. It lives as long as the program, so values set by
 * one test are still there in the next, and the tests set or clear what they depend on. Host tests
 * also write a small configuration file and have the platform object parse it, because its
 * overrides come before the deployment hosts. The last test changes the session while other code
 * reads it and checks that each answer is a value that was written.
 */
#include "domain/ApplicationContext.h"
#include "core/settings/DeploymentSettings.h"
#include "domain/ConcurrentReads.h"
#include "platform/HPlatformInterface.h"
#include "support/LogReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>
#include <thread>
#include <vector>

namespace {

using AC = AuthenticationConstants;

// Returns the shared instance, so whatever a test changes through it stays changed for later
// tests.
ApplicationContext& context()
{
    return *ApplicationContext::getInstance();
}

// A local-time stamp `offset` seconds from now. The tests run with TZ=UTC, so no daylight-saving
// change can shift it.
std::string stampFromNow(long offset)
{
    const std::time_t when = std::time(nullptr) + offset;
    std::tm local{};
    // localtime_r fills the caller's struct, unlike localtime, which shares one buffer between
    // threads.
    localtime_r(&when, &local);
    // The stamp has 19 characters and a terminating null, so 32 bytes are enough.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// In seconds, as stampFromNow adds the offset to a time_t.
constexpr long kHour = 3600;
constexpr long kDay = 24 * kHour;

// Developer overrides and deployment hosts for the host tests.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both hosts are set again before each test, since a test may have emptied one of them in
        // the shared settings.
        DeploymentSettings::getInstance().setValue(DeploymentSettings::API_HOST_COMMON, "https://common.example.test");
        DeploymentSettings::getInstance().setValue(DeploymentSettings::API_HOST_EUROPE, "https://europe.example.test");
        setOverrides("", "");
    }
    // The parsed overrides belong to the platform object and would otherwise affect the hosts seen
    // by later tests.
    void TearDown() override { setOverrides("", ""); }

    // Writes the two overrides into a configuration file and has it parsed. Empty strings stand
    // for no override. A failed ASSERT ends this function but not the test that called it.
    void setOverrides(const char* korea, const char* europe)
    {
        ASSERT_TRUE(mDir.isValid());
        QFile file(mDir.filePath("configInfo.xml"));
        // Truncate matters because the same file is rewritten within a test, and a shorter text
        // would leave the end of the old one behind.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QString("<Config><APIBRINDLE><KOREA>%1</KOREA><EUROPE>%2</EUROPE></APIBRINDLE></Config>")
                       .arg(korea, europe)
                       .toUtf8());
        // Closing flushes the buffered text, which must be on disk before the parser opens the
        // file by name.
        file.close();
        ASSERT_TRUE(HPlatformInterface::getInstance()->parseConfigInfoXml(file.fileName().toStdString()));
    }

    // The folder is deleted together with the fixture object, so each test gets a fresh one.
    QTemporaryDir mDir;
};

// `korea` and `europe` are the overrides, and `host` is the address expected for the region.
struct HostCase {
    const char* region;
    const char* korea;
    const char* europe;
    const char* host;
};
void PrintTo(const HostCase& c, std::ostream* os)
{
    *os << c.region << " \"" << c.korea << "\" \"" << c.europe << '"';
}

class HostRuleTest : public HostTest, public ::testing::WithParamInterface<HostCase> {};

TEST_P(HostRuleTest, OverrideFirstThenDeploymentHost)
{
    const HostCase& c = GetParam();
    // SetUp has cleared the overrides, and this call replaces them with those of the case.
    setOverrides(c.korea, c.europe);
    context().setRegion(c.region);
    EXPECT_EQ(ApplicationContext::getHost(), c.host);
}

// EU, RU and TR use the European host and override. The other regions here, among them ME and the
// empty one, use the common host and the KOREA override. An override for one group does not move
// the other: with just EUROPE set, US keeps the common host.
INSTANTIATE_TEST_SUITE_P(
    Regions, HostRuleTest,
    ::testing::Values(
        HostCase{"EU", "", "", "https://europe.example.test"}, HostCase{"RU", "", "", "https://europe.example.test"},
        HostCase{"TR", "", "", "https://europe.example.test"}, HostCase{"ME", "", "", "https://common.example.test"},
        HostCase{"KR", "", "", "https://common.example.test"}, HostCase{"", "", "", "https://common.example.test"},
        HostCase{"RU", "https://k.dev.test", "https://e.dev.test", "https://e.dev.test"},
        HostCase{"ME", "https://k.dev.test", "https://e.dev.test", "https://k.dev.test"},
        // Only KOREA set: every non-European region moves, European ones keep their host.
        HostCase{"US", "https://k.dev.test", "", "https://k.dev.test"},
        HostCase{"EU", "https://k.dev.test", "", "https://europe.example.test"},
        HostCase{"US", "", "https://e.dev.test", "https://common.example.test"}));

TEST_F(HostTest, MissingDeploymentHostIsLogged)
{
    // With the overrides empty and this host emptied too, nothing is left for EU, so the result is
    // empty and the log names the setting.
    DeploymentSettings::getInstance().setValue(DeploymentSettings::API_HOST_EUROPE, "");
    testsupport::clearLog();
    context().setRegion("EU");
    EXPECT_EQ(ApplicationContext::getHost(), "");
    EXPECT_NE(testsupport::readLog().find("api/hostEurope is not set in deployment.ini"), std::string::npos);
}

TEST(ApplicationContextTest, OneInstanceForAllThreads)
{
    // The vector has its final size before the threads start, so the reference each thread holds
    // to its slot stays valid.
    std::vector<ApplicationContext*> seen(4);
    std::vector<std::thread> threads;
    for (auto& slot : seen)
        threads.emplace_back([&slot] { slot = ApplicationContext::getInstance(); });
    // The slots may be read only after the joins, which order the writes of the threads before the
    // reads below.
    for (auto& thread : threads)
        thread.join();
    for (ApplicationContext* instance : seen)
        EXPECT_EQ(instance, ApplicationContext::getInstance());
    EXPECT_EQ(context().mCarDownloadPath, "/api/v3/car/download/");
}

TEST(ApplicationContextTest, RegionAndLanguage)
{
    context().setRegion("IN");
    EXPECT_EQ(static_cast<std::string>(context().getRegion()), "IN");
    // The language code depends on the region at the time of the call: "en_UK" gives "e1" under IN
    // and "en" under EU. The region therefore has to be set first.
    context().setLanguage("en_UK");
    EXPECT_EQ(context().getLanguage().code(), "e1");
    // Returns the default locale of the current region, and an empty string when the region is
    // unknown, as the last check shows.
    EXPECT_EQ(context().setDefultLanguage(), "en_UK");
    // Changing the region alone keeps the language as it was built.
    context().setRegion("EU");
    EXPECT_EQ(context().getLanguage().code(), "e1");
    context().setLanguage("en_UK");
    EXPECT_EQ(context().getLanguage().code(), "en");
    EXPECT_TRUE(context().isEurope());
    // EU counts as European and as a non-member region at the same time, so the two answers do not
    // exclude each other.
    EXPECT_TRUE(context().isNonMemberRegion());
    EXPECT_FALSE(context().isKorea());
    context().setRegion("US");
    EXPECT_TRUE(context().isUSA());
    EXPECT_FALSE(context().isNonMemberRegion());
    context().setRegion("xx");
    EXPECT_EQ(context().setDefultLanguage(), "");
}

TEST(ApplicationContextTest, FirstGuidOfARegionStays)
{
    // BR: a region no other test gives a GUID, as the context lives for the whole program.
    context().addGUID("BR", "guid-1");
    // The second GUID for the same region is ignored and the first one stays.
    context().addGUID("BR", "guid-2");
    context().setRegion("BR");
    EXPECT_EQ(context().getGUID(), "guid-1");
    // getGUID answers for the current region, and KR has been given none.
    context().setRegion("KR");
    EXPECT_EQ(context().getGUID(), "");
}

TEST(ApplicationContextTest, PerBrandFlagsAreAskedByServerBrandNumber)
{
    using Setter = void (ApplicationContext::*)(std::string const&, bool);
    using Query = bool (ApplicationContext::*)(AC::eBrand) const;
    // Pairs each setter, which takes a brand code, with the query that takes the brand number, so
    // that one loop covers the three flags.
    const std::pair<Setter, Query> kFlags[] = {
        {&ApplicationContext::setIsAutoLogin, &ApplicationContext::isAutoLogin},
        {&ApplicationContext::setIsLoginInfoSaved, &ApplicationContext::isLoginInfoSaved},
        {&ApplicationContext::setIsDealerLoginInfoSaved, &ApplicationContext::isDealerLoginInfoSaved},
    };
    for (const auto& flag : kFlags) {
        (context().*flag.first)("LM", false);
        // LM is off while CV goes on, then the other way round. A flag shared between brands, or a
        // code mapped to the wrong number, would fail one of these checks.
        EXPECT_FALSE((context().*flag.second)(AC::LM));
        (context().*flag.first)("CV", true);
        EXPECT_TRUE((context().*flag.second)(AC::CV));
        EXPECT_FALSE((context().*flag.second)(AC::LM));
        // NONE belongs to no brand and is false even while CV is set.
        EXPECT_FALSE((context().*flag.second)(AC::NONE));
        (context().*flag.first)("CV", false);
        EXPECT_FALSE((context().*flag.second)(AC::CV));
        (context().*flag.first)("LM", true);
        EXPECT_TRUE((context().*flag.second)(AC::LM));
    }
}

TEST(ApplicationContextTest, PlainSwitches)
{
    using Setter = void (ApplicationContext::*)(bool);
    using Query = bool (ApplicationContext::*)() const;
    const std::pair<Setter, Query> kSwitches[] = {
        {&ApplicationContext::setIsAllowToCollectPersonalInformation,
         &ApplicationContext::isAllowToCollectPersonalInformation},
        {&ApplicationContext::setIsAllowToOutsourcePersonalInformation,
         &ApplicationContext::isAllowToOutsourcePersonalInformation},
        {&ApplicationContext::setIsDevelopMode, &ApplicationContext::isDevelopMode},
        {&ApplicationContext::setUsingProxy, &ApplicationContext::isUsingProxy},
        {&ApplicationContext::setOnlineNaviEnable, &ApplicationContext::isOnlineNaviEnable},
    };
    // Each switch goes on and then off, so a query that ignores its setter fails in one of the two
    // steps. The loop leaves the switches off.
    for (const auto& flag : kSwitches) {
        (context().*flag.first)(true);
        EXPECT_TRUE((context().*flag.second)());
        (context().*flag.first)(false);
        EXPECT_FALSE((context().*flag.second)());
    }
    context().setDeepLinkArgv("com.tev.update.vtl://x");
    EXPECT_EQ(context().getDeepLinkArgv(), "com.tev.update.vtl://x");
    // The text comes back exactly as it was given.
    context().setUnsupportedRegions("4,9");
    EXPECT_EQ(context().getUnsupportedRegions(), "4,9");
}

// `accepted` lists the brand codes whose licence has been accepted, and `counts` tells whether
// that is enough for the region and brand number.
struct LicenceCase {
    std::vector<const char*> accepted;
    int region;
    int brand;
    bool counts;
};
void PrintTo(const LicenceCase& c, std::ostream* os)
{
    for (const char* code : c.accepted)
        *os << code << ' ';
    *os << "region " << c.region << " brand " << c.brand;
}

class LicenceTest : public ::testing::TestWithParam<LicenceCase> {
protected:
    void SetUp() override
    {
        // Acceptances from an earlier case are still in the shared context and would change the
        // result, so the three codes are withdrawn first.
        for (const char* code : {"LM", "TV", "CV"})
            context().setIsNaviSoftwareLicenseBrandCheck(code, false);
    }
};

TEST_P(LicenceTest, AcceptanceCountsByRegionAndBrand)
{
    const LicenceCase& c = GetParam();
    for (const char* code : c.accepted)
        context().setIsNaviSoftwareLicenseBrandCheck(code, true);
    // Region and brand are plain ints in the case, so that numbers outside the known brands, 3 and
    // -1, can be passed as well.
    EXPECT_EQ(context().isNaviSoftwareLicenseBrandCheck(static_cast<E_REGION_ID>(c.region), c.brand), c.counts);
}

// In region 0, KR, the brand matters: TV counts for brand 1 alone, and CV counts for brands 0 and
// 2. In regions 3 and 1 the acceptance of another brand is enough, such as TV for brand 0. Brand
// numbers 3 and -1 are refused even with the three codes accepted.
INSTANTIATE_TEST_SUITE_P(Cases, LicenceTest,
                         ::testing::Values(LicenceCase{{"TV"}, 3, 0, true}, LicenceCase{{"TV"}, 0, 0, false},
                                           LicenceCase{{"TV"}, 0, 1, true}, LicenceCase{{"TV"}, 0, 2, false},
                                           LicenceCase{{"CV"}, 0, 0, true}, LicenceCase{{"CV"}, 0, 2, true},
                                           LicenceCase{{"CV"}, 0, 1, false}, LicenceCase{{"LM"}, 1, 1, true},
                                           LicenceCase{{"LM", "TV", "CV"}, 0, 3, false},
                                           LicenceCase{{"LM", "TV", "CV"}, 5, -1, false}, LicenceCase{{}, 3, 0, false},
                                           LicenceCase{{}, 0, 1, false}));

// A plain test on a parameterised fixture: SetUp runs as usual, but GetParam must not be called
// here.
TEST_F(LicenceTest, LastAcceptanceAndItsLog)
{
    // A code no earlier run has used, so that it is inserted.
    static int run = 0;
    // The counter gives a new code each time the test is repeated in one process, as the codes of
    // earlier rounds remain stored.
    const std::string fresh = "X" + std::to_string(run++);
    gDebugLogEnable = true;
    testsupport::clearLog();
    // SetUp has already stored TV, so this is logged as an update, while the fresh code is logged
    // as an insert.
    context().setIsNaviSoftwareLicenseBrandCheck("TV", true);
    context().setIsNaviSoftwareLicenseBrandCheck(fresh, true);
    // The last acceptance is remembered by its code, even if the code belongs to no known brand.
    EXPECT_EQ(context().getLastNaviSoftwareLicenseBrandCheck(), fresh);
    // The results are not needed: the two calls produce the log lines for the KR rule and for the
    // rule of the other regions.
    context().isNaviSoftwareLicenseBrandCheck(REGION_KR, 1);
    context().isNaviSoftwareLicenseBrandCheck(REGION_EU, 0);
    gDebugLogEnable = false;
    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("[LICENSE][BRAND][CHECK] <UPDATE> brand: TV, flag: 1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[LICENSE][BRAND][CHECK] <INSERT> brand: " + fresh + ", flag: 1\n"), std::string::npos);
    EXPECT_NE(log.find("[LICENSE][BRAND][REGION][CHECK] _regionId = KR, eBrand = TV, (KOR/TV)\n"), std::string::npos);
    EXPECT_NE(log.find("[LICENSE][BRAND][REGION][CHECK] _regionId = EU, eBrand = LM, (GLOBAL)\n"), std::string::npos);
    EXPECT_NE(log.find("[LICENSE][BRAND][REGION][CHECK] _bLicenseCheck = 1\n"), std::string::npos);

    // Set by number, the last acceptance is translated into a code: 2 gives "CV", and 7, which is
    // no brand, gives "NA".
    context().setLastNaviSoftwareLicenseBrandCheck(7);
    EXPECT_EQ(context().getLastNaviSoftwareLicenseBrandCheck(), "NA");
    context().setLastNaviSoftwareLicenseBrandCheck(2);
    EXPECT_EQ(context().getLastNaviSoftwareLicenseBrandCheck(), "CV");
    // Accepting by code replaces the value that was set by number.
    context().setIsNaviSoftwareLicenseBrandCheck("TV", true);
    EXPECT_EQ(context().getLastNaviSoftwareLicenseBrandCheck(), "TV");
}

// The two guides have separate expectations because they treat a stamp in the future differently.
struct GuideCase {
    // Used as the name of the generated test, so it must be unique and consist of letters and
    // digits.
    const char* name;
    std::string stamp;
    bool brandGuide;
    bool sdCardGuide;
};
void PrintTo(const GuideCase& c, std::ostream* os)
{
    *os << c.name;
}

class GuideTest : public ::testing::TestWithParam<GuideCase> {};

TEST_P(GuideTest, HiddenForThirtyDaysAfterTheStamp)
{
    const GuideCase& c = GetParam();
    // The same stamp goes to both guides, one stored per brand and one for the SD card.
    context().setIsAllowToGuide("TV", c.stamp);
    context().setSDCardInfoGuide(c.stamp);
    EXPECT_EQ(context().isAllowToGuide(AC::TV), c.brandGuide);
    EXPECT_EQ(context().isSDCardInfoGuide(), c.sdCardGuide);
}

// The cases stay a full day away from the limit of thirty days, so the time between making a stamp
// and checking it does not matter. For tomorrow's stamp the brand guide is shown and the SD card
// guide stays hidden. The trailing case adds one character to a stamp that would hide both guides,
// which makes it unreadable.
INSTANTIATE_TEST_SUITE_P(
    Stamps, GuideTest,
    ::testing::Values(GuideCase{"empty", "", true, true}, GuideCase{"hourAgo", stampFromNow(-kHour), false, false},
                      GuideCase{"29DaysAgo", stampFromNow(-29 * kDay), false, false},
                      GuideCase{"31DaysAgo", stampFromNow(-31 * kDay), true, true},
                      GuideCase{"tomorrow", stampFromNow(kDay), true, false},
                      // Unreadable stamps show the guides.
                      GuideCase{"text", "soon", true, true}, GuideCase{"partial", "2024-05-01", true, true},
                      GuideCase{"trailing", stampFromNow(-kHour) + "x", true, true}),
    [](const ::testing::TestParamInfo<GuideCase>& param) { return std::string(param.param.name); });

TEST(ApplicationContextTest, GuideOfABrandWithoutStampIsShown)
{
    // CV gets a recent stamp to show that hiding its guide has no effect on a brand without one.
    context().setIsAllowToGuide("CV", stampFromNow(-kHour));
    EXPECT_FALSE(context().isAllowToGuide(AC::CV));
    EXPECT_TRUE(context().isAllowToGuide(AC::NONE));
}

TEST(ApplicationContextTest, ApiKinds)
{
    // Indexed by the number of the request type. Types 1 and 2 share "VTL_002", so a kind cannot
    // be turned back into one type.
    const char* const expected[] = {"VTL_001", "VTL_002", "VTL_002", "VTL_009", "VTL_005", "VTL_010",
                                    "VTL_006", "VTL_008", "VTL_007", "VTL_004", "VTL_CDN"};
    for (int kind = 0; kind <= 10; ++kind)
        EXPECT_EQ(ApplicationContext::getApiKind(static_cast<AC::eRequestType>(kind)), expected[kind]) << kind;
    // One past the last type and one before the first both give an empty string.
    EXPECT_EQ(ApplicationContext::getApiKind(static_cast<AC::eRequestType>(11)), "");
    EXPECT_EQ(ApplicationContext::getApiKind(static_cast<AC::eRequestType>(-1)), "");
}

TEST(ApplicationContextTest, ReplaceDlbQuotRemovesEveryQuoteInPlace)
{
    std::string quoted = "\"a\"";
    // The quotes are removed from the argument itself as well as from the result, so a caller who
    // still needs the quoted text must keep a copy.
    EXPECT_EQ(ApplicationContext::replaceDlbQuot(quoted), "a");
    EXPECT_EQ(quoted, "a");
    // Quotes inside the text and doubled ones go too, not just the outer pair.
    std::string inner = "\"x\"y\"\"z";
    EXPECT_EQ(ApplicationContext::replaceDlbQuot(inner), "xyz");
    std::string empty;
    EXPECT_EQ(ApplicationContext::replaceDlbQuot(empty), "");
}

TEST(ApplicationContextTest, MapInfFilesKeepTheFirstText)
{
    // The context is shared, and an entry left over under the same name would win over the first
    // text added here.
    context().clearMapInfFiles();
    std::string first = "{\"files\":1}";
    std::string second = "{\"files\":2}";
    context().addMapInfFile("car.inf", first);
    context().addMapInfFile("car.inf", second);
    // The old content shows that asking for an unknown name empties the output instead of leaving
    // it alone.
    std::string out = "stale";
    context().getMapInfFiles("car.inf", out);
    EXPECT_EQ(out, first);
    context().getMapInfFiles("other.inf", out);
    EXPECT_EQ(out, "");
    // The second text under the same name was dropped and does not count.
    EXPECT_EQ(context().getMapInfFileCount(), 1u);
    context().clearMapInfFiles();
    EXPECT_EQ(context().getMapInfFileCount(), 0u);
}

TEST(ApplicationContextTest, DescriptorState)
{
    context().setInfDownloadPath("/a/b.inf");
    // The completed path keeps its value when the current path changes afterwards, so the two can
    // name different descriptors.
    context().setCompletedInfDownloadPath(context().getInfDownloadPath());
    context().setInfDownloadPath("/c/d.inf");
    EXPECT_EQ(context().getCompletedInfDownloadPath(), "/a/b.inf");
    EXPECT_EQ(context().getInfDownloadPath(), "/c/d.inf");
    context().setInfResultCode(905);
    EXPECT_EQ(context().getInfResultCode(), 905);
}

// The GUI thread changes the session while the request, download and image threads read it.
// Every answer must be one of the states that was written; the sanitizers watch the memory.
TEST_F(HostTest, SessionStateIsSafeToShareBetweenThreads)
{
    // Both regions need a GUID before the threads start, or a reader could get an empty one.
    context().addGUID("EU", "guid-eu");
    context().addGUID("US", "guid-us");
    // Region and language get one of the accepted states first, so that a read before the first
    // write does not see what an earlier test left.
    context().setRegion("US");
    context().setLanguage("en_US");
    // Each value is checked against its own list and not against the others. The writer changes
    // them one after another, so a reader may see region EU together with the GUID of US.
    const auto read = [] {
        const std::string host = ApplicationContext::getHost();
        const std::string region = context().getRegion();
        const std::string guid = context().getGUID();
        const std::string language = context().getLanguage().code();
        const std::string path = context().getInfDownloadPath();
        std::string descriptor;
        context().getMapInfFiles("car.inf", descriptor);
        // The results of these three calls are dropped, as either answer is possible. They are
        // made to read the flags, stamps and licences during the writes.
        context().isAutoLogin(AC::TV);
        context().isAllowToGuide(AC::TV);
        context().isNaviSoftwareLicenseBrandCheck(REGION_KR, 0);
        // An empty path or descriptor is accepted: the path may not have been set yet, and the
        // descriptors are cleared from time to time.
        return (host == "https://common.example.test" || host == "https://europe.example.test") &&
               (region == "EU" || region == "US") && (guid == "guid-eu" || guid == "guid-us") &&
               (language == "en" || language == "fr") && (path.empty() || path.rfind("/inf/", 0) == 0) &&
               (descriptor.empty() || descriptor.find("files") != std::string::npos);
    };
    const auto write = [] {
        for (int i = 0; i < 3000; ++i) {
            const bool europe = i % 2 == 0;
            context().setRegion(europe ? "EU" : "US");
            context().setLanguage(europe ? "fr_EU" : "en_US");
            // The text is too long for the small buffer inside common std::string implementations,
            // so each write replaces heap memory that a reader may be copying.
            context().setInfDownloadPath("/inf/" + std::to_string(i) + "/with/a/long/enough/path.inf");
            context().setIsAutoLogin("TV", europe);
            context().setIsAllowToGuide("TV", europe ? stampFromNow(-kHour) : std::string());
            context().setIsNaviSoftwareLicenseBrandCheck("CV", europe);
            std::string descriptor = "{\"files\":[" + std::to_string(i) + "]}";
            // A descriptor keeps its first text, so without clearing the additions after the first
            // would change nothing.
            if (i % 100 == 0) context().clearMapInfFiles();
            context().addMapInfFile("car.inf", descriptor);
            // Uses the 50 names R0 to R49, so new entries are added in the first 50 rounds while
            // other threads look up theirs.
            context().addGUID("R" + std::to_string(i % 50), "guid");
        }
    };
    EXPECT_EQ(testsupport::countWrongReads(4, read, write), 0);
}

} // namespace
