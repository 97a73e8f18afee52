/*
 * Follows an erase request through its stages: the argument list is parsed, the partition map is
 * read back, the file system is made, and finally the installed helper is run as a process. The
 * middle stages work on 64 MiB image files in temporary folders, using sfdisk and blkid. The
 * helper itself gets only requests it must refuse, because it would act on the disks of the
 * machine.
 */
#include "platform_shims/apple/erasehelper/EraseHelper.h"
#include "SampleSystem.h"
#include "core/process/ProcessUtils.h"
#include "platform_shims/apple/DiskArbitration.h"
#include "platform_shims/apple/EraseDiskArguments.h"
#include "storage/drives/DirectoryDriveBackend.h"
#include "storage/drives/StorageService.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The parser either returns a complete request or nothing and an error text. An accepted request
// must also turn back into the same list through eraseDiskArguments, so that the side that sends
// and the side that reads agree.
TEST(EraseArgumentsTest, EveryArgumentIsChecked)
{
    struct Case {
        std::vector<std::string> arguments;
        bool accepted;
        // Left empty in refused cases, where they are not compared.
        std::string fileSystem, name, disk, identity;
    };
    // The order is fixed: command, file system, name, map scheme, disk, identity; one argument
    // less or more is refused. Limits are tested from both sides: a name of 11 characters passes
    // and one of 12 fails, and the last number of the identity may be 18446744073709551615, the
    // largest 64-bit value, but not one more. The first number has to fit in 32 bits, so
    // 4294967296 fails.
    const Case cases[] = {
        {{"eraseDisk", "exFAT", "MY STICK", "MBRFormat", "sdb", "8:16:9"}, true, "exFAT", "MY STICK", "sdb", "8:16:9"},
        {{"eraseDisk", "exFAT", "A", "MBRFormat", "mmcblk0", "179:0:18446744073709551615"},
         true,
         "exFAT",
         "A",
         "mmcblk0",
         "179:0:18446744073709551615"},
        {{"eraseDisk", "FAT32", "ABCDEFGHIJK", "MBRFormat", "sdc", "8:32:0"},
         true,
         "FAT32",
         "ABCDEFGHIJK",
         "sdc",
         "8:32:0"},
        // The helper runs as root: only the names the program sends, never one to trim or fold.
        {{"eraseDisk", "exfat", "A", "MBRFormat", "sdb", "8:16:9"}, false, "", "", "", ""},
        {{"eraseDisk", "Fat32", "A", "MBRFormat", "sdb", "8:16:9"}, false, "", "", "", ""},
        {{"eraseDisk", "exFAT\n", "A", "MBRFormat", "sdb", "8:16:9"}, false, "", "", "", ""},
        {{"eraseDisk", "FAT32 ", "A", "MBRFormat", "sdb", "8:16:9"}, false, "", "", "", ""},
        {{"eraseDisk", " exFAT", "A", "MBRFormat", "sdb", "8:16:9"}, false, "", "", "", ""},
        {{"eraseDisk", "\tFAT32\r\n", "A", "MBRFormat", "sdb", "8:16:9"}, false, "", "", "", ""},
        {{"eraseDisk", "NTFS", "A", "MBRFormat", "sdb", "8:16:9"}, false, "", "", "", ""},
        {{"eraseDisk", "FAT", "A", "MBRFormat", "sdb", "8:16:9"}, false, "", "", "", ""},
        {{"eraseDisk", "ex FAT", "A", "MBRFormat", "sdb", "8:16:9"}, false, "", "", "", ""},
        {{"eraseDisk", "exFAT", "ABCDEFGHIJKL", "MBRFormat", "sdb", "8:16:9"}, false, "", "", "", ""},
        {{"eraseDisk", "exFAT", "my stick", "MBRFormat", "sdb", "8:16:9"}, false, "", "", "", ""},
        {{"eraseDisk", "exFAT", "", "MBRFormat", "sdb", "8:16:9"}, false, "", "", "", ""},
        {{"eraseDisk", "exFAT", "A;REBOOT", "MBRFormat", "sdb", "8:16:9"}, false, "", "", "", ""},
        {{"eraseDisk", "exFAT", "../A", "MBRFormat", "sdb", "8:16:9"}, false, "", "", "", ""},
        {{"eraseDisk", "exFAT", "A", "MBRFormat", "/dev/sdb", "8:16:9"}, false, "", "", "", ""},
        {{"eraseDisk", "exFAT", "A", "MBRFormat", "..", "8:16:9"}, false, "", "", "", ""},
        {{"eraseDisk", "exFAT", "A", "MBRFormat", "sdb1;reboot", "8:16:9"}, false, "", "", "", ""},
        {{"eraseDisk", "exFAT", "A", "MBRFormat", "", "8:16:9"}, false, "", "", "", ""},
        {{"eraseDisk", "exFAT", "A", "GPTFormat", "sdb", "8:16:9"}, false, "", "", "", ""},
        {{"partitionDisk", "exFAT", "A", "MBRFormat", "sdb", "8:16:9"}, false, "", "", "", ""},
        // The disk's identity: three decimal numbers, nothing else.
        {{"eraseDisk", "exFAT", "A", "MBRFormat", "sdb"}, false, "", "", "", ""},
        {{"eraseDisk", "exFAT", "A", "MBRFormat", "sdb", ""}, false, "", "", "", ""},
        {{"eraseDisk", "exFAT", "A", "MBRFormat", "sdb", "8:16"}, false, "", "", "", ""},
        {{"eraseDisk", "exFAT", "A", "MBRFormat", "sdb", "8:16:9:1"}, false, "", "", "", ""},
        {{"eraseDisk", "exFAT", "A", "MBRFormat", "sdb", "8:16:-9"}, false, "", "", "", ""},
        {{"eraseDisk", "exFAT", "A", "MBRFormat", "sdb", "8:+16:9"}, false, "", "", "", ""},
        {{"eraseDisk", "exFAT", "A", "MBRFormat", "sdb", "8: 16:9"}, false, "", "", "", ""},
        {{"eraseDisk", "exFAT", "A", "MBRFormat", "sdb", "8:16:9 "}, false, "", "", "", ""},
        {{"eraseDisk", "exFAT", "A", "MBRFormat", "sdb", "8:16:18446744073709551616"}, false, "", "", "", ""},
        {{"eraseDisk", "exFAT", "A", "MBRFormat", "sdb", "4294967296:16:9"}, false, "", "", "", ""},
        {{"eraseDisk", "exFAT", "A", "MBRFormat", "sdb", "sdb"}, false, "", "", "", ""},
        {{"eraseDisk", "exFAT", "A", "MBRFormat", "sdb", "8:16:9", "--loop"}, false, "", "", "", ""},
        {{"eraseDisk", "exFAT", "A", "MBRFormat"}, false, "", "", "", ""},
    };
    for (const Case& test : cases) {
        std::string joined;
        // The bars make blanks and line breaks at the ends of an argument visible in a failure
        // message.
        for (const std::string& argument : test.arguments)
            joined += argument + "|";
        SCOPED_TRACE(joined);
        std::string error;
        const auto request = apple::parseEraseDiskArguments(test.arguments, error);
        ASSERT_EQ(request.has_value(), test.accepted);
        if (!request) {
            // A refusal without a reason would leave the caller nothing to show.
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(apple::eraseFileSystemText(request->fileSystem), test.fileSystem);
        EXPECT_EQ(request->name, test.name);
        EXPECT_EQ(request->disk, test.disk);
        EXPECT_EQ(apple::diskIdentityText(request->identity), test.identity);
        EXPECT_EQ(
            apple::eraseDiskArguments(*request),
            (std::vector<std::string>{"eraseDisk", test.fileSystem, test.name, "MBRFormat", test.disk, test.identity}));
    }
}

// The first sector of an image file whose partition map sfdisk wrote from `layout`.
std::string sectorOfMap(const std::string& folder, const std::string& layout)
{
    const std::string image = folder + "/map.img";
    std::ofstream(image, std::ios::trunc).close();
    // The file was just emptied, so the enlarged image reads as zeros and no map of an earlier
    // case survives.
    std::filesystem::resize_file(image, 64 * 1024 * 1024);
    std::ofstream(image + ".layout", std::ios::trunc) << layout;
    std::string output;
    // sfdisk reads the layout from standard input, so a shell does the redirection. The operands
    // after the script become $0, $1 and $2, that is sfdisk, the image and the layout file; passed
    // this way, the paths need no quoting of their own. If sfdisk fails, the sector stays zero and
    // a case that expects a partition fails.
    ProcessUtils::runSyncUnix(
        testsupport::SampleSystem::tool("sh"),
        {"-c", "\"$0\" --quiet \"$1\" < \"$2\"", testsupport::SampleSystem::tool("sfdisk"), image, image + ".layout"},
        output);
    std::ifstream file(image, std::ios::binary);
    std::string sector(512, '\0');
    file.read(sector.data(), 512);
    return sector;
}

// The helper reads the map back after sfdisk: only the one partition it asked for passes.
TEST(EraseHelperTest, TheMapReadBackMustHoldExactlyTheOnePartitionWritten)
{
    QTemporaryDir folder;
    const std::string root = folder.path().toStdString();
    // 131072 times 512 bytes is 67108864, the size sectorOfMap gives its image.
    constexpr uint64_t kDisk = 131072; // sectors of 64 MiB
    using apple::EraseFileSystem;
    struct Case {
        const char* name;
        std::string layout;
        EraseFileSystem fileSystem;
        uint64_t diskSectors;
        bool accepted;
    };
    // A layout without a size takes the rest of the disk. With kDisk / 2 the same map is judged
    // against 65536 sectors, while its partition ends at 131072. A GPT disk also has a first
    // sector with a partition entry, but one of a protective type, so it must not pass as either
    // file system.
    const Case cases[] = {
        {"exFAT", "label: dos\ntype=7\n", EraseFileSystem::ExFat, kDisk, true},
        {"FAT32", "label: dos\ntype=c\n", EraseFileSystem::Fat32, kDisk, true},
        {"type of the other file system", "label: dos\ntype=7\n", EraseFileSystem::Fat32, kDisk, false},
        {"two partitions", "label: dos\nsize=32M, type=7\ntype=7\n", EraseFileSystem::ExFat, kDisk, false},
        {"partition beyond the disk", "label: dos\ntype=7\n", EraseFileSystem::ExFat, kDisk / 2, false},
        {"no map", "label: gpt\ntype=linux\n", EraseFileSystem::ExFat, kDisk, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sector = sectorOfMap(root, c.layout);
        const auto partition = erasehelper::singlePartitionOf(sector, c.fileSystem, c.diskSectors);
        ASSERT_EQ(partition.has_value(), c.accepted);
        if (!partition) continue;
        // sfdisk starts the partition at sector 2048, 1 MiB into the disk, which leaves 131072 -
        // 2048 = 129024 sectors.
        EXPECT_EQ(partition->start, 2048u);
        EXPECT_EQ(partition->sectors, kDisk - 2048);
    }
    // Neither a blank sector, which lacks the boot signature, nor a string shorter than a sector
    // may be read as a map.
    EXPECT_FALSE(erasehelper::singlePartitionOf(std::string(512, '\0'), EraseFileSystem::ExFat, kDisk));
    EXPECT_FALSE(erasehelper::singlePartitionOf("short", EraseFileSystem::ExFat, kDisk));
}

// The volume label in a FAT32 boot sector (BS_VolLab, 11 bytes at offset 71).
std::string fat32Label(const std::string& image)
{
    // Reads the raw bytes, so the blanks that pad a short label are kept and the expected texts
    // have to include them. If the file cannot be read, the result is 11 zero bytes, which match
    // no label.
    std::ifstream file(image, std::ios::binary);
    std::string label(11, '\0');
    file.seekg(71);
    file.read(label.data(), 11);
    return label;
}

TEST(EraseHelperTest, Fat32GetsTheLabelTheNameRulesChose)
{
    QTemporaryDir folder;
    const std::string root = folder.path().toStdString();
    // UNTITLED1 is already taken by a volume of this backend, so the next free default name is
    // UNTITLED2. The volume must be inserted before the backend moves into the service, since the
    // pointer is null afterwards.
    auto backend = std::make_unique<DirectoryDriveBackend>(root);
    VolumeDescription taken;
    taken.path = root + "/UNTITLED1";
    taken.name = "UNTITLED1";
    backend->insert(taken);
    StorageService service(nullptr, std::move(backend));

    // "CAR 2024" passes the name rules and is padded from 8 to 11 characters. Lower case letters
    // and a name of 12 characters do not pass, so the default name takes their place; it is
    // UNTITLED2 both times because no volume of that name is ever added.
    const std::pair<std::string, std::string> cases[] = {
        {"CAR 2024", "CAR 2024   "},
        {"my stick", "UNTITLED2  "},
        {"TWELVE CHARS", "UNTITLED2  "},
    };
    for (const auto& [chosen, label] : cases) {
        SCOPED_TRACE(chosen);
        const std::string name = service.checkVolumeName(chosen) ? chosen : service.updateVolumeName();
        const std::string image = root + "/fat32.img";
        // Empties the image of the previous round, so its label cannot be mistaken for a new one.
        std::ofstream(image).close();
        std::filesystem::resize_file(image, 64 * 1024 * 1024);
        ASSERT_TRUE(erasehelper::makeFileSystem(apple::EraseFileSystem::Fat32, name, image));
        EXPECT_EQ(fat32Label(image), label);
        std::string output;
        // -p probes the image itself instead of using blkid's cache. The version is checked
        // because a volume this small could just as well be FAT16, where the label lies at another
        // offset.
        ProcessUtils::runSyncUnix(testsupport::SampleSystem::tool("blkid"),
                                  {"-p", "-s", "TYPE", "-s", "VERSION", image}, output);
        EXPECT_NE(output.find("TYPE=\"vfat\""), std::string::npos) << output;
        EXPECT_NE(output.find("VERSION=\"FAT32\""), std::string::npos) << output;
    }
}

// The installed helper accepts no disk of this machine that is not removable: it refuses before
// touching anything (loop devices included, whatever their image).
TEST(EraseHelperTest, TheHelperRefusesBadArgumentsAndDisksThatAreNotRemovable)
{
    std::string output;
    // These arguments fail in the parser, so the helper ends with status 1 and the parser's
    // message before it looks at a disk.
    EXPECT_EQ(ProcessUtils::runSyncUnix(VTL_ERASE_HELPER, {"eraseDisk", "exFAT", "A", "MBRFormat", "../sda", "8:0:1"},
                                        output),
              1);
    EXPECT_NE(output.find("Error: disk must be the kernel name of a whole disk"), std::string::npos) << output;
    // All but ext4 would become a valid name if blanks were trimmed or case folded; the helper has
    // to refuse them as they are.
    for (const char* fileSystem : {"ext4", "exFAT\n", "FAT32 ", " exFAT", "exfat"}) {
        EXPECT_EQ(ProcessUtils::runSyncUnix(VTL_ERASE_HELPER,
                                            {"eraseDisk", fileSystem, "A", "MBRFormat", "sda", "8:0:1"}, output),
                  1)
            << fileSystem;
        EXPECT_NE(output.find("Error: file system must be exFAT or FAT32"), std::string::npos) << output;
    }

    // Default roots: unlike in the tests on the sample tree, these are the real disks of the
    // machine.
    const apple::DiskArbitration disks;
    int tried = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/block")) {
        const std::string disk = entry.path().filename().string();
        const auto description = disks.describeWholeDisk(disk);
        // Must stay in front of the call below: a removable disk passed to the helper with its
        // true identity could really be erased.
        if (!description || description->isRemovable()) continue;
        SCOPED_TRACE(disk);
        // A disk without a known identity still gets a well-formed one, so the refusal comes from
        // the later checks and not from parsing.
        const std::string identity =
            apple::diskIdentityText(description->wholeDiskIdentity.value_or(apple::DiskIdentity{}));
        EXPECT_EQ(ProcessUtils::runSyncUnix(VTL_ERASE_HELPER, {"eraseDisk", "exFAT", "A", "MBRFormat", disk, identity},
                                            output),
                  1);
        // Which message appears depends on the rights the test runs with and on the disk; both are
        // refusals.
        EXPECT_TRUE(output.find("Error: " + disk + " is not a removable disk") != std::string::npos ||
                    output.find("Error: erasing a disk needs administrator rights") != std::string::npos)
            << output;
        // The helper must stop before it reports that erasing began, not fail halfway.
        EXPECT_EQ(output.find("Started erase"), std::string::npos);
        ++tried;
    }
    // Without a disk to try, the loop has proved nothing, so the test counts as skipped rather
    // than passed.
    if (tried == 0) GTEST_SKIP() << "this machine has no disk that is not removable";
}

} // namespace
