/*
 * Checks what the update manager reports about a download run: the speed, duration and contents
 * texts, the download check sent to the platform, and the upload of vehicle data files from a
 * drive. Each fixture test gets a new manager wired to fakes, sets the screen, platform or clock
 * state first, then calls the manager and reads the outcome back from the platform fake. That fake
 * keeps two traces: the calls or the last check that went out, and the log records, which can
 * appear even when nothing was sent.
 */
#include "UpdateTestSupport.h"

#include "server/VCRM.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace managertest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class UpdateReportTest : public UpdateTest {};

// These two tests call static functions and need no manager. They have their own suite name
// because GoogleTest does not allow TEST and TEST_F in one suite.
TEST(UpdateReportTexts, SpeedAndDurationTexts)
{
    // 10240000 bytes in 10 s is 1024000 bytes/s, or exactly 1000 KB/s, which still reads in KB.
    // The next case is 1001 KB/s and already switches to MB.
    EXPECT_EQ(UpdateManager::downloadSpeedText(10240000, 10), "1000KB/s");
    EXPECT_EQ(UpdateManager::downloadSpeedText(10250240, 10), "1MB/s");
    EXPECT_EQ(UpdateManager::downloadSpeedText(20971520, 10), "2MB/s");
    // Zero seconds must give a zero speed rather than a division by zero.
    EXPECT_EQ(UpdateManager::downloadSpeedText(20971520, 0), "0MB/s");
    EXPECT_EQ(UpdateManager::durationText(3725), "01:02:05");
    EXPECT_EQ(UpdateManager::durationText(0), "00:00:00");
}

TEST(UpdateReportTexts, TermCodesOfThePlatforms)
{
    EXPECT_EQ(UpdateManager::vcrmTermCode(2), "06");
    EXPECT_EQ(UpdateManager::vcrmTermCode(12), "11");
    // 13 and 0 have no term code and give an empty text, not an error.
    EXPECT_EQ(UpdateManager::vcrmTermCode(13), "");
    EXPECT_EQ(UpdateManager::vcrmTermCode(0), "");
}

TEST_F(UpdateReportTest, TheContentsTextNamesTheTargetKindAndTheRunsFigures)
{
    // No run times are set yet, so the duration is the unpadded 0:0:0. Once all three times are
    // set on the unmoving clock, the same zero duration reads 00:00:00.
    EXPECT_EQ(mManager->getCompleteDownloadInfo(true), "MAC,N,0MB/s,0:0:0");
    mScreen.set(mScreen.diskIndex, 1);
    mManager->setStartDownloadCrateAtTime();
    mManager->setCompleteDownloadCrateAtTime();
    mManager->setCompleteAllCreateAtTime();
    EXPECT_EQ(mManager->getCompleteDownloadInfo(false), "MAC,Y,0MB/s,00:00:00");
}

TEST_F(UpdateReportTest, TheSpeedUsesTheFirstDownloadCompletionOfTheRun)
{
    // 50 MiB over the one second between start and first completion gives 50MB/s.
    mPlatform.receivedBytes = 50LL << 20;
    mManager->setStartDownloadCrateAtTime();
    advanceClock(std::chrono::seconds(1));
    mManager->setCompleteDownloadCrateAtTime();
    advanceClock(std::chrono::seconds(1));
    // A later unpacking report does not move the completion (2 s would give 25MB/s).
    mManager->onDownloadState(ArchiveStateProgress, 1, 2, 0, 0, -1);
    EXPECT_EQ(mManager->getCompleteDownloadSpeed(), "50MB/s");
}

TEST_F(UpdateReportTest, OutsideDealerModeOnlyARequestedReportIsSent)
{
    mManager->requestDownloadCheck(true, false);
    EXPECT_THAT(mPlatform.calls("check"), IsEmpty());
    EXPECT_THAT(mPlatform.records(), ElementsAre("D:13 NAME:Unit One"));

    mManager->onDownloadState(UpdateStateDownloadStart, 0, 0, 0, 0, 0);
    mManager->requestDownloadCheck(false, true);
    const DownloadCheckInfo sent = mPlatform.read(mPlatform.lastCheck);
    EXPECT_EQ(sent.brand, "TV");
    EXPECT_EQ(sent.carName, "Unit One");
    EXPECT_EQ(sent.commonInfoName, "CARX.inf");
    EXPECT_EQ(sent.mcode, "MC01");
    EXPECT_EQ(sent.userAuth, "M");
    EXPECT_EQ(sent.downloadCode, "DL01");
    EXPECT_EQ(sent.downloadStartTime, mManager->getDownloadStartTimeText());
    // The length check rules out two empty texts, which would also compare equal.
    EXPECT_EQ(sent.downloadStartTime.size(), 14U);
    EXPECT_EQ(mPlatform.records().back(), "D:12 NAME:Unit One");
}

TEST_F(UpdateReportTest, TheKoreanNameIsReportedWhenItIsTheOneShown)
{
    mScreen.set(mScreen.korean, true);
    mManager->requestDownloadCheck(false, true);
    EXPECT_EQ(mPlatform.read(mPlatform.lastCheck).carName, "Unit 1");
}

TEST_F(UpdateReportTest, AnIndividualDealerSendsAZeroReportForADrive)
{
    mScreen.set(mScreen.dealerMode, 1);
    mScreen.set(mScreen.loginType, 3);
    mManager->requestDownloadCheck(false, false);
    // With no drive selected the unrequested report is held back; the same call goes out once the
    // disk index is 1.
    EXPECT_THAT(mPlatform.calls("check"), IsEmpty());
    mScreen.set(mScreen.diskIndex, 1);
    mManager->requestDownloadCheck(false, false);
    EXPECT_THAT(mPlatform.calls("check"), ElementsAre("check MAC,Y,0MB/s,0:0:0"));
}

TEST_F(UpdateReportTest, ABatchDealerReportsTheModelTheBatchStepFilledIn)
{
    mScreen.set(mScreen.dealerMode, 2);
    *mManager->dealerDownloadCheckInfo() = DownloadCheckInfo{"CV", "Batch Unit", "B.inf", "MB1", "", "D", "DLB", ""};
    mManager->requestDownloadCheck(false, true);
    EXPECT_EQ(mPlatform.read(mPlatform.lastCheck).carName, "Batch Unit");
    EXPECT_EQ(mPlatform.read(mPlatform.lastCheck).mcode, "MB1");
}

TEST_F(UpdateReportTest, TheVehicleDataFilesOfTheDriveAreUploadedWithTheirTermCode)
{
    const std::string drive = at("drive");
    FileUtils::mkpath((drive + "/Data/Common/Configuration").c_str());
    testsupport::writeFile(drive + "/Data/Common/Configuration/CAR1.AAA", "x");
    testsupport::writeFile(drive + "/Data/Common/Configuration/notes.txt", "x");
    selectDrive(drive);
    for (const char* code : {"9", "13"}) {
        VehicleInfo car = vehicle();
        car.platformCode = code;
        mScreen.set(mScreen.vehicle, car);
        mManager->requestToSendVCRM();
    }
    const std::string file = drive + "/Data/Common/Configuration/CAR1.AAA";
    // Only CAR1.AAA is uploaded, not notes.txt. Platform 9 maps to 07; platform 13 has no code,
    // yet the file still goes out, hence the trailing space.
    EXPECT_THAT(mPlatform.calls("vcrm"), ElementsAre("vcrm " + file + " 07", "vcrm " + file + " "));
    EXPECT_EQ(mPlatform.records().size(), 2U);
    EXPECT_EQ(mPlatform.records().front(), "D:8 NAME:Unit 1,FP:" + VCRM::URL_HOST.value() + VCRM::URL_PATH);
}

TEST_F(UpdateReportTest, NoDriveOrNoVehicleDataSendsNothing)
{
    mManager->requestToSendVCRM();
    selectDrive(at("empty"));
    mManager->requestToSendVCRM();
    EXPECT_THAT(mPlatform.calls("vcrm"), IsEmpty());
    EXPECT_THAT(mPlatform.records(), IsEmpty());
}

} // namespace
