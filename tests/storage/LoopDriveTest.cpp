// A real drive: an image file on a loop device, made, mounted, plugged in, formatted through the
// erase helper and written to. Runs only as root with loop devices, /dev/fuse and the drive
// tools; says so and is skipped otherwise.
#include "RecordingStorageListener.h"
#include "SampleSystem.h"
#include "core/process/ProcessUtils.h"
#include "storage/drives/LinuxDriveBackend.h"
#include "storage/drives/StorageService.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;

std::string run(const std::string& tool, const std::list<std::string>& arguments, int* status = nullptr)
{
    std::string output;
    const int result = ProcessUtils::runSyncUnix(testsupport::SampleSystem::tool(tool), arguments, output);
    if (status) *status = result;
    return output;
}

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// What a test run needs, or why it cannot run.
std::string missingRequirement()
{
    if (::geteuid() != 0) return "the tests do not run as root";
    if (!fs::exists("/dev/fuse")) return "/dev/fuse is missing";
    if (!fs::exists("/dev/loop-control")) return "there are no loop devices (/dev/loop-control is missing)";
    for (const char* tool : {"losetup", "sfdisk", "partx", "mkfs.exfat", "mount.exfat-fuse"})
        if (testsupport::SampleSystem::tool(tool).empty()) return std::string(tool) + " is not installed";
    int status = 0;
    const std::string free = run("losetup", {"--find"}, &status);
    if (status != 0) return "no free loop device: " + trimmed(free);
    return {};
}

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

// An image file attached as a loop device; everything mounted from it and every folder the test
// made are removed again, also when the test fails.
class LoopDrive {
public:
    LoopDrive(const std::string& image, bool partitioned) : mImage(image)
    {
        std::ofstream(image).close();
        fs::resize_file(image, 64 * 1024 * 1024);
        int status = 0;
        const std::string device = trimmed(run("losetup", {"--find", "--show", "--partscan", image}, &status));
        if (status != 0 || device.compare(0, 9, "/dev/loop") != 0) return;
        mDevice = device;
        if (!partitioned) return;
        std::ofstream(image + ".layout") << "label: dos\ntype=7\n";
        run("sh", {"-c", "sfdisk --quiet \"$0\" < \"$1\"", mDevice, image + ".layout"});
        run("partx", {"--update", mDevice});
    }
    ~LoopDrive()
    {
        if (!mDevice.empty()) {
            for (int attempt = 0; attempt < 20 && unmountAll(); ++attempt)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            run("losetup", {"--detach", mDevice});
        }
        std::error_code ignored;
        for (auto it = mFolders.rbegin(); it != mFolders.rend(); ++it)
            fs::remove(*it, ignored);
        fs::remove(mImage, ignored);
        fs::remove(mImage + ".layout", ignored);
    }

    bool ok() const { return !mDevice.empty(); }
    std::string disk() const { return mDevice.substr(5); }
    // The first partition's node, made when nothing else made it.
    std::string partition()
    {
        const std::string name = disk() + "p1";
        const fs::path node = "/dev/" + name;
        for (int attempt = 0; attempt < 50 && !fs::exists("/sys/block/" + disk() + "/" + name + "/dev"); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ifstream number("/sys/block/" + disk() + "/" + name + "/dev");
        unsigned major = 0, minor = 0;
        char colon = 0;
        if (!(number >> major >> colon >> minor)) return {};
        if (!fs::exists(node)) ::mknod(node.c_str(), S_IFBLK | 0600, makedev(major, minor));
        return node.string();
    }
    // Removes `folder` (and its parents up to the given count) when the test is over, if empty.
    void removeLater(const fs::path& folder) { mFolders.push_back(folder); }

private:
    // Unmounts what is mounted from the device; true when something was still mounted.
    bool unmountAll() const
    {
        bool found = false;
        std::ifstream table("/proc/self/mounts");
        std::string source, mountPoint, rest;
        std::vector<std::string> points;
        while (table >> source >> mountPoint && std::getline(table, rest))
            if (source.compare(0, mDevice.size(), mDevice) == 0) points.push_back(mountPoint);
        for (std::string& point : points) {
            found = true;
            for (size_t at; (at = point.find("\\040")) != std::string::npos;)
                point.replace(at, 4, " ");
            ::umount2(point.c_str(), 0);
        }
        return found;
    }

    std::string mImage;
    std::string mDevice;
    std::vector<fs::path> mFolders;
};

class LoopDriveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = missingRequirement();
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
    run("mkfs.exfat", {"-L", "VTLTEST", partition}, &status);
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
    run("mount.exfat-fuse", {partition, mountPoint}, &status);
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

    // Formatted on a worker while the GUI thread goes on.
    chosen.fileSystemName = "exfat";
    chosen.volumeName = "VTL NEW";
    listener.clear();
    StorageDeviceInfo formatted;
    auto result = std::async(std::launch::async, [&] { return service.doFormat({{mountPoint, chosen}}, formatted); });
    while (result.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        QCoreApplication::processEvents();
    ASSERT_TRUE(result.get());
    const std::string newMount = volumeFolder + "/VTL NEW";
    drive.removeLater(newMount);
    eventually([] { return false; }, std::chrono::seconds(1));
    EXPECT_EQ(listener.formatStates(), (std::vector<int>{62, 18}));
    EXPECT_TRUE(listener.driveEvents().empty()) << "the format's own unmount and mount are not plug events";

    EXPECT_EQ(formatted.volumeName, "VTL NEW");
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
