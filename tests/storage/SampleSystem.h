#pragma once

#include "storage/drives/LinuxDriveBackend.h"
#include "storage/drives/VolumeDescription.h"

#include <QTemporaryDir>

#include <cstdint>
#include <map>
#include <string>

namespace testsupport {

// A sample of what the system tells about drives, in a temporary folder: a sysfs tree, device
// nodes (small images made by mkfs), a mountinfo file and mount folders. Paths given to it are
// relative to its root.
class SampleSystem {
public:
    SampleSystem();

    std::string root() const;
    std::string path(const std::string& relative) const;

    // A device folder below sys/devices (made with its parents), on a bus, with attribute files.
    void addDevice(const std::string& device, const std::string& subsystem,
                   const std::map<std::string, std::string>& files = {});
    // A whole disk in the block folder of `device`, with the kernel's sequence number `sequence`.
    void addDisk(const std::string& device, const std::string& disk, unsigned major, unsigned minor, uint64_t sectors,
                 uint64_t sequence);
    void addPartition(const std::string& disk, const std::string& partition, int number, unsigned major, unsigned minor,
                      uint64_t sectors);
    // A computer's block devices: a USB stick sdb (8:16, sequence number 9) with partition sdb1
    // (8:17) and the serial number 4C530001230915112453ABCDEF; an SD card mmcblk0 (179:0, sequence
    // number 11) with mmcblk0p1 (179:1); built-in eMMC mmcblk1 (179:8) with mmcblk1p1 (179:9); a
    // SATA disk sda (8:0) with sda1 (8:1) and sda2 (8:2); a medium without partition table in a USB
    // card reader, sdc (8:32); a loop device loop0 (7:0) with loop0p1 (259:0).
    void addSampleDevices();
    // A file system with a label ("" for none) on an image standing for the device's node.
    bool makeVolume(const std::string& device, const std::string& type, const std::string& label);
    // A mountinfo line; the mount folder (relative) is made and written with its blanks, tabs and
    // backslashes escaped as the kernel does. Returns the folder's full path.
    std::string addMount(unsigned major, unsigned minor, const std::string& folder, const std::string& fsType,
                         const std::string& source, const std::string& options = "rw", const std::string& fsRoot = "/");
    // A line as it is, for pseudo file systems and odd cases.
    void addMountLine(const std::string& line);

    // Options for a back end that reads only this sample; new volumes go to media/<user>.
    LinuxDriveBackend::Options options() const;

    // Full path of a system tool (mkfs.vfat, mkfs.exfat, ...), or "".
    static std::string tool(const std::string& name);

private:
    std::string diskFolder(const std::string& disk) const;

    QTemporaryDir mDir;
    std::map<std::string, std::string> mDiskFolders;
    int mMountId = 100;
};

// A USB stick as a folder drive: the folder <parent>/<name> (made here), exFAT, 8 GiB with 2 GiB
// free, on the disk `disk` (none when empty) with an identity of its own, with the UUID "UUID-<name>".
VolumeDescription folderStick(const std::string& parent, const std::string& name, const std::string& disk);

} // namespace testsupport
