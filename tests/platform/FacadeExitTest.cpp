// The facade's owner and the program's shutdown: release() and the destruction of the facade,
// with uploads in flight against the fake server. Every test makes its own facade.
#include "catalogue/CopyFileInfo.h"
#include "core/file/FileUtils.h"
#include "domain/ApplicationContext.h"
#include "domain/AuthenticationConstants.h"
#include "platform/HPlatformInterface.h"
#include "server/VCRM.h"
#include "server/errorlog/ErrorLog.h"
#include "support/FakeServerTest.h"
#include "support/LogReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Faults and request counts for the error-log upload are both looked up by this path.
const std::string& usagePath()
{
    return AuthenticationConstants::URL_PATH_ERROR_LOG_DOWNLOAD;
}

class FacadeExitTest : public testsupport::FakeServerTest<> {
protected:
    void SetUp() override
    {
        FakeServerTest::SetUp();
        // A fatal failure in the base SetUp() only leaves that function. Without this check the
        // lines below would go on to use a server that may not be there.
        if (HasFatalFailure()) return;
        useAsApiServer();
        testsupport::useMode4TestKey();
        // Vehicle data has a host setting of its own, so it has to be pointed at the fake server
        // separately.
        DeploymentSettings::getInstance().setValue(DeploymentSettings::VCRM_HOST, sServer->httpUrl());
        ASSERT_TRUE(mDir.isValid());
    }

    // A facade as the program's start-up object owns it, in Korea with both consents given.
    static std::unique_ptr<HPlatformInterface> startProgram()
    {
        // The caller owns the facade and decides when it is destroyed, which the tests on shutdown
        // need. The context is fetched as a singleton, so region and consents are set for each new
        // facade.
        std::unique_ptr<HPlatformInterface> facade = HPlatformInterface::create();
        ApplicationContext* context = ApplicationContext::getInstance();
        context->setRegion("KR");
        context->setIsAllowToCollectPersonalInformation(true);
        context->setIsAllowToOutsourcePersonalInformation(true);
        return facade;
    }

    // Writes 64 * 1024 = 65536 bytes. The file object is destroyed on return, which closes the
    // file before the caller passes its path on.
    std::string vehicleDataFile()
    {
        const QString path = mDir.filePath("vehicle.dat");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(64 * 1024, 'v'));
        return path.toStdString();
    }

    QTemporaryDir mDir;
};

TEST_F(FacadeExitTest, TheExitSequenceFinishesTheErrorLogUploadAndCutsTheVehicleDataUpload)
{
    // The error-log upload takes a moment; the vehicle-data upload would take far longer.
    sServer->addFault(usagePath(), {{"delay", 0.05}});
    // Far beyond the time limit checked below, so a shutdown that waited for this upload could not
    // stay under it.
    sServer->addFault(VCRM::URL_PATH, {{"delay", 30}});
    const std::string vehicleData = vehicleDataFile();
    // Shutdown depends on how threads happen to interleave, so the sequence is repeated. It also
    // shows that a new facade can be made after the previous one is gone.
    constexpr int runs = 12;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE(run);
        std::unique_ptr<HPlatformInterface> facade = startProgram();
        errorlog::ErrorLog record(1, 7);
        record.addArgument(errorlog::_ErrorDetail("EXIT"));
        facade->addState(record);
        facade->requestToSendVCRM(vehicleData, "T9");
        // Makes sure the vehicle-data upload is under way before the shutdown begins; otherwise
        // there might be nothing to cut. The server's count runs on across rounds, so the third
        // round waits for 3 requests.
        ASSERT_TRUE(sServer->waitForRequests(VCRM::URL_PATH, static_cast<size_t>(run + 1)));

        // Started after the wait above, so only the upload request, release() and the destruction
        // are timed.
        const auto start = std::chrono::steady_clock::now();
        facade->sendErrorLog();
        facade->release();
        facade.reset();
        // The vehicle-data upload was cut, not waited for.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
        // The error log's upload was sent before the facade went.
        EXPECT_EQ(sServer->requestCount(usagePath()), static_cast<size_t>(run + 1));
    }
}

TEST_F(FacadeExitTest, AfterReleaseTheReleasedServicesAnswerTheirFixedValuesAndTheOthersWork)
{
    std::unique_ptr<HPlatformInterface> facade = startProgram();
    DownloadRunPlan plan;
    plan.downloadFolder = mDir.path().toStdString();
    facade->startDownloadThreadFunction(plan);
    facade->stopDownloadThreadFunction();
    // Gives the service a value that differs from the empty string expected after release.
    EXPECT_EQ(facade->getDownloadSavePath(), mDir.path().toStdString());
    facade->setCopySpeed(5);
    facade->setCopySpeed(5);
    facade->setCopyRemainFiles(5);
    facade->setCopyRemainFiles(5);
    // Setting the total and then adding to it gives 40 + 2 = 42.
    facade->setArchiveTotalBytes(40);
    facade->addArchiveTotalBytes(2);
    EXPECT_EQ(facade->getArchiveTotalBytes(), 42);
    // Unlike the total, this call adds up: 3 and then 4 give 7, not 4.
    facade->setArchiveBytes(3);
    facade->setArchiveBytes(4);
    EXPECT_EQ(facade->getArchiveBytes(), 7);

    facade->release();
    facade->release(); // a second release changes nothing

    // Authentication.
    EXPECT_EQ(facade->requestGuid(), -1);
    EXPECT_EQ(facade->requestLanguageList(), -1);
    EXPECT_EQ(facade->requestVehicleList(AuthenticationConstants::LM), -1);
    EXPECT_EQ(facade->requestRegionCheck(), -1);
    EXPECT_EQ(facade->requestToSendConsentOfUser(), -1);
    // The context's region is KR, yet the answer is false: it is the fixed value, not a
    // comparison.
    EXPECT_FALSE(facade->isCurrentRegionSync(Region("KR")));
    EXPECT_EQ(static_cast<std::string>(facade->getCurrentRegionSync()), "");
    EXPECT_TRUE(facade->getLoginInfo().empty());
    EXPECT_FALSE(facade->changeDownloadCode("m", "c"));
    facade->requestToSendVCRM(vehicleDataFile(), "T1");
    ApplicationContext::getInstance()->addGUID("KR", "KR240101000000zz");
    // The answer is 1 although a GUID for KR has just been added, and the check after it shows
    // that the policy address was not asked.
    EXPECT_EQ(facade->chkPrivateV2_NeedForSend(false, true, true, false), 1);
    EXPECT_EQ(sServer->requestCount("/api/v3/user/privacy/policy"), 0u);
    // Unzipping.
    EXPECT_FALSE(facade->isDoubleCompressedFile("anything.zip"));
    EXPECT_EQ(facade->getDoubleCompressFolder("anything.zip"), "");
    std::vector<CopyFileInfo> files;
    EXPECT_EQ(facade->makeDblDecomCopyFileInfo("a.zip", "s", "d", files), 0);
    facade->requestUnZipArchivedFinish();
    // Downloading and the figures.
    EXPECT_EQ(facade->getDownloadSavePath(), "");
    EXPECT_TRUE(facade->getINFFileDataList().empty());
    INFFileData descriptor;
    EXPECT_EQ(facade->getINFFileDataList(0, descriptor), 0);
    EXPECT_FALSE(facade->requestINFFileDownload(VehicleInfo(), DescriptorChoices()).loaded);
    EXPECT_FALSE(facade->requestNetworkState());
    EXPECT_FALSE(facade->isCopyState());
    // The fake server is still running at this address, so the false comes from the release and
    // not from a failed connection.
    EXPECT_FALSE(facade->requestUrlResposeStatus(sServer->httpUrl() + "/"));
    for (double figure : {facade->getCalculateNeedSpaceInf(), facade->getDataCapacityDouble()})
        EXPECT_DOUBLE_EQ(figure, -1);
    EXPECT_EQ(facade->getDataCapacity(), -1);
    // The two archive figures stood at 42 and 7 before the release, so -1 shows that the old
    // numbers are no longer reported.
    for (long long figure : {facade->getArchiveTotalBytes(), facade->getArchiveBytes(), facade->getCopyRemainSeconds(),
                             facade->getDownloadTotalBytes(), facade->getDownloadReceivedTotalBytes()})
        EXPECT_EQ(figure, -1);
    // There is no result to check; the calls only have to return normally.
    facade->setCopyBytes(1);
    facade->addCopyTotalBytes(1);
    EXPECT_EQ(facade->startDownloadThreadFunction(DownloadRunPlan()), 0);
    facade->stopDownloadThreadFunction();

    // Copy, drives, settings and self-update keep working.
    std::unique_ptr<CopyBlockInfo> block = facade->newCopyBlockInfo();
    ASSERT_NE(block, nullptr);
    // Ownership of the block moves into the call, so block is null afterwards and must not be used
    // again.
    EXPECT_TRUE(facade->requestFileCopy(std::move(block), false));
    EXPECT_TRUE(facade->statusCopyService());
    facade->getRemovableDriveInfo();
    // Starts at -1 so that a positive total can only come from the call.
    double total = -1, free = -1;
    facade->getFreeSize(mDir.path().toStdString(), total, free);
    EXPECT_GT(total, 0);
    facade->setVtlINI(inihelper::KEY_SUB_REGION_CODE, "7", inihelper::SECTION_COMMON);
    std::string value;
    facade->getVtlINI(inihelper::KEY_SUB_REGION_CODE, value, inihelper::SECTION_COMMON);
    EXPECT_EQ(value, "7");
    EXPECT_NE(facade->getConfigScript(), nullptr);
}

TEST_F(FacadeExitTest, TheDownloadQueriesReachTheServiceUntilItIsReleased)
{
    const std::string path = "/dl/facade/file.bin";
    sServer->addDownloadFile({{"path", path}, {"body", "content"}});
    const std::string url = sServer->httpUrl() + path;
    std::unique_ptr<HPlatformInterface> facade = startProgram();
    // The service's own answer without a descriptor and the fixed answer after release are both
    // -1. The return values cannot tell them apart, so the log lines are counted as well.
    const std::string needSpaceLine = "[DOWNLOAD][CALC][NEED][SPACE][ERROR] mINFFileDataList 0 empty";
    const std::string capacityLine = "[DOWNLOAD][CALC][DATA][SPACE][ERROR] mINFFileDataList 0 empty";
    // Counts the places where the text occurs, moving on by one character after each match.
    auto occurrences = [](const std::string& log, const std::string& line) {
        size_t count = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++count;
        return count;
    };

    testsupport::clearLog();
    // The switch is on only for this first group of calls and goes off again before the log is
    // read.
    gDebugLogEnable = true;
    EXPECT_TRUE(facade->requestUrlResposeStatus(url));
    // Without a descriptor the service answers -1 and logs why.
    EXPECT_DOUBLE_EQ(facade->getCalculateNeedSpaceInf(), -1);
    EXPECT_EQ(facade->getDataCapacity(), -1);
    EXPECT_DOUBLE_EQ(facade->getDataCapacityDouble(), -1);
    // The line says true whenever the service is there, whatever it answers.
    EXPECT_FALSE(facade->isCopyState());
    facade->setExternalStorageState(true);
    gDebugLogEnable = false;
    std::string log = testsupport::readLog();
    EXPECT_EQ(occurrences(log, needSpaceLine), 1u) << log;
    // Two, because getDataCapacity() and getDataCapacityDouble() each log the line once.
    EXPECT_EQ(occurrences(log, capacityLine), 2u) << log;
    EXPECT_EQ(occurrences(log, "[HDD][USB][FILE] isCopyState : true"), 1u) << log;
    EXPECT_EQ(occurrences(log, "[HDD][USB] bisExternalStorage : true"), 1u) << log;
    // Kept as the mark for the check after release. The number of requests one query makes is left
    // open, as long as there is at least one.
    const size_t requests = sServer->requestCount(path);
    EXPECT_GE(requests, 1u);

    facade->release();
    testsupport::clearLog();
    EXPECT_FALSE(facade->requestUrlResposeStatus(url));
    facade->getCalculateNeedSpaceInf();
    facade->getDataCapacity();
    facade->getDataCapacityDouble();
    EXPECT_FALSE(facade->isCopyState());
    facade->setExternalStorageState(false);
    log = testsupport::readLog();
    // The file is still being served, so an unchanged count shows that the query no longer reaches
    // the network.
    EXPECT_EQ(sServer->requestCount(path), requests);
    EXPECT_EQ(occurrences(log, needSpaceLine) + occurrences(log, capacityLine), 0u) << log;
    // The same call logged true before the release, while its return value was false both times.
    EXPECT_EQ(occurrences(log, "[HDD][USB][FILE] isCopyState : false"), 1u) << log;
    EXPECT_EQ(occurrences(log, "[HDD][USB][FILE] isCopyState : true"), 0u) << log;
    EXPECT_EQ(occurrences(log, "[HDD][USB] bisExternalStorage : false"), 1u) << log;
}

} // namespace
