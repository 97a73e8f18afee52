/*
 * Checks the update manager from outside. Each test sets what the fakes will answer, calls the
 * manager through the entry points that the pages, the platform and the services use, and compares
 * the recorded calls, screen changes and phase with what is expected. Most comparisons cover the
 * whole list in order, so one extra, missing or swapped call fails the test. Tests that go through
 * several cases clear the logs between them, while counters and usage records run on. When the
 * manager is called from another thread, its screen changes appear after the GUI thread has
 * processed its events.
 */
#include "UpdateTestSupport.h"

#include "domain/SceneIds.h"

#include <QCoreApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

using namespace managertest;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Phase = UpdateManager::ePhase;

class UpdateManagerTest : public UpdateTest {};

TEST_F(UpdateManagerTest, RegistersForUnpackDownloadCopyAndDriveEventsAndTheUpdatePages)
{
    // Compared for equality and not bit by bit, so a subscription to one more kind of event fails
    // here as well.
    EXPECT_EQ(mPlatform.maskOf(mManager.get()), PE_ARCHIVE | PE_DOWNLOAD | PE_COPY | PE_STORAGE);
    EXPECT_EQ(mScreen.sceneListener, mManager.get());
    EXPECT_EQ(mScreen.sceneMask, UPDATEM);
    EXPECT_EQ(mScreen.updateListener, mManager.get());
}

TEST_F(UpdateManagerTest, AChosenVehicleLeadsToTheGuideTheFormatTheSavePathOrTheDownload)
{
    // One row for each way the choice can go. The SD guide comes first, even with disk index 0;
    // with the guide off or another medium, a disk index other than 0 leads to the format page;
    // for index 0 the region decides between the save path and the download.
    struct Case {
        const char* name;
        bool sdGuideOff;
        std::string medium;
        int diskIndex;
        std::string region;
        int scene;
    };
    const Case cases[] = {
        {"sd guide", false, "SD card", 0, "US", SCENE_UPDATE_SD_CARD_INFO},
        {"sd guide switched off, drive", true, "SD card", 1, "US", SCENE_UPDATE_SD_CARD_FORMAT_INFO},
        {"usb drive", false, "USB", 2, "US", SCENE_UPDATE_SD_CARD_FORMAT_INFO},
        {"hard disk, region with save path", false, "USB", 0, "CA", SCENE_UPDATE_SAVE_PATH},
        {"hard disk, region without save path", false, "USB", 0, "US", SCENE_UPDATE_DOWNLOAD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mScreen.set(mScreen.sdGuideOff, c.sdGuideOff);
        mScreen.set(mScreen.mediumText, c.medium);
        mScreen.set(mScreen.diskIndex, c.diskIndex);
        mScreen.set(mScreen.region, Region(c.region));
        mScreen.clearChanges();
        mPlatform.clearCalls();
        mManager->onSceneState(UPDATEM, UpdateStateIdle);
        // Just the first and last change are checked, because what lies between depends on the way
        // taken. The full list of the hard disk way is in the test of the run without a save path
        // step.
        const auto changes = mScreen.changes();
        ASSERT_FALSE(changes.empty());
        EXPECT_EQ(changes.front(), "copyPause 0");
        EXPECT_EQ(changes.back(), "scene " + std::to_string(c.scene));
        // The platform must be told exactly once whether the target is an external drive, and
        // index 0 has to switch it off again after a row that switched it on.
        EXPECT_THAT(mPlatform.calls("external"), ElementsAre(c.diskIndex != 0 ? "external 1" : "external 0"));
    }
}

// A drive the package does not fit on is not asked about: the drive side says so instead.
TEST_F(UpdateManagerTest, ADriveTooSmallForThePackageGetsNoFormatQuestion)
{
    mScreen.set(mScreen.sdGuideOff, true);
    mScreen.set(mScreen.mediumText, std::string("USB"));
    mScreen.set(mScreen.diskIndex, 1);
    mDriveFlow.packageFits = false;
    mScreen.clearChanges();
    mManager->onSceneState(UPDATEM, UpdateStateIdle);
    // The drive flow is asked exactly once. Had the manager not asked at all, the missing scene
    // change below would prove nothing about the size.
    EXPECT_EQ(mDriveFlow.fitChecks, 1);
    EXPECT_THAT(mScreen.changes("scene"), ElementsAre());
    mDriveFlow.packageFits = true;
}

TEST_F(UpdateManagerTest, AHardDiskRunWithoutSavePathStepKeepsTheFolderAndTheLastModeAndAsksForTheStart)
{
    mScreen.set(mScreen.storageFolder, QString("/home/me/Vtl"));
    mManager->onSceneState(UPDATEM, UpdateStateIdle);
    // The manager stores the folder itself because this way skips the save path page. The download
    // start reads it back from the same key.
    EXPECT_EQ(mPlatform.get(FakeUpdatePlatform::COMMON, inihelper::SECTION_COMMON, inihelper::KEY_STORAGE_FOLDER),
              "/home/me/Vtl");
    EXPECT_EQ(mPlatform.get(FakeUpdatePlatform::COMMON, inihelper::SECTION_COMMON, inihelper::KEY_LAST_MODE), "MC01");
    // The pending start must be announced before the scene changes, so that it is already set when
    // the download page comes up. "/images" is the fixed path the platform fake returns.
    EXPECT_THAT(mScreen.changes(),
                ElementsAre("copyPause 0", "images /images", "storageRefresh", "startPending", "scene 7"));
}

TEST_F(UpdateManagerTest, TheFormatCheckReadsTheDriveVersionFileOnlyForSingleBinaryPlatforms)
{
    selectDrive("/media/usb");
    // The row without a version file read comes first, so the one read found for "9" cannot be
    // left over from it; the log is also cleared on each pass.
    for (const char* code : {"10", "9"}) {
        SCOPED_TRACE(code);
        VehicleInfo car = vehicle();
        car.platformCode = code;
        mScreen.set(mScreen.vehicle, car);
        mPlatform.clearCalls();
        mManager->onSceneState(UPDATEM, UpdateStateFormatCheck);
        EXPECT_EQ(mPlatform.calls("versionFile").size(), std::string(code) == "9" ? 1U : 0U);
    }
    // The counter runs across both passes: the format is requested once per platform code, whether
    // or not the version file was read.
    EXPECT_EQ(mDriveFlow.formatRequests, 2);
}

TEST_F(UpdateManagerTest, CopyOnlyAsksForTheDriveOfTheVehiclesMediumOrShowsTheVehicle)
{
    mScreen.set(mScreen.mediumText, std::string("USB"));
    // No drive is present yet, so the manager asks for one: scene 69 for USB, and scene 67 once
    // the medium is the SD card.
    mManager->onSceneState(UPDATEM, FileCopyStateOnlyCopy);
    mScreen.set(mScreen.mediumText, std::string("SD card"));
    mManager->onSceneState(UPDATEM, FileCopyStateOnlyCopy);
    // With a drive in the list the vehicle is shown. The medium is still "SD card" from the step
    // before, so it is the drive being there that changes the outcome.
    mPlatform.drives = {{"/media/usb", StorageDeviceInfo()}};
    mManager->onSceneState(UPDATEM, FileCopyStateOnlyCopy);
    EXPECT_THAT(mScreen.changes(), ElementsAre("scene 69", "scene 67", "scene 3", "removableDetect"));
}

TEST_F(UpdateManagerTest, TheStartReadsTheFolderStartsTheDownloadAndRecordsTheUsage)
{
    mPlatform.set(FakeUpdatePlatform::COMMON, inihelper::SECTION_COMMON, inihelper::KEY_STORAGE_FOLDER, "/data/Vtl");
    mVehicle.oneBinary = true;
    mManager->onUpdateSceneState(UpdateStateDownloadStart, 20);
    EXPECT_EQ(mPlatform.savePath, "/data/Vtl");
    // The single-binary flag comes from the vehicle side and has to reach the platform before the
    // start, or the run would begin with the previous setting.
    EXPECT_THAT(mPlatform.calls(), ElementsAre("oneBinary 1", "start"));
    EXPECT_THAT(mPlatform.records(), ElementsAre("D:7 NAME:Unit 1,mcode:MC01,newSwVer:SW1.2.3,newMapVer:2023.1"));

    // The dealer start records nothing; a stop leaves the copy alone.
    mPlatform.clearCalls();
    mManager->onUpdateSceneState(DealerUpdateDownloadStart, 0);
    mManager->onUpdateSceneState(UpdateStateDownloadStop, 10);
    // The first two lines belong to the dealer start, the last two to the stop. An "abort" or
    // "pause" here would mean that the stop had touched the copy.
    EXPECT_THAT(mPlatform.calls(), ElementsAre("oneBinary 1", "start", "stop", "unzipFinish"));
    EXPECT_EQ(mPlatform.records().size(), 1U);
}

TEST_F(UpdateManagerTest, TheStartHandsDownTheScreensDescriptorChoicesWithThePlan)
{
    mScreen.onlineMap = true;
    mScreen.downloadSW = true;
    mScreen.region = Region("EU");
    mManager->onUpdateSceneState(UpdateStateDownloadStart, 20);
    // The plan's values were stored under the fake's lock, so they are read back the same way.
    DescriptorChoices choices = mPlatform.read(mPlatform.choices);
    EXPECT_TRUE(choices.supportOnlineMap);
    EXPECT_TRUE(choices.downloadSW);
    EXPECT_FALSE(choices.dealerBatch);
    EXPECT_EQ(choices.region, Region("EU"));
    EXPECT_FALSE(mPlatform.read(mPlatform.mapDownload));
    EXPECT_EQ(mPlatform.read(mPlatform.planSubRegion), "");

    // The map side chosen on the sub-region page goes with the plan: without it an online-map run
    // in EU or US would fetch no map.
    mScreen.downloadMap = true;
    mScreen.subRegionNumber = "EU007";
    // A second start with the same manager: the choices must be taken from the screen at each
    // start and not remembered from the first one.
    mManager->onUpdateSceneState(UpdateStateDownloadStart, 20);
    EXPECT_TRUE(mPlatform.read(mPlatform.mapDownload));
    EXPECT_EQ(mPlatform.read(mPlatform.planSubRegion), "EU007");

    mScreen.downloadSW = false;
    mScreen.dealerMode = DM_Batch;
    mManager->onUpdateSceneState(UpdateStateDownloadStart, 20);
    choices = mPlatform.read(mPlatform.choices);
    EXPECT_FALSE(choices.downloadSW);
    EXPECT_TRUE(choices.dealerBatch);
    // supportOnlineMap is still true from the top of the test, so this shows that online map
    // support alone does not bring about that form.
    EXPECT_FALSE(choices.onlineMapVerForm());
}

TEST_F(UpdateManagerTest, PageActionsPauseResumeAbortAndCloseTheRun)
{
    // `calls` is the complete list the action may cause, and an empty one means that the page and
    // action pair is ignored, such as action 43 on the save path page or on the unknown page 100.
    struct Case {
        int page;
        int action;
        std::vector<std::string> calls;
        uint32_t phase;
    };
    const Case cases[] = {
        {SCENE_UPDATE_DOWNLOAD, 43, {"abort", "stop", "unzipFinish", "unzipFinish"}, Phase::PHASE_CANCELLED},
        // Without a pause the copy alone goes on (after its error's pause); Pause is a test of its own.
        {SCENE_UPDATE_DOWNLOAD, 42, {"resume"}, Phase::PHASE_RESET},
        {SCENE_PORTABLE_DEVICE_COPY, 43, {"abort", "stop", "unzipFinish", "unzipFinish"}, Phase::PHASE_CANCELLED},
        // The way out of a run that failed (Stop on its popup) aborts all of it.
        {SCENE_UPDATE_ERROR, 49, {"abort", "stop", "unzipFinish", "unzipFinish"}, Phase::PHASE_CANCELLED},
        // The run that failed has ended: Try again starts it again from what is on disk.
        {SCENE_UPDATE_ERROR, 47, {"abort", "oneBinary 0", "start"}, Phase::PHASE_RESET},
        {SCENE_DECOMPRESSION_ERROR3, 47, {"abort", "oneBinary 0", "start"}, Phase::PHASE_RESET},
        {SCENE_DECOMPRESSION_ERROR4, 47, {"abort", "oneBinary 0", "start"}, Phase::PHASE_RESET},
        {SCENE_PORTABLE_DEVICE_COPY_CRC_ERROR,
         43,
         {"abort", "stop", "unzipFinish", "unzipFinish"},
         Phase::PHASE_CANCELLED},
        {SCENE_UPDATE_SAVE_PATH, 43, {}, Phase::PHASE_RESET},
        {100, 43, {}, Phase::PHASE_RESET},
        {SCENE_UPDATE_DOWNLOAD, 48, {}, Phase::PHASE_RESET},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + "/" + std::to_string(c.action));
        // Brings the phase back to PHASE_RESET after a row that ended cancelled. The ignored rows
        // expect to find it unchanged, which would fail if the cancelled phase were carried over.
        mManager->onDownloadState(UpdateStateDownloading, 1, 2, 0, 0, 0);
        mPlatform.clearCalls();
        mManager->onUpdatePageSceneState(c.page, c.action);
        EXPECT_EQ(mPlatform.calls(), c.calls);
        EXPECT_EQ(mManager->getPhase(), c.phase);
    }
}

// Pause holds the copy from either run page: before the unpacking has ended the download stops too
// and Resume starts it again (the copy keeps its files); once only the copy is left the run waits
// and Resume lets the copy go on. While paused the services' reports leave the phase as it is.
TEST_F(UpdateManagerTest, PauseHoldsTheCopyAndResumeGoesOnWithTheRun)
{
    // Each row is one run: started, paused, disturbed by a late report and a second pause,
    // resumed, resumed once more, then aborted. `phase` is the one expected after the first
    // resume.
    struct Case {
        const char* name;
        int page;
        bool onlyCopyLeft;
        bool resumeFromTheDownloadPage; // the download page resumes through the pages' download start
        std::vector<std::string> paused;
        std::vector<std::string> resumed;
        uint32_t phase;
    };
    const Case cases[] = {
        {"downloading, download page",
         SCENE_UPDATE_DOWNLOAD,
         false,
         true,
         {"pause", "stop", "unzipFinish"},
         {"resume", "oneBinary 0", "start"},
         Phase::PHASE_RESET},
        {"downloading, copy page",
         SCENE_PORTABLE_DEVICE_COPY,
         false,
         false,
         {"pause", "stop", "unzipFinish"},
         {"resume", "oneBinary 0", "start"},
         Phase::PHASE_RESET},
        {"copying, download page", SCENE_UPDATE_DOWNLOAD, true, true, {"pause"}, {"resume"}, Phase::PHASE_COPYING},
        {"copying, copy page", SCENE_PORTABLE_DEVICE_COPY, true, false, {"pause"}, {"resume"}, Phase::PHASE_COPYING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mManager->onUpdateSceneState(UpdateStateDownloadStart, 20);
        mManager->onDownloadState(UpdateStateDownloading, 1, 2, 0, 0, 0);
        // The copy's start report tells the manager that unpacking is over. From here a pause has
        // no download to stop, and a resume none to start again.
        if (c.onlyCopyLeft) mManager->onDownloadState(FileCopyStateStarted, 0, 100, 0, 0, 0);
        mPlatform.clearCalls();
        mScreen.clearChanges();
        mManager->onUpdatePageSceneState(c.page, 41);
        EXPECT_EQ(mPlatform.calls(), c.paused);
        EXPECT_EQ(mManager->getPhase(), Phase::PHASE_PAUSED);
        EXPECT_THAT(mScreen.changes(), Contains("status 3"));
        // A report that was on its way changes nothing; a second pause neither.
        mPlatform.clearCalls();
        // The late report is of the kind that fits the row, copy progress or download. Had the
        // manager taken it over, the phase would leave PHASE_PAUSED, and a resume would no longer
        // find the pause.
        mManager->onDownloadState(c.onlyCopyLeft ? FileCopyStateProgress : UpdateStateDownloading, 1, 2, 0, 0, 0);
        mManager->onUpdatePageSceneState(c.page, 41);
        EXPECT_EQ(mManager->getPhase(), Phase::PHASE_PAUSED);
        EXPECT_THAT(mPlatform.calls(), IsEmpty());

        // Both ways must cause the same calls. The download page sends a download start, so the
        // manager has to recognise it as a resume; otherwise the copying row would show "start"
        // where "resume" alone is expected.
        if (c.resumeFromTheDownloadPage)
            mManager->onUpdateSceneState(UpdateStateDownloadStart, 20);
        else
            mManager->onUpdatePageSceneState(c.page, 42);
        EXPECT_EQ(mPlatform.calls(), c.resumed);
        EXPECT_EQ(mManager->getPhase(), c.phase);
        // Resumed once: the next resume is no longer that of a pause.
        mPlatform.clearCalls();
        // The downloading rows prove the point: their first resume also gave "oneBinary 0" and
        // "start", while this one passes on nothing but "resume".
        mManager->onUpdatePageSceneState(c.page, 42);
        EXPECT_EQ(mPlatform.calls(), std::vector<std::string>{"resume"});
        // Aborts the run, so that the next row does not begin with a copy still in progress.
        mManager->onUpdatePageSceneState(c.page, 43);
    }
}

TEST_F(UpdateManagerTest, TheClosePageStopsEverythingAndWaitsBeforeItReturns)
{
    // Measured with the steady clock, which changes to the system time do not affect. There is
    // just a lower bound of 200 ms, so a slow machine cannot fail the test.
    const auto start = std::chrono::steady_clock::now();
    mManager->onUpdatePageSceneState(SCENE_CLOSE_PROGRAM, 46);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    // The copy service is closed last, after the download and the unpacking have been told to end.
    EXPECT_THAT(mPlatform.calls(), ElementsAre("stop", "unzipFinish", "close"));
}

// The drive's sizes come in 10^9 bytes and the package in bytes: they are compared as bytes.
TEST_F(UpdateManagerTest, ACopyRetryResumesOnlyWhenThePackageFitsTheDriveByteForByte)
{
    selectDrive("/media/usb");
    mPlatform.driveTotal = 7.9;
    mPlatform.driveFree = 1.5;
    // Before the unpacking has ended the copy alone cannot end: the retry starts the run again.
    mDriveFlow.removableTotalSize = 7900000000LL;
    mManager->onUpdatePageSceneState(SCENE_PORTABLE_DEVICE_COPY_FILESIZE_ERROR, 45);
    EXPECT_THAT(mPlatform.calls(), ElementsAre("abort", "oneBinary 0", "start"));
    // Reports the end of unpacking. Without it the cases below would restart the run, as the retry
    // above did, and would not get to the size comparison.
    mManager->onDownloadState(FileCopyStateStarted, 0, 1, 0, 0, 0);
    struct Case {
        long long needed;
        bool fits;
    };
    // The drive holds 7,900,000,000 bytes. 8589934592 (8 * 1024^3) and 8000000000 are too much,
    // while 7900000000 fits exactly, so equal sizes count as fitting. The 1.5 free does not decide
    // it, since the last case needs far more than that and still resumes.
    for (const Case c : {Case{8589934592LL, false}, Case{8000000000LL, false}, Case{7900000000LL, true}}) {
        SCOPED_TRACE(c.needed);
        mDriveFlow.removableTotalSize = c.needed;
        mPlatform.clearCalls();
        mScreen.clearChanges();
        mManager->onUpdatePageSceneState(SCENE_PORTABLE_DEVICE_COPY_FILESIZE_ERROR, 45);
        if (c.fits) {
            EXPECT_THAT(mPlatform.calls(), ElementsAre("resume"));
            EXPECT_THAT(mScreen.changes(), IsEmpty());
            continue;
        }
        // The run is stopped first and the copy aborted last, whereas the abort actions on the
        // pages begin with "abort".
        EXPECT_THAT(mPlatform.calls(), ElementsAre("stop", "unzipFinish", "abort"));
        char lack[64];
        // The needed bytes are divided by 10^9 for display: 8589934592 becomes "8.59" and
        // 8000000000 becomes "8.00", next to the drive's "7.90".
        std::snprintf(lack, sizeof(lack), "lackOfSpace 7.90 %.2f", static_cast<double>(c.needed) / 1e9);
        EXPECT_THAT(mScreen.changes(), ElementsAre(lack, "scene 77"));
        EXPECT_EQ(mManager->getPhase(), Phase::PHASE_CANCELLED);
        // The record carries whole bytes and not the rounded display values: the needed size, then
        // 7.9 and 1.5 turned into 7900000000 and 1500000000.
        EXPECT_EQ(mPlatform.records().back(),
                  "E:7 ED:URS:" + std::to_string(c.needed) + ",UTS:7900000000,UFS:1500000000");
    }
    // One record for each of the two cases that did not fit. The restart at the top and the case
    // that fits add none.
    EXPECT_EQ(mPlatform.records().size(), 2U);
}

TEST_F(UpdateManagerTest, TheInsertPagesWaitForADriveThenShowTheVehicle)
{
    struct Case {
        int page;
        bool drive;
        std::string region;
        std::vector<std::string> changes;
    };
    // Without a drive the "after insert" pages show scene 67 or 69 again, while the plain insert
    // page does nothing. With a drive the region decides: US goes to scene 2 and CA to scene 3,
    // and the "after insert" page then leaves out "removableDetect".
    const Case cases[] = {
        {SCENE_SDCARD_AFTER_INSERT_CONFIRM, false, "US", {"scene 67"}},
        {SCENE_USB_AFTER_INSERT_CONFIRM, false, "US", {"scene 69"}},
        {SCENE_SDCARD_INSERT_CONFIRM, false, "US", {}},
        {SCENE_USB_INSERT_CONFIRM, true, "US", {"scene 2", "vehicleInfoChanged"}},
        {SCENE_USB_INSERT_CONFIRM, true, "CA", {"scene 3", "removableDetect"}},
        {SCENE_SDCARD_AFTER_INSERT_CONFIRM, true, "CA", {"scene 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        mPlatform.drives.clear();
        if (c.drive) mPlatform.drives = {{"/media/usb", StorageDeviceInfo()}};
        mScreen.set(mScreen.region, Region(c.region));
        mScreen.clearChanges();
        mManager->onUpdatePageSceneState(c.page, 48);
        EXPECT_EQ(mScreen.changes(), c.changes);
    }
}

TEST_F(UpdateManagerTest, TheCopyButtonsResumeAbortOrPauseAndIgnoreOtherValues)
{
    // 1 resumes, 2 aborts and 3 pauses. 4 and 0 lie on either side of that range and must not add
    // a call, so five selections leave three lines.
    for (int selection : {1, 2, 3, 4, 0})
        mManager->sendCopyPauseRetryAbort(selection);
    EXPECT_THAT(mPlatform.calls(), ElementsAre("resume", "abort", "pause"));
}

TEST_F(UpdateManagerTest, TheSavedFolderBecomesTheStoragePath)
{
    mPlatform.set(FakeUpdatePlatform::COMMON, inihelper::SECTION_COMMON, inihelper::KEY_STORAGE_FOLDER, "/data/Vtl");
    mManager->onSelectVehicleInfoComplete();
    EXPECT_THAT(mScreen.changes(), ElementsAre("storagePath /data/Vtl"));
}

TEST_F(UpdateManagerTest, DriveEventsGoToTheDriveFlow)
{
    // Both events must come out of the drive flow once each and with the value they went in with.
    mManager->onFormatState(FormatStateFinish);
    mManager->onDetectDriverInfo({}, eDetectRemovableDrive::REMOVE);
    EXPECT_THAT(mDriveFlow.formatStates, ElementsAre(FormatStateFinish));
    EXPECT_THAT(mDriveFlow.driveChanges, ElementsAre(eDetectRemovableDrive::REMOVE));
}

// Service threads change the screens only through queued calls, which arrive on the GUI thread
// in the order the manager made them.
TEST_F(UpdateManagerTest, ChangesFromServiceThreadsReachTheGuiThreadQueuedAndInOrder)
{
    // The manager is called directly from the worker thread, as a service would do it. Sent are
    // one start, fifty progress reports and one error.
    std::thread service([this] {
        mManager->onDownloadState(UpdateStateDownloadStart, 0, 5000, 0, 0, -1);
        for (int i = 1; i <= 50; ++i)
            mManager->onDownloadState(UpdateStateDownloading, i * 100, 5000, 1.5F, 2 * i, 100 - i);
        mManager->onDownloadError(UpdateError{UpdateStateDownloadError, "/x/map.z01", "CRC", "", ""});
    });
    // Joining first makes the result definite: all the calls have been queued, but as the GUI
    // thread has not processed events yet, none may have been carried out.
    service.join();
    EXPECT_THAT(mScreen.changes(), IsEmpty()) << "changed before the GUI thread ran";
    QCoreApplication::processEvents();
    EXPECT_FALSE(mScreen.changedOffGuiThread());
    // Each download report becomes two lines, the status and then the figures, and the error
    // becomes its code and then scene 26. That makes 2 + 100 + 2 = 104 lines, which must match in
    // full and in order.
    std::vector<std::string> expected = {"status 1", "figures 0 0/5000 0%"};
    for (int i = 1; i <= 50; ++i) {
        expected.push_back("status 2");
        // Report 7 gives "figures 0 700/5000 14%". The 1.5 and the 100 - i handed in do not show
        // up: no line has a speed, and a remaining time appears only for report 50, as 0 where the
        // report said 50, when 5000 of 5000 have arrived.
        expected.push_back("figures 0 " + std::to_string(i * 100) + "/5000 " + std::to_string(2 * i) + "%" +
                           (i == 50 ? " 0 s" : ""));
    }
    expected.push_back("errorCode 6");
    expected.push_back("scene 26");
    EXPECT_EQ(mScreen.changes(), expected);
}

} // namespace
