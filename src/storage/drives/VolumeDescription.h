#pragma once

#include "platform_shims/apple/DiskArbitration.h"

#include <optional>
#include <string>

// What the system tells about one mounted volume and its disk. A value the system did not give
// is empty (nullopt); the storage service decides what a missing value means.
struct VolumeDescription {
    std::string path;                        // mount path
    std::string protocol;                    // bus of the disk: "USB", "Secure Digital", another text or empty
    bool removable = false;                  // the removable-drive test passed
    std::optional<std::string> name;         // volume name (label)
    std::optional<std::string> wholeDisk;    // kernel name of the whole disk ("sdb")
    std::optional<std::string> kind;         // volume kind ("msdos", "exfat", "ntfs", ...)
    std::optional<double> mediaSize;         // bytes of the volume
    std::optional<double> availableCapacity; // bytes free for the user
    std::optional<bool> readOnly;
    std::optional<std::string> uuid;
    std::string serialNumber; // of the device, for the log only; may be empty
    // Which disk holds the volume, read before its file system was looked at.
    std::optional<apple::DiskIdentity> diskIdentity;
};

// A mounted volume as the mount and unmount events see it.
struct MountedVolume {
    std::string path;
    std::string name;      // the mount folder's name
    std::string device;    // what is mounted (a device number, a drive id)
    std::string wholeDisk; // kernel name of the whole disk; empty when there is none

    bool operator==(const MountedVolume& other) const { return path == other.path && device == other.device; }
};
