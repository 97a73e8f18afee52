// Deeplinks: scheme and parameter parsing, the items' order rules, the usage record, and what a
// link never does (a value read as a key, a logged password or parameter text, an earlier
// link's member kept).
#include "AccountScreensFixture.h"
#include "app/Deeplink.h"
#include "app/scenecontroller/SceneController.h"
#include "core/crypto/aesutils.h"
#include "core/log/Log.h"
#include "domain/ApplicationContext.h"
#include "platform/HPlatformInterface.h"
#include "support/LogReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Encrypts plain parameter text with aes256Cbc, giving the controller tests the protected form
// that a received link carries. Deeplink::items, firstValue and summary take the plain text, so
// their tests skip this step.
std::string protect(std::string const& text)
{
    return aesutils::PlainText(text).toEncrypt(aesutils::aes256Cbc);
}

// The three schemes stand in brand number order: 0, 1 and 2, which the usage record writes as LM,
// TV and CV.
const char kLumeris[] = "com.lumeris.update.vtl://";
const char kTev[] = "com.tev.update.vtl://";
const char kCorvane[] = "com.corvane.update.vtl://";

TEST(DeeplinkTest, SchemeAndParameterText)
{
    struct Case {
        std::string url;
        int brand;
        std::string params;
    };
    const std::vector<Case> cases{
        {std::string(kLumeris) + "abc", 0, "abc"},
        {std::string(kTev) + "/?abc", 1, "abc"},
        {std::string(kCorvane) + "/??abc/", 2, "abc"},
        {std::string(kCorvane) + "?abc", 2, "abc"},
        {std::string(kCorvane), 2, ""},
        {"other.scheme://abc", -1, ""},
        {"", -1, ""},
    };
    for (const Case& c : cases) {
        const Deeplink link(c.url);
        EXPECT_EQ(link.brand(), c.brand) << c.url;
        EXPECT_EQ(link.protectedParams(), c.params) << c.url;
    }
}

TEST(DeeplinkTest, ItemsSplitAtTheirFirstEqualsSign)
{
    // Only the first equals sign of an item divides it, so "password=a=lang=b" stays one item with
    // the value "a=lang=b" and yields no lang item. An item without the sign, like "flag", is kept
    // with an empty value.
    const auto items = Deeplink::items("region=KR&password=a=lang=b&flag&email=x@y");
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[1], (Deeplink::Item{"password", "a=lang=b"}));
    EXPECT_EQ(items[2], (Deeplink::Item{"flag", ""}));
    // The first of two equal keys wins, and a key has to match as a whole: "xregion" does not
    // answer for "region".
    EXPECT_EQ(Deeplink::firstValue("region=KR&region=US", "region"), "KR");
    EXPECT_EQ(Deeplink::firstValue("xregion=KR", "region"), "");
}

TEST(DeeplinkTest, Summary)
{
    // The fields come out in a fixed order: brand, region, language, vehicle codes, versions,
    // member. The last one says just "member", so the e-mail address and the password do not
    // appear in the record.
    EXPECT_EQ(Deeplink::summary(2, "region=KR&lang=ko_KR&vcode=ABC1|XYZ2&swvers=1.0|2.0&email=a@b&password=p"),
              "CV=KR=ko_KR=ABC1|XYZ2=1.0|2.0=member");
    EXPECT_EQ(Deeplink::summary(1, "unknown=1"), "TV=NONE=NONE=NONE=NONE=guest");
    // Empty parameters leave the brand alone, without the NONE fields. An unknown brand gives an
    // empty record even when a region is present.
    EXPECT_EQ(Deeplink::summary(2, ""), "CV");
    EXPECT_EQ(Deeplink::summary(-1, "region=KR"), "");
    // A password or e-mail holding a key name sets nothing.
    for (const char* key : {"region", "lang", "vcode", "swvers", "email"}) {
        // For "region" the value is "xregion=SECRET". A plain text search for "region=" would find
        // it; splitting into items first does not.
        const std::string secret = std::string("x") + key + "=SECRET";
        EXPECT_EQ(Deeplink::summary(0, "password=" + secret + "&email=" + secret),
                  "LM=NONE=NONE=NONE=NONE=member")
            << key;
    }
}

class SceneControllerDeeplinkTest : public apptest::AccountScreensFixture {
protected:
    void open(std::string const& scheme, std::string const& params)
    {
        scenes.setDeeplinkReceivedUrl(scheme + "/?" + protect(params));
    }
};

TEST_F(SceneControllerDeeplinkTest, RegionThenLanguageSwitchBothAndTheVehiclesFollow)
{
    // The region stands before the language and both before the vehicles, the order in which every
    // item counts. The scheme alone sets the brand.
    open(kTev, "region=KR&lang=ko_KR&vcode=A|B&swvers=1|2&email=m@x&password=pw");
    EXPECT_EQ(scenes.getBrandNumber(), 1);
    EXPECT_EQ(scenes.getSettingBrandType(), 1);
    EXPECT_EQ(common(inihelper::KEY_BRAND), "TV");
    EXPECT_EQ(scenes.getRegionNumber(), 0);
    EXPECT_EQ(scenes.getCurrentLanguage(), "ko_KR");
    EXPECT_EQ(common(inihelper::KEY_REGION), "KR");
    EXPECT_EQ(common(inihelper::KEY_CURRENT_LANGUAGE), "ko_KR");
    EXPECT_EQ(scenes.getDeeplinkEmail(), "m@x");
    EXPECT_EQ(scenes.getDeeplinkPassword(), "pw");
    EXPECT_TRUE(scenes.isDeeplinkRun());
    // The closing bracket is part of the expected text, so nothing may follow "member" in the
    // record.
    EXPECT_TRUE(errorLogHas("DL:TV=KR=ko_KR=A|B=1|2=member]"));
}

TEST_F(SceneControllerDeeplinkTest, OrderRules)
{
    struct Case {
        std::string params;
        int region;
        QString language;
    };
    // In the first case the language finds no region yet, and the region that follows has no
    // language after it, so region 2 and en_US both stay. A region thus takes effect only together
    // with a language it offers.
    const std::vector<Case> cases{
        {"lang=ko_KR&region=KR", 2, "en_US"},   // the language is tested before a region is known
        {"region=XX&lang=en_US", 2, "en_US"},   // unknown region
        {"region=KR&lang=de_DE", 2, "en_US"},   // a language the region lacks
        {"region=EU&lang=de_DE", 3, "de_DE"},
    };
    for (const Case& c : cases) {
        // gtest runs the set-up once per test, not per case, so it is repeated here to keep one
        // case's region and language out of the next.
        SetUp();
        scenes.setRegionNumber(2);
        // The e-mail comes last to show that a refused region or language does not stop the items
        // after it from being read.
        open(kLumeris, c.params + "&email=e@x");
        EXPECT_EQ(scenes.getRegionNumber(), c.region) << c.params;
        EXPECT_EQ(scenes.getCurrentLanguage(), c.language) << c.params;
        EXPECT_EQ(scenes.getDeeplinkEmail(), "e@x") << c.params;
    }
}

TEST_F(SceneControllerDeeplinkTest, VehiclesCountOnlyAfterAnAcceptedLanguage)
{
    // The selected vehicle's code picks the version by position: "B" is second in "A|B", so the
    // second entry of "1|2" is taken, which is "2". In the first link the lists come before the
    // language and give no version.
    VehicleInfo vehicle;
    vehicle.mcode = "B";
    scenes.setSelectedVehicle(vehicle, {}, 0);
    open(kCorvane, "vcode=A|B&swvers=1|2&region=KR&lang=ko_KR");
    EXPECT_EQ(scenes.getDeeplinkSwVersion(), "");
    open(kCorvane, "region=KR&lang=ko_KR&vcode=A|B&swvers=1|2");
    EXPECT_EQ(scenes.getDeeplinkSwVersion(), "2");
}

TEST_F(SceneControllerDeeplinkTest, MemberOnlyLinkOfTheThirdBrand)
{
    // Cleared first, so that the true value checked below can come only from the link. Neither a
    // region nor a language is needed for the member to be taken.
    scenes.setDeeplinkRun(false);
    open(kCorvane, "email=member@x&password=pw");
    EXPECT_EQ(scenes.getBrandNumber(), 2);
    EXPECT_EQ(scenes.getDeeplinkEmail(), "member@x");
    EXPECT_EQ(scenes.getDeeplinkPassword(), "pw");
    EXPECT_TRUE(scenes.isDeeplinkRun());
    EXPECT_TRUE(errorLogHas("DL:CV=NONE=NONE=NONE=NONE=member]"));
}

// A password or e-mail that holds a key name is never a region, language or vehicle.
TEST_F(SceneControllerDeeplinkTest, KeyNamesInsideValuesAreValues)
{
    for (const char* key : {"region", "lang", "vcode", "swvers"}) {
        SetUp();
        // Both values share the marker "Sec9", so one search of the log at the end covers the
        // e-mail and the password for every key.
        const std::string value = std::string("Sec9") + key + "=EU";
        open(kLumeris, "email=" + value + "&password=" + value);
        EXPECT_EQ(scenes.getRegionNumber(), static_cast<int>(REGION_US)) << key;
        EXPECT_EQ(scenes.getCurrentLanguage(), "en_US") << key;
        EXPECT_EQ(scenes.getDeeplinkPassword(), QString::fromStdString(value)) << key;
    }
    EXPECT_TRUE(errorLogHas("DL:LM=NONE=NONE=NONE=NONE=member]"));
    EXPECT_EQ(apptest::errorLog().find("Sec9"), std::string::npos);
}

// Parameters that do not decrypt leave no member of an earlier link for the brand's sign-in.
TEST_F(SceneControllerDeeplinkTest, UndecryptableParametersDropTheEarlierMember)
{
    // Reads the e-mail at the moment the brand event arrives. Checking the getters after the call
    // would not notice a member that was dropped too late, after the sign-in had already seen it.
    struct SignIn : IHSceneListener {
        void onSceneState(int, int event) override
        {
            if (event == LoginConstants::SelectBrand) emails.push_back(SceneController::getInstance()->getDeeplinkEmail());
        }
        std::vector<QString> emails;
    } signIn;
    scenes.setEventListener(&signIn);
    scenes.subscribeEvent(LOGINM, &signIn);

    open(kTev, "email=first@x&password=pw");
    // Two ways to fail: the first text is not base64 at all, the second has the form of base64 but
    // was not made by protect(). The brand comes from the scheme and is still set.
    for (const std::string bad : {"!!not base64!!", "QUJDREVGR0hJSktMTU5PUA=="}) {
        scenes.setDeeplinkReceivedUrl(std::string(kCorvane) + bad);
        EXPECT_EQ(scenes.getBrandNumber(), 2);
        EXPECT_EQ(scenes.getDeeplinkEmail(), "");
        EXPECT_EQ(scenes.getDeeplinkPassword(), "");
        EXPECT_TRUE(scenes.isDeeplinkRun());
    }
    scenes.subscribeEvent(0, &signIn);
    // One brand event for each of the three links: the first sees its own member, the two
    // unreadable ones see none.
    EXPECT_EQ(signIn.emails, (std::vector<QString>{"first@x", "", ""}));
    // Unreadable parameters are recorded like empty ones, with the brand alone.
    EXPECT_TRUE(errorLogHas("DL:CV]"));
}

TEST_F(SceneControllerDeeplinkTest, UnknownSchemeChangesNothing)
{
    scenes.setBrandNumber(0);
    scenes.setDeeplinkRun(false);
    // The parameters are valid and would switch the region under a known scheme, so the scheme is
    // the only reason for the refusal.
    scenes.setDeeplinkReceivedUrl("other.scheme://" + protect("region=KR&lang=ko_KR"));
    EXPECT_EQ(scenes.getBrandNumber(), 0);
    EXPECT_EQ(scenes.getRegionNumber(), static_cast<int>(REGION_US));
    EXPECT_FALSE(scenes.isDeeplinkRun());
}

TEST_F(SceneControllerDeeplinkTest, ReceivedRegion)
{
    // Unlike opening a link, this lookup needs no accepted language: "lang=x" does not matter, and
    // the first region, EU, wins over KR. An unknown scheme or unreadable text gives an empty
    // string.
    EXPECT_EQ(scenes.getDeeplinkReceivedRegion(std::string(kTev) + protect("lang=x&region=EU&region=KR") + "/"), "EU");
    EXPECT_EQ(scenes.getDeeplinkReceivedRegion(std::string(kTev) + protect("xregion=EU&password=region=KR")), "");
    EXPECT_EQ(scenes.getDeeplinkReceivedRegion("other://" + protect("region=EU")), "");
    EXPECT_EQ(scenes.getDeeplinkReceivedRegion(std::string(kTev) + "!!"), "");
}

// Neither the parameter text, protected or plain, nor the password reaches the log.
TEST_F(SceneControllerDeeplinkTest, NothingSecretIsLogged)
{
    // Debug lines are switched on so that they are searched too, and switched off again before the
    // checks because the setting outlasts this test.
    setDebugLogEnable(true);
    testsupport::clearLog();
    const std::string params = "region=KR&lang=ko_KR&email=m@x&password=Pw-Secret-42";
    const std::string protectedParams = protect(params);
    scenes.setDeeplinkReceivedUrl(std::string(kTev) + protectedParams);
    scenes.getDeeplinkReceivedRegion(std::string(kTev) + protectedParams);
    const std::string log = testsupport::readLog();
    setDebugLogEnable(false);
    // Proves that the link was logged at all; without it the three searches below would also pass
    // on an empty log.
    EXPECT_NE(log.find("[SYSTEM][DEEPLINK]"), std::string::npos);
    EXPECT_EQ(log.find("Pw-Secret-42"), std::string::npos);
    EXPECT_EQ(log.find(protectedParams), std::string::npos);
    // The ampersand matters: the usage record may contain "ko_KR", but "lang=ko_KR&" occurs only
    // in the raw parameter text.
    EXPECT_EQ(log.find("lang=ko_KR&"), std::string::npos);
}

} // namespace
