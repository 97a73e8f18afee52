#pragma once

#include "storage/drives/IDriveBackend.h"

#include <map>
#include <mutex>

// Folders acting as drives, for tests and the demo: each is plugged in with the description the system would
// give (its path is the folder; `wholeDisk` names it for erasing; what is left empty counts as not
// told; free space of a path inside a drive without sizes is the folder's file system's) and
// reported as mounted or unmounted like a real drive. An erase of a drive whose `diskIdentity`
// is the request's empties the folder and gives the drive the new name, kind and a new UUID,
// unmounting and mounting it again as a real erase does. Drives may be plugged from any thread,
// but not while the service that watches them is destroyed.
class DirectoryDriveBackend : public IDriveBackend {
public:
    explicit DirectoryDriveBackend(std::string volumeFolder);

    // Plugs in (or replaces) the drive at drive.path.
    void insert(VolumeDescription drive);
    // The same for a drive whose sizes are those of the file system that holds its folder, read at
    // each look (so its free space follows what is written there), at most `largestSize` bytes.
    void insertSizedByFileSystem(VolumeDescription drive, double largestSize);
    // Unplugs the drive at `path`; nothing when there is none.
    void remove(const std::string& path);
    // Makes the following erases fail (exit status 1, no finished line).
    void setEraseFails(bool fails);

    std::vector<MountedVolume> mountedVolumes() const override;
    std::vector<VolumeDescription> describeVolumes() const override;
    std::optional<apple::FileSystemAttributes> fileSystemSize(const std::string& path) const override;
    std::string volumeFolder() const override;
    EraseResult eraseDisk(const std::vector<std::string>& arguments) override;
    void watch(std::function<void()> changed) override;

private:
    void notify();
    // `drive` with the sizes it has now (lock held).
    VolumeDescription withCurrentSizes(VolumeDescription drive) const;

    const std::string mVolumeFolder;
    mutable std::mutex mLock;
    std::vector<VolumeDescription> mDrives;
    // The drives sized by their file system: their paths with their largest sizes.
    std::map<std::string, double> mLargestSizes;
    bool mEraseFails = false;
    std::function<void()> mChanged;
};
