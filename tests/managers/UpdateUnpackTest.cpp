#include "UpdateTestSupport.h"

#include "domain/SceneIds.h"
#include "support/LogReader.h"

#include <QCoreApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

using namespace managertest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Phase = UpdateManager::ePhase;

class UpdateUnpackTest : public UpdateTest {
protected:
    void finished(int index) { mManager->onFileArchiveState(ArchiveStateFinish, index, 10, 10); }
    void copyState(eHUpdateManagerState state, std::string const& file = "", long long copied = 0, long long total = 0,
                   int index = 0)
    {
        mManager->onFileCopyState(state, index, copied, total, 2048, 50, 9, file);
    }
};

TEST_F(UpdateUnpackTest, APlainPackageToTheComputerIsMarkedUnpackedAndItsPartsDeleted)
{
    const std::string first = downloaded("CARX/MAP/DATA/map.z01");
    const std::string last = downloaded("CARX/MAP/DATA/map.zip");
    const std::string unpacked = downloaded("CARX/MAP/DATA/map.bin");
    finished(0);
    EXPECT_THAT(mPlatform.calls(), ElementsAre("flag CARX\\MAP\\DATA|map.bin|1"));
    EXPECT_FALSE(exists(first));
    EXPECT_FALSE(exists(last));
    EXPECT_TRUE(exists(unpacked));
}

TEST_F(UpdateUnpackTest, APlainPackageForADriveIsQueuedForCopyWithItsPlaceOnTheDrive)
{
    selectDrive("/media/usb");
    finished(0);
    finished(2);
    EXPECT_THAT(mPlatform.calls(),
                ElementsAre("flag CARX\\MAP\\DATA|map.bin|1",
                            "copy " + mDownloadDir + "/CARX/MAP/DATA/map.bin > /media/usb/MAP/DATA/map.bin 1000",
                            "flag CARX\\SW|sw.img|1",
                            "copy " + mDownloadDir + "/CARX/SW/sw.img > /media/usb/SW/sw.img 300"));
}

TEST_F(UpdateUnpackTest, UnpackProgressCountsTheUnpackedBytes)
{
    mManager->onFileArchiveState(ArchiveStateStarted, 0, 0, 10);
    mManager->onFileArchiveState(ArchiveStateProgress, 0, 4, 10);
    mManager->onFileArchiveState(ArchiveStateResume, 0, 4, 10);
    EXPECT_THAT(mPlatform.calls(), ElementsAre("archiveBytes 4"));
}

// The first pass makes the inner archive and lists it; the second unpacks it and copies what it held.
TEST_F(UpdateUnpackTest, ADoubleCompressedPackageTakesTwoPassesAndCopiesItsInnerFiles)
{
    selectDrive("/media/usb");
    mScreen.set(mScreen.onlineMap, true);
    mPlatform.innerFiles = {{"a.dat", 3000}, {"sub/b.dat", 4000}};
    const std::string part = downloaded("CARX/MAPEXE.zip");
    const std::string inner = downloaded("CARX/MAP.EXE");

    finished(1);
    EXPECT_THAT(mPlatform.calls(),
                ElementsAre("list " + inner + " " + mDownloadDir + "/CARX/MAP /media/usb/MAP",
                            "unzip " + mDownloadDir + "/CARX/MAPEXE.zip > " + mDownloadDir + "/CARX/ #1"));
    EXPECT_FALSE(exists(part));
    EXPECT_TRUE(exists(inner));

    mPlatform.clearCalls();
    finished(1);
    EXPECT_THAT(mPlatform.calls(),
                ElementsAre("flag CARX|MAP.EXE|1", "dblVer 2 files EU/EU1", "copyTotal 2000",
                            "copy " + mDownloadDir + "/CARX/MAP/a.dat > /media/usb/MAP/a.dat 3000",
                            "copy " + mDownloadDir + "/CARX/MAP/sub/b.dat > /media/usb/MAP/sub/b.dat 4000"));
    EXPECT_FALSE(exists(inner));
}

// An inner archive that cannot be listed would be unpacked again by every later run.
TEST_F(UpdateUnpackTest, AnUnreadableInnerArchiveIsAnUnpackErrorAndIsDeleted)
{
    selectDrive("/media/usb");
    mPlatform.innerListReadable = false;
    const std::string part = downloaded("CARX/MAPEXE.zip");
    const std::string inner = downloaded("CARX/MAP.EXE");
    finished(1);
    EXPECT_FALSE(exists(inner));
    EXPECT_TRUE(exists(part)) << "the downloaded parts stay for the next run";
    EXPECT_THAT(mPlatform.calls("flag"), IsEmpty());
    EXPECT_THAT(mPlatform.calls("unzip "), IsEmpty());
    EXPECT_THAT(mPlatform.calls("copy"), IsEmpty());
    EXPECT_EQ(mManager->getPhase(), Phase::PHASE_CANCELLED);
    EXPECT_THAT(mScreen.changes(), ElementsAre("scene 52"));
    EXPECT_THAT(mPlatform.records(), ElementsAre("E:10 ED:inner archive unreadable,FP:" + inner));
}

TEST_F(UpdateUnpackTest, CopyStatesMoveThePhaseAndShowTheirErrorPageOnce)
{
    copyState(FileCopyStateStarted, "", 0, 5000);
    EXPECT_THAT(mScreen.changes(), ElementsAre("total 5000", "status 9"));
    EXPECT_EQ(mManager->getPhase(), Phase::PHASE_COPYING);

    struct Case {
        eHUpdateManagerState state;
        int scene;
    };
    for (const Case c : {Case{FileCopyStateError, 50}, Case{FileCopyStateVerifyError, 50},
                         Case{FileCopyStateSizeError, 84}, Case{FileCopyStateCRCError, 85}}) {
        SCOPED_TRACE(c.state);
        mManager->onUpdatePageSceneState(SCENE_PORTABLE_DEVICE_COPY, 42);
        mScreen.set(mScreen.sceneId, SCENE_PORTABLE_DEVICE_COPY);
        mScreen.clearChanges();
        mPlatform.clearCalls();
        copyState(c.state, "/media/usb/MAP/a.dat");
        copyState(FileCopyStateCRCError, "/media/usb/MAP/b.dat");
        EXPECT_EQ(mManager->getPhase(), Phase::PHASE_CANCELLED);
        EXPECT_THAT(mPlatform.calls(), ElementsAre("stop", "unzipFinish"));
        EXPECT_THAT(mScreen.changes(),
                    ElementsAre("copyErrorFile /media/usb/MAP/a.dat", "scene " + std::to_string(c.scene)));
    }
}

// Errors of several copy threads arrive before the GUI thread has shown the first page.
TEST_F(UpdateUnpackTest, CopyErrorsFromSeveralThreadsShowOnePage)
{
    std::vector<std::thread> copiers;
    for (int i = 0; i < 5; ++i)
        copiers.emplace_back([this, i] { copyState(FileCopyStateCopyingError, "file" + std::to_string(i)); });
    for (std::thread& copier : copiers)
        copier.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(mScreen.changes("scene").size(), 1U);
    EXPECT_EQ(mPlatform.calls("stop").size(), 1U);
}

TEST_F(UpdateUnpackTest, DriveProgressFeedsTheFiguresAndTheProgressBarInMiB)
{
    mManager->onFileCopyState(FileCopyStateToSDProgress, 3, 5LL << 20, 12LL << 20, 2048, 40, 9, "");
    mPlatform.copyState = false;
    mManager->onFileCopyState(FileCopyStateToSDProgress, 2, 6LL << 20, 12LL << 20, 2048, 50, 8, "");
    EXPECT_THAT(mPlatform.calls(), ElementsAre("copyBytes 5242880", "copyBytes 6291456"));
    EXPECT_THAT(mScreen.changes(), ElementsAre("total 12", "copyBar 5 12 2048 40 9", "copyBar 6 12 2048 50 8"));
}

TEST_F(UpdateUnpackTest, TheCopyBarNeverGoesBackWhenTheCopyTotalGrows)
{
    mManager->onFileCopyState(FileCopyStateToSDProgress, 3, 5LL << 20, 12LL << 20, 2048, 42, 9, "");
    // An unpacked archive adds its files to the copy: the engine's percentage drops.
    mManager->onFileCopyState(FileCopyStateToSDProgress, 3, 6LL << 20, 20LL << 20, 2048, 31, 9, "");
    mManager->onFileCopyState(FileCopyStateToSDProgress, 2, 15LL << 20, 20LL << 20, 2048, 74, 8, "");
    EXPECT_THAT(mScreen.changes("copyBar"),
                ElementsAre("copyBar 5 12 2048 42 9", "copyBar 6 20 2048 42 9", "copyBar 15 20 2048 74 8"));
    // A new download run starts the bar again.
    mManager->startDownloadThreadFunctionManager();
    mManager->onFileCopyState(FileCopyStateToSDProgress, 3, 1LL << 20, 20LL << 20, 2048, 5, 9, "");
    EXPECT_EQ(mScreen.changes("copyBar").back(), "copyBar 1 20 2048 5 9");
}

TEST_F(UpdateUnpackTest, CopyFinishedKeepsThePagesDataOutsideTheMultiSelection)
{
    copyState(FileCopyStateFinish);
    mScreen.set(mScreen.sceneId, SCENE_VEHICLE_LIST_MULTI_SELECTION);
    copyState(FileCopyStateFinish);
    EXPECT_THAT(mScreen.changes(), ElementsAre("complete"));
}

TEST_F(UpdateUnpackTest, DriveProgressLogsAtMostOneLinePerSpan)
{
    testsupport::clearLog();
    for (int i = 0; i < 20; ++i)
        copyState(FileCopyStateToSDProgress);
    const std::string log = testsupport::readLog();
    size_t lines = 0;
    for (size_t at = log.find("State[FileCopyStateToSDProgress]"); at != std::string::npos;
         at = log.find("State[FileCopyStateToSDProgress]", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1U);
}

} // namespace
