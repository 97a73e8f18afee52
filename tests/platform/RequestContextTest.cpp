// What the facade passes between the screens and the server client: each request's context taken
// from the screens, the car lists' pictures resolved through the screens' platform table, and a
// server's system failure recorded on a started unattended run.
#include "core/file/FileUtils.h"
#include "domain/ApplicationContext.h"
#include "platform/HPlatformInterface.h"
#include "platform/IPlatformScreens.h"
#include "qa/AutoDownload.h"
#include "server/responses/InfoResponse.h"
#include "support/FakePlatformPictures.h"
#include "support/FakeServerTest.h"
#include "support/RecordingListener.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// The screens' state as the facade reads it, with a platform table of their own.
class FakeServerScreens : public IServerScreens {
public:
    Brand getBrandType() const override { return Brand(BRAND_TV); }
    QString getAppVersion() const override { return "9.8.7"; }
    // The two agreements differ on purpose: true has to come out as "Y" in collAgreeYn and false
    // as "N" in provAgreeYn, so a swap of the two fails the consent check.
    bool getTermsAgreeCheck() const override { return true; }
    bool getConsignmentAgreeCheck() const override { return false; }
    void getPlf_plfImgUrl(int plfCode, std::string& name, std::string& url) const override
    {
        table.getPlf_plfImgUrl(plfCode, name, url);
    }
    void getPlf_mapImgUrl(int plfCode, std::string& name, std::string& url) const override
    {
        table.getPlf_mapImgUrl(plfCode, name, url);
    }

    // Public so that a test can fill it after SetUp has handed the screens over. Both lookups
    // above read it when called, so later entries still count.
    testsupport::FakePlatformPictures table;
};

// Fixture for requests that depend on the facade's collaborators. The facade and the unattended
// run are singletons that outlive a test, so what SetUp installs or a test switches on has to be
// undone before the next one.
class RequestContextTest : public testsupport::FakeServerTest<> {
protected:
    void SetUp() override
    {
        FakeServerTest::SetUp();
        // A fatal failure in the base SetUp ends only that function; without this check the lines
        // below would go on with a server that may not be running.
        if (HasFatalFailure()) return;
        useAsApiServer();
        checkAuthorization();
        ApplicationContext::getInstance()->setRegion("KR");
        // Vehicle images left by an earlier test are removed, so each test starts with none on
        // disk.
        QDir(QString::fromStdString(FileUtils::vehicleImagesPath())).removeRecursively();
        facade->setEventListener(&listener);
        facade->subscribeEvent(PE_SERVER, &listener);
        PlatformCollaborators collaborators;
        collaborators.serverScreens = &screens;
        collaborators.autoDownloadItem = unattended;
        facade->setCollaborators(collaborators);
    }
    void TearDown() override
    {
        // The flags live in the singleton. Left on, they would make the requests of a later test
        // part of an unattended run.
        unattended->m_enabled = unattended->m_autoDnStarted = false;
        facade->setCollaborators({});
        // An event set of 0 replaces PE_SERVER while the listener still exists; it is a member of
        // the fixture and goes away after TearDown.
        facade->subscribeEvent(0, &listener);
    }

    // ASSERT_TRUE leaves only this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to
    // stop the test itself.
    void waitForReplyTo(int id) { ASSERT_TRUE(listener.waitForReplyTo(id)); }
    static json sentBody(const std::string& path)
    {
        // Takes the latest request to the path, so a test that sends the same request twice reads
        // the second. At least one must have arrived, which is why callers wait for the reply
        // first. The body is kept as text and parsed here.
        return json::parse(sServer->requestsTo(path).back()["body"].get<std::string>());
    }

    HPlatformInterface* const facade = HPlatformInterface::getInstance();
    AutoDownload* const unattended = AutoDownload::getInstance();
    FakeServerScreens screens;
    testsupport::RecordingListener listener;
};

TEST_F(RequestContextTest, RequestsCarryWhatTheScreensHoldWhenAsked)
{
    ASSERT_NO_FATAL_FAILURE(waitForReplyTo(facade->requestToSendConsentOfUser()));
    const json consent = sentBody("/api/v3/user/privacy/policy");
    EXPECT_EQ(consent["collAgreeYn"], "Y");
    EXPECT_EQ(consent["provAgreeYn"], "N");

    ASSERT_NO_FATAL_FAILURE(waitForReplyTo(facade->requestDownloadCheck(DownloadCheckInfo{})));
    EXPECT_EQ(sentBody("/api/v3/statistics/download/car")["clientVer"], "9.8.7");

    // Without screens the stand-in values go.
    facade->setCollaborators({});
    // This goes to the same path as the request before it, and sentBody reads the newer one. The
    // empty clientVer shows that the facade did not hold on to the earlier "9.8.7".
    ASSERT_NO_FATAL_FAILURE(waitForReplyTo(facade->requestDownloadCheck(DownloadCheckInfo{})));
    EXPECT_EQ(sentBody("/api/v3/statistics/download/car")["clientVer"], "");
}

TEST_F(RequestContextTest, CarListPicturesComeFromTheScreensTableFirst)
{
    // Only the first pair, the device picture of platform 11, is filled. The empty map pair and
    // the absent platform 12 make the lookup fall back, so one reply covers both sources.
    screens.table.setPictures(11, {"table11.png", "https://cdn/plf/table11.png"}, {"", ""});
    const int id = facade->requestVehicleList(AuthenticationConstants::CV);
    ASSERT_NO_FATAL_FAILURE(waitForReplyTo(id));
    const auto events = listener.events();
    ASSERT_FALSE(events.back().isError());
    // The cast is unchecked. It holds because the last event answers the car list request and has
    // just been shown not to be an error.
    const auto& cars = static_cast<const InfoResponse&>(*events.back().response).mVehicleInfos;
    ASSERT_EQ(cars.size(), 2u);
    EXPECT_EQ(cars[0].deviceImageName, "table11.png");
    EXPECT_EQ(cars[0].deviceImageUrl, "https://cdn/plf/table11.png");
    // The table names no map picture for 11, nor anything for 12: the reply's own entries.
    EXPECT_EQ(cars[0].mapImageName, "map11.png");
    EXPECT_EQ(cars[0].mapImageUrl, sServer->httpUrl() + "/images/map/map11.png");
    EXPECT_EQ(cars[1].deviceImageName, "unit12.png");
}

TEST_F(RequestContextTest, ASignInDuringAnUnattendedRunFetchesTheDescriptors)
{
    LoginContext member;
    member.userId = "someone";
    member.password = "pw-secret-7";
    member.userType = AuthenticationConstants::eUserType::member;
    // The first sign-in is the control: with the flags off no descriptor may be fetched, so the
    // counts further down can come only from the second.
    ASSERT_NO_FATAL_FAILURE(waitForReplyTo(facade->requestLogin(member)));
    EXPECT_EQ(sServer->requestCount("/api/v3/car/download/DL0001"), 0u);

    unattended->m_enabled = unattended->m_autoDnStarted = true;
    ASSERT_NO_FATAL_FAILURE(waitForReplyTo(facade->requestLogin(member)));
    // The counts add up over both sign-ins, so 1 means a single fetch. They are read as soon as
    // the reply is in, so the descriptors have to be requested by then.
    EXPECT_EQ(sServer->requestCount("/api/v3/car/download/DL0001"), 1u);
    EXPECT_EQ(sServer->requestCount("/api/v3/car/download/DL0002"), 1u);
}

TEST_F(RequestContextTest, SystemFailureIsRecordedOnceForTheUnattendedDownload)
{
    const QString results = QDir::homePath() + "/Applications/Vantello/auto_dn";
    // A results file from an earlier run would add rows and upset the line count at the end.
    QDir(results).removeRecursively();
    unattended->m_enabled = true;
    unattended->m_autoDnStarted = true;
    // This flag and the next start as the opposite of what is expected afterwards, so a failure
    // that is not recorded leaves them visibly wrong.
    unattended->m_rowWritten = false;
    unattended->m_downloadSucc = true;
    unattended->m_region = "KR";
    unattended->m_platform = "11";
    unattended->m_modelName = "Model 1A";
    // The failure sits in respCode while the HTTP status is 200. No "times" entry is given,
    // because both requests below are meant to meet it.
    sServer->addFault("/api/v3/car/list", {{"status", 200}, {"body", R"({"respCode":"9002"})"}});
    testing::internal::CaptureStdout();
    const int first = facade->requestVehicleList(AuthenticationConstants::CV);
    const int second = facade->requestVehicleList(AuthenticationConstants::CV);
    // The result is kept instead of asserted at once, so that the capture is ended and the flags
    // are cleared even when a reply does not come.
    const bool replied = listener.waitForReplyTo(first) && listener.waitForReplyTo(second);
    const std::string printed = testing::internal::GetCapturedStdout();
    unattended->m_enabled = unattended->m_autoDnStarted = false;
    ASSERT_TRUE(replied);

    const std::string url = sServer->httpUrl() + "/api/v3/car/list";
    // Two failed requests print one row: region KR, an empty field, platform 11, the model and the
    // address that failed, then a blank line.
    EXPECT_EQ(printed, "KR,,11,Model 1A," + url + "\n\n");
    EXPECT_TRUE(unattended->m_rowWritten);
    EXPECT_FALSE(unattended->m_downloadSucc);
    EXPECT_EQ(unattended->m_errorKind, "Response Error: 9002");
    EXPECT_EQ(unattended->m_reason, url);
    QFile csv(results + "/KR_DN_INFO.csv");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
    // The failure row is the third and last line. Had the second failure been recorded as well,
    // there would be four.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].endsWith(QString::fromStdString(",\"fail\",\"\",\"Response Error: 9002\",\"" + url + "\"")))
        << lines[2].toStdString();
}

} // namespace
