// The facade's privacy-consent record, its postponed check and the GUID store, with the fake
// update server behind the facade's own authentication service.
#include "app/scenecontroller/SceneController.h"
#include "core/file/FileUtils.h"
#include "core/ini/INI.h"
#include "domain/ApplicationContext.h"
#include "platform/HPlatformInterface.h"
#include "server/responses/GuidResponse.h"
#include "support/FakeServerTest.h"
#include "support/Files.h"
#include "support/RecordingListener.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

const char kPrivacyPath[] = "/api/v3/user/privacy/policy";

// The file lies in the application data folder and not in a temporary one, so it outlives a test.
// Tests that depend on its content write or remove it first.
std::string recordFile()
{
    return FileUtils::appDataPath() + "/installch.ini";
}

void writeRecords(const std::string& text)
{
    testsupport::writeFile(recordFile(), text);
}

// The fallback text tells a missing file apart from an empty one when a comparison fails.
std::string records()
{
    return testsupport::readFile(recordFile(), "<none>");
}

// Brands 0 to 2 have an entry in both regions. A brand past the end or the region REGION_NONE
// gives an empty string instead of a version.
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
    // Groups are separated by "#!#" and their fields by "|", with the region first and the terms
    // version third. No file at all counts as equal. The answer depends on the brand too:
    // "0|2|1.0" is outdated for BRAND_LM but equal for BRAND_TV. The row with too few fields must
    // stay last, because the check after the loop looks at the file it leaves.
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

// The answer to the terms of use in each privacy-consent request the server received.
std::vector<std::string> sentTermsAnswers(testsupport::FakeServer& server)
{
    std::vector<std::string> answers;
    // The body is stored as a string inside the request's JSON, so it has to be parsed a second
    // time to reach the answer.
    for (const json& request : server.requestsTo(kPrivacyPath))
        answers.push_back(json::parse(request["body"].get<std::string>())["collAgreeYn"].get<std::string>());
    return answers;
}

// The facade and the controller are singletons that outlive each test, so SetUp sets the brand,
// collaborators and subscription again, and removes the record file so that a test starts without
// one.
class PrivacyConsentTest : public testsupport::FakeServerTest<> {
protected:
    void SetUp() override
    {
        FakeServerTest::SetUp();
        // A failed assertion in the base SetUp only returns from that function; without this check
        // the code below would go on without a usable server.
        if (HasFatalFailure()) return;
        useAsApiServer();
        QFile::remove(QString::fromStdString(recordFile()));
        SceneController::getInstance()->setBrandType(Brand(BRAND_CV));
        HPlatformInterface* facade = HPlatformInterface::getInstance();
        PlatformCollaborators collaborators;
        collaborators.serverScreens = SceneController::getInstance();
        facade->setCollaborators(collaborators);
        facade->setEventListener(&listener);
        facade->subscribeEvent(PE_SERVER, &listener);
    }
    void TearDown() override
    {
        HPlatformInterface::getInstance()->setCollaborators({});
        HPlatformInterface::getInstance()->subscribeEvent(0, &listener);
    }

    static size_t requestsTo(const std::string& path) { return sServer->requestCount(path); }
    static bool waitForRequests(const std::string& path, size_t count) { return sServer->waitForRequests(path, count); }
    // Returns the waiting flag, then the last three arguments of the postponed check in their
    // order. After a check with (false, true, false, true) that has to wait, this is (true, true,
    // false, true).
    static std::tuple<bool, bool, bool, bool> pending()
    {
        bool waiting, a, b, c;
        HPlatformInterface::getInstance()->getChkPrivateOpt(waiting, a, b, c);
        return {waiting, a, b, c};
    }
    // Queues a marker request behind those already queued on the service's thread and waits for
    // its reply: whatever was queued before it has been sent and reported by then.
    void waitForMarker()
    {
        // The reply to the marker reaches the listener as an event too, so totals taken after this
        // call are one higher than the replies under test.
        const int marker = HPlatformInterface::getInstance()->requestRegionCheck();
        ASSERT_TRUE(listener.waitForReplyTo(marker));
    }

    testsupport::RecordingListener listener;
};

TEST_F(PrivacyConsentTest, ACheckWithoutGuidWaitsForItAndIsReplayed)
{
    ApplicationContext* context = ApplicationContext::getInstance();
    context->setRegion("US");
    std::string guidWhenReported;
    // Reads the GUID at the moment an event is reported; a look after the test could not tell
    // whether it was stored before or after.
    listener.setOnEvent([&] { guidWhenReported = ApplicationContext::getInstance()->getGUID(); });

    // Without a GUID the check cannot be sent: it returns -1, keeps its arguments and asks for a
    // GUID.
    EXPECT_EQ(HPlatformInterface::getInstance()->chkPrivateV2_NeedForSend(false, true, false, true), -1);
    EXPECT_EQ(pending(), std::make_tuple(true, true, false, true));

    // The consent request can only follow the GUID reply, so waiting for it covers the whole
    // replay.
    ASSERT_TRUE(waitForRequests(kPrivacyPath, 1));
    EXPECT_EQ(requestsTo("/api/v3/guid/US"), 1u);
    EXPECT_EQ(context->getGUID(), "US250131235959ab");
    // The last field follows the third argument, false here, hence N. The fourth argument leaves
    // no trace in the record.
    EXPECT_EQ(records(), "1|2|0.0|Y|Y|N");
    EXPECT_EQ(pending(), std::make_tuple(false, false, false, false));

    // The GUID was stored before the subscribed managers heard of it; the consent reply follows.
    const auto events = listener.waitFor(2);
    ASSERT_EQ(events.size(), 2u);
    ASSERT_FALSE(events[0].isError());
    // Asserted because the cast below is valid only if this event really is the GUID reply.
    ASSERT_EQ(events[0].response->requestType, AuthenticationConstants::guid);
    EXPECT_EQ(events[1].response->requestType, AuthenticationConstants::userDataConsent);
    EXPECT_EQ(static_cast<const GuidResponse&>(*events[0].response).mData, "US250131235959ab");
    EXPECT_EQ(guidWhenReported, "US250131235959ab");
    // The GUID is also written to the INI file under its region, not just held in the context.
    EXPECT_EQ(INI().getTable(inihelper::SECTION_GUID)["US"], "US250131235959ab");
}

TEST_F(PrivacyConsentTest, AGuidOfAnotherRegionEndsTheReplays)
{
    ApplicationContext::getInstance()->setRegion("CA");
    // The reply is a success in form, but its GUID starts with ZZ and not with the region CA, so
    // it is not taken over.
    sServer->addFault({{"path", "/api/v3/guid/CA"},
                       {"status", 200},
                       {"body", R"({"respCode":"0000","data":{"guid":"ZZ250131235959ab"}})"}});
    EXPECT_EQ(HPlatformInterface::getInstance()->chkPrivateV2_NeedForSend(false, true, false, false), -1);

    // The first reply replays the check once; it asks again, and the second reply ends it.
    ASSERT_TRUE(waitForRequests("/api/v3/guid/CA", 2));
    ASSERT_EQ(listener.waitFor(2).size(), 2u);
    // Waiting for two requests alone would not notice a third; the marker shows that nothing more
    // was queued behind them.
    ASSERT_NO_FATAL_FAILURE(waitForMarker());
    // Two GUID replies and the marker.
    EXPECT_EQ(listener.events().size(), 3u);
    EXPECT_EQ(requestsTo("/api/v3/guid/CA"), 2u);
    EXPECT_EQ(requestsTo(kPrivacyPath), 0u);
    // The check is still recorded as waiting, because no GUID for the region ever came.
    EXPECT_EQ(std::get<0>(pending()), true);
    EXPECT_EQ(ApplicationContext::getInstance()->getGUID(), "");
}

TEST_F(PrivacyConsentTest, AnswersAreSentOncePerTermsVersionAndAgainWhenAKoreanAnswerChanges)
{
    ApplicationContext* context = ApplicationContext::getInstance();
    context->setRegion("KR");
    // With a GUID already present the check goes out at once and returns 1 instead of -1.
    context->addGUID("KR", "KR240101000000zz");
    HPlatformInterface* facade = HPlatformInterface::getInstance();
    writeRecords("1|3|0.0|Y|Y|N");

    EXPECT_EQ(facade->chkPrivateV2_NeedForSend(false, true, true, false), 1);
    // The new record goes in front and the one of the other region stays behind it unchanged.
    EXPECT_EQ(records(), "0|2|1.1|Y|Y|Y#!#1|3|0.0|Y|Y|N");
    ASSERT_TRUE(waitForRequests(kPrivacyPath, 1));

    // Same answers and same terms version: the call still returns 1 but sends nothing, as the
    // request count of 2 after the next call shows.
    EXPECT_EQ(facade->chkPrivateV2_NeedForSend(false, true, true, false), 1);
    // Only the third argument changed, from true to false. The version is the same, yet in this
    // region the changed answer is sent again.
    EXPECT_EQ(facade->chkPrivateV2_NeedForSend(false, true, false, false), 1);
    EXPECT_EQ(records(), "0|2|1.1|Y|Y|N#!#1|3|0.0|Y|Y|N");
    ASSERT_TRUE(waitForRequests(kPrivacyPath, 2));

    // From the screens: the controller's own answers count.
    SceneController::getInstance()->setTermsAgreeCheck(true);
    SceneController::getInstance()->setConsignmentAgreeCheck(true);
    // The first argument selects the controller's answers, so the three false values after it do
    // not count and the record ends in Y again.
    EXPECT_EQ(facade->chkPrivateV2_NeedForSend(true, false, false, false), 1);
    EXPECT_EQ(records(), "0|2|1.1|Y|Y|Y#!#1|3|0.0|Y|Y|N");
    ASSERT_NO_FATAL_FAILURE(waitForMarker());
    // Four calls gave three consent replies, and the marker adds the fourth event.
    EXPECT_EQ(listener.events().size(), 4u);
    EXPECT_EQ(requestsTo(kPrivacyPath), 3u);
    // The answer that changed is the last field of the record, which is not the one sent as
    // collAgreeYn, so all three requests carry Y.
    EXPECT_EQ(sentTermsAnswers(*sServer), (std::vector<std::string>{"Y", "Y", "Y"}));

    // A group with fewer than two fields stops the check.
    writeRecords("0|2|1.1|Y|Y|Y#!#x");
    EXPECT_EQ(facade->chkPrivateV2_NeedForSend(false, true, false, false), -1);
}

TEST_F(PrivacyConsentTest, ARecordWrittenBackWithItsOwnAnswersSendsThoseAnswers)
{
    ApplicationContext* context = ApplicationContext::getInstance();
    context->setRegion("US");
    context->addGUID("US", "US240101000000zz");
    // The older record decides that the terms changed; the record of this request keeps "N".
    writeRecords("1|0|-1.0|Y|Y|Y#!#1|2|0.0|Y|N|N");
    const size_t before = requestsTo(kPrivacyPath);

    // The arguments say yes, but the matching record keeps its own answers. Its fifth field is N,
    // and that is what the request carries.
    EXPECT_EQ(HPlatformInterface::getInstance()->chkPrivateV2_NeedForSend(false, true, true, false), 1);
    EXPECT_EQ(records(), "1|0|-1.0|Y|Y|Y#!#1|2|0.0|Y|N|N");
    ASSERT_TRUE(waitForRequests(kPrivacyPath, before + 1));
    EXPECT_EQ(sentTermsAnswers(*sServer).back(), "N");
}

TEST(PrivacyRecordTest, OldRecordsAreUpgradedAndTheRecordIsReplacedWhole)
{
    // An old group has five fields. The upgrade puts a 3 in as the second one, so "0|1.0|Y|Y|N"
    // becomes "0|3|1.0|Y|Y|N"; groups that already have six fields are copied as they are.
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"0|1.0|Y|Y|N", "0|3|1.0|Y|Y|N"},
        {"0|1.0|Y|Y|N#!#1|2|0.0|Y|N|N", "0|3|1.0|Y|Y|N#!#1|2|0.0|Y|N|N"},
        // A damaged group is dropped; its separator stays.
        {"0|1.0|Y|Y|N#!#x|y#!#1|2|0.0|Y|N|N", "0|3|1.0|Y|Y|N#!##!#1|2|0.0|Y|N|N"},
        // Nothing to upgrade: the file is left as it is.
        {"1|2|0.0|Y|N|N#!#x", "1|2|0.0|Y|N|N#!#x"},
    };
    for (const Case& c : cases) {
        writeRecords(c.before);
        HPlatformInterface::getInstance()->setNowThisVersionRepatch();
        EXPECT_EQ(records(), c.after) << c.before;
    }
    // Only the first 2048 bytes count, up to a NUL.
    writeRecords(std::string("0|1.0|Y|Y|N") + std::string(1, '\0') + "0|9.9|Y|Y|N");
    // The second record lies behind the NUL, so it is neither upgraded nor kept.
    HPlatformInterface::getInstance()->setNowThisVersionRepatch();
    EXPECT_EQ(records(), "0|3|1.0|Y|Y|N");
    // The run of x is cut at the limit and what is left of it is a damaged group, so it is dropped
    // and its separator remains.
    writeRecords("0|1.0|Y|Y|N#!#" + std::string(3000, 'x'));
    HPlatformInterface::getInstance()->setNowThisVersionRepatch();
    EXPECT_EQ(records(), "0|3|1.0|Y|Y|N#!#");
    // The record is replaced through a temporary file: nothing else is left in the folder.
    EXPECT_EQ(QDir(QString::fromStdString(FileUtils::appDataPath())).entryList({"installch*"}, QDir::Files),
              QStringList{"installch.ini"});
}

TEST(PrivacyRecordTest, TheInstallCheckAnswersTrueForADamagedRecord)
{
    HPlatformInterface* facade = HPlatformInterface::getInstance();
    // One field short of a full record. Unlike isEqualTermsVersion, which answers false for a
    // damaged file, the install check answers true, and it removes the file as well.
    writeRecords("0|2|1.1|Y|Y");
    EXPECT_TRUE(facade->isInstallIniEqualTermsVersion(REGION_KR, Brand(BRAND_LM)));
    EXPECT_FALSE(FileUtils::fileExists(recordFile().c_str()));
    writeRecords("0|2|1.0|Y|Y|Y");
    // This record is complete but holds 1.0 where the current Korean terms are 1.1, so here the
    // versions do decide.
    EXPECT_FALSE(facade->isInstallIniEqualTermsVersion(REGION_KR, Brand(BRAND_LM)));
}

} // namespace
