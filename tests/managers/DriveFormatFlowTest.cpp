/*
 * Drives DriveFormatFlow through fakes of its platform, screens and update run, and checks which
 * page is shown, which records are written and in what order the platform is called. The fixture
 * prepares one 16 GiB exFAT drive that is both selected and attached, so a test changes only what
 * it is about and then calls requestFormat. The flow works partly on a worker thread and partly
 * through the GUI thread's queue. A test therefore waits with until, which runs that queue, and
 * reads fields the worker may still be writing through read.
 */
#include "DriveFormatFakes.h"

#include "catalogue/DescriptorKeys.h"
#include "domain/SceneIds.h"
#include "support/Eventually.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using managertest::FakeFormatPlatform;
using managertest::FakeFormatScreen;
using managertest::RecordingUpdateRun;
using Strings = std::vector<std::string>;

constexpr int COMMON = FakeFormatPlatform::COMMON;
constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;
// The look-ups of one attempt that does not find the drive.
constexpr int kLookupsOfOneAttempt = 5;

// No event loop runs during a test, so work queued for the GUI thread happens only when this is
// called. It handles what is pending and does not wait for more.
void settle()
{
    QCoreApplication::processEvents();
}

bool contains(Strings const& events, std::string const& event)
{
    return std::find(events.begin(), events.end(), event) != events.end();
}

// A missing event gives events.size(). A less-than check thus fails when its left event is missing
// but holds when only the right one is, so the right one needs a check or a wait of its own.
size_t indexOf(Strings const& events, std::string const& event)
{
    return static_cast<size_t>(std::find(events.begin(), events.end(), event) - events.begin());
}

// A descriptor of the vehicle "CAR01" whose one package file has `bytes` bytes.
INFFileData descriptorOf(long long bytes)
{
    INFFileData descriptor;
    VehicleInfo vehicle;
    // The tests of a fresh download expect /downloads/CAR01/CAR01.ver, so the name appears there
    // without its extension, once as folder and once as file.
    vehicle.commonInfoName = "CAR01.inf";
    descriptor.setVehicleInfo(vehicle);
    descriptor.addFileRecord(INFFileData::Record{{infkey::AG_FILESIZE, std::to_string(bytes)}}, false);
    return descriptor;
}

// The flow is declared last because members are destroyed in reverse order: it has to go before
// the platform, the screen and the run it was given.
class DriveFormatFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The two sizes are in GiB: 16.0 and 8.0 come back as 17179869184 and 8589934592 bytes in
        // the record of the TooLarge case.
        drive = StorageDeviceInfo("USB", driveDir.path().toStdString(), "disk2", "exFAT", false, 16.0, 8.0, "OLD-UUID");
        // The selected and the attached drive agree in path and serial number, the state for which
        // getStorageDeviceInfoRemoveState answers 1.
        screen.selectDisks = {{drive.volumePath, drive}};
        screen.vehicle.platformCode = "110";
        platform.attached = {{drive.volumePath, drive}};
        platform.descriptors = {descriptorOf(1024)};
        platform.set(COMMON, inihelper::SECTION_COMMON, inihelper::KEY_STORAGE_FOLDER, "/downloads/");
        // One screen object fills two parameters, so the pages and states of both end up in the
        // same lists.
        flow = std::make_unique<DriveFormatFlow>(platform, screen, screen, run);
        platform.flow = flow.get();
    }
    void TearDown() override
    {
        // The flow ends first; what it left in the GUI queue then runs while the fakes still
        // exist. The flag is checked last and is not reset in between, so a single change of the
        // screen from another thread fails the test here.
        flow.reset();
        settle();
        EXPECT_FALSE(screen.changedOffGuiThread);
    }

    // Waits, running the GUI thread's queue, until `done` holds.
    bool until(std::function<bool()> done, std::chrono::milliseconds timeout = std::chrono::seconds(15))
    {
        return testsupport::eventually(
            [&] {
                // The queue runs before every look at the condition, because the screen may change
                // only on this thread: a loop that merely slept would not see a queued page
                // arrive.
                settle();
                return done();
            },
            timeout);
    }

    // A real folder plays the drive, since the check for writing works on the file system.
    QTemporaryDir driveDir;
    StorageDeviceInfo drive;
    FakeFormatPlatform platform;
    FakeFormatScreen screen;
    RecordingUpdateRun run{platform};
    std::unique_ptr<DriveFormatFlow> flow;
};

// A table entry that is not empty wins: 13 gives either file system, depending on the entry alone.
// With an empty entry the code decides, so 110 and 25 give exFAT while 9 and 12 give FAT32.
TEST(FormatFileSystem, PlatformTableFirstThenTheExFatCodes)
{
    struct Case {
        const char* code;
        const char* table;
        const char* fileSystem;
    } cases[] = {
        {"110", "", "exFAT"}, {"9", "", "FAT32"},      {"25", "", "exFAT"},         {"12", "", "FAT32"},
        {"7", "FAT32", "FAT32"}, {"13", "exFAT", "exFAT"}, {"13", "FAT32", "FAT32"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseFormatFileSystem(c.code, c.table), c.fileSystem) << c.code << " " << c.table;
}

// Drives the flow refuses, each with its page and record; nothing is formatted.
struct RefusedCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    std::string fileSystem;
    bool readOnly;
    long long packageBytes;
    bool network;
    int scene;
    // An empty text means that no record is expected.
    const char* record;
};

class DriveFormatRefusalTest : public DriveFormatFlowTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(DriveFormatRefusalTest, ShowsItsPageAndFormatsNothing)
{
    const RefusedCase& c = GetParam();
    // SetUp has already copied the unchanged drive into the selection, so the changed one must be
    // stored there again to have an effect.
    drive.fileSystemName = c.fileSystem;
    drive.readOnly = c.readOnly;
    screen.selectDisks = {{drive.volumePath, drive}};
    platform.descriptors = {descriptorOf(c.packageBytes)};
    platform.network = c.network;
    flow->requestFormat();
    const Strings records = c.record[0] ? Strings{c.record} : Strings{};
    // Page and record need not arrive together, so the wait asks for both. Without an expected
    // record the lists are equal from the start and the page alone ends the wait.
    ASSERT_TRUE(until([&] { return !screen.read(screen.scenes).empty() && platform.records() == records; }));

    EXPECT_EQ(screen.scenes, std::vector<int>{c.scene});
    EXPECT_TRUE(platform.formatRequests.empty());
    // The refusal comes before the first look-up of the drive, not as the result of one.
    EXPECT_EQ(platform.lookups, 0);
}

// File system names match in either case, and both "HFS+" and "hfsplus" are recognised. TooLarge
// exceeds the drive by one byte, 17179869185 against 17179869184. The limit is the total size and
// not the free one, since PackageOfExactlyTheDriveSizeIsFormatted passes with only 8 GiB free.
INSTANTIATE_TEST_SUITE_P(
    Drives, DriveFormatRefusalTest,
    ::testing::Values(
        RefusedCase{"Ntfs", "NTFS", false, 1024, true, SCENE_VEHICLE_REMOVABLE_STORAGE_NOT_SUPPORT_NTFS, "E:7 ED:NTFS"},
        RefusedCase{"Hfs", "HFS+", false, 1024, true, SCENE_VEHICLE_REMOVABLE_STORAGE_NOT_SUPPORT_OS_EXTENTED,
                    "E:7 ED:MacOSExtended"},
        RefusedCase{"NtfsInLowerCase", "ntfs", false, 1024, true, SCENE_VEHICLE_REMOVABLE_STORAGE_NOT_SUPPORT_NTFS,
                    "E:7 ED:NTFS"},
        RefusedCase{"HfsInLowerCase", "hfsplus", false, 1024, true,
                    SCENE_VEHICLE_REMOVABLE_STORAGE_NOT_SUPPORT_OS_EXTENTED, "E:7 ED:MacOSExtended"},
        RefusedCase{"ReadOnly", "exFAT", true, 1024, true, SCENE_VEHICLE_REMOVABLE_STORAGE_DRIVER_LOCK, "E:7 ED:LOCK"},
        RefusedCase{"TooLarge", "exFAT", false, 16LL * 1024 * 1024 * 1024 + 1, true,
                    SCENE_PORTABLE_DEVICE_LACK_OF_SPACE_INFO,
                    "E:7 ED:URS:17179869185,UTS:17179869184,UFS:8589934592"},
        RefusedCase{"NoNetwork", "exFAT", false, 1024, false, SCENE_NETWORK_INFO, ""}),
    [](const ::testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.name); });

TEST_F(DriveFormatFlowTest, TooLargeDriveTellsTheLackOfSpacePageBothSizes)
{
    platform.descriptors = {descriptorOf(20LL * 1024 * 1024 * 1024)};
    flow->requestFormat();
    // The wait relies on the first number being negative until the page has been told its sizes.
    ASSERT_TRUE(until([&] { return screen.read(screen.lackOfSpace).first >= 0; }));
    EXPECT_DOUBLE_EQ(screen.lackOfSpace.first, 16.0);
    EXPECT_DOUBLE_EQ(screen.lackOfSpace.second, 20.0);
    // A refused drive leaves the selected size at 0; it is set once the drive has passed the
    // checks.
    EXPECT_EQ(flow->selectedRemovableTotalSize(), 0);
}

TEST_F(DriveFormatFlowTest, PackageOfExactlyTheDriveSizeIsFormatted)
{
    // The upper edge of what is accepted: exactly 16 GiB still fits, one byte more is the TooLarge
    // case.
    platform.descriptors = {descriptorOf(16LL * 1024 * 1024 * 1024)};
    flow->requestFormat();
    ASSERT_TRUE(until([&] { return contains(platform.read(platform.events), "scene state 5,0"); }));
    EXPECT_EQ(flow->selectedRemovableTotalSize(), 16LL * 1024 * 1024 * 1024);
}

TEST_F(DriveFormatFlowTest, SuccessfulFormatStartsTheDownloadAfterTheFormatTaskOnItsWorker)
{
    // An empty table entry for platform 110 leaves the choice to the code, which gives the exFAT
    // expected in the request below.
    screen.platformFormats[110] = "";
    flow->requestFormat();
    ASSERT_TRUE(until([&] { return contains(platform.read(platform.events), "scene state 5,0"); }));
    // The event that ended the wait says nothing about page changes still queued, so they are run
    // before the screen is compared.
    settle();

    const Strings events = platform.read(platform.events);
    // The download may start only after the format call has come back, or it would write to a
    // drive that is still being formatted.
    EXPECT_LT(indexOf(events, "format returned"), indexOf(events, "scene state 5,0"));
    EXPECT_TRUE(contains(events, "remove old /downloads/"));
    EXPECT_TRUE(contains(events, "ver /downloads/CAR01/CAR01.ver"));
    EXPECT_TRUE(contains(events, "phase 1"));
    EXPECT_TRUE(contains(events, "download stamp"));
    EXPECT_TRUE(contains(events, "last mode"));

    ASSERT_EQ(platform.formatRequests.size(), 1u);
    EXPECT_EQ(platform.formatRequests[0].front().second.fileSystemName, "exFAT");
    EXPECT_NE(platform.formatThreads[0], std::this_thread::get_id());
    EXPECT_EQ(screen.formatStates, (std::vector<bool>{false, true}));
    EXPECT_EQ(screen.scene(), SCENE_PORTABLE_DEVICE_COPY);
    EXPECT_EQ(screen.portableResets, 1);

    // The selection carries the formatted drive, so the drive counts as the selected one again.
    EXPECT_EQ(screen.selectDisks.front().second.serialNumber, "NEW-UUID");
    // The attached drive now carries the new serial number as well. Had the selection kept
    // OLD-UUID, the state would be 2, as for the drive ANOTHER in SelectedDriveReturnState.
    StorageDeviceInfo formatted = drive;
    formatted.serialNumber = "NEW-UUID";
    platform.attached = {{formatted.volumePath, formatted}};
    EXPECT_EQ(flow->getStorageDeviceInfoRemoveState(), 1);
    // The check for writing must leave nothing behind on the drive.
    EXPECT_TRUE(QDir(driveDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// A run stopped (its Stop, or the window's Close) while its drive is formatted starts no download
// once the format ends.
TEST_F(DriveFormatFlowTest, RunStoppedDuringTheFormatStaysStopped)
{
    // Phase 5 is also what the flow sets when the selected drive is removed. The unfinished
    // download matters here: a fresh one sets phase 1 before the format, which would replace the 5
    // and hide the stop.
    platform.unfinished = 3;
    run.setPhase(5);
    flow->requestFormat();
    ASSERT_TRUE(until([&] { return contains(platform.read(platform.events), "format returned"); }));
    // That something does not happen cannot be waited for, so a wrong start gets 300 ms to show
    // itself and settle then runs what it queued.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    settle();
    EXPECT_FALSE(contains(platform.read(platform.events), "scene state 5,0"));
}

TEST_F(DriveFormatFlowTest, UnfinishedDownloadShowsTheDownloadPage)
{
    // With work left over, the flow goes on with the old download: it opens the download page and
    // does not set phase 1, as it does for a fresh one.
    platform.unfinished = 3;
    flow->requestFormat();
    ASSERT_TRUE(until([&] { return contains(platform.read(platform.events), "scene state 5,0"); }));
    EXPECT_EQ(screen.scenes.front(), SCENE_UPDATE_DOWNLOAD);
    EXPECT_FALSE(contains(platform.read(platform.events), "phase 1"));
}

TEST_F(DriveFormatFlowTest, FailingFormatIsTriedFiveTimesOnItsWorkerThenShowsTheErrorPage)
{
    // The single result serves all five tries.
    platform.formatResults = {false};
    screen.sceneId = SCENE_PORTABLE_DEVICE_COPY;
    flow->requestFormat();
    // The page is shown before the worker writes the record.
    ASSERT_TRUE(until([&] { return screen.scene() == SCENE_PORTABLE_DEVICE_FORMAT_ERROR && !platform.records().empty(); }));

    EXPECT_EQ(platform.read(platform.formatRequests).size(), 5u);
    const auto threads = platform.read(platform.formatThreads);
    EXPECT_TRUE(std::none_of(threads.begin(), threads.end(),
                             [](std::thread::id id) { return id == std::this_thread::get_id(); }));
    // The five failed tries together leave one record, written after the last of them.
    EXPECT_EQ(platform.records(), Strings{"E:9 VN:U,UF:exFAT,UCS:32768,ED:Format failed."});
    EXPECT_FALSE(contains(platform.read(platform.events), "scene state 5,0"));
}

TEST_F(DriveFormatFlowTest, FormatThatFailsOnceIsRetriedAndStartsTheDownload)
{
    // The second try succeeds, so the first failure leaves neither a record nor an error page.
    platform.formatResults = {false, true};
    flow->requestFormat();
    ASSERT_TRUE(until([&] { return contains(platform.read(platform.events), "scene state 5,0"); }));
    EXPECT_EQ(platform.read(platform.formatRequests).size(), 2u);
    EXPECT_TRUE(platform.records().empty());
}

TEST_F(DriveFormatFlowTest, DriveGoneBeforeTheFormatIsLookedForAgainAfterTheFailureState)
{
    // The first attempt uses up its five look-ups, and the first look-up of the second attempt
    // finds the drive: 5 + 1 = 6, followed by a single format request.
    platform.failedLookups = 5;
    flow->requestFormat();
    ASSERT_TRUE(until([&] { return contains(platform.read(platform.events), "scene state 5,0"); }));
    EXPECT_EQ(platform.lookups, 6);
    EXPECT_EQ(platform.formatRequests.size(), 1u);
}

// Confirmed while the drive is gone for good: every attempt looks for it in vain, and the
// confirmation gives way to the format error page.
TEST_F(DriveFormatFlowTest, DriveGoneForEveryAttemptEndsOnTheFormatErrorPage)
{
    // Far more than the 25 look-ups that five attempts make, so none of them can succeed.
    platform.failedLookups = 1000;
    screen.sceneId = SCENE_SAVE_PATH_REMOVABLEDISK_FORMAT_COMFIRMATION;
    flow->requestFormat();
    // The worker waits between its look-ups, and five whole attempts take longer than the default
    // 15 seconds may allow.
    ASSERT_TRUE(until([&] { return screen.scene() == SCENE_PORTABLE_DEVICE_FORMAT_ERROR && !platform.records().empty(); },
                      std::chrono::seconds(40)));
    EXPECT_EQ(platform.lookups, 5 * kLookupsOfOneAttempt);
    EXPECT_TRUE(platform.formatRequests.empty());
    EXPECT_EQ(platform.records(), Strings{"E:9 VN:U,UF:exFAT,UCS:32768,ED:Format failed."});
}

// The user confirms the format while the drive is gone: the call returns while the worker still
// looks for the drive; the waits, the retry and the deletion of an older download run there, and
// the screens change in the same order as ever.
TEST_F(DriveFormatFlowTest, ConfirmingReturnsWhileTheWorkerLooksForTheDrive)
{
    platform.failedLookups = kLookupsOfOneAttempt;
    // The hold must be in place before the format is requested, or the first look-up could slip
    // through.
    platform.holdLookups();
    flow->requestFormat();
    // Back here while the worker's first look-up is held.
    ASSERT_TRUE(platform.waitForAHeldLookup());
    platform.releaseLookups();
    ASSERT_TRUE(until([&] { return contains(platform.read(platform.events), "scene state 5,0"); }));
    settle();
    // releaseLookups is reached only after requestFormat has returned. A look-up made inside that
    // call could not be released by it, and its hold would run out.
    EXPECT_FALSE(platform.read(platform.lookupHoldTimedOut)) << "the confirming call waited for the look-up";

    const auto gui = std::this_thread::get_id();
    const auto lookupThreads = platform.read(platform.lookupThreads);
    EXPECT_EQ(lookupThreads.size(), kLookupsOfOneAttempt + 1u);
    EXPECT_TRUE(std::none_of(lookupThreads.begin(), lookupThreads.end(), [&](auto id) { return id == gui; }));
    const auto removals = platform.read(platform.removalThreads);
    ASSERT_EQ(removals.size(), 1u);
    EXPECT_NE(removals[0], gui);

    const Strings events = platform.read(platform.events);
    const Strings order = {"remove old /downloads/",
                           "ver /downloads/CAR01/CAR01.ver",
                           "phase 1",
                           "download stamp",
                           "last mode",
                           "format",
                           "format returned",
                           "scene state 5,0"};
    // Each event except the last stands once on the left, so a missing one fails its check; the
    // last was waited for. Entries are compared whole, so "format" does not match "format
    // returned".
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(indexOf(events, order[i - 1]), indexOf(events, order[i])) << order[i];
    // The attempt that found no drive adds no page, state or record of its own; the screens see
    // one format.
    EXPECT_EQ(screen.scenes, std::vector<int>{SCENE_PORTABLE_DEVICE_COPY});
    EXPECT_EQ(screen.formatStates, (std::vector<bool>{false, true}));
    EXPECT_EQ(screen.formatStateSignals, 2);
    EXPECT_EQ(screen.portableResets, 1);
    EXPECT_TRUE(platform.records().empty());
}

TEST_F(DriveFormatFlowTest, SavedDriveAloneIsNeverFormatted)
{
    screen.selectDisks.clear();
    // The saved values describe the drive that is attached, with room for the 1024 bytes. The flow
    // therefore passes the capacity check and still sends no format request, as the drive was not
    // selected.
    platform.set(COMMON, inihelper::SECTION_COMMON, inihelper::KEY_VOLUME_NAME, "USB");
    platform.set(COMMON, inihelper::SECTION_COMMON, inihelper::KEY_VOLUME_PATH, drive.volumePath);
    platform.set(COMMON, inihelper::SECTION_COMMON, inihelper::KEY_TOTAL_SIZE, "16.0");
    platform.set(COMMON, inihelper::SECTION_COMMON, inihelper::KEY_FREE_SIZE, "8.5");
    flow->requestFormat();
    ASSERT_TRUE(until([&] { return !screen.read(screen.scenes).empty() && !platform.records().empty(); }));
    EXPECT_TRUE(platform.formatRequests.empty());
    EXPECT_EQ(screen.scenes, std::vector<int>{SCENE_PORTABLE_DEVICE_FORMAT_ERROR});
    EXPECT_EQ(platform.records(), Strings{"E:9 VN:U,UF:exFAT,UCS:32768,ED:Format failed."});
}

TEST_F(DriveFormatFlowTest, SavedDriveSizesThatAreNotNumbersReadAsZero)
{
    struct Case {
        const char* total;
        const char* readOnly;
        double expected;
        bool expectedReadOnly;
    } cases[] = {{"16.5", "1", 16.5, true}, {"abc", "0", 0, false}, {"", "yes", 0, false}, {"1e999x", "1", 0, true}};
    for (const Case& c : cases) {
        platform.set(COMMON, inihelper::SECTION_COMMON, inihelper::KEY_TOTAL_SIZE, c.total);
        platform.set(COMMON, inihelper::SECTION_COMMON, inihelper::KEY_FREE_SIZE, c.total);
        platform.set(COMMON, inihelper::SECTION_COMMON, inihelper::KEY_READ_ONLY, c.readOnly);
        // A new list for each row, because the call adds its drive to the list it is given.
        StorageDeviceList drives;
        flow->getStorageDeviceInfoINI(drives);
        ASSERT_EQ(drives.size(), 1u);
        EXPECT_DOUBLE_EQ(drives[0].second.totalSize, c.expected) << c.total;
        EXPECT_DOUBLE_EQ(drives[0].second.freeSize, c.expected) << c.total;
        EXPECT_EQ(drives[0].second.readOnly, c.expectedReadOnly) << c.readOnly;
        EXPECT_TRUE(drives[0].second.serialNumber.empty());
    }

    // Nothing saved: size 0, so a package ends at the capacity check.
    screen.selectDisks.clear();
    // With a total of 0 even the 1024 bytes are too many. The read-only value is emptied too,
    // since the last row left "1" there and the drive would still count as read-only.
    platform.set(COMMON, inihelper::SECTION_COMMON, inihelper::KEY_TOTAL_SIZE, "");
    platform.set(COMMON, inihelper::SECTION_COMMON, inihelper::KEY_READ_ONLY, "");
    flow->requestFormat();
    ASSERT_TRUE(until([&] { return !screen.read(screen.scenes).empty(); }));
    EXPECT_EQ(screen.scenes, std::vector<int>{SCENE_PORTABLE_DEVICE_LACK_OF_SPACE_INFO});
}

TEST_F(DriveFormatFlowTest, RemovingTheSelectedDriveStopsTheRun)
{
    // A path with a slash at its end still names the selected drive. A paused copy and scene 85
    // stop the run without a page and without phase 5, while another drive's path or the vehicle
    // page changes nothing.
    struct Case {
        int scene;
        bool paused;
        std::string removed;
        bool stops;
        int shown; // 0 for none
    } cases[] = {
        {SCENE_PORTABLE_DEVICE_COPY, false, drive.volumePath + "/", true, SCENE_PORTABLE_DEVICE_COPY_REMOVE_ERROR},
        {SCENE_UPDATE_DOWNLOAD, false, drive.volumePath, true, SCENE_PORTABLE_DEVICE_COPY_REMOVE_ERROR},
        {SCENE_PORTABLE_DEVICE_COPY, true, drive.volumePath, true, 0},
        {85, false, drive.volumePath, true, 0},
        {SCENE_PORTABLE_DEVICE_COPY, false, "/media/other", false, 0},
        {SCENE_VEHICLE_SELECT_INFO, false, drive.volumePath, false, 0},
    };
    for (const Case& c : cases) {
        // New fakes for each row, so that the events and pages of one removal do not count for the
        // next.
        FakeFormatPlatform events;
        FakeFormatScreen pages;
        RecordingUpdateRun updateRun(events);
        DriveFormatFlow removal(events, pages, pages, updateRun);
        pages.sceneId = c.scene;
        pages.copyPaused = c.paused;
        pages.selectDisks = {{drive.volumePath, drive}};
        StorageDeviceInfo removed = drive;
        removed.volumePath = c.removed;
        removal.onDetectDriverInfo({{c.removed, removed}}, eDetectRemovableDrive::REMOVE);
        // An empty list and an INSERT of the same drive must add nothing: the expected events hold
        // one stop. The results are read without settle, so a removal has to be handled fully
        // before the call returns.
        removal.onDetectDriverInfo({}, eDetectRemovableDrive::REMOVE);
        removal.onDetectDriverInfo({{c.removed, removed}}, eDetectRemovableDrive::INSERT);

        const Strings expected = !c.stops       ? Strings{}
                                 : c.shown == 0 ? Strings{"pause copy", "stop download"}
                                                : Strings{"pause copy", "stop download", "phase 5"};
        EXPECT_EQ(events.events, expected) << c.scene << " " << c.removed;
        EXPECT_EQ(pages.scenes, c.shown ? std::vector<int>{c.shown} : std::vector<int>{}) << c.scene;
    }
}

TEST_F(DriveFormatFlowTest, SelectedDriveReturnState)
{
    // A missing folder counts as not writable, and the check must not create it.
    EXPECT_TRUE(DriveFormatFlow::testDriveWritable(drive.volumePath + "/"));
    EXPECT_FALSE(DriveFormatFlow::testDriveWritable(drive.volumePath + "/gone"));
    EXPECT_FALSE(QDir(QString::fromStdString(drive.volumePath + "/gone")).exists());

    // 1 means that the selected drive is attached, 2 that its path now holds a drive with another
    // serial number, and 0 that nothing is attached there or nothing is selected.
    EXPECT_EQ(flow->getStorageDeviceInfoRemoveState(), 1);
    StorageDeviceInfo other = drive;
    other.serialNumber = "ANOTHER";
    platform.attached = {{other.volumePath, other}};
    EXPECT_EQ(flow->getStorageDeviceInfoRemoveState(), 2);
    platform.attached.clear();
    EXPECT_EQ(flow->getStorageDeviceInfoRemoveState(), 0);
    screen.selectDisks.clear();
    EXPECT_EQ(flow->getStorageDeviceInfoRemoveState(), 0);
}

TEST_F(DriveFormatFlowTest, LockedDriveStateShowsTheLockPage)
{
    // Only the first state brings a page and a record; FormatStateStarted adds neither.
    flow->onFormatState(RemovableDiskError);
    flow->onFormatState(FormatStateStarted);
    settle();
    EXPECT_EQ(screen.scenes, std::vector<int>{SCENE_VEHICLE_REMOVABLE_STORAGE_DRIVER_LOCK});
    EXPECT_EQ(platform.records(), Strings{"E:7 ED:LOCK"});
}

} // namespace
