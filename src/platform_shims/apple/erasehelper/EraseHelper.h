#pragma once

#include "platform_shims/FileDescriptor.h"
#include "platform_shims/apple/DiskArbitration.h"
#include "platform_shims/apple/EraseDiskArguments.h"
#include "platform_shims/apple/MountInfo.h"

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace erasehelper {

// Runs a system tool from the system's program folders (never from PATH) with a fixed
// environment and `input` on its standard input; its output goes to ours. The exit status, or -1
// when it could not run or did not end normally.
int runTool(const std::string& tool, const std::vector<std::string>& arguments, const std::string& input = {});

// Creates the file system with the volume name on a device node or an image file.
bool makeFileSystem(apple::EraseFileSystem fileSystem, const std::string& name, const std::string& target);

// The one partition of a DOS partition map as the erase writes it, in the disk's logical sectors.
struct MapPartition {
    uint64_t start = 0;
    uint64_t sectors = 0;
};
// The partition of `sector` (the disk's first 512 bytes) when it holds a DOS partition map with
// exactly one partition, of the type for `fileSystem`, within a disk of `diskSectors` logical
// sectors; nullopt for anything else.
std::optional<MapPartition> singlePartitionOf(const std::string& sector, apple::EraseFileSystem fileSystem,
                                              uint64_t diskSectors);

// The account that asked for the erase, to which the new volume belongs.
struct Owner {
    uid_t uid = 0;
    gid_t gid = 0;
    std::string name;
};
// pkexec's PKEXEC_UID (pkexec sets it and clears the rest of the environment), else the real user.
std::optional<Owner> requestingUser();

// The stand-in for "diskutil eraseDisk": erases a removable whole disk, writes a DOS partition map
// with one partition, creates the file system and mounts it, owned by the requesting user, as
// <media root>/<user>/<name>. Needs root. Prints its progress, errors as "Error: ..." lines, and
// the finished line last.
//
// Only the disk the program checked is erased: the disk of that name must carry the request's
// identity, checked on the open device before anything changes and again while the disk is held
// exclusively for the partition map, and on the new partition before it is formatted and mounted.
// A disk that is in use through anything but a plain mount (a stacked device, a loop device, swap,
// a device open in a program) is refused before anything is unmounted; when a use shows only once
// the volumes are unmounted (a partition held open), the erase is refused before anything is written
// and the volumes it unmounted are mounted again.
class EraseHelper {
public:
    explicit EraseHelper(apple::DiskArbitration disks, std::string mediaRoot = "/media",
                         std::string mountInfoPath = "/proc/self/mountinfo");

    // 0 when the volume is made and mounted; 1 otherwise.
    int run(const apple::EraseRequest& request, const Owner& owner) const;

private:
    // The device `node` opened with `flags` when it is `device` on the chosen disk; closed otherwise,
    // with the reason printed.
    FileDescriptor openOnChosenDisk(const std::string& node, dev_t device, const apple::EraseRequest& request,
                                    int flags) const;
    // A volume the erase unmounted, as it was mounted.
    struct Unmounted {
        apple::MountEntry mount;
        uid_t owner = 0;
        gid_t group = 0;
        mode_t mode = 0;
    };
    // The programs (other than this one and the programs of FUSE volumes, whose hold ends with their
    // volume) that have the disk or one of its partitions open: "sdb1 is open in 1234 (name)".
    std::vector<std::string> openUses(const std::string& disk) const;
    // Unmounts every volume of the disk; what it unmounted is added to `unmounted`, also when it
    // stops half-way.
    bool unmountDisk(const std::string& disk, std::vector<Unmounted>& unmounted) const;
    // Mounts again what unmountDisk unmounted, each at its place as before.
    void mountAgain(const std::vector<Unmounted>& unmounted) const;
    // The whole disk, opened exclusively (no mount, swap or stacked device can take a partition
    // while it is held) and checked to be free of other users.
    FileDescriptor holdExclusively(const apple::EraseRequest& request) const;
    bool writePartitionMap(const apple::EraseRequest& request, const FileDescriptor& disk) const;
    // The node and device number of the new partition.
    std::optional<std::pair<std::string, dev_t>> firstPartition(const std::string& disk) const;
    std::optional<std::string> makeMountPoint(const Owner& owner, const std::string& name) const;
    bool mountVolume(apple::EraseFileSystem fileSystem, const std::string& node, const std::string& mountPoint,
                     const Owner& owner) const;

    apple::DiskArbitration mDisks;
    std::string mMediaRoot;
    std::string mMountInfoPath;
};

} // namespace erasehelper
