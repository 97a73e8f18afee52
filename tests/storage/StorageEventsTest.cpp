/*
 * Follows drive changes from the mount table to the listener. The first tests compare two volume
 * lists and read volumes from a sample system; the fixture then runs the real service over folders
 * that act as drives. There the back end announces an insert or a removal, the service passes it
 * on in the GUI thread, and the recording listener keeps it. Events from other threads wait until
 * the test calls processEvents, so the tests decide when they arrive.
 */
#include "RecordingStorageListener.h"
#include "SampleSystem.h"
#include "storage/drives/DirectoryDriveBackend.h"
#include "storage/drives/MDWorkspaceWatcher.h"
#include "storage/drives/StorageService.h"
#include "support/LogReader.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>

namespace {

// The name is the last component of the path, "A" for /media/u/A. The disk is the same for each
// volume, so the cases differ in path and device number.
MountedVolume volume(const std::string& path, const std::string& device)
{
    return {path, std::filesystem::path(path).filename().string(), device, "sdb"};
}

TEST(MountDiffTest, TellsUnmountsThenMounts)
{
    const MountedVolume a = volume("/media/u/A", "8:17");
    const MountedVolume b = volume("/media/u/B", "8:33");
    const MountedVolume c = volume("/media/u/C", "179:1");
    const MountedVolume aOtherDevice = volume("/media/u/A", "8:49");
    struct Case {
        const char* name;
        std::vector<MountedVolume> before, after;
        std::vector<std::pair<std::string, eDetectRemovableDrive>> changes;
    };
    // Removals come before insertions: going from {A, B} to {C, B} gives A removed, then C
    // inserted. A folder that now holds another device counts as both, since the old drive is
    // gone. The order within a list has no effect.
    const Case cases[] = {
        {"nothing", {a, b}, {a, b}, {}},
        {"mounted", {a}, {a, b, c}, {{"B", eDetectRemovableDrive::INSERT}, {"C", eDetectRemovableDrive::INSERT}}},
        {"unmounted", {a, b, c}, {b}, {{"A", eDetectRemovableDrive::REMOVE}, {"C", eDetectRemovableDrive::REMOVE}}},
        {"both", {a, b}, {c, b}, {{"A", eDetectRemovableDrive::REMOVE}, {"C", eDetectRemovableDrive::INSERT}}},
        {"same folder, other device",
         {a},
         {aOtherDevice},
         {{"A", eDetectRemovableDrive::REMOVE}, {"A", eDetectRemovableDrive::INSERT}}},
        {"order only", {a, b}, {b, a}, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::vector<VolumeChange> changes = diffMountedVolumes(test.before, test.after);
        // Stops the case when the counts differ, as the loop below indexes both lists.
        ASSERT_EQ(changes.size(), test.changes.size());
        for (size_t i = 0; i < changes.size(); ++i) {
            EXPECT_EQ(changes[i].volume.name, test.changes[i].first);
            EXPECT_EQ(changes[i].change, test.changes[i].second);
        }
    }
}

TEST(MountedVolumesTest, BlockDeviceMountsWithDecodedPaths)
{
    testsupport::SampleSystem sample;
    sample.addSampleDevices();
    // Seven mounts are set up and three are expected. Left out are proc and tmpfs, the bind mount
    // that shows /sub instead of the root of its file system, and 254:0, which has no entry in the
    // sample's sys/dev/block.
    sample.addMountLine("22 28 0:21 / /proc rw,relatime - proc proc rw");
    const std::string stick = sample.addMount(8, 17, "media/u/MY STICK", "fuseblk", "/dev/sdb1");
    sample.addMountLine("25 28 0:25 / /run rw - tmpfs tmpfs rw");
    // The tab and backslash are escaped in the mountinfo file and must come back as they were, in
    // both path and name.
    const std::string card = sample.addMount(179, 1, "media/u/SD\tCARD\\1", "exfat", "/dev/mmcblk0p1");
    sample.addMount(8, 17, "srv/bind", "fuseblk", "/dev/sdb1", "rw", "/sub");
    sample.addMount(254, 0, "unknown", "ext4", "/dev/vda");
    // sda2 is on an internal disk and is expected all the same: this list covers mounted block
    // devices, and removability is not decided here.
    const std::string internal = sample.addMount(8, 2, "root", "ext4", "/dev/sda2");

    const std::vector<MountedVolume> volumes = LinuxDriveBackend(sample.options()).mountedVolumes();
    ASSERT_EQ(volumes.size(), 3u);
    EXPECT_EQ(volumes[0].path, stick);
    EXPECT_EQ(volumes[0].name, "MY STICK");
    EXPECT_EQ(volumes[0].device, "8:17");
    // The mount names partition 8:17, and the disk that contains it is reported, as with mmcblk0
    // for mmcblk0p1.
    EXPECT_EQ(volumes[0].wholeDisk, "sdb");
    EXPECT_EQ(volumes[1].path, card);
    EXPECT_EQ(volumes[1].name, "SD\tCARD\\1");
    EXPECT_EQ(volumes[1].wholeDisk, "mmcblk0");
    EXPECT_EQ(volumes[2].path, internal);
    EXPECT_EQ(volumes[2].wholeDisk, "sda");
}

// Drives plugged in and out through folders acting as drives.
class StorageEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The service takes ownership of the back end, so the plain pointer is taken before the
        // move. It stays valid as long as mService lives.
        auto backend = std::make_unique<DirectoryDriveBackend>(mFolder.path().toStdString());
        mBackend = backend.get();
        mService = std::make_unique<StorageService>(&mListener, std::move(backend));
    }

    VolumeDescription stick(const std::string& name, const std::string& disk)
    {
        return testsupport::folderStick(mFolder.path().toStdString(), name, disk);
    }

    // Formats on a worker thread while this (the GUI) thread goes on handling events, or handles
    // them only after the format, as a busy GUI thread would.
    bool formatOnWorker(const StorageDeviceList& drives, StorageDeviceInfo& info, bool handleEventsMeanwhile)
    {
        // The lambda refers to this function's arguments, which is sound because result.get()
        // waits for the worker before they go away.
        auto result = std::async(std::launch::async, [&] { return mService->doFormat(drives, info); });
        // Waits in steps of 5 ms so that events can be handled between them. Without handling, the
        // format has to finish while the GUI thread delivers nothing.
        while (result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            if (handleEventsMeanwhile) QCoreApplication::processEvents();
        // Several rounds, since handling one event may post another; a late drive event would
        // otherwise escape the check that follows.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        return result.get();
    }

    QTemporaryDir mFolder;
    testsupport::RecordingStorageListener mListener;
    // Owned by mService; used to plug and unplug drives behind the service's back.
    DirectoryDriveBackend* mBackend = nullptr;
    // Declared last and so destroyed first, while the listener it was given still exists.
    std::unique_ptr<StorageService> mService;
};

TEST_F(StorageEventsTest, PlugAndUnplugReachTheListenerOnTheGuiThread)
{
    const VolumeDescription drive = stick("STICK", "sdb");
    // Joining at once means the insert call has returned before the check, so an empty list shows
    // that the event was queued and not delivered from that thread.
    std::thread([&] { mBackend->insert(drive); }).join();
    EXPECT_TRUE(mListener.events().empty()) << "not on the plugging thread";
    QCoreApplication::processEvents();
    // Called on the GUI thread, so the removal is recorded without another processEvents.
    mBackend->remove(drive.path);

    const auto events = mListener.driveEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].change, eDetectRemovableDrive::INSERT);
    EXPECT_EQ(events[0].thread, std::this_thread::get_id());
    ASSERT_EQ(events[0].drives.size(), 1u);
    EXPECT_EQ(events[0].drives[0].first, drive.path);
    const StorageDeviceInfo& inserted = events[0].drives[0].second;
    EXPECT_EQ(inserted.volumeName, "STICK");
    EXPECT_EQ(inserted.volumePath, drive.path);
    EXPECT_EQ(inserted.volumeLabel, "sdb");
    // An insert event carries name, path and disk name; file system, size and serial number stay
    // empty here, although the stick's description has them.
    EXPECT_EQ(inserted.fileSystemName, "");
    EXPECT_EQ(inserted.totalSize, 0);
    EXPECT_EQ(inserted.serialNumber, "");
    EXPECT_EQ(events[1].change, eDetectRemovableDrive::REMOVE);
    ASSERT_EQ(events[1].drives.size(), 1u);
    EXPECT_EQ(events[1].drives[0].second.volumeName, "STICK");
    // After the unmount the disk name is no longer given; the volume is recognised by its name and
    // path.
    EXPECT_EQ(events[1].drives[0].second.volumeLabel, "");
}

TEST_F(StorageEventsTest, AMountWithoutWholeDiskIsNotReportedButItsUnmountIs)
{
    testsupport::clearLog();
    // The empty disk name leaves the description without whole disk and identity.
    const VolumeDescription image = stick("IMAGE", "");
    mBackend->insert(image);
    mBackend->remove(image.path);
    const auto events = mListener.driveEvents();
    // The insert leaves a log line in place of an event, while the removal needs no disk and is
    // reported.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].change, eDetectRemovableDrive::REMOVE);
    EXPECT_NE(testsupport::readLog().find("DADiskCopyWholeDisk fail"), std::string::npos);
}

TEST_F(StorageEventsTest, TheFormatsOwnUnmountAndMountAreNeverReported)
{
    mBackend->insert(stick("STICK", "sdb"));
    // Both passes format the same stick, so the second starts from the volume that the first one
    // left.
    for (bool handleEventsMeanwhile : {true, false}) {
        SCOPED_TRACE(handleEventsMeanwhile ? "events handled during the format" : "events handled after it");
        StorageDeviceList drives;
        mService->getRemovableDriveInfo(drives);
        ASSERT_EQ(drives.size(), 1u);
        drives[0].second.fileSystemName = "exFAT";
        // Forgets the insert event and anything from the pass before, so that what is recorded
        // belongs to this format.
        mListener.clear();

        StorageDeviceInfo info;
        EXPECT_TRUE(formatOnWorker(drives, info, handleEventsMeanwhile));
        EXPECT_EQ(mListener.formatStates(), (std::vector<int>{62, 18}));
        // A format unmounts the volume and mounts it again. Neither may look to the listener like
        // a drive being pulled and plugged, whether the events are handled during the format or
        // pile up until after it.
        EXPECT_TRUE(mListener.driveEvents().empty());
        EXPECT_EQ(info.fileSystemName, "EXFAT");
        // The new file system has a new serial number, which shows that info was read after the
        // format and not copied from the request.
        EXPECT_NE(info.serialNumber, drives[0].second.serialNumber);
    }
    // The suppression must end with the format: a different stick plugged in afterwards is
    // reported as usual.
    mBackend->insert(stick("OTHER", "sdc"));
    ASSERT_EQ(mListener.driveEvents().size(), 1u) << "reported again after the format";
}

} // namespace
