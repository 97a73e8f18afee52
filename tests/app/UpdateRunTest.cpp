// Whole update runs through the real facade: the descriptor from the fake update server, the package
// from its download host, downloaded, unpacked and copied onto a folder that acts as the drive,
// verified, the version file last, the completion screen; then the same run with a fault at each
// stage, and the run after the fault cleared.
#include "UpdateRunFixture.h"

#include <map>
#include <sstream>

namespace {

using namespace updateruntest;

TEST_F(UpdateRunTest, APackageGoesFromTheServerOntoTheDrive)
{
    // sw.img's last bytes come slowly, so the download lasts long enough for progress reports.
    addPackage({{"sw.img", {{"drip", sPackage->sw.size() - 700}}}});
    startRun();
    ASSERT_TRUE(eventually([&] { return ended(); }));
    EXPECT_EQ(scenes(), std::vector<std::string>{"scene " + std::to_string(SCENE_UPDATE_DOWNLOAD_COMPLETE)});

    // The drive holds the package's files under their folders and the version file, written last.
    std::set<std::string> expected = packageFileNames();
    expected.insert("CARX.ver");
    EXPECT_EQ(names(drive()), expected);
    for (const auto& [name, bytes] : packageFiles()) {
        EXPECT_TRUE(readFile(drive() + "/" + name) == bytes) << name;
        EXPECT_LE(std::filesystem::last_write_time(drive() + "/" + name),
                  std::filesystem::last_write_time(drive() + "/CARX.ver"))
            << name;
    }
    // The download folder keeps the unpacked files only: no part, no inner archive.
    EXPECT_EQ(names(dl() + "/CARX"), expected);
    expectEveryFileFlagged(dl() + "/CARX/CARX.ver");
    expectEveryFileFlagged(drive() + "/CARX.ver");
    EXPECT_EQ(INFFileData::getInstance().getVerFileHeaderFlag(dl()), '1');
    expectDriveVerFileComplete();

    // The phases: started, downloading, all downloaded, copying, complete; nothing cancelled.
    const std::vector<int> phases = statuses();
    ASSERT_FALSE(phases.empty());
    EXPECT_EQ(phases.front(), UpdateManager::PHASE_STARTED);
    EXPECT_EQ(phases.back(), UpdateManager::PHASE_COMPLETE);
    EXPECT_EQ(std::count(phases.begin(), phases.end(), int(UpdateManager::PHASE_COMPLETE)), 1);
    EXPECT_EQ(std::count(phases.begin(), phases.end(), int(UpdateManager::PHASE_CANCELLED)), 0);
    for (const int phase :
         {UpdateManager::PHASE_DOWNLOADING, UpdateManager::PHASE_DOWNLOADED, UpdateManager::PHASE_COPYING})
        EXPECT_NE(std::find(phases.begin(), phases.end(), phase), phases.end()) << phase;
    EXPECT_EQ(mRun->manager().getPhase(), UpdateManager::PHASE_COMPLETE);

    // The page's figures: each phase's own percentage from its amounts, never going back within
    // it, the phases in their order, each ending at 100 % before the next; the copy shows 100 %
    // only when the drive is finished.
    std::map<int, std::vector<int>> byPhase;
    int last = -1;
    for (const std::string& change : mScreen.changes("figures ")) {
        std::istringstream fields(change.substr(8));
        int phase = 0;
        long long done = 0;
        long long total = 0;
        char slash = 0;
        int percent = 0;
        fields >> phase >> done >> slash >> total >> percent;
        if (phase < 0) continue;
        ASSERT_GE(phase, last) << change;
        if (phase != last && last >= 0) { EXPECT_EQ(byPhase[last].back(), 100) << "phase " << last << " ended short"; }
        last = phase;
        ASSERT_GT(total, 0) << change;
        EXPECT_EQ(percent, done >= total ? 100 : static_cast<int>(done * 100 / total)) << change;
        byPhase[phase].push_back(percent);
    }
    ASSERT_FALSE(byPhase.empty());
    EXPECT_EQ(last, 2);
    for (const auto& [shown, progress] : byPhase)
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()))
            << shown << ": " << testing::PrintToString(progress);
    EXPECT_EQ(byPhase[2].back(), 100);
    const std::vector<int> copy = figures("copyBar ", 3);
    ASSERT_FALSE(copy.empty());
    EXPECT_TRUE(std::is_sorted(copy.begin(), copy.end())) << testing::PrintToString(copy);
    for (size_t i = 0; i + 1 < copy.size(); ++i)
        EXPECT_LT(copy[i], 100) << testing::PrintToString(copy);

    // The error log: the usage record of the start, the report at the copy's start, the finish.
    EXPECT_EQ(errorLogKinds(), (std::vector<std::string>{"D:7", "D:12", "D:13"}));
    EXPECT_TRUE(contains(errorLog(), ",NAME:Unit 1,mcode:MC01,newSwVer:SW1.2.3,newMapVer:2025.1]"));
    EXPECT_EQ(serverRequests("/api/v3/statistics/download/car"), 1u);
}

// A fault at one stage of the run, what it shows and records, and how it is cleared.
struct FaultCase {
    const char* name;
    json knobs;
    // Runs before the run starts, and while it goes on; false when the fault could not be made.
    std::function<bool(UpdateRunTest&)> before;
    std::function<bool(UpdateRunTest&)> during;
    std::vector<int> scenes; // the pages shown, the last one closed with `closeAction`
    int closeAction;
    std::vector<std::string> recordParts; // texts of the fault's error-log record
    std::function<void(UpdateRunTest&)> clear;
};

TEST_F(UpdateRunTest, AFaultAtEachStageEndsOnItsPageAndTheNextRunFinishesWithoutFetchingAgain)
{
    const auto nothing = [](UpdateRunTest&) { return true; };
    const FaultCase cases[] = {
        {"a part that is not found",
         {{"nav.z01", {{"getStatus", 404}}}},
         nothing,
         nothing,
         {SCENE_UPDATE_ERROR},
         UMA_CANCEL,
         {"E:10", ",ED:404,", "nav.z01"},
         [](UpdateRunTest& test) {
             test.sServer->setDownloadKnobs({{"path", hostPath("nav", "nav.z01")}});
         }},
        // The byte lies in the stored inner archive: the unpacker finds the part's checksum wrong.
        {"a part with a damaged byte",
         {{"MAPEXE.z01", {{"flip", 30000}}}},
         nothing,
         nothing,
         {SCENE_DECOMPRESSION_ERROR3},
         UMA_CANCEL,
         {"E:10", ",ED:ZIP_MODULE_DO,", "MAPEXE.zip"},
         [](UpdateRunTest& test) { test.addPackage(); }},
        {"the drive pulled during the copy",
         {{"MAPEXE.zip", {{"drip", 1000}}}},
         nothing,
         [](UpdateRunTest& test) { return test.pullDriveOnceCopying(); },
         {SCENE_PORTABLE_DEVICE_COPY_REMOVE_ERROR},
         UMA_PortableFileCopyAbort,
         {},
         [](UpdateRunTest& test) { test.plugDriveBack(); }},
        // A drive of 200 KB: the package's files do not fit. The copy finds the drive full and
        // says so, with the room the package needs.
        {"a full drive",
         json::object(),
         [](UpdateRunTest& test) {
             test.mMounted = ::mount("tmpfs", test.drive().c_str(), "tmpfs", 0, "size=200k") == 0;
             test.plugDrive(200 * 1024, 200 * 1024);
             return test.mMounted;
         },
         nothing,
         {SCENE_PORTABLE_DEVICE_LACK_OF_SPACE_INFO},
         UMA_OK,
         {"E:7", ",ED:URS:" + std::to_string(packageBytes()) + ",UTS:204800,"},
         [](UpdateRunTest& test) {
             ASSERT_EQ(::mount(nullptr, test.drive().c_str(), nullptr, MS_REMOUNT, "size=4m"), 0);
             test.plugDrive();
         }},
    };
    std::vector<std::string> notMade;
    for (const FaultCase& fault : cases) {
        SCOPED_TRACE(fault.name);
        TearDown();
        SetUp();
        addPackage(fault.knobs);
        if (!fault.before(*this)) {
            notMade.push_back(fault.name);
            continue;
        }
        startRun();
        ASSERT_TRUE(fault.during(*this));
        std::vector<std::string> shown;
        for (const int scene : fault.scenes)
            shown.push_back("scene " + std::to_string(scene));
        ASSERT_TRUE(eventually([&] { return scenes().size() >= shown.size(); }));
        EXPECT_EQ(scenes(), shown);
        EXPECT_EQ(mRun->manager().getPhase(), UpdateManager::PHASE_CANCELLED);
        ASSERT_TRUE(eventually([&] {
            for (const std::string& part : fault.recordParts)
                if (!contains(errorLog(), part)) return false;
            return true;
        })) << errorLog();

        // The user closes the error page; the fault is cleared; the next run starts.
        mRun->manager().onUpdatePageSceneState(fault.scenes.back(), fault.closeAction);
        fault.clear(*this);
        const std::set<std::string> complete = completeHostFiles();
        const size_t before = sServer->downloadRequests().size();
        startRun();
        ASSERT_TRUE(eventually([&] { return ended(); }));
        EXPECT_EQ(scenes(), std::vector<std::string>{"scene " + std::to_string(SCENE_UPDATE_DOWNLOAD_COMPLETE)});
        for (const std::string& path : gets(before))
            EXPECT_EQ(complete.count(path), 0u) << path << " fetched again";
        expectPackageOnDrive();
    }
    // A drive of limited size is a tmpfs mount, which needs the right to mount.
    if (!notMade.empty()) GTEST_SKIP() << "faults not made: " << testing::PrintToString(notMade);
}

// The drive pulled while the download still runs stops the download with the copy; the copy
// retry on the error page must take up the download again, or the copy waits forever for the
// files still to be unpacked.
TEST_F(UpdateRunTest, ACopyRetryAfterTheDrivePulledMidDownloadFinishesTheRun)
{
    ASSERT_NO_FATAL_FAILURE(pullTheDriveMidDownload());
    ASSERT_FALSE(INFFileData::getInstance().getVerFileVectorFlag(dl(), "CARX", "MAP.EXE") == '1');

    plugDriveBack();
    retryFinishesWithoutFetchingAgain(SCENE_PORTABLE_DEVICE_COPY_REMOVE_ERROR, UMA_PortableFileCopyRetry);
}

// The drive pulled mid-download and still gone at the first retry: the retry fails again and shows
// its page again; with the drive back the next retry finishes the run.
TEST_F(UpdateRunTest, ACopyRetryWhileTheDriveIsStillGoneShowsItsPageAgainAndTheNextOneFinishes)
{
    ASSERT_NO_FATAL_FAILURE(pullTheDriveMidDownload());

    mScreen.clearChanges();
    mRun->manager().onUpdatePageSceneState(SCENE_PORTABLE_DEVICE_COPY_REMOVE_ERROR, UMA_PortableFileCopyRetry);
    ASSERT_TRUE(eventually([&] { return ended(); })) << "the retry's failure shows nothing";
    EXPECT_EQ(scenes(), std::vector<std::string>{"scene " + std::to_string(SCENE_PORTABLE_DEVICE_COPY_REMOVE_ERROR)});
    EXPECT_FALSE(std::filesystem::exists(drive()));

    plugDriveBack();
    retryFinishesWithoutFetchingAgain(SCENE_PORTABLE_DEVICE_COPY_REMOVE_ERROR, UMA_PortableFileCopyRetry);
}

// The download host gone mid-download: the run gives up on the download error page. With the host
// back, Try again starts the run again from what the download folder holds: nothing complete is
// fetched again, the copy goes on, and the run finishes with the drive and its .ver file whole.
TEST_F(UpdateRunTest, TryAgainAfterTheServerWasGoneFinishesTheRun)
{
    TearDown();
    giveUpQuickly();
    SetUp();
    addPackage({{"MAPEXE.zip", {{"drip", 1000}}}});
    startRun();
    ASSERT_TRUE(eventually([&] { return names(drive()).count("SW/BIN/sw.img"); }));
    serverGone(true);
    ASSERT_TRUE(eventually([&] { return ended(); }, std::chrono::seconds(30)));
    ASSERT_EQ(scenes(), std::vector<std::string>{"scene " + std::to_string(SCENE_UPDATE_ERROR)});
    ASSERT_TRUE(eventually([&] { return contains(errorLog(), "[E:10,"); })) << errorLog();

    serverGone(false);
    ASSERT_FALSE(completeHostFiles().empty());
    retryFinishesWithoutFetchingAgain(SCENE_UPDATE_ERROR, UMA_RETRY);
}

// An earlier download whose state file cannot be read (here a folder in its place): the run ends
// on the download error page with its record, and nothing is removed or fetched again.
TEST_F(UpdateRunTest, AnUnreadableStateFileIsAnErrorAndRemovesNothing)
{
    addPackage();
    startRun();
    ASSERT_TRUE(eventually([&] { return ended(); }));
    const std::string verFile = dl() + "/CARX/CARX.ver";
    std::filesystem::rename(verFile, verFile + ".moved");
    std::filesystem::create_directory(verFile);
    const std::map<std::string, std::string> before = files(dl());
    const size_t requests = sServer->downloadRequests().size();

    startRun();
    ASSERT_TRUE(eventually([&] { return ended(); }));
    EXPECT_EQ(scenes(), std::vector<std::string>{"scene " + std::to_string(SCENE_UPDATE_ERROR)});
    EXPECT_EQ(mRun->manager().getPhase(), UpdateManager::PHASE_CANCELLED);
    EXPECT_TRUE(eventually([&] { return contains(errorLog(), ",ED:VER_FILE_READ,"); })) << errorLog();
    EXPECT_TRUE(contains(errorLog(), "CARX.ver")) << errorLog();
    EXPECT_TRUE(files(dl()) == before);
    EXPECT_TRUE(gets(requests).empty());
}

// A run that ended between the two passes of the double-compressed package (a cancel, the
// program's exit or a pulled drive during the second pass): the next run takes up the inner archive
// the first pass made, unpacks and copies it, and fetches none of the package's parts again.
TEST_F(UpdateRunTest, ARunEndedBetweenTheTwoPassesTakesUpTheInnerArchive)
{
    addPackage();
    startRun();
    ASSERT_TRUE(eventually([&] { return ended(); }));
    ASSERT_EQ(scenes(), std::vector<std::string>{"scene " + std::to_string(SCENE_UPDATE_DOWNLOAD_COMPLETE)});

    // What such a run leaves: the inner archive as a first pass makes it, the parts deleted, the
    // package neither marked unpacked nor with its inner files' lines, no inner file anywhere.
    const std::string verFile = dl() + "/CARX/CARX.ver";
    std::string ver = readFile(verFile);
    ver.erase(ver.find("\n\n") + 1);
    ver[ver.find('\n') - 1] = '0';
    ver[ver.find('\n', ver.find("|MAP.EXE|")) - 1] = '0';
    FileUtils::writeFile(verFile.c_str(), ver.data(), static_cast<int>(ver.size()));
    std::filesystem::remove_all(dl() + "/CARX/MAP");
    for (const auto& entry : std::filesystem::directory_iterator(drive()))
        std::filesystem::remove_all(entry.path());
    const std::string scratch = mDir->path().toStdString() + "/scratch";
    const testsupport::StagedPackage staged = testsupport::stagePackage(*sPackage->map, scratch, "MAP.EXE");
    ASSERT_EQ(Zminizip()
                  .startUnZip(
                      staged.lastPart, staged.folder, [](int, int, long long, long long) {}, testsupport::PACKAGE_INDEX,
                      staged.descriptor)
                  .type,
              ArchiveStateNone);
    std::filesystem::copy_file(staged.folder + "MAP.EXE", dl() + "/CARX/MAP.EXE");

    const size_t before = sServer->downloadRequests().size();
    startRun();
    ASSERT_TRUE(eventually([&] { return ended(); }));
    EXPECT_EQ(scenes(), std::vector<std::string>{"scene " + std::to_string(SCENE_UPDATE_DOWNLOAD_COMPLETE)});
    for (const std::string& path : gets(before))
        EXPECT_EQ(path.find("MAPEXE"), std::string::npos) << path << " fetched again";
    expectPackageOnDrive();
    expectEveryFileFlagged(verFile);
    EXPECT_FALSE(std::filesystem::exists(dl() + "/CARX/MAP.EXE"));
}

// The same run with the program's own screens: the scene controller holds the chosen vehicle, drive
// and folder, and the update pages' controller takes what the run reports.

TEST_F(ProgramScreensRunTest, TheUpdatePagesFollowTheRunAndKeepWhatTheCompletionPageShows)
{
    SceneController& scenes = *SceneController::getInstance();
    UpdateSceneController& pages = *UpdateSceneController::getInstance();
    // The percentage of each report, by the status it was shown under.
    std::map<int, std::vector<int>> progress;
    std::vector<int> statuses;
    QObject receiver;
    QObject::connect(&pages, &UpdateSceneController::downloadPrograssChanged, &receiver, [&] {
        progress[pages.getUpdateStatus()].push_back(static_cast<int>(pages.getDownloadPrograss()));
    });
    QObject::connect(&pages, &UpdateSceneController::updateStatusChanged, &receiver,
                     [&] { statuses.push_back(pages.getUpdateStatus()); });
    addPackage({{"sw.img", {{"drip", sPackage->sw.size() - 700}}}});
    ASSERT_TRUE(mFacade->requestINFFileDownload(mScreen.vehicle, scenes.descriptorChoices()).loaded);
    pages.sendDownloadStart(0);
    ASSERT_TRUE(eventually([&] { return scenes.getSceneID() == SCENE_UPDATE_DOWNLOAD_COMPLETE; }))
        << scenes.getSceneID();
    expectPackageOnDrive();

    // The button's own status, then the run's phases up to the end.
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front(), 2);
    EXPECT_EQ(statuses.back(), UpdateManager::PHASE_COMPLETE);
    EXPECT_EQ(pages.getUpdateStatus(), UpdateManager::PHASE_COMPLETE);
    // Within the download and within the copy the percentage never goes back, and it stays within 0-100.
    for (const int phase : {UpdateManager::PHASE_DOWNLOADING, UpdateManager::PHASE_COPYING}) {
        const std::vector<int>& shown = progress[phase];
        EXPECT_FALSE(shown.empty()) << phase;
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << phase << ": " << testing::PrintToString(shown);
    }
    for (const auto& [phase, shown] : progress)
        for (const int percent : shown)
            EXPECT_TRUE(percent >= 0 && percent <= 100) << phase << ": " << percent;

    // The completion page's snapshot names the run's drive, folder and vehicle.
    const QVariantMap complete = pages.getUpdateCompleteData();
    EXPECT_EQ(complete.value("selectedDiskIndex").toInt(), 1);
    EXPECT_EQ(complete.value("selectedDrivePathInfo").toString().toStdString(), drive());
    EXPECT_EQ(complete.value("selectedStorageFolder").toString(), QDir::toNativeSeparators(QString::fromStdString(dl())));
    EXPECT_EQ(complete.value("selectedDeviceDeviceName").toString(), "Unit One");
    EXPECT_EQ(complete.value("selectedVehicleNameEng").toString(), "Car X");
    // The files are in the folder named after the descriptor, not after the vehicle's name.
    EXPECT_EQ(complete.value("selectedVehicleFolder").toString().toStdString(), dl() + "/CARX");
    EXPECT_EQ(complete.value("storageType").toString(), "USB");
}

} // namespace
