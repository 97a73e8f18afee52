// A real drive: an image file on a loop device, made, mounted, plugged in, formatted through the
// erase helper and written to. Runs only as root with loop devices, /dev/fuse and the drive
// tools; says so and is skipped otherwise.
#include "LoopDrive.h"
#include "RecordingStorageListener.h"
#include "SampleSystem.h"
#include "core/process/ProcessUtils.h"
#include "storage/drives/LinuxDriveBackend.h"
#include "storage/drives/StorageService.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;

namespace {

using testsupport::LoopDrive;
using testsupport::runTool;

constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;

bool eventually(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class LoopDriveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = testsupport::loopDriveMissingRequirement();
        if (!missing.empty()) GTEST_SKIP() << "the loop-device drive test cannot run: " << missing;
        fs::create_directories(VTL_TEST_LOOP_FOLDER);
    }
};

TEST_F(LoopDriveTest, PlugFormatAndWriteARealDrive)
{
    const bool mediaExisted = fs::exists("/media");
    LoopDrive drive(std::string(VTL_TEST_LOOP_FOLDER) + "/stick-" + std::to_string(::getpid()) + ".img", true);
    ASSERT_TRUE(drive.ok());
    const std::string partition = drive.partition();
    ASSERT_FALSE(partition.empty());
    int status = 0;
    runTool("mkfs.exfat", {"-L", "VTLTEST", partition}, &status);
    ASSERT_EQ(status, 0);

    LinuxDriveBackend::Options options;
    options.roots.loopImageFolder = VTL_TEST_LOOP_FOLDER;
    options.helperPath = VTL_TEST_ERASE_HELPER;
    testsupport::RecordingStorageListener listener;
    StorageService service(&listener, std::make_unique<LinuxDriveBackend>(options));
    StorageService withoutRelaxation(nullptr);

    // Plugged in: mounted as a desktop's automounter would.
    QTemporaryDir mountFolder;
    const std::string mountPoint = mountFolder.path().toStdString() + "/VTL TEST";
    fs::create_directories(mountPoint);
    const std::string volumeFolder = "/media/" + std::string(::getpwuid(0)->pw_name);
    drive.removeLater(mountPoint);
    if (!mediaExisted) drive.removeLater("/media");
    if (!fs::exists(volumeFolder)) drive.removeLater(volumeFolder);
    runTool("mount.exfat-fuse", {partition, mountPoint}, &status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(eventually([&] { return !listener.driveEvents().empty(); })) << "no plug event";
    const auto plugged = listener.driveEvents().front();
    EXPECT_EQ(plugged.change, eDetectRemovableDrive::INSERT);
    EXPECT_EQ(plugged.thread, std::this_thread::get_id());
    ASSERT_EQ(plugged.drives.size(), 1u);
    EXPECT_EQ(plugged.drives[0].first, mountPoint);
    EXPECT_EQ(plugged.drives[0].second.volumeName, "VTL TEST");
    EXPECT_EQ(plugged.drives[0].second.volumeLabel, drive.disk());

    // Listed (only through the relaxation) and chosen.
    StorageDeviceList drives;
    withoutRelaxation.getRemovableDriveInfo(drives);
    for (const auto& listed : drives)
        EXPECT_NE(listed.first, mountPoint) << "a loop device is no removable drive";
    StorageDeviceInfo chosen;
    ASSERT_TRUE(service.getRemovableDriveInfo(mountPoint, chosen));
    EXPECT_EQ(chosen.volumeName, "VTLTEST");
    EXPECT_EQ(chosen.volumeLabel, drive.disk());
    EXPECT_EQ(chosen.fileSystemName, "EXFAT");
    ASSERT_FALSE(chosen.serialNumber.empty());

    // Formatted on a worker while the GUI thread goes on, under a name no other run uses.
    const std::string label = testsupport::uniqueVolumeLabel();
    chosen.fileSystemName = "exfat";
    chosen.volumeName = label;
    listener.clear();
    StorageDeviceInfo formatted;
    auto result = std::async(std::launch::async, [&] { return service.doFormat({{mountPoint, chosen}}, formatted); });
    while (result.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        QCoreApplication::processEvents();
    ASSERT_TRUE(result.get());
    const std::string newMount = volumeFolder + "/" + label;
    drive.removeLater(newMount);
    eventually([] { return false; }, std::chrono::seconds(1));
    EXPECT_EQ(listener.formatStates(), (std::vector<int>{62, 18}));
    EXPECT_TRUE(listener.driveEvents().empty()) << "the format's own unmount and mount are not plug events";

    EXPECT_EQ(formatted.volumeName, label);
    EXPECT_EQ(formatted.volumePath, newMount);
    EXPECT_EQ(formatted.volumeLabel, drive.disk());
    EXPECT_EQ(formatted.fileSystemName, "EXFAT");
    EXPECT_FALSE(formatted.serialNumber.empty());
    EXPECT_NE(formatted.serialNumber, chosen.serialNumber);
    EXPECT_NEAR(formatted.totalSize, 63.0 * 1024 * 1024 / kGiB, 0.001);
    EXPECT_GT(formatted.freeSize, 0.05);
    drives.clear();
    service.getRemovableDriveInfo(drives);
    ASSERT_EQ(drives.size(), 1u);
    EXPECT_EQ(drives[0].first, newMount);

    const std::string file = newMount + "/DATA_ROOT.txt";
    std::ofstream(file) << "written after the format\n";
    std::ifstream back(file);
    std::string line;
    std::getline(back, line);
    EXPECT_EQ(line, "written after the format");
}

TEST_F(LoopDriveTest, HelpersRefuseLoopDevicesOutsideTheTestsFolder)
{
    QTemporaryDir elsewhere;
    LoopDrive outside(elsewhere.path().toStdString() + "/other.img", false);
    LoopDrive inside(std::string(VTL_TEST_LOOP_FOLDER) + "/plain-" + std::to_string(::getpid()) + ".img", false);
    ASSERT_TRUE(outside.ok());
    ASSERT_TRUE(inside.ok());
    const std::pair<std::string, std::string> cases[] = {
        {VTL_TEST_ERASE_HELPER, outside.disk()},
        {VTL_ERASE_HELPER, inside.disk()},
    };
    for (const auto& [helper, disk] : cases) {
        SCOPED_TRACE(helper + " " + disk);
        std::string output;
        EXPECT_EQ(ProcessUtils::runSyncUnix(helper, {"eraseDisk", "exFAT", "NOPE", "MBRFormat", disk}, output), 1);
        EXPECT_NE(output.find("Error: " + disk + " is not a removable disk"), std::string::npos) << output;
    }

    // Without a FAT32 driver nothing is erased that could not be mounted again.
    std::ifstream fileSystems("/proc/filesystems");
    const std::string known((std::istreambuf_iterator<char>(fileSystems)), std::istreambuf_iterator<char>());
    if (known.find("\tvfat\n") == std::string::npos) {
        std::string output;
        EXPECT_EQ(ProcessUtils::runSyncUnix(VTL_TEST_ERASE_HELPER,
                                            {"eraseDisk", "FAT32", "NOPE", "MBRFormat", inside.disk()}, output),
                  1);
        EXPECT_NE(output.find("Error: this system has no driver to mount FAT32"), std::string::npos) << output;
        EXPECT_EQ(output.find("Started erase"), std::string::npos);
    }
}

} // namespace
