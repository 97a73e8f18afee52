/*
 * Asks apple::DiskArbitration about block devices while its roots point into a sample tree of sys,
 * dev, udev and swaps entries, so the answers do not depend on the disks of the machine. The
 * fixture fills the tree, a helper builds an arbitration over it, and the tests add, change or
 * remove single entries before they ask. The questions go from the identity of a device, over what
 * is stacked on its disk and whether it counts as removable, to the file system on a volume. The
 * mapping of file system names at the end needs no tree.
 */
#include "platform_shims/apple/DiskArbitration.h"
#include "SampleSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// googletest builds a new fixture for every test, so entries one test changes in the sample tree
// never reach another.
class DiskArbitrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mSample.addSampleDevices();
        // An output stream creates a file but no folders, so the folders for the loop images have
        // to exist before setLoopBackingFile is called.
        std::filesystem::create_directories(mSample.path("images/sub"));
    }

    // Makes loop0 look as if `file` were attached to it: the path goes into its sysfs attribute,
    // ended by a newline. The file itself is created empty, or emptied if it was there, and its
    // parent folder must exist.
    void setLoopBackingFile(const std::string& file)
    {
        std::ofstream(file).close();
        std::filesystem::create_directories(mSample.path("sys/devices/virtual/block/loop0/loop"));
        std::ofstream(mSample.path("sys/devices/virtual/block/loop0/loop/backing_file")) << file << "\n";
    }

    // Builds a fresh arbitration at each call. With an empty loopFolder no loop device counts as
    // removable; with a folder, loop devices whose image lies in it do.
    apple::DiskArbitration disks(const std::string& loopFolder = "") const
    {
        // A copy, so the two paths set below last for this call only. The swaps path leads into
        // the sample as well; otherwise active swap on the machine could change the results.
        apple::DeviceRoots roots = mSample.options().roots;
        roots.loopImageFolder = loopFolder;
        roots.swaps = mSample.path("swaps");
        return apple::DiskArbitration(roots);
    }

    testsupport::SampleSystem mSample;
};

// A partition reports its own name, number and size, but takes protocol, serial number and
// removability from its whole disk, as the pairs sdb1 and sdb show.
TEST_F(DiskArbitrationTest, DescribesTheDiskAndBusOfEachDevice)
{
    struct Case {
        unsigned major, minor;
        std::string device, wholeDisk, protocol, serial;
        uint64_t bytes;
        bool removable;
    };
    // Sizes are sectors of 512 bytes: sdb1 has 15631360 of them, 8003256320 bytes, which is 2048
    // sectors less than sdb. The two mmc disks differ in removability, and only the removable one
    // reports a protocol.
    const Case cases[] = {
        {8, 17, "sdb1", "sdb", "USB", "4C530001230915112453ABCDEF", 15631360ull * 512, true},
        {8, 16, "sdb", "sdb", "USB", "4C530001230915112453ABCDEF", 15633408ull * 512, true},
        {179, 1, "mmcblk0p1", "mmcblk0", "Secure Digital", "0x1234abcd", 62331904ull * 512, true},
        {179, 9, "mmcblk1p1", "mmcblk1", "", "0x00000001", 61069312ull * 512, false},
        {8, 1, "sda1", "sda", "", "not-a-usb-serial", 204800ull * 512, false},
        {8, 32, "sdc", "sdc", "USB", "", 3906250ull * 512, true},
        {259, 0, "loop0p1", "loop0", "", "", 129024ull * 512, false},
    };
    const apple::DiskArbitration arbitration = disks();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        const auto disk = arbitration.describeDevice(c.major, c.minor);
        // Has to be an assertion that ends the test, because the lines below dereference the
        // result.
        ASSERT_TRUE(disk);
        EXPECT_EQ(disk->device, c.device);
        EXPECT_EQ(disk->wholeDisk, c.wholeDisk);
        EXPECT_EQ(disk->protocol, c.protocol);
        EXPECT_EQ(disk->serialNumber, c.serial);
        // No case expects zero bytes, so a size that is absent fails here too.
        EXPECT_EQ(disk->mediaSize.value_or(0), c.bytes);
        EXPECT_EQ(disk->isRemovable(), c.removable);
        EXPECT_EQ(disk->major, c.major);
        EXPECT_EQ(disk->minor, c.minor);
    }
    EXPECT_FALSE(arbitration.describeDevice(0, 21)) << "no block device";
}

// Partition 8:17 and disk 8:16 both yield 8:16:9: the number of the whole disk, then the content
// of its diskseq file. The same arbitration is asked again after the file changes, so the value
// must not be remembered from the first call. A missing file or one that holds no number leaves
// the identity empty instead of giving a sequence number of 0.
TEST_F(DiskArbitrationTest, TheWholeDiskIsKnownByItsNumberAndSequenceNumber)
{
    const apple::DiskArbitration arbitration = disks();
    EXPECT_EQ(arbitration.describeDevice(8, 17)->wholeDiskIdentity, (apple::DiskIdentity{8, 16, 9}));
    EXPECT_EQ(arbitration.describeDevice(8, 16)->wholeDiskIdentity, (apple::DiskIdentity{8, 16, 9}));
    EXPECT_EQ(arbitration.describeWholeDisk("mmcblk0")->wholeDiskIdentity, (apple::DiskIdentity{179, 0, 11}));
    std::filesystem::remove(mSample.path("sys/block/sdb/diskseq"));
    EXPECT_FALSE(arbitration.describeDevice(8, 17)->wholeDiskIdentity) << "a kernel that does not tell it";
    std::ofstream(mSample.path("sys/block/sdb/diskseq")) << "nine\n";
    EXPECT_FALSE(arbitration.describeDevice(8, 17)->wholeDiskIdentity);
}

TEST_F(DiskArbitrationTest, UsesOfADiskBesidesItsMounts)
{
    const std::string swapsHeading = "Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority\n";
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<std::string> uses;
    };
    // Holders and loop devices are looked for on the disk and on its partitions, and each use
    // names the exact device concerned. Uses of another disk, such as sda1 behind loop0, must not
    // show up for sdb.
    const Case cases[] = {
        {"nothing", [] {}, {}},
        {"device mapper on a partition",
         [&] { std::filesystem::create_directories(mSample.path("sys/block/sdb/sdb1/holders/dm-0")); },
         {"sdb1 is held by dm-0"}},
        {"RAID on the whole disk",
         [&] { std::filesystem::create_directories(mSample.path("sys/block/sdb/holders/md0")); },
         {"sdb is held by md0"}},
        {"loop device on a partition",
         [&] { setLoopBackingFile(mSample.path("dev/sdb1")); },
         {"sdb1 backs the loop device loop0"}},
        {"loop device on another disk", [&] { setLoopBackingFile(mSample.path("dev/sda1")); }, {}},
        {"swap on a partition",
         [&] {
             // The first column has to be the device's path below the sample's dev folder, since
             // that is what ties the swap line to sdb1.
             std::ofstream(mSample.path("swaps"))
                 << swapsHeading << mSample.path("dev/sdb1") << " partition\t1024\t0\t-2\n";
         },
         {"sdb1 is active swap"}},
        {"swap file elsewhere",
         [&] { std::ofstream(mSample.path("swaps")) << swapsHeading << "/swapfile file\t1024\t0\t-2\n"; },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what an earlier case arranged, so that each case sees its own use alone.
        // remove_all does not mind paths that are not there, as in the first round.
        for (const char* made :
             {"sys/block/sdb/sdb1/holders", "sys/block/sdb/holders", "sys/block/loop0/loop", "swaps"})
            std::filesystem::remove_all(mSample.path(made));
        c.arrange();
        EXPECT_EQ(disks().stackedUses("sdb"), c.uses);
    }
    EXPECT_TRUE(disks().stackedUses("../sdb").empty());
}

// A name is taken literally and must be that of a whole disk. Appended to the sys/block folder,
// "../block/sdb" would lead back to the real entry, so finding an existing entry is not enough;
// and "sdb " is not trimmed.
TEST_F(DiskArbitrationTest, WholeDisksOnlyBySafeKernelNames)
{
    const apple::DiskArbitration arbitration = disks();
    EXPECT_TRUE(arbitration.describeWholeDisk("sdb"));
    for (const char* name : {"sdb1", "", ".", "..", "../block/sdb", "/dev/sdb", "sdb ", "nosuchdisk"})
        EXPECT_FALSE(arbitration.describeWholeDisk(name)) << name;
}

TEST_F(DiskArbitrationTest, LoopDevicesCountOnlyThroughTheTestRelaxationForTheirFolder)
{
    struct Case {
        std::string backingFile, loopFolder;
        bool removable;
    };
    // The image must lie directly in the named folder: a slash at the end makes no difference, but
    // images/sub/disk.img does not count for images. Without a folder, or with one that does not
    // exist, the loop device stays non-removable.
    const Case cases[] = {
        {mSample.path("images/disk.img"), mSample.path("images"), true},
        {mSample.path("images/disk.img"), mSample.path("images/"), true},
        {mSample.path("images/disk.img"), "", false},
        {mSample.path("images/sub/disk.img"), mSample.path("images"), false},
        {mSample.path("other.img"), mSample.path("images"), false},
        {mSample.path("images/disk.img"), mSample.path("missing"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.backingFile + " in " + c.loopFolder);
        setLoopBackingFile(c.backingFile);
        // 259:0 is the partition loop0p1, while the backing file is recorded at loop0, so the
        // answer has to come from the whole disk.
        const auto disk = disks(c.loopFolder).describeDevice(259, 0);
        ASSERT_TRUE(disk);
        EXPECT_EQ(disk->testLoopDevice, c.removable);
        EXPECT_EQ(disk->isRemovable(), c.removable);
    }
    setLoopBackingFile(mSample.path("images/disk.img"));
    EXPECT_FALSE(disks(mSample.path("images")).describeDevice(8, 1)->isRemovable()) << "never another disk";
}

TEST_F(DiskArbitrationTest, PartitionsInNumberOrder)
{
    const std::vector<apple::Partition> partitions = disks().partitions("sda");
    // Guards the indexing below: with fewer entries the test ends here.
    ASSERT_EQ(partitions.size(), 2u);
    EXPECT_EQ(partitions[0].name, "sda1");
    EXPECT_EQ(partitions[0].number, 1);
    EXPECT_EQ(partitions[1].name, "sda2");
    EXPECT_EQ(partitions[1].minor, 2u);
    EXPECT_TRUE(disks().partitions("sdc").empty());
    EXPECT_TRUE(disks().partitions("..").empty());
}

// Three volumes are really formatted, sda1 is an empty file whose udev record claims ext4, and 8:2
// is described by its udev record. This tells apart what was read from the device and what came
// from udev.
TEST_F(DiskArbitrationTest, ProbesTheFileSystemOnTheDeviceOrReadsUdevsRecord)
{
    ASSERT_TRUE(mSample.makeVolume("sdb1", "vfat", "MY STICK"));
    ASSERT_TRUE(mSample.makeVolume("mmcblk0p1", "exfat", "SD CARD"));
    ASSERT_TRUE(mSample.makeVolume("sdc", "exfat", ""));
    std::ofstream(mSample.path("dev/sda1")).close(); // no file system
    std::ofstream(mSample.path("udev/b8:1")) << "E:ID_FS_TYPE=ext4\n";
    // The encoded label wins over the plain one: in ID_FS_LABEL_ENC, \x20 is a space and \x2f a
    // slash, which gives "A B/C", while ID_FS_LABEL only has "A_B".
    std::ofstream(mSample.path("udev/b8:2")) << "S:disk/by-label/A_B\nE:ID_FS_TYPE=exfat\nE:ID_FS_LABEL=A_B\n"
                                                "E:ID_FS_LABEL_ENC=A\\x20B\\x2fC\nE:ID_FS_UUID=1234-ABCD\n";
    const apple::DiskArbitration arbitration = disks();
    const auto probe = [&](unsigned major, unsigned minor) {
        return arbitration.probeVolume(*arbitration.describeDevice(major, minor));
    };

    const apple::VolumeProbe stick = probe(8, 17);
    EXPECT_EQ(stick.name.value_or("-"), "MY STICK");
    EXPECT_EQ(stick.type.value_or("-"), "vfat");
    // Eight hexadecimal digits and a dash, as in 1234-ABCD, make nine characters.
    EXPECT_EQ(stick.uuid.value_or("").size(), 9u) << "FAT volume id";
    const apple::VolumeProbe card = probe(179, 1);
    EXPECT_EQ(card.name.value_or("-"), "SD CARD");
    EXPECT_EQ(card.type.value_or("-"), "exfat");
    EXPECT_TRUE(card.uuid);
    const apple::VolumeProbe unnamed = probe(8, 32);
    // A volume without a label has no name at all, not an empty one.
    EXPECT_FALSE(unnamed.name);
    EXPECT_EQ(unnamed.type.value_or("-"), "exfat");

    const apple::VolumeProbe empty = probe(8, 1);
    EXPECT_FALSE(empty.type) << "the device is read, not udev's record, when it can be opened";
    const apple::VolumeProbe fromUdev = probe(8, 2);
    EXPECT_EQ(fromUdev.name.value_or("-"), "A B/C");
    EXPECT_EQ(fromUdev.type.value_or("-"), "exfat");
    EXPECT_EQ(fromUdev.uuid.value_or("-"), "1234-ABCD");
}

// Both NTFS driver names fold into one kind, vfat and iso9660 get other names, and a type such as
// ext4 passes through unchanged.
TEST(VolumeKindTest, MapsLibblkidTypesToVolumeKinds)
{
    const std::pair<std::string, std::string> cases[] = {
        {"vfat", "msdos"}, {"exfat", "exfat"}, {"ntfs", "ntfs"},      {"ntfs3", "ntfs"}, {"hfsplus", "hfs"},
        {"hfs", "hfs"},    {"apfs", "apfs"},   {"iso9660", "cd9660"}, {"udf", "udf"},    {"ext4", "ext4"},
    };
    for (const auto& [type, kind] : cases)
        EXPECT_EQ(apple::volumeKind(type), kind) << type;
}

} // namespace
