#include "UpdateTestSupport.h"

#include "domain/SceneIds.h"
#include "support/LogReader.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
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

// An unpacked file is marked and copied from the run's own download folder, not from the one the
// settings name by then.
TEST_F(UpdateUnpackTest, AnUnpackedFileIsCopiedFromTheRunsOwnFolder)
{
    selectDrive("/media/usb");
    mPlatform.set(FakeUpdatePlatform::COMMON, inihelper::SECTION_COMMON, inihelper::KEY_STORAGE_FOLDER, "/elsewhere");
    finished(0);
    EXPECT_THAT(mPlatform.calls(),
                ElementsAre("flag CARX\\MAP\\DATA|map.bin|1",
                            "copy " + mDownloadDir + "/CARX/MAP/DATA/map.bin > /media/usb/MAP/DATA/map.bin 1000"));
}

// The run takes the descriptor once, when the engine reports the run's start; its later steps read
// that one, not the shared descriptor again (here gone). A new run takes the descriptor again.
TEST_F(UpdateUnpackTest, TheRunKeepsTheDescriptorItTookAtItsStart)
{
    mManager->onDownloadState(UpdateStateDownloadStart, 0, 100, 0, 0, 0);
    mPlatform.hasDescriptor = false;
    finished(0);
    EXPECT_THAT(mPlatform.calls(), ::testing::Contains("flag CARX\\MAP\\DATA|map.bin|1"));

    mPlatform.hasDescriptor = true;
    mManager->onUpdateSceneState(UpdateStateDownloadStart, 0);
    mManager->onDownloadState(UpdateStateDownloadStart, 0, 100, 0, 0, 0);
    mPlatform.clearCalls();
    finished(2);
    EXPECT_THAT(mPlatform.calls(), ::testing::Contains("flag CARX\\SW|sw.img|1"));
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

    // The inner files' lines first, the package's flag last.
    mPlatform.clearCalls();
    finished(1);
    EXPECT_THAT(mPlatform.calls(),
                ElementsAre("dblVer 2 files EU/EU1", "flag CARX|MAP.EXE|1", "copyTotal 2000",
                            "copy " + mDownloadDir + "/CARX/MAP/a.dat > /media/usb/MAP/a.dat 3000",
                            "copy " + mDownloadDir + "/CARX/MAP/sub/b.dat > /media/usb/MAP/sub/b.dat 4000"));
    EXPECT_FALSE(exists(inner));
}

// A run that takes up a package after its first pass (an earlier run ended in between) has no
// listing of its own: the second pass lists the inner archive.
TEST_F(UpdateUnpackTest, ASecondPassWithoutTheFirstInThisRunListsTheInnerArchive)
{
    selectDrive("/media/usb");
    mPlatform.innerFiles = {{"a.dat", 3000}};
    const std::string inner = downloaded("CARX/MAP.EXE");
    finished(1);
    EXPECT_THAT(mPlatform.calls(), ElementsAre("list " + inner + " " + mDownloadDir + "/CARX/MAP /media/usb/MAP",
                                               "dblVer 1 files /", "flag CARX|MAP.EXE|1", "copyTotal -2000",
                                               "copy " + mDownloadDir + "/CARX/MAP/a.dat > /media/usb/MAP/a.dat 3000"));
    EXPECT_FALSE(exists(inner));
}

// Two packages whose first passes both come before their second ones: each copies its own files.
TEST_F(UpdateUnpackTest, InterleavedDoubleCompressedPackagesKeepTheirOwnLists)
{
    selectDrive("/media/usb");
    INFFileData data = descriptor();
    data.addFileRecord(cataloguetest::fileRecord("/", "HTML.EXE", "1", "78", "700", "", "", "1", "HTMLEXE.zip", "700"),
                       false);
    mPlatform.descriptor = data;
    for (const char* file : {"CARX/MAPEXE.zip", "CARX/MAP.EXE", "CARX/HTMLEXE.zip", "CARX/HTML.EXE"})
        downloaded(file);
    mPlatform.innerFiles = {{"a.dat", 3000}};
    finished(1);
    mPlatform.innerFiles = {{"index.html", 10}};
    finished(3);
    mPlatform.clearCalls();
    finished(1);
    finished(3);
    EXPECT_THAT(mPlatform.calls("copy "),
                ElementsAre("copy " + mDownloadDir + "/CARX/MAP/a.dat > /media/usb/MAP/a.dat 3000",
                            "copy " + mDownloadDir + "/CARX/HTML/index.html > /media/usb/HTML/index.html 10"));
}

// A .ver write that fails after unpacking (a full disk) ends the run with the write error; the
// package is not marked unpacked without its lines, and what it was unpacked from stays.
TEST_F(UpdateUnpackTest, AFailedVerWriteEndsTheRunAndKeepsWhatThePackageCameFrom)
{
    struct Case {
        const char* name;
        int index;
        bool linesWritable, flagWritable;
        std::vector<std::string> writes;
        const char* kept; // below the download folder
    } cases[] = {
        {"plain package, flag", 0, true, false, {"flag CARX\\MAP\\DATA|map.bin|1"}, "CARX/MAP/DATA/map.zip"},
        {"second pass, lines", 1, false, true, {"dblVer 1 files /"}, "CARX/MAP.EXE"},
        {"second pass, flag", 1, true, false, {"dblVer 1 files /", "flag CARX|MAP.EXE|1"}, "CARX/MAP.EXE"},
    };
    selectDrive("/media/usb");
    mPlatform.innerFiles = {{"a.dat", 3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mManager->onUpdatePageSceneState(SCENE_UPDATE_DOWNLOAD, 42);
        mPlatform.linesWritable = c.linesWritable;
        mPlatform.flagWritable = c.flagWritable;
        const std::string kept = downloaded(c.kept);
        const size_t recordsBefore = mPlatform.records().size();
        mPlatform.clearCalls();
        mScreen.clearChanges();

        finished(c.index);

        std::vector<std::string> writes;
        for (const std::string& call : mPlatform.calls())
            if (call.rfind("flag ", 0) == 0 || call.rfind("dblVer ", 0) == 0) writes.push_back(call);
        EXPECT_EQ(writes, c.writes);
        EXPECT_THAT(mPlatform.calls("copy"), IsEmpty());
        EXPECT_TRUE(exists(kept));
        EXPECT_EQ(mManager->getPhase(), Phase::PHASE_CANCELLED);
        EXPECT_THAT(mScreen.changes(), ElementsAre("errorCode 6", "scene 26"));
        const std::vector<std::string> records = mPlatform.records();
        EXPECT_THAT(std::vector<std::string>(records.begin() + static_cast<long>(recordsBefore), records.end()),
                    ElementsAre("E:10 ED:FILE_WRITE,FP:" + mPlatform.descriptor.vehicleFolder(mDownloadDir).verFile()));
    }
}

// A full disk right after unpacking: the inner files' lines cannot be written, and the package is
// not marked unpacked without them.
TEST_F(UpdateUnpackTest, AFullDiskAfterUnpackingLeavesThePackageNotUnpacked)
{
    if (::mount("tmpfs", mDownloadDir.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "a full disk is a small tmpfs mount, refused here: " << std::strerror(errno);
    const std::unique_ptr<const char, void (*)(const char*)> unmount(
        mDownloadDir.c_str(), [](const char* path) { ::umount2(path, MNT_DETACH); });
    INFFileData data = descriptor();
    FileUtils::mkpath((mDownloadDir + "/CARX/").c_str());
    ASSERT_TRUE(data.createVerFile(mDownloadDir));
    const std::string verFile = data.vehicleFolder(mDownloadDir).verFile();
    cataloguetest::indexFlags(data, verFile);
    mPlatform.verData = &data;
    const std::string before = testsupport::readFile(verFile);
    const std::string inner = downloaded("CARX/MAP.EXE");
    // More lines than the .ver file's last page holds.
    for (int i = 0; i < 200; ++i)
        mPlatform.innerFiles.emplace_back("tiles/tile" + std::to_string(i) + ".dat", 1000 + i);
    {
        std::FILE* filler = std::fopen((mDownloadDir + "/filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        const std::string block(4096, 'f');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
    }
    mManager->onUpdatePageSceneState(SCENE_UPDATE_DOWNLOAD, 42);

    finished(1);

    EXPECT_EQ(testsupport::readFile(verFile), before);
    EXPECT_TRUE(exists(inner));
    EXPECT_EQ(mManager->getPhase(), Phase::PHASE_CANCELLED);
    EXPECT_THAT(mPlatform.records(), ElementsAre("E:10 ED:FILE_WRITE,FP:" + verFile));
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
    EXPECT_THAT(mScreen.changes(), ElementsAre("status 9"));
    EXPECT_EQ(mManager->getPhase(), Phase::PHASE_COPYING);

    // With the drive attached a failed copy is a copy error; with the drive gone the drive was removed.
    QTemporaryDir driveFolder;
    ASSERT_TRUE(driveFolder.isValid());
    const std::string drivePath = driveFolder.path().toStdString();
    const StorageDeviceList attached{
        {drivePath, StorageDeviceInfo("USB1", drivePath + "/", "sdb", "exfat", false, 7.9, 7.0, "S1")}};
    struct Case {
        eHUpdateManagerState state;
        bool attached;
        int scene;
    };
    for (const Case c : {Case{FileCopyStateError, true, 50}, Case{FileCopyStateVerifyError, true, 50},
                         Case{FileCopyStateCopyingError, true, 50}, Case{FileCopyStateDirectoryExistError, true, 50},
                         Case{FileCopyStateError, false, 86}, Case{FileCopyStateCopyingError, false, 86},
                         Case{FileCopyStateDirectoryExistError, false, 86}, Case{FileCopyStateSizeError, false, 84},
                         Case{FileCopyStateCRCError, false, 85}}) {
        mPlatform.drives = c.attached ? attached : StorageDeviceList{};
        selectDrive(drivePath);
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

// The retry of a copy error while the drive is still gone fails again at once, before the closed
// page has left the scene: each failure of a retry shows its page again, the drive-removed page.
TEST_F(UpdateUnpackTest, EveryFailedCopyRetryShowsItsPageAgain)
{
    selectDrive("/media/usb");
    mPlatform.driveTotal = 16;
    mDriveFlow.removableTotalSize = 1000;
    copyState(FileCopyStateStarted, "", 0, 5000);
    mManager->onDownloadState(FileCopyStateStarted, 0, 5000, 0, 0, 0);
    copyState(FileCopyStateDirectoryExistError, "/media/usb/MAP/a.dat");
    QCoreApplication::processEvents();
    for (int retry = 1; retry <= 2; ++retry) {
        SCOPED_TRACE(retry);
        ASSERT_EQ(mScreen.getSceneID(), SCENE_PORTABLE_DEVICE_COPY_REMOVE_ERROR);
        mScreen.clearChanges();
        mPlatform.clearCalls();
        mManager->onUpdatePageSceneState(SCENE_PORTABLE_DEVICE_COPY_REMOVE_ERROR, 45);
        EXPECT_THAT(mPlatform.calls(), ElementsAre("resume"));
        copyState(FileCopyStateDirectoryExistError, "/media/usb/MAP/a.dat");
        QCoreApplication::processEvents();
        EXPECT_THAT(mScreen.changes("scene"), ElementsAre("scene 86"));
        EXPECT_EQ(mManager->getPhase(), Phase::PHASE_CANCELLED);
    }
}

// A full drive is no copy failure to try again: the run ends on the lack-of-space page, with the
// room the package needs and the room the drive has, once for all copy threads. The drive holds the
// package as a whole, so the page offers Try again (the run starts again) and Back (the run is
// left for the drive choice).
TEST_F(UpdateUnpackTest, AFullDriveEndsTheRunOnTheLackOfSpacePage)
{
    selectDrive("/media/usb");
    mPlatform.driveTotal = 16;
    mPlatform.driveFree = 0.5;
    mDriveFlow.removableTotalSize = 2000000000LL;
    copyState(FileCopyStateStarted, "", 0, 5000);
    mScreen.clearChanges();
    mPlatform.clearCalls();
    copyState(FileCopyStateDriveFullError, "/media/usb/MAP/a.dat");
    copyState(FileCopyStateDriveFullError, "/media/usb/MAP/b.dat");
    QCoreApplication::processEvents();
    EXPECT_THAT(mScreen.changes(), ElementsAre("lackOfSpace 0.50 2.00 retry", "scene 77"));
    EXPECT_THAT(mPlatform.calls(), ElementsAre("stop", "unzipFinish", "abort"));
    EXPECT_EQ(mManager->getPhase(), Phase::PHASE_CANCELLED);
    ASSERT_EQ(mPlatform.records().size(), 1U);
    EXPECT_EQ(mPlatform.records().back(), "E:7 ED:URS:2000000000,UTS:16000000000,UFS:500000000");

    mPlatform.clearCalls();
    mManager->onUpdatePageSceneState(SCENE_PORTABLE_DEVICE_LACK_OF_SPACE_INFO, 47); // Try again
    EXPECT_THAT(mPlatform.calls(), ElementsAre("abort", "oneBinary 0", "start"));
    mScreen.clearChanges();
    mPlatform.clearCalls();
    mManager->onUpdatePageSceneState(SCENE_PORTABLE_DEVICE_LACK_OF_SPACE_INFO, 49); // Back
    QCoreApplication::processEvents();
    EXPECT_THAT(mPlatform.calls(), ElementsAre("abort", "stop", "unzipFinish", "unzipFinish"));
    EXPECT_THAT(mScreen.changes(), ElementsAre("status 5", "scene 3"));
    EXPECT_EQ(mManager->getPhase(), Phase::PHASE_CANCELLED);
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

// The copy engine's progress feeds the run's counters and the copy bar (in MiB); the page's figures
// show it once the copy phase has begun.
TEST_F(UpdateUnpackTest, DriveProgressFeedsTheFiguresAndTheProgressBarInMiB)
{
    mManager->onFileCopyState(FileCopyStateToSDProgress, 3, 5LL << 20, 12LL << 20, 2048, 40, 9, "");
    mManager->onDownloadState(FileCopyStateStarted, 0, 12LL << 20, 0, 0, 0);
    mManager->onFileCopyState(FileCopyStateToSDProgress, 2, 6LL << 20, 12LL << 20, 2048, 50, 8, "");
    EXPECT_THAT(mPlatform.calls("copyBytes"), ElementsAre("copyBytes 5242880", "copyBytes 6291456"));
    EXPECT_THAT(mScreen.changes("copyBar"), ElementsAre("copyBar 5 12 2048 40 9", "copyBar 6 12 2048 50 8"));
    EXPECT_THAT(mScreen.changes("figures"),
                ElementsAre("figures 2 5242880/12582912 41%", "figures 2 6291456/12582912 50%"));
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
