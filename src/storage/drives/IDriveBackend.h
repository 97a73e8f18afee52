#pragma once

#include "platform_shims/apple/FileSystemAttributes.h"
#include "storage/drives/VolumeDescription.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Where the storage service learns about drives and has them erased: the system's mounts and
// disks (LinuxDriveBackend), or folders acting as drives for tests (DirectoryDriveBackend).
// Every call may come from any thread.
class IDriveBackend {
public:
    struct EraseResult {
        int status = -1; // 0 when the erase program ended well
        std::string output;
    };

    virtual ~IDriveBackend() = default;

    // The mounted volumes, in mount order; cheap, for telling mounts and unmounts apart.
    virtual std::vector<MountedVolume> mountedVolumes() const = 0;
    // The description of every mounted volume, in mount order.
    virtual std::vector<VolumeDescription> describeVolumes() const = 0;
    // Size of the file system that holds an existing path; nullopt when the system does not tell.
    virtual std::optional<apple::FileSystemAttributes> fileSystemSize(const std::string& path) const = 0;
    // The folder new volumes are mounted in ("/media/<user>").
    virtual std::string volumeFolder() const = 0;
    // Runs the whole-disk erase with the eraseDisk argument list.
    virtual EraseResult eraseDisk(const std::vector<std::string>& arguments) = 0;
    // Calls `changed` whenever the mounts may have changed (an empty function stops it). Called
    // on the thread whose event loop delivers the system's notifications.
    virtual void watch(std::function<void()> changed) = 0;
};
