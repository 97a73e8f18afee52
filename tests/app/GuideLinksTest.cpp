// The brands' web links: the account, help and terms links, the guide links and their builders, the
// one check of links from the server, the hosts-file check and the guide-link compare.
#include "app/GuideLinks.h"
#include "AccountScreensFixture.h"
#include "app/scenecontroller/SceneController.h"
#include "core/log/Log.h"
#include "core/settings/DeploymentSettings.h"
#include "domain/SceneIds.h"
#include "platform/ConfigScript.h"
#include "qa/ScenarioTestCompare.h"
#include "qa/ScenarioTestRunner.h"
#include "app/TermsOfUse.h"
#include "app/URL.h"
#include "support/Eventually.h"
#include "support/LogReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

std::string fromQ(QString const& text)
{
    return text.toStdString();
}

// Counts the log lines holding `text`.
int linesWith(std::string const& log, std::string const& text)
{
    int count = 0;
    // The search resumes after the whole match, so matches never overlap, and `text` must not be
    // empty because its length is the step. A line holding `text` twice counts twice, so the
    // callers pass texts that begin a log entry or sum it up.
    for (std::size_t at = 0; (at = log.find(text, at)) != std::string::npos; at += text.size())
        ++count;
    return count;
}

// The deployment settings the program ships (guide keys, generation codes) with fixed hosts.
void useGuideSettings()
{
    DeploymentSettings& settings = DeploymentSettings::getInstance();
    // A failed load ends only this function, since the assertion returns from the function it
    // stands in; the caller's set-up goes on. The shipped file is loaded first so that the fixed
    // hosts below are laid over its values.
    ASSERT_TRUE(settings.load(VTL_DEPLOYMENT_INI));
    const std::map<std::string, std::string> hosts = {
        {"web/serverName", "update"},
        {"web/domainLumeris", "lumeris.test"},
        {"web/domainTev", "tev.test"},
        {"web/domainCorvane", "corvane.test"},
        {"web/devServerName", "dev-update"},
        {"guide/serviceDomain", "mapguide.test"},
        {"account/ownerPortalUsLumeris", "owners.lumeris.test"},
        {"account/ownerPortalUsTev", "owners.tev.test"},
        {"account/ownerPortalUsCorvane", "owners.corvane.test"},
        {"account/identityKrCorvane", "id.corvane.test"},
        {"account/identityKrStagingCorvane", "id-stg.corvane.test"},
        {"account/clientIdKrCorvane", "cv-client"},
        {"account/clientIdKrStagingCorvane", "cv-client-stg"},
        {"account/updateSiteKrCorvane", "update.corvane.test"},
        {"account/updateSiteKrStagingCorvane", "stg.corvane.test"},
        {"account/distributorRuTev", "tev-distributor.test"},
        {"account/dealerHostTev", "dealer.tev.test"},
        {"account/dealerHostCorvane", "dealer.corvane.test"},
    };
    // The settings object is shared by the whole process, so these values outlast a test. Setting
    // all of them again before each test also restores a host that an earlier test emptied.
    for (const auto& host : hosts)
        settings.setValue(host.first.c_str(), host.second);
}

class GuideLinksTest : public ::testing::Test {
protected:
    void SetUp() override { useGuideSettings(); }

    // Declared before `mLinks`, which is constructed from it. The tests fill and clear the table
    // after that construction and see the change through `mLinks` at the next call.
    std::map<int, stPlfData> mTable;
    GuideLinks mLinks{mTable};

    // A platform of the server's table with one language entry.
    void addPlatform(int code, std::string lang, std::string platformGuide, std::string systemGuide)
    {
        // A new code creates its entry, and a repeated code adds one more language to the existing
        // entry. The map is ordered by code, so the "first" platform is the one with the lowest
        // code, not the one added first.
        stPlfData& platform = mTable[code];
        platform.plfCode = code;
        platform.lang.push_back({"name", std::move(lang), std::move(platformGuide), std::move(systemGuide)});
    }
};

// The flag says whether the name is an override. With false the normal server stays in the links;
// the override cases below pass {"stage", true} instead.
const GuideServer kDefault{"update", false};

// The region is matched in either case, but the language only in upper case: "eu" with "NB" gives
// "NO", while "EU" with "nb" stays "nb". A pair without a rule of its own, such as RU with EN,
// comes back unchanged.
TEST_F(GuideLinksTest, LanguageCodesOfTheRegions)
{
    const struct {
        const char* region;
        const char* from;
        const char* to;
    } cases[] = {{"EU", "NB", "NO"}, {"eu", "NB", "NO"}, {"EU", "nb", "nb"}, {"TR", "EN", "E1"}, {"US", "FR", "F1"},
                 {"CA", "FR", "F1"}, {"IN", "EN", "E1"}, {"JP", "JP", "JA"}, {"JP", "JA", "JA"}, {"SG", "EN", "E1"},
                 {"ID", "EN", "E1"}, {"MX", "FR", "F1"}, {"RU", "EN", "EN"}, {"ME", "FR", "FR"}, {"EU", "EN", "EN"}};
    for (const auto& c : cases) {
        // The function rewrites its argument in place, so each row starts from a fresh copy of its
        // language.
        QString language = c.from;
        GuideLinks::getChangedCountryLang(c.region, language);
        EXPECT_EQ(fromQ(language), c.to) << c.region << " " << c.from;
    }
}

TEST_F(GuideLinksTest, UrlCheckAcceptsOnlyAWebSchemeAtTheStart)
{
    testsupport::clearLog();
    const struct {
        const char* url;
        bool web;
    } cases[] = {{"HTTPS://guide.example/a", true}, {"http://guide.example", true},
                 {"mailto:a@guide.example", false}, {"file:///etc/hosts", false},
                 {"ftp://guide.example/a", false},  {"x1https://guide.example/a", false},
                 {"javascript:alert(1)", false},    {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(GuideLinks::UrlValidationCheck(c.url), c.web) << c.url;
    // A refused link leaves its text in the log. The log was cleared at the start of the test, so
    // the line found here comes from the rows above.
    EXPECT_NE(testsupport::readLog().find("[URL][CHECK] no match : ftp://guide.example/a"), std::string::npos);
}

TEST_F(GuideLinksTest, BrandNumbersAndGenerationCodes)
{
    EXPECT_EQ(GuideLinks::getBrandType("0"), BRAND_LM);
    EXPECT_EQ(GuideLinks::getBrandType("1"), BRAND_TV);
    // The number is compared as a whole text, not parsed: "01" is not brand 1 and "10" is not
    // brand 0. What is neither "0" nor "1", the empty text included, falls to Corvane.
    for (const char* other : {"2", "", "01", "10", "x"})
        EXPECT_EQ(GuideLinks::getBrandType(other), BRAND_CV) << other;

    EXPECT_EQ(fromQ(GuideLinks::getBrandNameString(BRAND_TV)), "tev");
    EXPECT_EQ(fromQ(GuideLinks::getBrandNameString(BRAND_NONE)), "lumeris");
    const auto code = [](int platform, const char* region, E_BRAND_TYPE brand = BRAND_CV) {
        return fromQ(GuideLinks::getPlatformGenerationCode(platform, region, brand));
    };
    // The codes of the shipped settings are mostly compared with each other instead of being
    // spelled out. Platforms 3 and 4 share a code in the US but have separate ones in Europe, so
    // the region is part of the lookup.
    EXPECT_NE(code(3, "EU"), code(3, "US"));
    EXPECT_EQ(code(4, "US"), code(3, "US"));
    EXPECT_NE(code(4, "EU"), code(3, "EU"));
    EXPECT_EQ(code(12, "KR"), code(11, "KR"));
    EXPECT_EQ(code(21, "KR"), code(14, "KR"));
    // The brand is part of the lookup too: platform 16 in Korea has a code for Lumeris and none
    // for Corvane. A missing code is an empty text, which the link builders have to handle.
    EXPECT_EQ(code(16, "KR", BRAND_CV), "");
    EXPECT_EQ(code(16, "KR", BRAND_LM), "prm5w");
    EXPECT_EQ(code(99, "KR"), "");
}

TEST_F(GuideLinksTest, ThreeDepthLinks)
{
    EXPECT_EQ(fromQ(GuideLinks::getPlatformGuideUrlfor3Depth("update", BRAND_CV, "KR", "KO", 13)),
              "https://update.corvane.test/KR/KO/updateGuide/infotainment/?pfm=std5");
    // Platform 16 has no code for Corvane, so the builder writes 0 in its place and still returns
    // a complete link.
    EXPECT_EQ(fromQ(GuideLinks::getPlatformGuideUrlfor3Depth("update", BRAND_CV, "KR", "KO", 16)),
              "https://update.corvane.test/KR/KO/updateGuide/infotainment/?pfm=0");
    EXPECT_EQ(fromQ(GuideLinks::getPlatformGuideUrlfor3Depth("update", BRAND_NONE, "US", "EN", 7)),
              "https://update.lumeris.test/US/EN/updateGuide/infotainment/?pfm=prm3");
    EXPECT_EQ(fromQ(GuideLinks::getSystemGuideUrlfor3Depth("update", BRAND_TV, "US", "EN", 13)),
              "https://update-t.mapguide.test/US/EN/systemGuide/std5");
    EXPECT_EQ(fromQ(GuideLinks::getSystemGuideUrlfor3Depth("update", BRAND_CV, "EU", "EN", 16)),
              "https://update-c.mapguide.test/EU/EN/systemGuide/0");
    EXPECT_EQ(fromQ(GuideLinks::getDefaultPlatformGuideUrlfor3Depth("update", BRAND_LM, "EU", "EN")),
              "https://update.lumeris.test/EU/EN/updateGuide/infotainment/?pfm=0");
    // Without a brand the default guide gives no link at all, unlike the platform guide above,
    // which falls back to the Lumeris host for the same brand value.
    EXPECT_EQ(fromQ(GuideLinks::getDefaultPlatformGuideUrlfor3Depth("update", BRAND_NONE, "EU", "EN")), "");
}

TEST_F(GuideLinksTest, ServerTableLookups)
{
    std::string out = "kept";
    // With an empty table the output argument is left as it was, so a caller has to give it a
    // sensible starting value.
    mLinks.getPlf_FirstUpdateAddr(out);
    EXPECT_EQ(out, "kept");
    addPlatform(7, "EN", "https://srv.example/KR/KO/x", "https://srv.example/sg/prm3");
    // Code 3 sorts before code 7 and becomes the first platform although it was added later. Its
    // link has no path after the host, and the lookup does not move on to platform 7.
    addPlatform(3, "EN", "https://first.example", "");
    mLinks.getPlf_FirstUpdateAddr(out);
    EXPECT_EQ(out, "kept") << "a first link without a path gives nothing";
    mTable.erase(3);
    mLinks.getPlf_FirstUpdateAddr(out);
    EXPECT_EQ(out, "https://srv.example");
    std::string link;
    // Platform 7 has an English entry only. Asking for Korean finds nothing and does not fall back
    // to English.
    mLinks.getPlf_plfGuidUrl(7, "KO", link);
    EXPECT_EQ(link, "");
    mLinks.getPlf_sysGuidUrl(7, "EN", link);
    EXPECT_EQ(link, "https://srv.example/sg/prm3");
}

TEST_F(GuideLinksTest, SystemGuideForms)
{
    // The defaults describe an ordinary call: no server override, no compare and no row key. Only
    // the cases about those three pass the later arguments.
    const auto system = [this](const char* region, E_BRAND_TYPE brand, const char* lang, const char* platform,
                               GuideServer config = {}, bool compare = false, const char* key = "") {
        return mLinks.systemGuide(region, brand, lang, platform, key, config, "update", compare);
    };
    // Europe with Korean: the 3-depth link in English, the expected link in Korean.
    const GuideLinks::Built europe = system("EU", BRAND_CV, "ko", "13", {}, true, "std5");
    EXPECT_EQ(europe.link, "https://update-c.mapguide.test/EU/EN/systemGuide/std5");
    EXPECT_EQ(europe.expected, "https://update.corvane.test/EU/KO/systemGuide/v2/std5");
    // The lower-case "en" is raised to "EN" before the region's language rule applies, which is
    // why Turkey's E1 appears in the link.
    EXPECT_EQ(system("TR", BRAND_TV, "en", "11").link, "https://update.tev.test/TR/E1/systemGuide/v2/prm4");
    // The host does not always follow the brand: platform 21 is asked for with Corvane here and
    // gets the Lumeris host.
    EXPECT_EQ(system("AU", BRAND_CV, "EN", "21").link, "https://update.lumeris.test/AU/EN/systemGuide/v2/prm5");
    EXPECT_EQ(system("RU", BRAND_LM, "EN", "10").link, "https://update.lumeris.test/RU/EN/systemGuide/v2/prm4w_ru");
    // A platform without a code for this brand and region gives an empty link here, as do an empty
    // platform and one with a leading zero ("013"). In Korea platform "0" still gets a link,
    // ending in 0.
    EXPECT_EQ(system("RU", BRAND_CV, "EN", "10").link, "");
    EXPECT_EQ(system("AU", BRAND_CV, "EN", "").link, "");
    EXPECT_EQ(system("AU", BRAND_CV, "EN", "013").link, "");
    EXPECT_EQ(system("KR", BRAND_CV, "KO", "0").link, "https://update-c.mapguide.test/KR/KO/systemGuide/0");
    // An override names the server of every built link.
    EXPECT_EQ(system("CA", BRAND_LM, "EN", "13", {"stage", true}).link,
              "https://stage.lumeris.test/CA/EN/systemGuide/v2/std5_lm");

    // The server's link: only its first default host is rewritten, in KR, US and EU only.
    addPlatform(11, "KO", "", "https://update.corvane.test/KR/KO/sg/prm4?back=https://update.corvane.test");
    addPlatform(9, "EN", "", "https://update.corvane.test/AU/EN/sg/eco");
    EXPECT_EQ(system("KR", BRAND_CV, "KO", "11", {"stage", true}).link,
              "https://stage.corvane.test/KR/KO/sg/prm4?back=https://update.corvane.test");
    EXPECT_EQ(system("KR", BRAND_CV, "KO", "11").link,
              "https://update.corvane.test/KR/KO/sg/prm4?back=https://update.corvane.test");
    // Australia is outside the three rewritten regions, so the server's link stays as it is even
    // with the "stage" override.
    EXPECT_EQ(system("AU", BRAND_CV, "EN", "9", {"stage", true}).link, "https://update.corvane.test/AU/EN/sg/eco");
    const GuideLinks::Built same = system("AU", BRAND_CV, "EN", "9", {}, true, "eco");
    EXPECT_EQ(same.link, same.expected);
    EXPECT_TRUE(same.fromServer);
}

TEST_F(GuideLinksTest, PlatformGuideForms)
{
    // Passes no row key and no compare, so `link` is what a user would be sent to. The compare
    // cases at the end of the test call the builder directly.
    const auto platform = [this](const char* region, E_BRAND_TYPE brand, const char* lang, const char* code) {
        return mLinks.platformGuide(region, brand, lang, code, "", kDefault, false).link;
    };
    // The US, Korea and Europe use the "infotainment" page with a generation code, the other
    // regions here the "04" page with a navi-id. The language can be forced as well: French
    // becomes English in the US, and English becomes Korean in Korea.
    EXPECT_EQ(platform("US", BRAND_CV, "FR", "13"),
              "https://update.corvane.test/US/EN/updateGuide/infotainment/?pfm=std5");
    EXPECT_EQ(platform("CA", BRAND_CV, "FR", "13"), "https://update.corvane.test/CA/F1/updateGuide/04?navi-id=STD5");
    EXPECT_EQ(platform("KR", BRAND_TV, "EN", "7"), "https://update.tev.test/KR/KO/updateGuide/infotainment/?pfm=prm3");
    EXPECT_EQ(platform("JP", BRAND_TV, "KO", "11"), "https://update.tev.test/JP/JA/updateGuide/04?navi-id=PRM4");
    // Russia has navi-ids of its own, and they differ even between platforms 3 and 4. Platform 15
    // below likewise gets PRM6_NA in Canada but PRM6 in Australia.
    EXPECT_EQ(platform("RU", BRAND_TV, "EN", "3"), "https://update.tev.test/RU/EN/updateGuide/04?navi-id=STD2RU");
    EXPECT_EQ(platform("RU", BRAND_TV, "EN", "4"), "https://update.tev.test/RU/EN/updateGuide/04?navi-id=STD2EU_RU");
    EXPECT_EQ(platform("CA", BRAND_LM, "EN", "15"), "https://update.lumeris.test/CA/EN/updateGuide/04?navi-id=PRM6_NA");
    EXPECT_EQ(platform("AU", BRAND_LM, "EN", "15"), "https://update.lumeris.test/AU/EN/updateGuide/04?navi-id=PRM6");
    EXPECT_EQ(platform("AU", BRAND_CV, "EN", "2"), "https://update.corvane.test/AU/EN/updateGuide/04?navi-id=ECO1");
    // Platform 2 has a navi-id for Corvane but not for Tev. The page is then linked without the
    // parameter instead of the link being dropped.
    EXPECT_EQ(platform("AU", BRAND_TV, "EN", "2"), "https://update.tev.test/AU/EN/updateGuide/04");
    // Platform 21 is sent to the Corvane host although the brand asked for is Tev.
    EXPECT_EQ(platform("AU", BRAND_TV, "EN", "21"), "https://update.corvane.test/AU/EN/updateGuide/04?navi-id=PRM5");
    EXPECT_EQ(platform("AU", BRAND_NONE, "EN", "7"), "");

    // A server link that is no web address gives way.
    addPlatform(13, "EN", "ftp://guide.example/KR/13", "");
    // The refused link is replaced by the general page, not by the platform's own: the link ends
    // in pfm=0, although platform 13 without a table entry gives std5 in the US case above.
    EXPECT_EQ(platform("EU", BRAND_TV, "EN", "13"), "https://update.tev.test/EU/EN/updateGuide/infotainment/?pfm=0");
    // Leaves platform 11 as the only entry, so the result below cannot come from the row for
    // platform 13.
    mTable.clear();
    addPlatform(11, "EN", "x1https://guide.example/AU/EN/11", "");
    EXPECT_EQ(platform("AU", BRAND_TV, "EN", "11"), "https://update.tev.test/AU/EN/updateGuide/04");

    // Compare mode: the row's key under the brand's host, or the server's link itself.
    const GuideLinks::Built keyed = mLinks.platformGuide("JP", BRAND_CV, "JP", "14", "PRM5", kDefault, true);
    // Platform 14 is not in the server table, so the row's key PRM5 forms the expected link. The
    // language "JP" becomes JA on the way.
    EXPECT_EQ(keyed.expected, "https://update.corvane.test/JP/JA/updateGuide/04?navi-id=PRM5");
    EXPECT_EQ(keyed.link, keyed.expected);
    // Platform 11 is in the table, so the expected value is the server's text as it stands and the
    // key PRM4 is not used. The web address check that replaced this link above does not touch the
    // expected side.
    EXPECT_EQ(mLinks.platformGuide("AU", BRAND_TV, "EN", "11", "PRM4", kDefault, true).expected,
              "x1https://guide.example/AU/EN/11");
}

TEST_F(GuideLinksTest, SdUsbHelpForms)
{
    EXPECT_EQ(mLinks.sdUsbHelp("EU", BRAND_CV, "NB", kDefault).link,
              "https://update.corvane.test/EU/NO/updateGuide/00#specificationTab");
    EXPECT_EQ(mLinks.sdUsbHelp("EU", BRAND_NONE, "NB", kDefault).link, "");
    addPlatform(5, "KO", "http://srv.example:8080/KR/KO/updateGuide/04", "");
    // The first server link gives scheme, host and port; region, language and page are built anew.
    // The lower-case "fr" comes out as FR, not as the F1 that the US rule makes of an upper-case
    // "FR".
    EXPECT_EQ(mLinks.sdUsbHelp("us", BRAND_TV, "fr", kDefault).link,
              "http://srv.example:8080/US/FR/updateGuide/00#specificationTab");
}

TEST_F(GuideLinksTest, AccountAndHelpLinks)
{
    // Without a ConfigScript the links use the normal hosts. The staging cases pass one by
    // pointer, and it has to outlive the call that builds the link.
    const auto url = [](int brand, const char* region, const char* locale, ConfigScript const* config = nullptr) {
        return URL(Brand(brand), Region(std::string(region)), Language(locale, Region(std::string(region))), config);
    };
    EXPECT_EQ(url(1, "JP", "ja_JP").updateGuideURL(), "https://update.tev.test/JP/JA/updateGuide/01");
    EXPECT_EQ(url(2, "EU", "ko_KR").updateGuideURL(), "https://update.corvane.test/EU/EN/updateGuide/infotainment");
    EXPECT_EQ(url(0, "KR", "en_US").updateGuideURL(), "https://update.lumeris.test/KR/KO/updateGuide/infotainment");
    EXPECT_EQ(url(0, "US", "fr_CA").customerCenterUrl(), "https://update.lumeris.test/US/EN/cs");
    // An unknown brand number falls to Corvane. The page name depends on the region too: "cs" in
    // the US, "csCenter" in Australia.
    EXPECT_EQ(url(-1, "AU", "en_AU").customerCenterUrl(), "https://update.corvane.test/AU/EN/csCenter");
    EXPECT_EQ(url(2, "KR", "ko_KR").SdUsbHelpURL(),
              "https://update.corvane.test/KR/KO/updateGuide/00#specificationTab");
    // For Russia the brand decides: Lumeris is sent to the US owner portal, Tev to the Russian
    // distributor's site.
    EXPECT_EQ(url(0, "RU", "en_US").forgotURL(), "https://owners.lumeris.test/us/en/index.html");
    EXPECT_EQ(url(1, "RU", "ru_RU").forgotURL(), "https://tev-distributor.test/personal/recovery");
    EXPECT_EQ(url(1, "RU", "ru_RU").registerURL(), "https://tev-distributor.test/personal");
    EXPECT_EQ(url(1, "CA", "en_US").registerURL(), "https://owners.tev.test/us/en/tev-owner-portal.html");
    // The region is put in front of the dealer host, giving US-dealer.corvane.test. Lumeris shares
    // the Corvane dealer host.
    EXPECT_EQ(url(0, "US", "en_US").dealerForgotURL(), "https://US-dealer.corvane.test/DealerLoginForm");
    EXPECT_EQ(url(1, "EU", "en_US").dealerRegisterURL(), "https://EU-dealer.tev.test/user/DealerRegForm");

    const std::string signIn = "https://id.corvane.test/auth/api/v2/user/oauth2/authorize?client_id=cv-client"
                               "&redirect_uri=https://update.corvane.test/KR/KO/login/auth/vtl-check/"
                               "&response_type=code";
    EXPECT_EQ(url(2, "KR", "ko_KR").browserLoginURL(), signIn);
    // Registration is the sign-in link with one more parameter, so a change to the sign-in link
    // changes both.
    EXPECT_EQ(url(2, "KR", "ko_KR").registerURL(), signIn + "&action=create");
    EXPECT_EQ(url(2, "US", "en_US").browserLoginURL(), "");
    ConfigScript staging;
    // The two settings act on different links. This one switches identity host, client id and
    // return address together; the page setting below replaces the server name in the guide link
    // and leaves the return address alone.
    staging.mIdConnectSTGEnable = "true";
    staging.mChangeURLPageStr = "stage";
    EXPECT_EQ(url(2, "KR", "ko_KR", &staging).browserLoginURL(),
              "https://id-stg.corvane.test/auth/api/v2/user/oauth2/authorize?client_id=cv-client-stg"
              "&redirect_uri=https://stg.corvane.test/KR/KO/login/auth/vtl-check/&response_type=code");
    EXPECT_EQ(url(2, "KR", "ko_KR", &staging).updateGuideURL(),
              "https://stage.corvane.test/KR/KO/updateGuide/infotainment");
    // Only the exact text "true" turns staging on. The page setting is still "stage" here, and the
    // sign-in link is the normal one again, so that setting has no part in it.
    staging.mIdConnectSTGEnable = "TRUE";
    EXPECT_EQ(url(2, "KR", "ko_KR", &staging).browserLoginURL(), signIn);
}

// A language is used only where the region has a document for it: Korea has Korean and English
// texts, while Korean in the US and German in Europe both end at the US English one.
TEST_F(GuideLinksTest, TermsDocuments)
{
    const auto terms = [](E_REGION_ID region, const char* locale) {
        return TermsOfUse(region, Language(locale, Region()));
    };
    EXPECT_EQ(terms(REGION_US, "ko_KR").collectionOfPersonalInformation(),
              "qrc:/Resource/doc/License_C/License_C_enUS.html");
    EXPECT_EQ(terms(REGION_KR, "ko_KR").collectionOfPersonalInformation(),
              "qrc:/Resource/doc/License_C/License_C_koKR.html");
    EXPECT_EQ(terms(REGION_KR, "en_US").processingPersonalInformation(),
              "qrc:/Resource/doc/License_D/License_D_enKR.html");
    EXPECT_EQ(terms(REGION_EU, "de_DE").processingPersonalInformation(),
              "qrc:/Resource/doc/License_D/License_D_enUS.html");
}

TEST_F(GuideLinksTest, HostsFileCheck)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Each call replaces the same file. Truncating removes the rest of a longer earlier content,
    // and closing writes the text out before the check reads it.
    const auto routes = [&folder](const char* content) {
        QFile file(folder.filePath("hosts"));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        file.close();
        return hostsFileRoutes(file.fileName().toStdString(), "dev-update.");
    };
    // A line is a comment only when # is its very first character; the next case has a blank in
    // front of it and counts as a route. The host is matched by its beginning, "dev-update.",
    // whatever the domain.
    EXPECT_FALSE(routes("127.0.0.1 localhost\n#10.0.0.1 dev-update.corvane.test\n"));
    EXPECT_TRUE(routes("127.0.0.1 localhost\n #10.0.0.1 dev-update.corvane.test\n"));
    // The last line needs no line end to be read. The case after it covers an empty line and one
    // shorter than the name looked for.
    EXPECT_TRUE(routes("10.0.0.1 dev-update.tev.test"));
    EXPECT_FALSE(routes("dev\n\n10.0.0.1 other.test\n"));
    testsupport::clearLog();
    // A missing file counts as no route and is noted in the log, so the caller needs no check of
    // its own.
    EXPECT_FALSE(hostsFileRoutes(folder.filePath("none").toStdString(), "dev-update."));
    EXPECT_NE(testsupport::readLog().find("not exist"), std::string::npos);
}

// The scene controller's side: what opens, when, and what the compare finds.
class SceneGuideLinksTest : public apptest::AccountScreensFixture {
protected:
    void SetUp() override
    {
        AccountScreensFixture::SetUp();
        useGuideSettings();
        // The scene controller keeps its state between tests, so the platform table is emptied and
        // the brand set to Corvane. The links expected below follow from that.
        scenes.setPlfDataMap({});
        scenes.setBrandNumber(2);
        // Records the link in place of starting a browser. Returning true reports it as opened,
        // which keeps the link error popup away.
        scenes.setUrlOpener([this](QUrl const& url) {
            opened.push_back(url.toString().toStdString());
            return true;
        });
    }
    void TearDown() override
    {
        AccountScreensFixture::TearDown();
        // The opener holds a pointer to this test object and must be gone before the object is.
        // The debug log is switched off here for the test that turns it on.
        scenes.setUrlOpener(nullptr);
        setDebugLogEnable(false);
    }

    // Queues a link that passes and waits for it: every request queued before it has run.
    void drain()
    {
        scenes.sendOpenUrlRequest(QStringLiteral("https://marker.example/"));
        // Works only while the recording opener is set, because the marker has to arrive in
        // `opened`. A timeout ends this function alone, and the calling test goes on.
        ASSERT_TRUE(testsupport::eventually([this] { return !opened.empty() && opened.back() == kMarker; }));
        // Removes the marker so that the tests compare only their own links.
        opened.pop_back();
    }

    static constexpr const char* kMarker = "https://marker.example/";
    std::vector<std::string> opened;
};

TEST_F(SceneGuideLinksTest, QueuedSlotsOpenOnlyAfterTheCallerReturns)
{
    scenes.sendSdUsbHelpUrl();
    scenes.sendSetupDetailUrl();
    scenes.sendOpenUrlRequest(4);
    // Nothing may have opened while the caller is still running; the requests run later, in the
    // order they were made, as the list below checks.
    EXPECT_TRUE(opened.empty());
    drain();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://update.corvane.test/US/EN/updateGuide/00#specificationTab",
                                                "https://update.corvane.test/US/EN/updateGuide/infotainment/?pfm=0",
                                                "https://update.corvane.test/US/EN/cs"}));
}

TEST_F(SceneGuideLinksTest, ServerAndNoticeLinksOpenOnlyAsWebAddresses)
{
    testsupport::clearLog();
    // The last entry has a web scheme but no host, so the scheme alone is not enough for a link to
    // open.
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm",
                                "x1https://guide.example/a", "https:///no-host"})
        scenes.sendOpenUrlRequest(QString::fromLatin1(refused));
    scenes.sendOpenUrlRequest(QStringLiteral("www.guide.example/notice?id=3"));
    scenes.setLinkText(QStringLiteral("javascript:alert(1)"));
    // Type 3 opens the stored link text, which passes through the same check. Together with the
    // five links above this makes the six refusals counted below.
    scenes.sendOpenUrlRequest(3);
    drain();
    EXPECT_EQ(opened, std::vector<std::string>{"https://www.guide.example/notice?id=3"});
    EXPECT_EQ(linesWith(testsupport::readLog(), "not a web address, not opened"), 6);

    // The server's guide link of a refused sign-in, as the reply carries it.
    opened.clear();
    // The surrounding blanks are removed and &amp; is turned back into & before the link opens.
    scenes.setLinkText(QStringLiteral("  https://guide.example/help?a=1&amp;b=2  "));
    scenes.sendOpenUrlRequest(3);
    scenes.sendOpenUrlRequest(9);
    // The browser sign-in is Korea's only.
    scenes.sendOpenUrlRequest(8);
    drain();
    EXPECT_EQ(opened, std::vector<std::string>{"https://guide.example/help?a=1&b=2"});
    EXPECT_NE(testsupport::readLog().find("[REQUEST][URL][OPEN] Invalid urlType: 9"), std::string::npos);
    // The link text belongs to the shared controller and would otherwise reach the next test.
    scenes.setLinkText(QString());
}

// A link that cannot be built (its account host is not in the deployment) or that the browser does
// not take is not dropped in silence: the link error popup shows. A link that opens shows nothing.
TEST_F(SceneGuideLinksTest, ALinkThatCannotBeBuiltOrOpenedShowsTheLinkErrorPopup)
{
    // Starts from a known page, so that the unchanged scene after the first link proves that no
    // popup came up.
    scenes.sendCurrentViewMode(SCENE_VEHICLE_SELECT);
    scenes.sendOpenUrlRequest(URL::siteAccountsJoin);
    drain();
    EXPECT_EQ(opened, std::vector<std::string>{"https://owners.corvane.test/us/en/index.html"});
    EXPECT_EQ(scenes.getSceneID(), SCENE_VEHICLE_SELECT);

    // An empty host makes the account link impossible to build. The next test's set-up puts the
    // value back.
    DeploymentSettings::getInstance().setValue("account/ownerPortalUsCorvane", "");
    scenes.sendOpenUrlRequest(URL::siteAccountsJoin);
    ASSERT_TRUE(testsupport::eventually([this] { return scenes.getSceneID() == SCENE_LINK_ERROR; }));

    // Leaves the error page first; otherwise the wait below would be met by the popup of the link
    // before.
    scenes.sendCurrentViewMode(SCENE_VEHICLE_SELECT);
    // This opener refuses and records nothing, so `drain` cannot be used here and the test waits
    // for the scene instead.
    scenes.setUrlOpener([](QUrl const&) { return false; });
    scenes.sendOpenUrlRequest(QStringLiteral("https://guide.example/help"));
    ASSERT_TRUE(testsupport::eventually([this] { return scenes.getSceneID() == SCENE_LINK_ERROR; }));
    scenes.sendCurrentViewMode(SCENE_VEHICLE_SELECT);
}

TEST_F(SceneGuideLinksTest, SystemGuideViewShowsOnlyWebAddresses)
{
    std::map<int, stPlfData> table;
    table[11].plfCode = 11;
    table[11].lang.push_back({"name", "EN", "", "file:///Users/me/.ssh/id_rsa"});
    table[9].plfCode = 9;
    table[9].lang.push_back({"name", "EN", "", "https://srv.example/AU/EN/sg/eco"});
    scenes.setPlfDataMap(table);
    scenes.sendSystemInfoUrl("AU", BRAND_CV, "EN", "9", "", "update", false);
    EXPECT_EQ(fromQ(scenes.getSystemInfoUrl()), "https://srv.example/AU/EN/sg/eco");
    // The file link clears the view, which still held platform 9's address, and no built link
    // takes its place. Platform 14 below has no server entry, so its link is built.
    scenes.sendSystemInfoUrl("AU", BRAND_CV, "EN", "11", "", "update", false);
    EXPECT_EQ(fromQ(scenes.getSystemInfoUrl()), "");
    scenes.sendSystemInfoUrl("AU", BRAND_CV, "EN", "14", "", "update", false);
    EXPECT_EQ(fromQ(scenes.getSystemInfoUrl()), "https://update.corvane.test/AU/EN/systemGuide/v2/prm5");
    scenes.setPlfDataMap({});
}

TEST_F(SceneGuideLinksTest, InsertedWords)
{
    // Only the first placeholder is filled, here with an empty word, which leaves two blanks in a
    // row; the second %s stays.
    EXPECT_EQ(fromQ(scenes.sendInsertStringRequest(2, "Drive %s is %s")), "Drive  is %s");
    EXPECT_EQ(fromQ(scenes.sendInsertStringRequest(3, "%d GB more")), "1 GB more");
    EXPECT_EQ(fromQ(scenes.sendInsertStringRequest(4, "The [#Vehicle#] head unit")), "The  head unit");
    // A number without a word of its own returns the text untouched. Brand number 5 below is
    // different: its placeholder is replaced, by nothing.
    EXPECT_EQ(fromQ(scenes.sendInsertStringRequest(7, "keep %s")), "keep %s");
    EXPECT_EQ(fromQ(scenes.sendInsertStringRequest(1, "no placeholder")), "no placeholder");
    scenes.setBrandNumber(5);
    EXPECT_EQ(fromQ(scenes.sendInsertStringRequest(0, "[%s]")), "[]");
    scenes.setBrandNumber(1);
    EXPECT_NE(fromQ(scenes.sendInsertStringRequest(0, "[%s]")), "[%s]");
    // The last part starts after the final slash and keeps the query; a text without a slash is
    // returned whole.
    EXPECT_EQ(SceneController::getLastURL("https://guide.example/a/b?c=d"), "b?c=d");
    EXPECT_EQ(SceneController::getLastURL("ab"), "ab");
}

// Without a server table and a configured server, the compare finds the tables' own counts.
TEST_F(SceneGuideLinksTest, GuideCompareCounts)
{
    // Switched on before the compare writes its lines, and off again in the tear-down.
    setDebugLogEnable(true);
    testsupport::clearLog();
    scenes.guideCompareURL();
    const std::string log = testsupport::readLog();
    // Each pair gives the links compared and those that differ: 165 help links with 6 differences
    // leave 159 equal. The numbers depend on the built-in tables and on the settings loaded in the
    // set-up, so a changed table row can move them.
    EXPECT_EQ(linesWith(log, "[VTL_011][URL][USB][HELP] nativeURL["), 165);
    EXPECT_EQ(linesWith(log, "[VTL_011][URL][USB][HELP] isn't Same."), 6);
    EXPECT_EQ(linesWith(log, "[VTL_011][URL][PLATFORM][UPDATEGUID] nativeURL["), 964);
    EXPECT_EQ(linesWith(log, "[VTL_011][URL][PLATFORM][UPDATEGUID] isn't Same."), 680);
    EXPECT_EQ(linesWith(log, "[VTL_011][URL][SYSTEM][GUID] nativeURL["), 973);
    EXPECT_EQ(linesWith(log, "[VTL_011][URL][SYSTEM][GUID] isn't Same."), 686);
    EXPECT_TRUE(opened.empty());
}

TEST_F(SceneGuideLinksTest, CompareHooksWorkOnlyInSimulationMode)
{
    ScenarioTestRunner* runner = ScenarioTestRunner::GetInstance();
    scenarioTestCompare* row = scenarioTestCompare::getInstance();
    runner->setSimulationModeEnable(false);
    // Marks both fields so that a write, or the clearing done by `startCompare`, would show while
    // the mode is off.
    row->m_carName = "before";
    row->m_systemGuide = "before";
    scenes.setCarName("car");
    scenes.setSystemGuideURL("https://guide.example/sg");
    scenes.startCompare();
    scenes.endCompare();
    EXPECT_EQ(row->m_carName, "before");
    EXPECT_EQ(row->m_systemGuide, "before");

    runner->setSimulationModeEnable(true);
    scenes.startCompare();
    // With the mode on, starting a compare empties the row, so values of the previous row cannot
    // carry over.
    EXPECT_EQ(row->m_carName, "");
    scenes.setCarName("car");
    scenes.setStorage("USB");
    scenes.setUpdateGuideURL("https://guide.example/pg");
    EXPECT_EQ(row->m_carName, "car");
    EXPECT_EQ(row->m_mediaType, "USB");
    EXPECT_EQ(row->m_platformGuide, "https://guide.example/pg");
    // The runner is shared by the process, so the mode is switched off again for the tests that
    // follow.
    runner->setSimulationModeEnable(false);
}

} // namespace
