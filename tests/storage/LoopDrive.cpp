/*
 * Turns an image file into a loop block device with losetup, partitions, formats and mounts it by
 * running system tools, and takes it down again in the destructor. The device path in mDevice ties
 * the steps together: it stays empty until losetup has attached the image, and disk(), the sysfs
 * lookups and the search for mounts are built from it. So ok() has to hold before a device is
 * used. Unmounting comes before detaching, and detaching before the image file is removed.
 */
#include "LoopDrive.h"

#include "SampleSystem.h"
#include "core/process/ProcessUtils.h"

#include <QRandomGenerator>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace testsupport {

std::string runTool(const std::string& tool, const std::list<std::string>& arguments, int* status)
{
    std::string output;
    const int result = ProcessUtils::runSyncUnix(SampleSystem::tool(tool), arguments, output);
    if (status) *status = result;
    return output;
}

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string loopDriveMissingRequirement()
{
    if (::geteuid() != 0) return "the tests do not run as root";
    if (!fs::exists("/dev/fuse")) return "/dev/fuse is missing";
    if (!fs::exists("/dev/loop-control")) return "there are no loop devices (/dev/loop-control is missing)";
    for (const char* tool : {"losetup", "sfdisk", "partx", "mkfs.exfat", "mount.exfat-fuse"})
        if (SampleSystem::tool(tool).empty()) return std::string(tool) + " is not installed";
    int status = 0;
    // Without a file, losetup --find just prints the first unused device and attaches nothing, so
    // this probe leaves nothing to clean up.
    const std::string free = runTool("losetup", {"--find"}, &status);
    if (status != 0) return "no free loop device: " + trimmed(free);
    return {};
}

LoopDrive::LoopDrive(const std::string& image, bool partitioned) : mImage(image)
{
    std::ofstream(image).close();
    // resize_file needs an existing file, hence the empty one made above; growing it fills it with
    // zeros, so no old partition map is found in it.
    fs::resize_file(image, 64 * 1024 * 1024);
    int status = 0;
    const std::string device = trimmed(runTool("losetup", {"--find", "--show", "--partscan", image}, &status));
    // On failure the output may be an error message, so the text has to begin with the nine
    // characters of "/dev/loop" before it is taken as the device.
    if (status != 0 || device.compare(0, 9, "/dev/loop") != 0) return;
    mDevice = device;
    if (!partitioned) return;
    std::ofstream(image + ".layout") << "label: dos\ntype=7\n";
    // The shell is there for the input redirection. Device and layout file are passed as $0 and
    // $1, so blanks in a path are not parsed as script.
    runTool("sh", {"-c", "sfdisk --quiet \"$0\" < \"$1\"", mDevice, image + ".layout"});
    runTool("partx", {"--update", mDevice});
}

LoopDrive::~LoopDrive()
{
    // unmountAll takes mDevice as a prefix of the mount sources, and an empty prefix would match
    // every mount on the machine.
    if (!mDevice.empty()) {
        // unmountAll tells whether it found mounts, not whether they went away, so the loop ends
        // on a pass that finds none, or after 20 passes, about two seconds.
        for (int attempt = 0; attempt < 20 && unmountAll(0); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        runTool("losetup", {"--detach", mDevice});
    }
    std::error_code ignored;
    // Backwards, so that a folder registered after its parent goes first: /media/root before
    // /media.
    for (auto it = mFolders.rbegin(); it != mFolders.rend(); ++it)
        fs::remove(*it, ignored);
    fs::remove(mImage, ignored);
    fs::remove(mImage + ".layout", ignored);
}

std::string LoopDrive::partition()
{
    const std::string name = disk() + "p1";
    const fs::path node = "/dev/" + name;
    for (int attempt = 0; attempt < 50 && !fs::exists("/sys/block/" + disk() + "/" + name + "/dev"); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::ifstream number("/sys/block/" + disk() + "/" + name + "/dev");
    unsigned major = 0, minor = 0;
    char colon = 0;
    // The sysfs file holds a text such as "259:4", read as major 259, the colon and minor 4.
    if (!(number >> major >> colon >> minor)) return {};
    if (!fs::exists(node)) ::mknod(node.c_str(), S_IFBLK | 0600, makedev(major, minor));
    return node.string();
}

std::string LoopDrive::exfatPartition(const std::string& label)
{
    const std::string node = partition();
    // Starts as a failure, so a missing partition gives "" without mkfs having run.
    int status = 1;
    if (!node.empty()) runTool("mkfs.exfat", {"-L", label, node}, &status);
    return status == 0 ? node : std::string();
}

bool LoopDrive::mountExfat(const std::string& folder)
{
    int status = 0;
    runTool("mkfs.exfat", {mDevice}, &status);
    if (status != 0) return false;
    fs::create_directories(folder);
    runTool("mount.exfat-fuse", {mDevice, folder}, &status);
    return status == 0;
}

std::unique_ptr<LoopDrive> mountExfatDrive(const std::string& image, const std::string& folder, std::string& whyNot)
{
    whyNot = loopDriveMissingRequirement();
    if (!whyNot.empty()) return nullptr;
    auto drive = std::make_unique<LoopDrive>(image, false);
    if (!drive->ok() || !drive->mountExfat(folder)) return nullptr;
    return drive;
}

void LoopDrive::pull()
{
    unmountAll(MNT_DETACH);
}

bool LoopDrive::plugAnotherImage(const std::string& image)
{
    for (int attempt = 0; attempt < 20 && unmountAll(0); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    int status = 0;
    runTool("losetup", {"--detach", mDevice}, &status);
    if (status != 0) return false;
    // A FUSE volume's program may hold the device a moment after its unmount: it is detached then.
    for (int attempt = 0; attempt < 20; ++attempt) {
        runTool("losetup", {"--partscan", mDevice, image}, &status);
        if (status == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (status != 0) {
        // Emptied so that the destructor neither unmounts nor detaches a device that now belongs
        // to another process.
        mDevice.clear(); // someone else's now
        return false;
    }
    runTool("partx", {"--update", mDevice});
    return true;
}

std::string fileStart(const std::string& path, size_t bytes)
{
    std::ifstream file(path, std::ios::binary);
    std::string start(bytes, '\0');
    file.read(start.data(), static_cast<std::streamsize>(bytes));
    start.resize(static_cast<size_t>(file.gcount()));
    return start;
}

std::string uniqueVolumeLabel()
{
    const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string label = "VTL";
    // "VTL" and eight random characters make 11, the longest label exFAT takes.
    while (label.size() < 11)
        label += letters[QRandomGenerator::global()->bounded(36)];
    return label;
}

long long LoopDrive::bytesWritten() const
{
    // The seventh field of the block device's statistics counts the sectors (512 bytes) written.
    std::ifstream stat("/sys/block/" + disk() + "/stat");
    long long field = 0;
    for (int i = 0; i < 7 && stat >> field; ++i) {
    }
    return field * 512;
}

bool LoopDrive::unmountAll(int flags) const
{
    bool found = false;
    std::ifstream table("/proc/self/mounts");
    std::string source, mountPoint, rest;
    std::vector<std::string> points;
    while (table >> source >> mountPoint && std::getline(table, rest))
        if (source.compare(0, mDevice.size(), mDevice) == 0) points.push_back(mountPoint);
    for (std::string& point : points) {
        found = true;
        // The mount table writes a blank as the four characters \040: "/tmp/VTL\040TEST" has to
        // become "/tmp/VTL TEST" before umount2 finds it.
        for (size_t at; (at = point.find("\\040")) != std::string::npos;)
            point.replace(at, 4, " ");
        ::umount2(point.c_str(), flags);
    }
    return found;
}

} // namespace testsupport
