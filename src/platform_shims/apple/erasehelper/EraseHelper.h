#pragma once

#include "platform_shims/apple/DiskArbitration.h"
#include "platform_shims/apple/EraseDiskArguments.h"

#include <sys/types.h>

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
class EraseHelper {
public:
    explicit EraseHelper(apple::DiskArbitration disks, std::string mediaRoot = "/media",
                         std::string mountInfoPath = "/proc/self/mountinfo");

    // 0 when the volume is made and mounted; 1 otherwise.
    int run(const apple::EraseRequest& request, const Owner& owner) const;

private:
    bool unmountDisk(const std::string& disk) const;
    bool writePartitionMap(const apple::EraseRequest& request) const;
    std::optional<std::string> firstPartitionNode(const std::string& disk) const;
    std::optional<std::string> makeMountPoint(const Owner& owner, const std::string& name) const;
    bool mountVolume(apple::EraseFileSystem fileSystem, const std::string& node, const std::string& mountPoint,
                     const Owner& owner) const;

    apple::DiskArbitration mDisks;
    std::string mMediaRoot;
    std::string mMountInfoPath;
};

} // namespace erasehelper
