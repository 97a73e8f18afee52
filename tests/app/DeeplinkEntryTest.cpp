// The deeplink entry: the outage gate of the start-up server check, the decoded link kept and
// handed on, an invalid link refused, and a link never in the log.
#include "app/DeeplinkEntry.h"
#include "AccountScreensFixture.h"
#include "core/crypto/aesutils.h"
#include "core/log/Log.h"
#include "support/LogReader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char kTev[] = "com.tev.update.vtl://";

std::string protect(std::string const& text)
{
    return aesutils::PlainText(text).toEncrypt(aesutils::aes256Cbc);
}

class DeeplinkEntryTest : public apptest::AccountScreensFixture {
protected:
    void SetUp() override
    {
        AccountScreensFixture::SetUp();
        sFacade->setVtlINI(inihelper::KEY_DEEP_LINK, "", inihelper::SECTION_COMMON);
        scenes.setDeeplinkRun(false);
    }
    void TearDown() override
    {
        scenes.setServerCheckResult(2000);
        AccountScreensFixture::TearDown();
    }
    // Whether the link reached the scene controller and the INI key.
    bool accepted(std::string const& link)
    {
        const bool kept = common(inihelper::KEY_DEEP_LINK) == link;
        EXPECT_EQ(kept, scenes.isDeeplinkRun()) << link;
        return kept;
    }
};

TEST_F(DeeplinkEntryTest, LinksAreDroppedWhileTheServersOfTheirRegionAreDown)
{
    struct Case {
        int servers;
        const char* region;
        bool accepted;
    };
    const Case cases[] = {
        {2000, "EU", true},  {2000, "KR", true},  {1234, "TR", true}, {4100, "US", false},
        {4100, "EU", false}, {4900, "KR", false}, {4900, "", false},  {4200, "EU", false},
        {4200, "RU", false}, {4200, "TR", false}, {4200, "US", true}, {4200, "KR", true},
    };
    for (const Case& c : cases) {
        SetUp();
        scenes.setServerCheckResult(c.servers);
        const std::string link = std::string(kTev) + "/?" + protect(std::string("lang=en_US&region=") + c.region);
        handleCustomUrl(QString::fromStdString(link));
        EXPECT_EQ(accepted(link), c.accepted) << c.servers << " " << c.region;
    }
}

// A link whose parameters cannot be read has no region: only 4100 and 4900 drop it.
TEST_F(DeeplinkEntryTest, ALinkWithoutARegionPassesAEuropeanOutage)
{
    scenes.setServerCheckResult(4200);
    const std::string link = std::string(kTev) + "/?QUJDREVGR0hJSktMTU5PUA==";
    handleCustomUrl(QString::fromStdString(link));
    EXPECT_TRUE(accepted(link));
}

TEST_F(DeeplinkEntryTest, PercentEncodedCharactersAreHandedOnDecoded)
{
    handleCustomUrl(QString(kTev) + "/?Ab%2BCd%3D%3D%26x");
    EXPECT_TRUE(accepted(std::string(kTev) + "/?Ab+Cd==&x"));
}

TEST_F(DeeplinkEntryTest, AnInvalidLinkIsRefusedAndNothingIsKept)
{
    testsupport::clearLog();
    handleCustomUrl(QString(kTev) + "email=m@x&password=Pw-Secret-42");
    EXPECT_EQ(common(inihelper::KEY_DEEP_LINK), "");
    EXPECT_FALSE(scenes.isDeeplinkRun());
    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("[SYSTEM][DEEPLINK] Invaild URL received: scheme ["), std::string::npos) << log;
    EXPECT_EQ(log.find("Pw-Secret-42"), std::string::npos);
}

// A link carries the account's e-mail and password: the log names its scheme and length only,
// with debug logging on too.
TEST_F(DeeplinkEntryTest, TheLinkIsNeverInTheLog)
{
    setDebugLogEnable(true);
    testsupport::clearLog();
    const std::string params = "region=KR&lang=ko_KR&email=m@x.test&password=Pw-Secret-42";
    const std::string link = std::string(kTev) + "/?" + protect(params);
    handleCustomUrl(QString::fromStdString(link));
    handleCustomUrl(QString(kTev) + "/?" + QString::fromStdString(params));
    const std::string log = testsupport::readLog();
    setDebugLogEnable(false);
    EXPECT_TRUE(accepted(std::string(kTev) + "/?" + params));
    EXPECT_NE(log.find("[SYSTEM][DEEPLINK] Received decodeUrl URL: scheme [com.tev.update.vtl], " +
                       std::to_string(link.size()) + " characters"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find(protect(params)), std::string::npos);
    EXPECT_EQ(log.find("Pw-Secret-42"), std::string::npos);
    EXPECT_EQ(log.find("lang=ko_KR&email"), std::string::npos);
}

} // namespace
