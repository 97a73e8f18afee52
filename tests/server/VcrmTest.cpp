/*
 * Tests the upload of a vehicle data file by what the fake server received and what the log says.
 * A VCRM job reads its file when it is made; doRequest() then checks region, consents and content,
 * posts the multipart form and logs the outcome before it returns. The last tests go through
 * AuthenticationService and the facade, which upload on another thread, so they wait for the
 * server instead. Host, region and consents are process-wide settings that the fixture sets anew
 * for each test.
 */
#include "server/VCRM.h"
#include "core/settings/DeploymentSettings.h"
#include "domain/ApplicationContext.h"
#include "platform/HPlatformInterface.h"
#include "server/AuthenticationService.h"
#include "support/Eventually.h"
#include "support/FakeServerTest.h"
#include "support/Files.h"
#include "support/LogReader.h"
#include "support/RecordingListener.h"
#include "support/TestKeys.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

#include <chrono>

using namespace std::chrono_literals;
using namespace std::string_literals;
using testsupport::FakeServer;

namespace {

// A high speed floor for one second, so that a stalled server ends a test quickly.
const VcrmLimits kQuickLimits{2000ms, 100000, 1s};

class VcrmTest : public testsupport::FakeServerTest<> {
protected:
    void SetUp() override
    {
        // The base comes first because the lines below need sServer; its fatal failure would not
        // stop this function by itself.
        FakeServerTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(mDir.isValid());
        testsupport::useMode4TestKey();
        // The server gets the same key and IV as the program, so that it can report each parameter
        // both as sent and in plain text.
        sServer->setVcrmKey(testsupport::hexOf(testsupport::MODE4_TEST_KEY),
                            testsupport::hexOf(testsupport::MODE4_TEST_IV));
        useHost(sServer->httpUrl());
        allow("KR", true, true);
        // Comes last, so that log lines written during the set-up cannot satisfy or spoil a test's
        // search.
        testsupport::clearLog();
    }

    static void useHost(const std::string& host)
    {
        DeploymentSettings::getInstance().setValue(DeploymentSettings::VCRM_HOST, host);
    }
    // Sets the three conditions an upload depends on. The context is a singleton, so the values
    // stay until the next call.
    static void allow(const char* region, bool collect, bool outsource)
    {
        ApplicationContext* context = ApplicationContext::getInstance();
        context->setRegion(region);
        context->setIsAllowToCollectPersonalInformation(collect);
        context->setIsAllowToOutsourcePersonalInformation(outsource);
    }
    std::string write(const char* name, const std::string& content)
    {
        const std::string path = mDir.filePath(name).toStdString();
        testsupport::writeFile(path, content);
        return path;
    }
    static size_t uploadRequests() { return sServer->requestCount(VCRM::URL_PATH); }
    // Counts the places where `part` begins, moving on by one character, so overlapping matches
    // count too: "aa" is found twice in "aaa".
    static size_t count(const std::string& text, const std::string& part)
    {
        size_t found = 0;
        for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1))
            ++found;
        return found;
    }

    // The uploads the server has received, once there are `count` (or the time is up).
    static nlohmann::json waitForUploads(size_t count)
    {
        nlohmann::json uploads;
        // Each poll replaces `uploads`, so after a timeout the caller gets the last state seen,
        // perhaps with fewer entries; callers therefore assert the size before they index.
        testsupport::eventually([&] {
            uploads = sServer->vcrmUploads();
            return uploads.size() >= count;
        });
        return uploads;
    }

    QTemporaryDir mDir;
};

TEST(VcrmNameTest, ExtensionIsCutAtTheLastDot)
{
    EXPECT_EQ(VCRM::removeExtension("/Volumes/U/Data/Common/Configuration/abc.dat"),
              "/Volumes/U/Data/Common/Configuration/abc");
    // The last dot of the whole text decides, even one in a folder name. A path therefore has to
    // be reduced to its file name before the extension is cut.
    EXPECT_EQ(VCRM::removeExtension("/Volumes/U.1/cfg"), "/Volumes/U");
    EXPECT_EQ(VCRM::removeExtension("abc"), "abc");
}

TEST_F(VcrmTest, FileIsSentAsMultipartWithProtectedParameters)
{
    // The s suffix keeps the zero byte, where a plain literal would end after "VCRM". That makes 4
    // + 1 + 4 + 1 + 1 = 11 bytes, the size expected in the log below.
    const std::string content = "VCRM\0data\xff\n"s;
    const std::string path = write("abc.dat", content);
    VCRM job(path, "T42");
    EXPECT_EQ(job.mContent, content);
    job.doRequest();

    const nlohmann::json uploads = sServer->vcrmUploads();
    ASSERT_EQ(uploads.size(), 1u);
    const nlohmann::json& params = uploads[0]["params"];
    EXPECT_EQ(params["msgCode"]["plain"], "01");
    EXPECT_EQ(params["apiVersion"]["plain"], "1.0.0");
    EXPECT_EQ(params["termCode"]["plain"], "T42");
    ASSERT_EQ(job.mParams.size(), 3u);
    // The job keeps its parameters in sending order, termCode third, and already in the protected
    // form that goes out.
    EXPECT_EQ(params["termCode"]["sent"], job.mParams[2].second);

    const nlohmann::json& parts = uploads[0]["parts"];
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0]["name"], "key");
    EXPECT_TRUE(parts[0]["filename"].is_null());
    // The first part is a plain form field with the value "file". The recorder gives part data as
    // Base64, since JSON text cannot hold arbitrary bytes.
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(parts[0]["dataBase64"])).toStdString(), "file");
    EXPECT_EQ(parts[1]["name"], "name");
    // Only the file's own name travels, never the folder it lies in.
    EXPECT_EQ(parts[1]["filename"], "abc.zip");
    // Only the name changes to .zip; the bytes are those of the file, not compressed.
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(parts[1]["dataBase64"])).toStdString(), content);

    const nlohmann::json request = sServer->requests().back();
    EXPECT_EQ(request["method"], "POST");
    // Here the parameters are a list of pairs, which shows their order; the JSON object used above
    // sorts its keys.
    ASSERT_EQ(request["params"].size(), 3u);
    EXPECT_EQ(request["params"][0][0], "msgCode");
    EXPECT_EQ(request["params"][1][0], "apiVersion");
    EXPECT_EQ(request["params"][2][0], "termCode");

    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("[VCRM][REQUEST] vcrm path: " + path + " size: 11"), std::string::npos);
    EXPECT_NE(log.find("[VCRM][REQUEST] vcrm upload status_code: 200, result: "
                       "{\"resultCode\": \"0000\", \"resultMsg\": \"success\"}"),
              std::string::npos);
    // The line break in the search text limits the match to a size of exactly zero.
    EXPECT_EQ(log.find("[VCRM][REQUEST] uploaded size: 0\n"), std::string::npos);
    EXPECT_NE(log.find("[VCRM][REQUEST] uploaded size: "), std::string::npos);
}

TEST_F(VcrmTest, FileNameWithoutExtensionInADottedFolder)
{
    // The X characters are replaced by random ones, so the folder keeps its dot while the file has
    // none. Cutting the whole path at its last dot would lose the name "cfg".
    QTemporaryDir dotted(mDir.filePath("U.1-XXXXXX"));
    QFile file(dotted.filePath("cfg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    VCRM(file.fileName().toStdString(), "T1").doRequest();
    const nlohmann::json uploads = sServer->vcrmUploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0]["parts"][1]["filename"], "cfg.zip");
}

struct ConditionCase {
    const char* region;
    bool collect;
    bool outsource;
};

TEST_F(VcrmTest, NothingIsSentWithoutKoreaAndBothConsents)
{
    const std::string path = write("abc.dat", "data");
    // Each case breaks just one condition and keeps the other two, so each is shown to be enough
    // to stop the upload.
    for (const ConditionCase& c : {ConditionCase{"US", true, true}, ConditionCase{"KR", false, true},
                                   ConditionCase{"KR", true, false}, ConditionCase{"EU", true, true}}) {
        SCOPED_TRACE(c.region);
        testsupport::clearLog();
        allow(c.region, c.collect, c.outsource);
        VCRM(path, "T1").doRequest();
        EXPECT_NE(testsupport::readLog().find("[VCRM][REQUEST] no condition to send VCRM"), std::string::npos);
    }
    // Checked once after the loop, so it covers all four cases.
    EXPECT_EQ(uploadRequests(), 0u);
}

TEST_F(VcrmTest, EmptyOrMissingFileIsNotSent)
{
    // A missing file is no error for the constructor: it ends up with empty content, just as an
    // empty file does.
    for (const std::string& path : {write("empty.dat", ""), mDir.filePath("missing.dat").toStdString()}) {
        SCOPED_TRACE(path);
        testsupport::clearLog();
        VCRM job(path, "T1");
        EXPECT_TRUE(job.mContent.empty());
        job.doRequest();
        // The job stops before it builds any parameters.
        EXPECT_TRUE(job.mParams.empty());
        EXPECT_NE(testsupport::readLog().find("[VCRM][REQUEST] no valid VCRM data"), std::string::npos);
    }
    EXPECT_EQ(uploadRequests(), 0u);
}

TEST_F(VcrmTest, ReplyBodyIsLoggedOnlyWithAnApplicationContentType)
{
    // The fault replaces the normal reply. The upload still counts as answered with 200, but the
    // HTML text is kept out of the log.
    sServer->addFault(
        VCRM::URL_PATH,
        {{"status", 200}, {"body", "<html>accepted</html>"}, {"headers", {{"Content-Type", "text/html"}}}});
    VCRM(write("abc.dat", "data"), "T1").doRequest();
    EXPECT_NE(testsupport::readLog().find("[VCRM][REQUEST] vcrm upload status_code: 200, result: not valid"),
              std::string::npos);
}

TEST_F(VcrmTest, ConnectionFailureIsRetriedExactlyOnce)
{
    useHost(FakeServer::closedUrl());
    VCRM(write("abc.dat", "data"), "T1").doRequest();
    const std::string log = testsupport::readLog();
    // One such line means that the second failure ends the job, with no third attempt.
    EXPECT_EQ(count(log, "[VCRM][REQUEST] connection failure, sending once more"), 1u);
    // Status 0 stands for no HTTP answer at all.
    EXPECT_NE(log.find("[VCRM][REQUEST] vcrm upload status_code: 0, result: not valid"), std::string::npos);
}

// A fault of the server and the status the log must then show, 0 where no HTTP reply arrives.
struct NoRetryCase {
    const char* name;
    nlohmann::json fault;
    long status;
};

TEST_F(VcrmTest, OtherFailuresAreNotRetriedAndAStalledServerIsLeft)
{
    const NoRetryCase cases[] = {
        {"server error", {{"status", 500}, {"body", "busy"}}, 500},
        {"dropped", {{"drop", true}}, 0},
        {"stalled", {{"delay", 4}}, 0},
    };
    const std::string path = write("abc.dat", std::string(4096, 'v'));
    for (const NoRetryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the requests and faults of the case before, so that the count below starts from
        // zero.
        sServer->reset();
        testsupport::clearLog();
        sServer->addFault(VCRM::URL_PATH, c.fault);
        const auto start = std::chrono::steady_clock::now();
        VCRM(path, "T1", kQuickLimits).doRequest();
        // The bound lies under the server's delay of 4 seconds, so the stalled case passes only if
        // the client gives up by itself.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3500ms);
        // In all three cases the request had reached the server, unlike a failed connection, where
        // sending again cannot deliver the file twice.
        EXPECT_EQ(uploadRequests(), 1u);
        const std::string log = testsupport::readLog();
        EXPECT_EQ(log.find("sending once more"), std::string::npos);
        EXPECT_NE(log.find("[VCRM][REQUEST] vcrm upload status_code: " + std::to_string(c.status)), std::string::npos);
    }
}

// A server that answers slowly but steadily enough for the speed floor is left at the overall bound.
TEST_F(VcrmTest, AnUploadEndsAtItsOverallBound)
{
    sServer->addFault(VCRM::URL_PATH, {{"delay", 4}});
    const auto start = std::chrono::steady_clock::now();
    // A floor of 1 over 30 seconds cannot end the upload within this test, so the 300 ms overall
    // bound has to.
    VCRM(write("abc.dat", "data"), "T1", VcrmLimits{2000ms, 1, 30s, 300ms}).doRequest();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3500ms);
    EXPECT_NE(testsupport::readLog().find("[VCRM][REQUEST] vcrm upload status_code: 0"), std::string::npos);
}

TEST_F(VcrmTest, CancelEndsARunningUploadAndKeepsAQueuedOneFromStarting)
{
    sServer->addFault(VCRM::URL_PATH, {{"delay", 4}});
    const std::string path = write("abc.dat", "data");
    VCRM running(path, "T1");
    // Waits until the server has the request, so that the cancel meets an upload under way and not
    // one still to start. The thread refers to `running` and must be joined before that job goes
    // out of scope.
    std::thread canceller([&] {
        sServer->waitForRequests(VCRM::URL_PATH, 1);
        running.cancel();
    });
    const auto start = std::chrono::steady_clock::now();
    running.doRequest();
    canceller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3500ms);

    testsupport::clearLog();
    VCRM queued(path, "T1");
    // A cancel before the start is remembered: doRequest() then logs it and returns without
    // sending.
    queued.cancel();
    queued.doRequest();
    // The one request is that of the first job.
    EXPECT_EQ(uploadRequests(), 1u);
    EXPECT_NE(testsupport::readLog().find("[VCRM][REQUEST] cancelled"), std::string::npos);
}

TEST_F(VcrmTest, TheServiceCancelsItsUploadsSoItsThreadEndsAtOnce)
{
    sServer->addFault(VCRM::URL_PATH, {{"delay", 4}});
    testsupport::RecordingListener listener;
    const auto start = std::chrono::steady_clock::now();
    {
        // The block ends the service's life, so the time measured after it includes its
        // destruction.
        AuthenticationService service(&listener);
        service.requestToSendVCRM(write("abc.dat", "data"), "T1");
        service.requestToSendVCRM(write("def.dat", "data"), "T2");
        // The first upload must be under way before the cancel; the second is then still queued
        // behind it.
        ASSERT_TRUE(sServer->waitForRequests(VCRM::URL_PATH, 1));
        service.cancelVehicleDataUploads();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3500ms);
    // The queued upload for T2 never reached the server.
    EXPECT_EQ(uploadRequests(), 1u);
}

TEST_F(VcrmTest, ServiceReadsTheFileAtOnceAndUploadsOnItsThreadSilently)
{
    // Declared outside the block, so that the listener outlives the service that holds its
    // address.
    testsupport::RecordingListener listener;
    {
        AuthenticationService service(&listener);
        const std::string path = write("abc.dat", "vehicle data");
        service.requestToSendVCRM(path, "T7");
        // The file was read when the job was made.
        ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));
        // The call only queues the job, so the upload has to be waited for while the service still
        // exists.
        const nlohmann::json uploads = waitForUploads(1);
        ASSERT_EQ(uploads.size(), 1u);
        EXPECT_EQ(uploads[0]["params"]["termCode"]["plain"], "T7");
        EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(uploads[0]["parts"][1]["dataBase64"])),
                  "vehicle data");
    }
    // A successful upload is not reported to the listener.
    EXPECT_TRUE(listener.events().empty());
}

TEST_F(VcrmTest, FacadeForwardsToTheService)
{
    // The facade applies the stored settings when it is made; the upload needs the consents.
    HPlatformInterface* facade = HPlatformInterface::getInstance();
    // Has to follow getInstance(): making the facade can overwrite the region and consents that
    // SetUp() stored.
    allow("KR", true, true);
    facade->requestToSendVCRM(write("cfg.bin", "facade"), "T8");
    // The facade returns before the upload is done, so the result is polled for.
    const nlohmann::json uploads = waitForUploads(1);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0]["params"]["termCode"]["plain"], "T8");
}

} // namespace
