/*
 * Answers questions about block devices on Linux: what a disk is and which bus it hangs on, what
 * its volume holds, how it is partitioned and what else is using it. The facts come from sysfs,
 * libblkid, udev's records and the kernel's swap list, all located through mRoots. Both public
 * describe calls resolve a sysfs entry to its real directory and share describe(); the description
 * they return supplies the name and number that probeVolume needs. Nothing is cached, so each
 * answer reflects the moment of the call. Missing or unreadable attributes lead to empty or
 * default values.
 */
#include "platform_shims/apple/DiskArbitration.h"

#include "platform_shims/apple/MountInfo.h"

#include <blkid/blkid.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace apple {
namespace {

// The kernel gives sizes and offsets in sysfs in units of 512 bytes, whatever the device's own
// block size: a size of 2048 means 1048576 bytes.
constexpr uint64_t kSectorBytes = 512;

// First line of a small sysfs or udev file, without its line end.
std::optional<std::string> readLine(const fs::path& path)
{
    // A missing file and an empty one both give no value, whereas a file with just a line end
    // gives an empty text.
    std::ifstream file(path);
    std::string line;
    if (!file || !std::getline(file, line)) return std::nullopt;
    return line;
}

// Reads the "major:minor" form of sysfs "dev" files: "8:17" gives 8 and 17. An empty text, which
// callers pass for a missing file, gives no value.
std::optional<std::pair<unsigned, unsigned>> parseDeviceNumber(const std::string& text)
{
    unsigned major = 0;
    unsigned minor = 0;
    char colon = 0;
    std::istringstream in(text);
    if (!(in >> major >> colon >> minor) || colon != ':') return std::nullopt;
    return std::make_pair(major, minor);
}

// Follows every symbolic link. The path has to exist; otherwise the result is empty, which callers
// take as "not there".
fs::path canonicalOrEmpty(const fs::path& path)
{
    std::error_code error;
    fs::path result = fs::canonical(path, error);
    return error ? fs::path() : result;
}

// Compares whole path components, not characters, so "/sys/devices2" is not below "/sys/devices".
// The folder itself does not count as below.
bool isBelow(const fs::path& path, const fs::path& folder)
{
    const auto [end, unused] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    (void)unused;
    return end == folder.end() && path != folder;
}

// The subsystem a sysfs device belongs to ("usb", "mmc", "scsi", ...).
std::string subsystemOf(const fs::path& deviceDir)
{
    std::error_code error;
    // The link is read, not followed, because the last part of its target is already the name:
    // "../../../bus/usb" gives "usb".
    const fs::path link = fs::read_symlink(deviceDir / "subsystem", error);
    return error ? std::string() : link.filename().string();
}

// \xHH escapes of udev's encoded values.
std::string decodeUdevValue(const std::string& text)
{
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        // "My\x20Disk" becomes "My Disk". Both hex digits must be present; an incomplete escape is
        // copied as it stands. The step of 3 together with the loop's own increment passes the
        // four characters.
        if (text.compare(i, 2, "\\x") == 0 && i + 3 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
            decoded += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// udev's record of a device: its "E:KEY=value" lines.
std::map<std::string, std::string> readUdevRecord(const fs::path& path)
{
    std::map<std::string, std::string> values;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        // The first "=" separates key and value, so a value may contain more of them. In
        // "E:ID_FS_TYPE=vfat" it is at 12, and the 10 characters from position 2 are the key.
        const size_t equals = line.find('=');
        if (line.compare(0, 2, "E:") != 0 || equals == std::string::npos) continue;
        values[line.substr(2, equals - 2)] = line.substr(equals + 1);
    }
    return values;
}

// Frees the probe on every way out of probeVolume. A unique_ptr does not call its deleter for
// null, so a probe that could not be created needs no special case.
struct ProbeDeleter {
    void operator()(blkid_probe probe) const { blkid_free_probe(probe); }
};
using ProbeHandle = std::unique_ptr<std::remove_pointer_t<blkid_probe>, ProbeDeleter>;

std::optional<std::string> probeValue(blkid_probe probe, const char* name)
{
    const char* data = nullptr;
    size_t length = 0;
    if (blkid_probe_lookup_value(probe, name, &data, &length) != 0 || !data) return std::nullopt;
    // The length blkid reports can include the terminating zero, so the text is cut at the first
    // zero byte within it.
    return std::string(data, strnlen(data, length));
}

} // namespace

// Decided by the bus found in describe(), not by the kernel's own "removable" attribute.
bool DiskDescription::isRemovable() const
{
    return testLoopDevice || protocol == kProtocolUsb || protocol == kProtocolSecureDigital;
}

DiskArbitration::DiskArbitration(DeviceRoots roots) : mRoots(std::move(roots)) {}

std::optional<DiskDescription> DiskArbitration::describeDevice(unsigned major, unsigned minor) const
{
    // sysfs keeps one link per block device here, named like "8:17", for partitions as well as
    // whole disks.
    const fs::path link =
        fs::path(mRoots.sysfs) / "dev" / "block" / (std::to_string(major) + ":" + std::to_string(minor));
    const fs::path deviceDir = canonicalOrEmpty(link);
    if (deviceDir.empty()) return std::nullopt;
    return describe(deviceDir.string());
}

std::optional<DiskDescription> DiskArbitration::describeWholeDisk(const std::string& disk) const
{
    // The name becomes part of a path, so it is checked before it is used.
    if (!isPlainDiskName(disk)) return std::nullopt;
    const fs::path deviceDir = canonicalOrEmpty(fs::path(mRoots.sysfs) / "block" / disk);
    std::error_code error;
    // The "partition" file exists only in a partition's directory, so its presence means that the
    // name is not a whole disk.
    if (deviceDir.empty() || fs::exists(deviceDir / "partition", error)) return std::nullopt;
    return describe(deviceDir.string());
}

DiskDescription DiskArbitration::describe(const std::string& deviceDirText) const
{
    const fs::path deviceDir(deviceDirText);
    std::error_code error;
    DiskDescription disk;
    disk.device = deviceDir.filename().string();
    if (const auto number = parseDeviceNumber(readLine(deviceDir / "dev").value_or(""))) {
        disk.major = number->first;
        disk.minor = number->second;
    }
    if (const auto sectors = readLine(deviceDir / "size")) {
        try {
            disk.mediaSize = std::stoull(*sectors) * kSectorBytes;
        } catch (const std::exception&) {
        }
    }
    // A partition's directory lies inside that of its disk (".../block/sdb/sdb1"), so the parent
    // is the disk. Identity, bus and serial number below are taken from the disk, while device,
    // number and size stay those of the partition.
    const fs::path diskDir = fs::exists(deviceDir / "partition", error) ? deviceDir.parent_path() : deviceDir;
    disk.wholeDisk = diskDir.filename().string();
    const auto wholeNumber = parseDeviceNumber(readLine(diskDir / "dev").value_or(""));
    // The kernel gives each newly appearing disk a higher sequence number, so an identity such as
    // "8:16:42" tells a replaced disk from its predecessor with the same device number. On kernels
    // without this file no identity is set.
    const auto sequence = readLine(diskDir / "diskseq");
    if (wholeNumber && sequence)
        disk.wholeDiskIdentity = parseDiskIdentity(std::to_string(wholeNumber->first) + ":" +
                                                   std::to_string(wholeNumber->second) + ":" + *sequence);

    // The test for an empty path in the loop is essential: everything counts as below an empty
    // folder, and the parent of "/" is "/", so the climb would never end.
    const fs::path devices = canonicalOrEmpty(fs::path(mRoots.sysfs) / "devices");
    // Climbs from the disk towards the root of the device tree. The nearest serial number wins,
    // and the climb goes on after the bus is known, because a USB interface directory is met
    // before the device directory above it that holds the serial. Built-in MMC memory ends the
    // climb, so that a bus further up cannot make it look like a USB disk.
    for (fs::path dir = diskDir.parent_path(); !devices.empty() && isBelow(dir, devices); dir = dir.parent_path()) {
        if (disk.serialNumber.empty()) disk.serialNumber = readLine(dir / "serial").value_or("");
        if (!disk.protocol.empty()) continue;
        const std::string subsystem = subsystemOf(dir);
        // An SD card sits on the MMC bus as a card of type "SD"; eMMC and SDIO share the bus but
        // are built in.
        if (subsystem == "usb")
            disk.protocol = kProtocolUsb;
        else if (subsystem == "mmc" && readLine(dir / "type").value_or("") == "SD")
            disk.protocol = kProtocolSecureDigital;
        else if (subsystem == "mmc")
            break;
    }

    if (!mRoots.loopImageFolder.empty() && disk.protocol.empty()) {
        const auto backingFile = readLine(diskDir / "loop" / "backing_file");
        const fs::path folder = canonicalOrEmpty(mRoots.loopImageFolder);
        // The image must lie directly in the configured folder, not in a subfolder. Both sides are
        // resolved first, so links do not matter, and an image that no longer exists resolves to
        // an empty path and does not match.
        if (backingFile && !folder.empty() && canonicalOrEmpty(*backingFile).parent_path() == folder)
            disk.testLoopDevice = true;
    }
    return disk;
}

VolumeProbe DiskArbitration::probeVolume(const DiskDescription& device) const
{
    VolumeProbe result;
    // Null when the device cannot be opened, which leads to the udev record below. A device that
    // opens but yields nothing returns empty values without that second attempt.
    ProbeHandle probe(blkid_new_probe_from_filename(deviceNode(device.device).c_str()));
    if (probe) {
        blkid_probe_enable_superblocks(probe.get(), 1);
        blkid_probe_set_superblocks_flags(probe.get(), BLKID_SUBLKS_LABEL | BLKID_SUBLKS_UUID | BLKID_SUBLKS_TYPE);
        // Zero means one unambiguous result. With no signature found, or several conflicting ones,
        // name, type and UUID all stay unset.
        if (blkid_do_safeprobe(probe.get()) == 0) {
            result.name = probeValue(probe.get(), "LABEL");
            result.type = probeValue(probe.get(), "TYPE");
            result.uuid = probeValue(probe.get(), "UUID");
        }
        return result;
    }
    // Without the right to read the device, udev's record (where udev runs) tells the same.
    const auto record = readUdevRecord(fs::path(mRoots.udevData) /
                                       ("b" + std::to_string(device.major) + ":" + std::to_string(device.minor)));
    const auto value = [&record](const char* key) -> std::optional<std::string> {
        const auto it = record.find(key);
        if (it == record.end()) return std::nullopt;
        return it->second;
    };
    result.type = value("ID_FS_TYPE");
    result.uuid = value("ID_FS_UUID");
    // The encoded label is preferred because udev replaces unsuitable characters in the plain one:
    // "My Disk" is stored as "My_Disk" there but as "My\x20Disk" here.
    if (const auto encoded = value("ID_FS_LABEL_ENC"))
        result.name = decodeUdevValue(*encoded);
    else
        result.name = value("ID_FS_LABEL");
    return result;
}

std::vector<Partition> DiskArbitration::partitions(const std::string& disk) const
{
    std::vector<Partition> found;
    if (!isPlainDiskName(disk)) return found;
    std::error_code error;
    // With the error argument, a disk that has gone gives an empty list and not an exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(mRoots.sysfs) / "block" / disk, error)) {
        const auto number = readLine(entry.path() / "partition");
        const auto device = parseDeviceNumber(readLine(entry.path() / "dev").value_or(""));
        // The disk's directory also holds entries such as "queue" and "holders"; only partitions
        // have both files.
        if (!number || !device) continue;
        // Start and size stay in 512-byte sectors, unlike mediaSize, which is in bytes. An
        // unreadable value becomes 0, while an unreadable partition number drops the entry.
        const auto sectorsIn = [&entry](const char* file) -> uint64_t {
            try {
                return std::stoull(readLine(entry.path() / file).value_or("0"));
            } catch (const std::exception&) {
                return 0;
            }
        };
        try {
            found.push_back({entry.path().filename().string(), device->first, device->second, std::stoi(*number),
                             sectorsIn("start"), sectorsIn("size")});
        } catch (const std::exception&) {
        }
    }
    // Directory order is arbitrary. Sorting by number puts partition 2 before 10, which sorting by
    // name would reverse.
    std::sort(found.begin(), found.end(), [](const Partition& a, const Partition& b) { return a.number < b.number; });
    return found;
}

std::string DiskArbitration::deviceNode(const std::string& device) const
{
    return (fs::path(mRoots.dev) / device).string();
}

std::vector<std::string> DiskArbitration::stackedUses(const std::string& disk) const
{
    std::vector<std::string> uses;
    if (!isPlainDiskName(disk)) return uses;
    struct Device {
        std::string name;
        fs::path folder;
        unsigned major, minor;
    };
    // Holds the disk itself and then its partitions. It must be complete before deviceAt is used,
    // which returns pointers into it that further insertions could invalidate.
    std::vector<Device> devices;
    const fs::path diskFolder = fs::path(mRoots.sysfs) / "block" / disk;
    if (const auto number = parseDeviceNumber(readLine(diskFolder / "dev").value_or("")))
        devices.push_back({disk, diskFolder, number->first, number->second});
    for (const Partition& partition : partitions(disk))
        devices.push_back({partition.name, diskFolder / partition.name, partition.major, partition.minor});
    // The device a path (a loop device's backing file, a swap area) names: its node, or any node
    // of its number.
    const auto deviceAt = [&](const std::string& path) -> const Device* {
        struct stat info {};
        // stat follows links, so a path such as one under /dev/disk/by-uuid is recognised by its
        // device number. An ordinary file is no block device and matches only if its path equals a
        // node's.
        const bool isNode = ::stat(path.c_str(), &info) == 0 && S_ISBLK(info.st_mode);
        for (const Device& device : devices)
            if (path == deviceNode(device.name) ||
                (isNode && ::major(info.st_rdev) == device.major && ::minor(info.st_rdev) == device.minor))
                return &device;
        return nullptr;
    };

    std::error_code error;
    // Layers such as device mapper or RAID appear in "holders", for the disk or the single
    // partition they occupy: "sdb1 is held by dm-0". A missing folder just yields no entries.
    for (const Device& device : devices)
        for (const fs::directory_entry& holder : fs::directory_iterator(device.folder / "holders", error))
            uses.push_back(device.name + " is held by " + holder.path().filename().string());
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(mRoots.sysfs) / "block", error)) {
        // Only loop devices in use have this file; other block devices are skipped.
        const auto backing = readLine(entry.path() / "loop" / "backing_file");
        if (!backing) continue;
        if (const Device* device = deviceAt(*backing))
            uses.push_back(device->name + " backs the loop device " + entry.path().filename().string());
    }
    std::ifstream swaps(mRoots.swaps);
    std::string line;
    std::getline(swaps, line); // the heading
    while (std::getline(swaps, line)) {
        // The line is cut before decoding because the kernel writes a blank inside a path as \040;
        // decoding first would let that blank end the path too early.
        const std::string path = decodeMountField(line.substr(0, line.find_first_of(" \t")));
        if (const Device* device = deviceAt(path)) uses.push_back(device->name + " is active swap");
    }
    return uses;
}

// The inverse of parseDiskIdentity: 8, 16 and 42 give "8:16:42". Both must change together.
std::string diskIdentityText(const DiskIdentity& identity)
{
    return std::to_string(identity.major) + ":" + std::to_string(identity.minor) + ":" +
           std::to_string(identity.sequence);
}

std::optional<DiskIdentity> parseDiskIdentity(const std::string& text)
{
    DiskIdentity identity;
    const char* at = text.data();
    const char* const end = at + text.size();
    // A decimal number (no sign or blank), then `separator` or, for the last, the end of the text.
    const auto field = [&](auto& value, char separator) {
        // Each successful call moves the shared position on, so the fields have to be read in this
        // order. "8:16" fails because nothing follows the minor number, "8:16:42x" because the
        // text does not end there, and a number too large for its field fails as well.
        if (at == end || *at < '0' || *at > '9') return false;
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc()) return false;
        at = next;
        if (separator == '\0') return at == end;
        if (at == end || *at != separator) return false;
        ++at;
        return true;
    };
    if (!field(identity.major, ':') || !field(identity.minor, ':') || !field(identity.sequence, '\0'))
        return std::nullopt;
    return identity;
}

std::string volumeKind(const std::string& blkidType)
{
    static const std::map<std::string, std::string> kinds = {
        {"vfat", "msdos"}, {"msdos", "msdos"}, {"exfat", "exfat"}, {"ntfs", "ntfs"}, {"ntfs3", "ntfs"},
        {"hfs", "hfs"},    {"hfsplus", "hfs"}, {"apfs", "apfs"},   {"udf", "udf"},   {"iso9660", "cd9660"},
    };
    const auto it = kinds.find(blkidType);
    // Types without an entry pass through unchanged: "ntfs3" becomes "ntfs", but "ext4" stays
    // "ext4".
    return it == kinds.end() ? blkidType : it->second;
}

// Keeps a name to a single path component: without "/" and "." it can neither be ".." nor lead
// elsewhere. An empty name is refused because it would denote the "block" folder itself.
bool isPlainDiskName(const std::string& disk)
{
    return !disk.empty() && std::all_of(disk.begin(), disk.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

} // namespace apple
