/*
 * Keeps a list of drives that are plain folders and tells one watcher about changes to it. insert,
 * remove and eraseDisk change the list under mLock and call notify once the lock is free. Readers
 * get copies; for a drive with an entry in mLargestSizes the sizes are read afresh from the
 * folder's file system at each look. An erase is a removal, the emptying of the folder and a new
 * insert, so the watcher is called twice.
 */
#include "storage/drives/DirectoryDriveBackend.h"

#include "platform_shims/apple/EraseDiskArguments.h"
#include "storage/drives/DrivePaths.h"

#include <QUuid>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

DirectoryDriveBackend::DirectoryDriveBackend(std::string volumeFolder) : mVolumeFolder(std::move(volumeFolder)) {}

void DirectoryDriveBackend::insert(VolumeDescription drive)
{
    {
        std::lock_guard<std::mutex> lock(mLock);
        // The path is the key: an older entry with the same path goes first, so a drive plugged in
        // twice is listed once, at the end.
        mDrives.erase(std::remove_if(mDrives.begin(), mDrives.end(),
                                     [&](const VolumeDescription& known) { return known.path == drive.path; }),
                      mDrives.end());
        mDrives.push_back(std::move(drive));
    }
    notify();
}

void DirectoryDriveBackend::insertSizedByFileSystem(VolumeDescription drive, double largestSize)
{
    {
        std::lock_guard<std::mutex> lock(mLock);
        // Set before the insert, whose notification may make the watcher ask for sizes at once. A
        // plain insert leaves this entry alone, so eraseDisk can put a drive back with its limit;
        // remove drops it.
        mLargestSizes[drive.path] = largestSize;
    }
    insert(std::move(drive));
}

void DirectoryDriveBackend::remove(const std::string& path)
{
    {
        std::lock_guard<std::mutex> lock(mLock);
        mLargestSizes.erase(path);
        mDrives.erase(std::remove_if(mDrives.begin(), mDrives.end(),
                                     [&](const VolumeDescription& known) { return known.path == path; }),
                      mDrives.end());
    }
    notify();
}

void DirectoryDriveBackend::setEraseFails(bool fails)
{
    std::lock_guard<std::mutex> lock(mLock);
    mEraseFails = fails;
}

// The third field joins disk and UUID, such as "disk4|1A2B", so the new UUID of an erase makes the
// entry differ although path and disk stay the same.
std::vector<MountedVolume> DirectoryDriveBackend::mountedVolumes() const
{
    std::lock_guard<std::mutex> lock(mLock);
    std::vector<MountedVolume> volumes;
    for (const VolumeDescription& drive : mDrives)
        volumes.push_back({drive.path, fs::path(drive.path).filename().string(),
                           drive.wholeDisk.value_or("") + "|" + drive.uuid.value_or(""), drive.wholeDisk.value_or("")});
    return volumes;
}

VolumeDescription DirectoryDriveBackend::withCurrentSizes(VolumeDescription drive) const
{
    const auto largest = mLargestSizes.find(drive.path);
    if (largest == mLargestSizes.end()) return drive;
    const std::optional<apple::FileSystemAttributes> size = apple::fileSystemAttributes(drive.path);
    // A limit of 32e9 on a file system with 500e9 bytes, 10e9 of them free, gives 32e9 and 10e9;
    // with 40e9 free both are 32e9. An unreadable file system gives 0, not an unset value.
    drive.mediaSize = size ? std::min(largest->second, static_cast<double>(size->size)) : 0.0;
    drive.availableCapacity = size ? std::min(*drive.mediaSize, static_cast<double>(size->freeSize)) : 0.0;
    return drive;
}

std::vector<VolumeDescription> DirectoryDriveBackend::describeVolumes() const
{
    std::lock_guard<std::mutex> lock(mLock);
    std::vector<VolumeDescription> drives;
    for (const VolumeDescription& drive : mDrives)
        drives.push_back(withCurrentSizes(drive));
    return drives;
}

std::optional<apple::FileSystemAttributes> DirectoryDriveBackend::fileSystemSize(const std::string& path) const
{
    std::optional<apple::FileSystemAttributes> size = apple::fileSystemAttributes(path);
    std::lock_guard<std::mutex> lock(mLock);
    for (const VolumeDescription& known : mDrives) {
        // A path inside no drive keeps the real file system's numbers.
        if (!size || !isPathInside(path, known.path)) continue;
        const VolumeDescription drive = withCurrentSizes(known);
        if (drive.mediaSize) size->size = static_cast<uint64_t>(*drive.mediaSize);
        if (drive.availableCapacity) size->freeSize = static_cast<uint64_t>(*drive.availableCapacity);
    }
    return size;
}

std::string DirectoryDriveBackend::volumeFolder() const
{
    return mVolumeFolder;
}

IDriveBackend::EraseResult DirectoryDriveBackend::eraseDisk(const std::vector<std::string>& arguments)
{
    std::string error;
    const auto request = apple::parseEraseDiskArguments(arguments, error);
    if (!request) return {1, "Error: " + error + "\n"};
    VolumeDescription drive;
    {
        std::lock_guard<std::mutex> lock(mLock);
        const auto it = std::find_if(mDrives.begin(), mDrives.end(),
                                     [&](const VolumeDescription& known) { return known.wholeDisk == request->disk; });
        if (it == mDrives.end()) return {1, "Error: " + request->disk + " is not a whole disk\n"};
        // The name alone is not enough: another drive may have taken it since the choice. These
        // checks come before the list or the folder is touched, so a refused erase changes
        // nothing.
        if (it->diskIdentity != request->identity)
            return {1, "Error: " + request->disk + " is not the disk that was chosen; nothing was erased\n"};
        if (mEraseFails) return {1, "Error: could not write the partition map\n"};
        drive = *it;
        mDrives.erase(it);
    }
    notify();
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(drive.path, ignored))
        fs::remove_all(entry.path(), ignored);
    drive.name = request->name;
    drive.kind = request->fileSystem == apple::EraseFileSystem::Fat32 ? "msdos" : "exfat";
    drive.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    insert(std::move(drive));
    return {0, "Started erase on " + request->disk + "\n" + apple::eraseFinishedLine(request->disk) + "\n"};
}

void DirectoryDriveBackend::watch(std::function<void()> changed)
{
    std::lock_guard<std::mutex> lock(mLock);
    mChanged = std::move(changed);
}

void DirectoryDriveBackend::notify()
{
    std::function<void()> changed;
    {
        std::lock_guard<std::mutex> lock(mLock);
        // Copied so that it runs with the lock released: the callback may come straight back into
        // mountedVolumes, which takes the same non-recursive lock.
        changed = mChanged;
    }
    if (changed) changed();
}
