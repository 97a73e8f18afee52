/*
 * Checks how StorageService lists removable drives, finds one by name or path, tests a path for
 * removability and reports sizes, along with two functions that rework drive paths. The listing
 * tests run on a LinuxDriveBackend fed with invented devices and mounts. The rule and size tests
 * use a DirectoryDriveBackend, where plain folders act as drives and the test inserts or removes
 * their descriptions while the service is running. Several tests also read the log, so the log is
 * cleared first wherever a message has to belong to one particular call.
 */
#include "storage/drives/StorageService.h"
#include "RecordingStorageListener.h"
#include "SampleSystem.h"
#include "storage/drives/DirectoryDriveBackend.h"
#include "storage/drives/DrivePaths.h"
#include "support/LogReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <filesystem>

namespace {

// The expected totals of the listing are in units of 1024^3 bytes, while getFreeSize() is tested
// below in units of 10^9.
constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;

std::string userName()
{
    return ::getpwuid(::geteuid())->pw_name;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The sample computer with volumes mounted: the USB stick (through FUSE), the SD card (read-only,
// a tab in its folder name), the unnamed medium in the card reader, the internal disks, pseudo
// file systems and a bind mount.
class StorageListingTest : public ::testing::Test {
protected:
    // Each mount is tied to its volume by the device number, so the numbers have to agree with the
    // names. Linux gives every sd disk 16 minors under major 8, so sdb1 is 8:17 and sdc is 8:32.
    // The mmcblk disks have 8 minors each by default under major 179, so mmcblk0p1 is 179:1 and
    // mmcblk1p1 is 179:9.
    void SetUp() override
    {
        testsupport::clearLog();
        mSample.addSampleDevices();
        ASSERT_TRUE(mSample.makeVolume("sdb1", "vfat", "MY STICK"));
        ASSERT_TRUE(mSample.makeVolume("mmcblk0p1", "exfat", "SD CARD"));
        ASSERT_TRUE(mSample.makeVolume("sdc", "exfat", ""));
        ASSERT_TRUE(mSample.makeVolume("mmcblk1p1", "exfat", "INTERNAL"));
        mSample.addMount(8, 2, "root", "ext4", "/dev/sda2");
        // Raw mountinfo lines: major number 0 marks file systems without a block device, which
        // must not turn up as drives.
        mSample.addMountLine("22 28 0:21 / /proc rw,relatime - proc proc rw");
        mSample.addMountLine("25 28 0:25 / /run rw - tmpfs tmpfs rw");
        // The mount type is fuseblk although the volume was made as vfat. The listing expects
        // MSDOS, so the file system name has to come from the volume and not from the mount.
        mStick = mSample.addMount(8, 17, "media/" + userName() + "/MY STICK", "fuseblk", "/dev/sdb1");
        mCard = mSample.addMount(179, 1, "media/" + userName() + "/SD\tCARD", "exfat", "/dev/mmcblk0p1", "ro,nosuid");
        mUnnamed = mSample.addMount(8, 32, "media/" + userName() + "/UNNAMED", "exfat", "/dev/sdc");
        mSample.addMount(179, 9, "data", "exfat", "/dev/mmcblk1p1");
        // Same device as the stick, but mounted from its folder /sub. It must neither add a fourth
        // drive to the listing nor count as a removable disk.
        mSample.addMount(8, 17, "srv/bind", "fuseblk", "/dev/sdb1", "rw", "/sub");
    }

    std::unique_ptr<StorageService> makeService()
    {
        // The service takes over the backend but only points to the listener, so it must not
        // outlive the fixture. The tests keep it in a local variable, which goes before the
        // fixture's members do.
        return std::make_unique<StorageService>(&mListener, std::make_unique<LinuxDriveBackend>(mSample.options()));
    }

    testsupport::SampleSystem mSample;
    testsupport::RecordingStorageListener mListener;
    std::string mStick, mCard, mUnnamed;
};

TEST_F(StorageListingTest, ListsTheRemovableVolumesWithTheirDescription)
{
    const auto service = makeService();
    // The list starts with an entry that is no drive; a size of 3 afterwards shows that the call
    // replaces the contents instead of appending.
    StorageDeviceList drives{{"stale", {}}};
    service->getRemovableDriveInfo(drives);

    ASSERT_EQ(drives.size(), 3u);
    struct Expected {
        std::string key, name, label, fileSystem;
        double total;
        bool readOnly;
    };
    // The drives are expected in the order they were mounted. Sizes are sectors of 512 bytes:
    // 15631360 * 512 = 8003256320 bytes, about 7.45 GiB. The label is the whole disk (sdb, not
    // sdb1), and the volume with an empty name gets its folder name with a leading blank.
    const Expected expected[] = {
        {mStick, "MY STICK", "sdb", "MSDOS", 15631360.0 * 512 / kGiB, false},
        {mCard, "SD CARD", "mmcblk0", "EXFAT", 62331904.0 * 512 / kGiB, true},
        {mUnnamed, " UNNAMED", "sdc", "EXFAT", 3906250.0 * 512 / kGiB, false},
    };
    for (size_t i = 0; i < drives.size(); ++i) {
        SCOPED_TRACE(expected[i].key);
        const StorageDeviceInfo& drive = drives[i].second;
        EXPECT_EQ(drives[i].first, expected[i].key);
        EXPECT_EQ(drive.volumePath, expected[i].key);
        EXPECT_EQ(drive.volumeName, expected[i].name);
        EXPECT_EQ(drive.volumeLabel, expected[i].label);
        EXPECT_EQ(drive.fileSystemName, expected[i].fileSystem);
        EXPECT_DOUBLE_EQ(drive.totalSize, expected[i].total);
        // SetUp() gives no free space, so there is no exact figure to compare with.
        EXPECT_GT(drive.freeSize, 0);
        EXPECT_EQ(drive.readOnly, expected[i].readOnly);
        EXPECT_FALSE(drive.serialNumber.empty());
    }
    EXPECT_NE(drives[0].second.serialNumber, drives[1].second.serialNumber);

    const std::string log = testsupport::readLog();
    EXPECT_TRUE(contains(log, "find removable drive (USB)")) << log;
    EXPECT_TRUE(contains(log, "find removable drive (Secure Digital)"));
    EXPECT_TRUE(contains(log, "USB Serial Number: [4C530001230915112453]"));
    EXPECT_TRUE(contains(log, "  getResourceValue(NSURLVolumeNameKey) fail"));
}

TEST_F(StorageListingTest, FindsOneDriveByMountPathOrBareNameExactly)
{
    const auto service = makeService();
    // Each pair is the text asked for and the mount path expected, "" meaning not found. A name
    // has to match the volume name in full and in case: "SD CARD" is found, but its folder name
    // with the tab is not. Paths may end in a slash or come as a file URL. INTERNAL is mounted but
    // not removable.
    const std::pair<std::string, std::string> found[] = {
        {"MY STICK", mStick},   {mStick, mStick},
        {mStick + "/", mStick}, {"file://" + mSample.path("media/" + userName() + "/MY%20STICK"), mStick},
        {"SD\tCARD", ""},       {"SD CARD", mCard},
        {mUnnamed, mUnnamed},   {"my stick", ""},
        {"INTERNAL", ""},       {"", ""},
    };
    for (const auto& [drive, path] : found) {
        SCOPED_TRACE(drive);
        StorageDeviceInfo info("untouched", "", "", "", false, 0, 0, "");
        EXPECT_EQ(service->getRemovableDriveInfo(drive, info), !path.empty());
        // volumePath starts out empty, so this comparison also holds for a drive that is not
        // found, whose info must stay as it was.
        EXPECT_EQ(info.volumePath, path);
        if (path.empty()) {
            EXPECT_EQ(info.volumeName, "untouched");
        }
    }
}

// Only the mount point of a whole volume on a removable device counts. A trailing slash is
// accepted, while a folder inside the stick is refused even though it lies on removable media.
TEST_F(StorageListingTest, RemovableTestOfAMountPath)
{
    const auto service = makeService();
    EXPECT_TRUE(service->isRemovableDisk(mStick));
    EXPECT_TRUE(service->isRemovableDisk(mCard + "/"));
    EXPECT_FALSE(service->isRemovableDisk(mSample.path("data"))) << "built-in eMMC";
    EXPECT_FALSE(service->isRemovableDisk(mSample.path("root")));
    EXPECT_FALSE(service->isRemovableDisk(mSample.path("srv/bind"))) << "a sub-folder of a volume";
    EXPECT_FALSE(service->isRemovableDisk(mStick + "/inner"));
    const std::string log = testsupport::readLog();
    EXPECT_TRUE(contains(log, "mediaEjectableKey error"));
    EXPECT_TRUE(contains(log, "descDict error"));
}

// The rules of a listed drive, on folders acting as drives with one value missing each.
TEST(StorageDriveRulesTest, IncompleteDescriptionsAreLeftOut)
{
    QTemporaryDir folder;
    auto backendOwner = std::make_unique<DirectoryDriveBackend>(folder.path().toStdString() + "/media");
    // Taken before the move, because the service owns the backend afterwards. The pointer stays
    // good for as long as the service lives.
    DirectoryDriveBackend* backend = backendOwner.get();
    testsupport::RecordingStorageListener listener;
    StorageService service(&listener, std::move(backendOwner));

    const auto complete = [&](const std::string& name) {
        return testsupport::folderStick(folder.path().toStdString() + "/media", name, "sd" + name);
    };
    struct Case {
        std::string name;
        std::function<void(VolumeDescription&)> change;
        bool listed;
        std::string listedName, fileSystem, serial;
    };
    // A missing or empty name is replaced by the folder name with a leading blank, whereas any
    // other missing value drops the drive. The one exception is the UUID of an NTFS volume: "j" is
    // listed with an empty serial number, while "i" without a UUID and "k" without a UUID and a
    // kind are not. "l" is complete but not removable.
    const Case cases[] = {
        {"a", [](VolumeDescription&) {}, true, "a", "EXFAT", "UUID-a"},
        {"b", [](VolumeDescription& d) { d.name.reset(); }, true, " b", "EXFAT", "UUID-b"},
        {"c", [](VolumeDescription& d) { d.name = ""; }, true, " c", "EXFAT", "UUID-c"},
        {"d", [](VolumeDescription& d) { d.kind.reset(); }, false, "", "", ""},
        {"e", [](VolumeDescription& d) { d.mediaSize.reset(); }, false, "", "", ""},
        {"f", [](VolumeDescription& d) { d.availableCapacity.reset(); }, false, "", "", ""},
        {"g", [](VolumeDescription& d) { d.readOnly.reset(); }, false, "", "", ""},
        {"h", [](VolumeDescription& d) { d.wholeDisk.reset(); }, false, "", "", ""},
        {"i", [](VolumeDescription& d) { d.uuid.reset(); }, false, "", "", ""},
        {"j",
         [](VolumeDescription& d) {
             d.uuid.reset();
             d.kind = "ntfs";
         },
         true, "j", "NTFS", ""},
        {"k",
         [](VolumeDescription& d) {
             d.uuid.reset();
             d.kind.reset();
         },
         false, "", "", ""},
        {"l",
         [](VolumeDescription& d) {
             d.removable = false;
             d.protocol = "SATA";
         },
         false, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VolumeDescription drive = complete(c.name);
        c.change(drive);
        backend->insert(drive);
        StorageDeviceList drives;
        service.getRemovableDriveInfo(drives);
        // This has to be an ASSERT, since drives[0] is read below and an empty list has no such
        // element.
        ASSERT_EQ(drives.size(), c.listed ? 1u : 0u);
        if (c.listed) {
            EXPECT_EQ(drives[0].second.volumeName, c.listedName);
            EXPECT_EQ(drives[0].second.fileSystemName, c.fileSystem);
            EXPECT_EQ(drives[0].second.serialNumber, c.serial);
            EXPECT_DOUBLE_EQ(drives[0].second.totalSize, 8);
            EXPECT_DOUBLE_EQ(drives[0].second.freeSize, 2);
        }
        // Without this the drive would still be there for the next case, whose count of 0 or 1
        // would then be wrong.
        backend->remove(drive.path);
    }
    EXPECT_TRUE(contains(testsupport::readLog(), "file system NTFS, set volumeUUID null"));
}

TEST(StorageFreeSizeTest, SizesOfTheVolumeHoldingThePathInDecimalGigabytes)
{
    QTemporaryDir folder;
    auto backendOwner = std::make_unique<DirectoryDriveBackend>(folder.path().toStdString());
    DirectoryDriveBackend* backend = backendOwner.get();
    StorageService service(nullptr, std::move(backendOwner));
    VolumeDescription drive;
    // The drive's folder lies directly in the volume folder handed to the backend, which is what
    // the later checks on departed drives rely on.
    drive.path = folder.path().toStdString() + "/STICK";
    std::filesystem::create_directories(drive.path);
    drive.mediaSize = 8e9;
    drive.availableCapacity = 2.5e9;
    backend->insert(drive);

    double total = -1, free = -1;
    // None of the folders below the drive exist, so the figures must come from the drive that the
    // path would lie on. 8e9 bytes give 8 and 2.5e9 give 2.5.
    service.getFreeSize(drive.path + "/Vtl/not/made/yet", total, free);
    EXPECT_DOUBLE_EQ(total, 8);
    EXPECT_DOUBLE_EQ(free, 2.5);

    testsupport::clearLog();
    // Both variables still hold the figures of the stick, so the zeros prove that a failed lookup
    // overwrites them.
    service.getFreeSize("/vtl-no-such-folder/x", total, free);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(free, 0);
    EXPECT_TRUE(contains(testsupport::readLog(), "not found valid drive name: x"));

    // A drive that is gone has no figures, not those of the disk holding the volume folder: with
    // its mount point left behind, removed, or a folder in the volume folder never mounted.
    backend->remove(drive.path);
    // The order matters: the first round finds the empty mount point still in place, the second
    // deletes it. The path alone cannot tell such a leftover folder from an ordinary one like
    // "downloads" below; the difference is that a drive was there before.
    for (const bool removeMountPoint : {false, true}) {
        if (removeMountPoint) std::filesystem::remove(drive.path);
        for (const std::string& path : {drive.path, drive.path + "/", drive.path + "/Vtl/x"}) {
            testsupport::clearLog();
            // -1 is no possible answer, so a 0 afterwards must have been written by this call.
            total = free = -1;
            service.getFreeSize(path, total, free);
            EXPECT_EQ(total, 0) << path;
            EXPECT_EQ(free, 0) << path;
            EXPECT_TRUE(contains(testsupport::readLog(), "drive gone: ")) << path;
        }
    }
    // Back again: its figures.
    std::filesystem::create_directories(drive.path);
    backend->insert(drive);
    service.getFreeSize(drive.path + "/Vtl", total, free);
    EXPECT_DOUBLE_EQ(total, 8);
    // The volume folder itself, and a folder in it that never was a drive, are the computer's.
    service.getFreeSize(folder.path().toStdString(), total, free);
    // These are the figures of the disk the test runs on, so they can only be checked for being
    // positive.
    EXPECT_GT(total, 0);
    std::filesystem::create_directories(folder.path().toStdString() + "/downloads");
    service.getFreeSize(folder.path().toStdString() + "/downloads/Vtl", total, free);
    EXPECT_GT(total, 0);
}

TEST(DrivePathsTest, NormalisesUrlFormsOnce)
{
    const std::pair<std::string, std::string> cases[] = {
        {"file://localhost/media/u/A%20B/", "/media/u/A B/"},
        {"file:///media/u/A%20B%20C", "/media/u/A B%20C"},
        {"/media/u/plain", "/media/u/plain"},
        {"file://file:///x", "file:///x"},
        {"", ""},
    };
    for (const auto& [path, normalised] : cases)
        EXPECT_EQ(removeExtraDriveInfo(path), normalised) << path;
}

TEST(DrivePathsTest, NameFromAMountPath)
{
    // The volume folder is cut off the front and the slashes turn into blanks, so "/media/u/A/B"
    // leaves "/A/B" and gives " A B". A path outside that folder is used whole. The leading blank
    // is there even when nothing is left, and it is the one seen in " UNNAMED" above.
    const std::pair<std::string, std::string> cases[] = {
        {"/media/u/STICK", " STICK"},
        {"/media/u/MY STICK", " MY STICK"},
        {"/mnt/usb", " mnt usb"},
        {"/media/u/A/B", " A B"},
        {"/media/u", " "},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(getVolumeNameFromVolumePath(path, "/media/u"), name) << path;
    EXPECT_EQ(getVolumeNameFromVolumePath("/Volumes/STICK", "/Volumes"), " STICK");
}

} // namespace
