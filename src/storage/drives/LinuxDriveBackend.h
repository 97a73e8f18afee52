#pragma once

#include "platform_shims/apple/DiskArbitration.h"
#include "platform_shims/apple/MountInfo.h"
#include "storage/drives/IDriveBackend.h"

#include <memory>
#include <mutex>

namespace apple {
class MountNotifier;
}

// The drives of this computer: volumes from the mount table, their disks from sysfs, their file
// systems through libblkid, sizes through statvfs, mount events from the mount table's POLLPRI.
// Pseudo file systems (no block device behind them) and mounts of a file system's sub-folder are
// left out. Erases run the erase helper, with administrator rights through pkexec unless the
// program is root.
class LinuxDriveBackend : public IDriveBackend {
public:
    struct Options {
        apple::DeviceRoots roots;
        std::string mountInfoPath = "/proc/self/mountinfo";
        std::string mediaRoot = "/media";
        std::string helperPath; // empty: "vtl-erase-helper" beside the program
    };

    LinuxDriveBackend();
    explicit LinuxDriveBackend(Options options);
    ~LinuxDriveBackend() override;

    std::vector<MountedVolume> mountedVolumes() const override;
    std::vector<VolumeDescription> describeVolumes() const override;
    std::optional<apple::FileSystemAttributes> fileSystemSize(const std::string& path) const override;
    std::string volumeFolder() const override;
    EraseResult eraseDisk(const std::vector<std::string>& arguments) override;
    void watch(std::function<void()> changed) override;

    // The helper beside the running program.
    static std::string defaultHelperPath();

private:
    // Mounts of whole file systems from block devices, with their disks.
    struct VolumeMount {
        apple::MountEntry mount;
        apple::DiskDescription disk;
    };
    std::vector<VolumeMount> volumeMounts() const;

    Options mOptions;
    apple::DiskArbitration mDisks;
    std::mutex mWatchLock;
    std::unique_ptr<apple::MountNotifier> mNotifier;
};
