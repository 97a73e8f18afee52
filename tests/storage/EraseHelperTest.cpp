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

TEST(EraseArgumentsTest, EveryArgumentIsChecked)
{
    struct Case {
        std::vector<std::string> arguments;
        bool accepted;
        std::string fileSystem, name, disk;
    };
    const Case cases[] = {
        {{"eraseDisk", "exFAT", "MY STICK", "MBRFormat", "sdb"}, true, "exFAT", "MY STICK", "sdb"},
        {{"eraseDisk", "exfat", "A", "MBRFormat", "mmcblk0"}, true, "exFAT", "A", "mmcblk0"},
        {{"eraseDisk", "Fat32", "ABCDEFGHIJK", "MBRFormat", "sdc"}, true, "FAT32", "ABCDEFGHIJK", "sdc"},
        {{"eraseDisk", "NTFS", "A", "MBRFormat", "sdb"}, false, "", "", ""},
        {{"eraseDisk", "FAT", "A", "MBRFormat", "sdb"}, false, "", "", ""},
        {{"eraseDisk", "exFAT ", "A", "MBRFormat", "sdb"}, false, "", "", ""},
        {{"eraseDisk", "exFAT", "ABCDEFGHIJKL", "MBRFormat", "sdb"}, false, "", "", ""},
        {{"eraseDisk", "exFAT", "my stick", "MBRFormat", "sdb"}, false, "", "", ""},
        {{"eraseDisk", "exFAT", "", "MBRFormat", "sdb"}, false, "", "", ""},
        {{"eraseDisk", "exFAT", "A;REBOOT", "MBRFormat", "sdb"}, false, "", "", ""},
        {{"eraseDisk", "exFAT", "../A", "MBRFormat", "sdb"}, false, "", "", ""},
        {{"eraseDisk", "exFAT", "A", "MBRFormat", "/dev/sdb"}, false, "", "", ""},
        {{"eraseDisk", "exFAT", "A", "MBRFormat", ".."}, false, "", "", ""},
        {{"eraseDisk", "exFAT", "A", "MBRFormat", "sdb1;reboot"}, false, "", "", ""},
        {{"eraseDisk", "exFAT", "A", "MBRFormat", ""}, false, "", "", ""},
        {{"eraseDisk", "exFAT", "A", "GPTFormat", "sdb"}, false, "", "", ""},
        {{"partitionDisk", "exFAT", "A", "MBRFormat", "sdb"}, false, "", "", ""},
        {{"eraseDisk", "exFAT", "A", "MBRFormat", "sdb", "--loop"}, false, "", "", ""},
        {{"eraseDisk", "exFAT", "A", "MBRFormat"}, false, "", "", ""},
    };
    for (const Case& test : cases) {
        std::string error;
        const auto request = apple::parseEraseDiskArguments(test.arguments, error);
        SCOPED_TRACE(test.arguments.size() > 4 ? test.arguments[1] + "|" + test.arguments[2] + "|" + test.arguments[4]
                                               : "short");
        ASSERT_EQ(request.has_value(), test.accepted);
        if (!request) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(apple::eraseFileSystemText(request->fileSystem), test.fileSystem);
        EXPECT_EQ(request->name, test.name);
        EXPECT_EQ(request->disk, test.disk);
        EXPECT_EQ(apple::eraseDiskArguments(*request),
                  (std::vector<std::string>{"eraseDisk", test.fileSystem, test.name, "MBRFormat", test.disk}));
    }
}

// The volume label in a FAT32 boot sector (BS_VolLab, 11 bytes at offset 71).
std::string fat32Label(const std::string& image)
{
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
    auto backend = std::make_unique<DirectoryDriveBackend>(root);
    VolumeDescription taken;
    taken.path = root + "/UNTITLED1";
    taken.name = "UNTITLED1";
    backend->insert(taken);
    StorageService service(nullptr, std::move(backend));

    const std::pair<std::string, std::string> cases[] = {
        {"CAR 2024", "CAR 2024   "},
        {"my stick", "UNTITLED2  "},
        {"TWELVE CHARS", "UNTITLED2  "},
    };
    for (const auto& [chosen, label] : cases) {
        SCOPED_TRACE(chosen);
        const std::string name = service.checkVolumeName(chosen) ? chosen : service.updateVolumeName();
        const std::string image = root + "/fat32.img";
        std::ofstream(image).close();
        std::filesystem::resize_file(image, 64 * 1024 * 1024);
        ASSERT_TRUE(erasehelper::makeFileSystem(apple::EraseFileSystem::Fat32, name, image));
        EXPECT_EQ(fat32Label(image), label);
        std::string output;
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
    EXPECT_EQ(ProcessUtils::runSyncUnix(VTL_ERASE_HELPER, {"eraseDisk", "exFAT", "A", "MBRFormat", "../sda"}, output),
              1);
    EXPECT_NE(output.find("Error: disk must be the kernel name of a whole disk"), std::string::npos) << output;
    EXPECT_EQ(ProcessUtils::runSyncUnix(VTL_ERASE_HELPER, {"eraseDisk", "ext4", "A", "MBRFormat", "sda"}, output), 1);
    EXPECT_NE(output.find("Error: file system must be exFAT or FAT32"), std::string::npos) << output;

    const apple::DiskArbitration disks;
    int tried = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/block")) {
        const std::string disk = entry.path().filename().string();
        const auto description = disks.describeWholeDisk(disk);
        if (!description || description->isRemovable()) continue;
        SCOPED_TRACE(disk);
        EXPECT_EQ(ProcessUtils::runSyncUnix(VTL_ERASE_HELPER, {"eraseDisk", "exFAT", "A", "MBRFormat", disk}, output),
                  1);
        EXPECT_TRUE(output.find("Error: " + disk + " is not a removable disk") != std::string::npos ||
                    output.find("Error: erasing a disk needs administrator rights") != std::string::npos)
            << output;
        EXPECT_EQ(output.find("Started erase"), std::string::npos);
        ++tried;
    }
    if (tried == 0) GTEST_SKIP() << "this machine has no disk that is not removable";
}

} // namespace
