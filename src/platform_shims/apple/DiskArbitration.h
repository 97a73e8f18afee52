#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace apple {

// Where the system's facts about block devices are read; tests point them at sample trees.
struct DeviceRoots {
    std::string sysfs = "/sys";
    std::string dev = "/dev";
    std::string udevData = "/run/udev/data";
    std::string swaps = "/proc/swaps";
    // Test-only relaxation: a loop device backed by a file directly in this folder counts as a
    // removable disk. Empty (the default) switches it off; only code can set it.
    std::string loopImageFolder;
};

// The bus texts of the removable test.
inline constexpr const char* kProtocolUsb = "USB";
inline constexpr const char* kProtocolSecureDigital = "Secure Digital";

// Which disk a whole disk is: its device number and the kernel's sequence number of the medium
// (diskseq: new for every disk the kernel sets up, also for another disk at the same name and number).
struct DiskIdentity {
    unsigned major = 0;
    unsigned minor = 0;
    uint64_t sequence = 0;

    bool operator==(const DiskIdentity& other) const
    {
        return major == other.major && minor == other.minor && sequence == other.sequence;
    }
    bool operator!=(const DiskIdentity& other) const { return !(*this == other); }
};
// "major:minor:sequence", and back; nullopt for any other text.
std::string diskIdentityText(const DiskIdentity& identity);
std::optional<DiskIdentity> parseDiskIdentity(const std::string& text);

// What Disk Arbitration tells about the disk of one block device.
struct DiskDescription {
    unsigned major = 0;
    unsigned minor = 0;
    std::string device;                // kernel name of the device ("sdb1")
    std::string wholeDisk;             // kernel name of the disk that holds it ("sdb")
    std::string protocol;              // bus of the whole disk: kProtocolUsb, kProtocolSecureDigital or empty
    bool testLoopDevice = false;       // a loop device accepted by the test-only relaxation
    std::optional<uint64_t> mediaSize; // bytes of the device
    std::string serialNumber;          // of the nearest device above the disk that has one; may be empty
    std::optional<DiskIdentity> wholeDiskIdentity; // nullopt when the system does not tell the sequence number

    // Ejectable media on a USB or Secure Digital bus (or the test's loop device).
    bool isRemovable() const;
};

// The file system found on a device.
struct VolumeProbe {
    std::optional<std::string> name; // label
    std::optional<std::string> type; // libblkid's type ("vfat", "exfat", ...)
    std::optional<std::string> uuid;
};

struct Partition {
    std::string name; // kernel name ("sdb1")
    unsigned major = 0;
    unsigned minor = 0;
    int number = 0;
    uint64_t start = 0;   // first sector (512 bytes) on the disk; 0 when not told
    uint64_t sectors = 0; // length in sectors; 0 when not told
};

// Stand-in for Disk Arbitration and the IOKit registry: block devices as sysfs describes them,
// their file systems through libblkid (or, where the device cannot be opened, udev's record).
class DiskArbitration {
public:
    explicit DiskArbitration(DeviceRoots roots = {});

    // The device with this number and its whole disk; nullopt when sysfs has no such block device.
    std::optional<DiskDescription> describeDevice(unsigned major, unsigned minor) const;
    // The whole disk with this kernel name; nullopt for anything else (partitions, unsafe names).
    std::optional<DiskDescription> describeWholeDisk(const std::string& disk) const;
    // Label, type and UUID of the file system on the device.
    VolumeProbe probeVolume(const DiskDescription& device) const;
    // The partitions of a whole disk, by number.
    std::vector<Partition> partitions(const std::string& disk) const;
    // Path of the device's node below the device root.
    std::string deviceNode(const std::string& device) const;
    // What keeps the whole disk or one of its partitions in use besides a mount: a stacked block
    // device (sysfs holders: device mapper, RAID), a loop device backed by it, active swap. One
    // text for each ("sdb1 is held by dm-0"); empty when nothing does.
    std::vector<std::string> stackedUses(const std::string& disk) const;

    const DeviceRoots& roots() const { return mRoots; }

private:
    DiskDescription describe(const std::string& deviceDir) const;

    DeviceRoots mRoots;
};

// Disk Arbitration's volume kind of a libblkid type ("vfat" gives "msdos"); unknown types pass unchanged.
std::string volumeKind(const std::string& blkidType);

// A kernel disk name that can safely name a folder below /sys/block and /dev.
bool isPlainDiskName(const std::string& disk);

} // namespace apple
