// The facade's privacy-consent record, its postponed check and the GUID store, with the fake
// update server behind the facade's own authentication service.
#include "app/SceneController.h"
#include "core/file/FileUtils.h"
#include "core/ini/INI.h"
#include "domain/ApplicationContext.h"
#include "platform/HPlatformInterface.h"
#include "server/ProgramLinks.h"
#include "server/responses/GuidResponse.h"
#include "support/FakeServerTest.h"
#include "support/RecordingListener.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;
using nlohmann::json;

namespace {

const char kPrivacyPath[] = "/api/v3/user/privacy/policy";

std::string recordFile()
{
    return FileUtils::appDataPath() + "/installch.ini";
}

void writeRecords(const std::string& text)
{
    QFile file(QString::fromStdString(recordFile()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
}

std::string records()
{
    QFile file(QString::fromStdString(recordFile()));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<none>");
}

TEST(TermsVersionTest, OneEntryPerRegionAndBrand)
{
    HPlatformInterface* facade = HPlatformInterface::getInstance();
    for (int brand = 0; brand < 3; ++brand) {
        EXPECT_EQ(facade->getNowTermsVersion(REGION_KR, brand), "1.1");
        EXPECT_EQ(facade->getNowTermsVersion(REGION_MX, brand), "0.0");
    }
    EXPECT_EQ(facade->getNowTermsVersion(REGION_KR, 3), "");
    EXPECT_EQ(facade->getNowTermsVersion(REGION_NONE, 0), "");
}

TEST(TermsVersionTest, ComparisonWithTheRecordFile)
{
    struct Case {
        const char* file; // nullptr: no file
        E_REGION_ID region;
        int brand;
        bool equal;
    } cases[] = {
        {nullptr, REGION_KR, 0, true},
        {"0|2|1.1|Y|Y|N", REGION_KR, BRAND_LM, true},
        {"0|2|1.0|Y|Y|N", REGION_KR, BRAND_LM, false},
        {"0|2|1.0|Y|Y|N", REGION_KR, BRAND_TV, true},
        {"0|-1|1.0|Y|Y|N", REGION_KR, BRAND_TV, false},
        {"0|0|9.9|Y|Y|N#!#0|0|1.0|Y|Y|N", REGION_KR, BRAND_LM, false},
        {"1|3|0.0|Y|Y|N", REGION_US, BRAND_TV, true},
        {"1|3|-1.0|Y|Y|N", REGION_US, BRAND_TV, false},
        {"0|1|1.1", REGION_KR, BRAND_TV, false},
    };
    HPlatformInterface* facade = HPlatformInterface::getInstance();
    for (const Case& c : cases) {
        QFile::remove(QString::fromStdString(recordFile()));
        if (c.file) writeRecords(c.file);
        EXPECT_EQ(facade->isEqualTermsVersion(c.region, Brand(c.brand)), c.equal) << (c.file ? c.file : "no file");
    }
    // A damaged file is removed.
    EXPECT_FALSE(FileUtils::fileExists(recordFile().c_str()));
}

class PrivacyConsentTest : public testsupport::FakeServerTest<> {
protected:
    void SetUp() override
    {
        FakeServerTest::SetUp();
        if (HasFatalFailure()) return;
        useAsApiServer();
        QFile::remove(QString::fromStdString(recordFile()));
        programlinks::installScreens(SceneController::getInstance());
        SceneController::getInstance()->setBrandType(Brand(BRAND_CV));
        HPlatformInterface* facade = HPlatformInterface::getInstance();
        facade->setEventListener(&listener);
        facade->subscribeEvent(PE_SERVER, &listener);
    }
    void TearDown() override { HPlatformInterface::getInstance()->subscribeEvent(0, &listener); }

    static size_t requestsTo(const std::string& path) { return sServer->requestCount(path); }
    static bool waitForRequests(const std::string& path, size_t count) { return sServer->waitForRequests(path, count); }
    static std::tuple<bool, bool, bool, bool> pending()
    {
        bool waiting, a, b, c;
        HPlatformInterface::getInstance()->getChkPrivateOpt(waiting, a, b, c);
        return {waiting, a, b, c};
    }

    testsupport::RecordingListener listener;
};

TEST_F(PrivacyConsentTest, ACheckWithoutGuidWaitsForItAndIsReplayed)
{
    ApplicationContext* context = ApplicationContext::getInstance();
    context->setRegion("US");
    std::string guidWhenReported;
    listener.setOnEvent([&] { guidWhenReported = ApplicationContext::getInstance()->getGUID(); });

    EXPECT_EQ(HPlatformInterface::getInstance()->chkPrivateV2_NeedForSend(false, true, false, true), 0xFF);
    EXPECT_EQ(pending(), std::make_tuple(true, true, false, true));

    ASSERT_TRUE(waitForRequests(kPrivacyPath, 1));
    EXPECT_EQ(requestsTo("/api/v3/guid/US"), 1u);
    EXPECT_EQ(context->getGUID(), "US250131235959ab");
    EXPECT_EQ(records(), "1|2|0.0|Y|Y|N");
    EXPECT_EQ(pending(), std::make_tuple(false, false, false, false));

    // The GUID was stored before the subscribed managers heard of it; the consent reply follows.
    const auto events = listener.waitFor(2);
    ASSERT_EQ(events.size(), 2u);
    ASSERT_FALSE(events[0].isError());
    ASSERT_EQ(events[0].response->requestType, AuthenticationConstants::guid);
    EXPECT_EQ(events[1].response->requestType, AuthenticationConstants::userDataConsent);
    EXPECT_EQ(static_cast<const GuidResponse&>(*events[0].response).mData, "US250131235959ab");
    EXPECT_EQ(guidWhenReported, "US250131235959ab");
    EXPECT_EQ(INI().getTable(inihelper::SECTION_GUID)["US"], "US250131235959ab");
}

TEST_F(PrivacyConsentTest, AGuidOfAnotherRegionEndsTheReplays)
{
    ApplicationContext::getInstance()->setRegion("CA");
    sServer->addFault({{"path", "/api/v3/guid/CA"},
                       {"status", 200},
                       {"body", R"({"respCode":"0000","data":{"guid":"ZZ250131235959ab"}})"}});
    EXPECT_EQ(HPlatformInterface::getInstance()->chkPrivateV2_NeedForSend(false, true, false, false), 0xFF);

    // The first reply replays the check once; it asks again, and the second reply ends it.
    ASSERT_TRUE(waitForRequests("/api/v3/guid/CA", 2));
    ASSERT_EQ(listener.waitFor(2).size(), 2u);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(requestsTo("/api/v3/guid/CA"), 2u);
    EXPECT_EQ(requestsTo(kPrivacyPath), 0u);
    EXPECT_EQ(std::get<0>(pending()), true);
    EXPECT_EQ(ApplicationContext::getInstance()->getGUID(), "");
}

TEST_F(PrivacyConsentTest, AnswersAreSentOncePerTermsVersionAndAgainWhenAKoreanAnswerChanges)
{
    ApplicationContext* context = ApplicationContext::getInstance();
    context->setRegion("KR");
    context->addGUID("KR", "KR240101000000zz");
    HPlatformInterface* facade = HPlatformInterface::getInstance();
    writeRecords("1|3|0.0|Y|Y|N");

    EXPECT_EQ(facade->chkPrivateV2_NeedForSend(false, true, true, false), 1);
    EXPECT_EQ(records(), "0|2|1.1|Y|Y|Y#!#1|3|0.0|Y|Y|N");
    ASSERT_TRUE(waitForRequests(kPrivacyPath, 1));

    EXPECT_EQ(facade->chkPrivateV2_NeedForSend(false, true, true, false), 1);
    EXPECT_EQ(facade->chkPrivateV2_NeedForSend(false, true, false, false), 1);
    EXPECT_EQ(records(), "0|2|1.1|Y|Y|N#!#1|3|0.0|Y|Y|N");
    ASSERT_TRUE(waitForRequests(kPrivacyPath, 2));

    // From the screens: the controller's own answers count.
    SceneController::getInstance()->setTermsAgreeCheck(true);
    SceneController::getInstance()->setConsignmentAgreeCheck(true);
    EXPECT_EQ(facade->chkPrivateV2_NeedForSend(true, false, false, false), 1);
    EXPECT_EQ(records(), "0|2|1.1|Y|Y|Y#!#1|3|0.0|Y|Y|N");
    ASSERT_TRUE(waitForRequests(kPrivacyPath, 3));
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(requestsTo(kPrivacyPath), 3u);

    // A group with fewer than two fields stops the check.
    writeRecords("0|2|1.1|Y|Y|Y#!#x");
    EXPECT_EQ(facade->chkPrivateV2_NeedForSend(false, true, false, false), 0xFF);
}

} // namespace
