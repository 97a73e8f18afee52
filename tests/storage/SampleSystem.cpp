/*
 * Builds a small imitation of a Linux machine's drive information in a temporary folder and hands
 * out back end options pointing into it. Devices come first, then the disks in them, then the
 * partitions, since a partition is placed in the folder its disk was recorded under. Volumes are
 * image files below dev, and mounts are lines appended to the mountinfo file. A separate function
 * makes a plain folder with a description that passes for a USB stick.
 */
#include "SampleSystem.h"

#include "core/process/ProcessUtils.h"

#include <QStandardPaths>

#include <atomic>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace testsupport {
namespace {

// Makes missing parent folders first. The default mode replaces the old content; std::ios::app
// adds to it, as the mountinfo lines need.
void writeFile(const fs::path& path, const std::string& text, std::ios::openmode mode = std::ios::trunc)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::out | mode) << text;
}

// Paths below sys/devices. Their nesting matters: kUsbDisk starts with kUsbPort, so walking up
// from the stick's disk reaches the port folder that holds its serial number, while the card
// reader hangs below another bus, usb2.
constexpr const char* kUsbPort = "pci0000:00/0000:00:14.0/usb1/1-1";
constexpr const char* kUsbDisk = "pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/host6/target6:0:0/6:0:0:0";
constexpr const char* kSdCard = "pci0000:00/0000:00:1e.6/mmc_host/mmc0/mmc0:aaaa";
constexpr const char* kEmmc = "pci0000:00/0000:00:1e.7/mmc_host/mmc1/mmc1:0001";
constexpr const char* kSataDisk = "pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0";
constexpr const char* kUsbReader = "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host7/target7:0:0/7:0:0:0";

// Works character by character on the input, so the backslashes it adds are not escaped again: "MY
// STICK" becomes "MY\040STICK" and "CARD\1" becomes "CARD\1341".
std::string escapeMountField(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        if (c == ' ')
            escaped += "\\040";
        else if (c == '\t')
            escaped += "\\011";
        else if (c == '\n')
            escaped += "\\012";
        else if (c == '\\')
            escaped += "\\134";
        else
            escaped += c;
    }
    return escaped;
}

std::string number(unsigned major, unsigned minor)
{
    return std::to_string(major) + ":" + std::to_string(minor);
}

} // namespace

// Lays out the empty tree, so that links can be made in sys/block and sys/dev/block at once, and a
// sample without mounts still has a mountinfo file to read.
SampleSystem::SampleSystem()
{
    fs::create_directories(path("sys/devices"));
    fs::create_directories(path("sys/block"));
    fs::create_directories(path("sys/dev/block"));
    fs::create_directories(path("dev"));
    fs::create_directories(path("udev"));
    writeFile(path("mountinfo"), "");
}

std::string SampleSystem::root() const
{
    return mDir.path().toStdString();
}

std::string SampleSystem::path(const std::string& relative) const
{
    return root() + "/" + relative;
}

void SampleSystem::addDevice(const std::string& device, const std::string& subsystem,
                             const std::map<std::string, std::string>& files)
{
    const fs::path folder = path("sys/devices/" + device);
    fs::create_directories(folder);
    // The link points into sys/bus, which is not created here. A symbolic link may be made without
    // its target, and its last path component still names the bus.
    if (!subsystem.empty()) fs::create_directory_symlink(fs::path(path("sys/bus")) / subsystem, folder / "subsystem");
    for (const auto& [name, value] : files)
        writeFile(folder / name, value + "\n");
}

// Must run before addPartition for the same disk, which looks up the folder recorded here. Both
// links are relative to the folder they lie in: from sys/block one ".." leads to sys, from
// sys/dev/block it takes two.
void SampleSystem::addDisk(const std::string& device, const std::string& disk, unsigned major, unsigned minor,
                           uint64_t sectors, uint64_t sequence)
{
    const std::string folder = "sys/devices/" + device + "/block/" + disk;
    mDiskFolders[disk] = folder;
    writeFile(path(folder + "/dev"), number(major, minor) + "\n");
    writeFile(path(folder + "/diskseq"), std::to_string(sequence) + "\n");
    writeFile(path(folder + "/size"), std::to_string(sectors) + "\n");
    fs::create_directory_symlink("../devices/" + device + "/block/" + disk, path("sys/block/" + disk));
    fs::create_directory_symlink("../../devices/" + device + "/block/" + disk,
                                 path("sys/dev/block/" + number(major, minor)));
}

void SampleSystem::addPartition(const std::string& disk, const std::string& partition, int partitionNumber,
                                unsigned major, unsigned minor, uint64_t sectors)
{
    // The disk must have been added already; for an unknown one diskFolder gives "" and the
    // partition would get a path outside the device tree.
    const std::string folder = diskFolder(disk) + "/" + partition;
    writeFile(path(folder + "/dev"), number(major, minor) + "\n");
    writeFile(path(folder + "/size"), std::to_string(sectors) + "\n");
    writeFile(path(folder + "/partition"), std::to_string(partitionNumber) + "\n");
    // substr(4) cuts the leading "sys/", so "sys/devices/.../sdb/sdb1" becomes
    // "../../devices/.../sdb/sdb1", which resolves from sys/dev/block.
    fs::create_directory_symlink("../../" + folder.substr(4), path("sys/dev/block/" + number(major, minor)));
}

void SampleSystem::addSampleDevices()
{
    // The bus has a serial file of its own above the stick's port. A search upwards from sdb meets
    // the port's number first and has to stop there.
    addDevice("pci0000:00/0000:00:14.0/usb1", "usb", {{"serial", "0000:00:14.0"}});
    addDevice(kUsbPort, "usb", {{"serial", "4C530001230915112453ABCDEF"}});
    addDevice(std::string(kUsbPort) + "/1-1:1.0", "usb");
    addDevice(kUsbDisk, "scsi");
    // Sizes are in sectors of 512 bytes, as in sysfs: 15633408 * 512 is about 8.0 GB. The
    // partition is 2048 sectors, or 1 MiB, smaller than the disk.
    addDisk(kUsbDisk, "sdb", 8, 16, 15633408, 9);
    addPartition("sdb", "sdb1", 1, 8, 17, 15631360);

    addDevice(kSdCard, "mmc", {{"type", "SD"}, {"serial", "0x1234abcd"}});
    addDisk(kSdCard, "mmcblk0", 179, 0, 62333952, 11);
    addPartition("mmcblk0", "mmcblk0p1", 1, 179, 1, 62331904);

    // Differs from the SD card in its type file, MMC instead of SD; both are on the mmc bus and
    // have mmcblk names.
    addDevice(kEmmc, "mmc", {{"type", "MMC"}, {"serial", "0x00000001"}});
    addDisk(kEmmc, "mmcblk1", 179, 8, 61071360, 3);
    addPartition("mmcblk1", "mmcblk1p1", 1, 179, 9, 61069312);

    // Has a serial file although no USB device is above it, so a serial number found without
    // regard to the bus would show up as this text.
    addDevice(kSataDisk, "scsi", {{"serial", "not-a-usb-serial"}});
    addDisk(kSataDisk, "sda", 8, 0, 1000215216, 1);
    // Made in reverse order, so that the order of creation differs from the partition numbers.
    addPartition("sda", "sda2", 2, 8, 2, 1000000000);
    addPartition("sda", "sda1", 1, 8, 1, 204800);

    addDevice("pci0000:00/0000:00:14.0/usb2/2-1", "usb");
    addDevice("pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0", "usb");
    addDevice(kUsbReader, "scsi");
    addDisk(kUsbReader, "sdc", 8, 32, 3906250, 12);

    // An empty subsystem leaves out the link, so the loop device belongs to no bus.
    addDevice("virtual", "");
    addDisk("virtual", "loop0", 7, 0, 131072, 20);
    addPartition("loop0", "loop0p1", 1, 259, 0, 129024);
}

// Returns true when the mkfs tool exits with 0. Type "vfat" selects mkfs.vfat, whose label option
// is -n; any other type goes to mkfs.exfat with -L.
bool SampleSystem::makeVolume(const std::string& device, const std::string& type, const std::string& label)
{
    const std::string image = path("dev/" + device);
    std::ofstream(image).close();
    // The file has to exist before it can be resized, hence the open and close above. The image is
    // then 8 MiB, which the tool formats like a device.
    fs::resize_file(image, 8 * 1024 * 1024);
    std::string output;
    if (type == "vfat") {
        std::list<std::string> arguments{"-n", label, image};
        // Without a label the option is dropped altogether rather than passed with an empty value.
        if (label.empty()) arguments = {image};
        return ProcessUtils::runSyncUnix(tool("mkfs.vfat"), arguments, output) == 0;
    }
    std::list<std::string> arguments{"-L", label, image};
    if (label.empty()) arguments = {image};
    return ProcessUtils::runSyncUnix(tool("mkfs.exfat"), arguments, output) == 0;
}

std::string SampleSystem::addMount(unsigned major, unsigned minor, const std::string& folder, const std::string& fsType,
                                   const std::string& source, const std::string& options, const std::string& fsRoot)
{
    const std::string mountPoint = path(folder);
    fs::create_directories(mountPoint);
    // The first mount gets id 101, for example "101 1 8:17 / <root>/media/u/MY\040STICK rw
    // shared:1 - fuseblk /dev/sdb1 rw". The options argument fills the list before the separator;
    // the list at the end stays rw.
    addMountLine(std::to_string(++mMountId) + " 1 " + number(major, minor) + " " + escapeMountField(fsRoot) + " " +
                 escapeMountField(mountPoint) + " " + options + " shared:1 - " + fsType + " " +
                 escapeMountField(source) + " rw");
    return mountPoint;
}

void SampleSystem::addMountLine(const std::string& line)
{
    writeFile(path("mountinfo"), line + "\n", std::ios::app);
}

LinuxDriveBackend::Options SampleSystem::options() const
{
    LinuxDriveBackend::Options options;
    options.roots.sysfs = path("sys");
    options.roots.dev = path("dev");
    options.roots.udevData = path("udev");
    options.mountInfoPath = path("mountinfo");
    options.mediaRoot = path("media");
    return options;
}

std::string SampleSystem::tool(const std::string& name)
{
    QString found = QStandardPaths::findExecutable(QString::fromStdString(name));
    // Administration tools often lie in sbin folders that are missing from an ordinary user's
    // PATH, so those are searched second.
    if (found.isEmpty()) found = QStandardPaths::findExecutable(QString::fromStdString(name), {"/usr/sbin", "/sbin"});
    return found.toStdString();
}

std::string SampleSystem::diskFolder(const std::string& disk) const
{
    const auto it = mDiskFolders.find(disk);
    return it == mDiskFolders.end() ? std::string() : it->second;
}

VolumeDescription folderStick(const std::string& parent, const std::string& name, const std::string& disk)
{
    VolumeDescription drive;
    drive.path = parent + "/" + name;
    fs::create_directories(drive.path);
    drive.protocol = "USB";
    drive.removable = true;
    drive.name = name;
    if (!disk.empty()) {
        // Every stick with a disk has device number 8:16, so the sequence number alone tells their
        // identities apart: the first gets 1001, the next 1002. The counter is shared by all calls
        // in the process and atomic, so sticks may be made on several threads.
        static std::atomic<uint64_t> sequence{1000};
        drive.wholeDisk = disk;
        drive.diskIdentity = apple::DiskIdentity{8, 16, ++sequence};
    }
    drive.kind = "exfat";
    drive.mediaSize = 8.0 * 1024 * 1024 * 1024;
    drive.availableCapacity = 2.0 * 1024 * 1024 * 1024;
    drive.readOnly = false;
    drive.uuid = "UUID-" + name;
    return drive;
}

} // namespace testsupport
