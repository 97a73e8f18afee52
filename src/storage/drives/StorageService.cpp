/*
 * Answers questions about removable drives and reports their coming and going to the listener.
 * Events run from the back end through mWatcher to onDiskAppear or onDiskDisappear and carry
 * little more than name and path; full details come from describeVolumes by way of describeDrive,
 * which leaves incomplete drives out. Drives found on the way are noted in mSeenMounted, which
 * getFreeSize needs to tell an unplugged drive from an ordinary folder. The watcher uses the back
 * end, so it is made after it and taken down first.
 */
#include "storage/drives/StorageService.h"

#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "platform_shims/apple/FileSystemName.h"
#include "storage/drives/DrivePaths.h"
#include "storage/drives/LinuxDriveBackend.h"
#include "storage/drives/MDWorkspaceWatcher.h"

#include <QString>

#include <algorithm>
#include <thread>

namespace {

// Drive lists count in units of 2^30 bytes, getFreeSize in units of 10^9: 32e9 bytes are about
// 29.8 in the one and 32 in the other.
constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;
constexpr double kGB = 1e9;
constexpr size_t kSerialNumberLogLength = 20;

std::string pathForLog(const std::string& path)
{
    return logtext::lastFileName(path);
}

std::string upper(const std::string& text)
{
    return QString::fromStdString(text).toUpper().toStdString();
}

} // namespace

std::atomic<bool> StorageService::sFormatSucceeded{false};
// Static, so one flag serves every StorageService; the watcher sets and clears it by reference.
std::atomic<bool> StorageService::mbFormatStatus{false};

StorageService::StorageService(IStorageListener* listener, std::unique_ptr<IDriveBackend> backend)
    : mListener(listener), mBackend(backend ? std::move(backend) : std::make_unique<LinuxDriveBackend>())
{
    __brdebug(LOG_DEBUG, "StorageService", "StorageService Constructor");
    __brdebug(LOG_DEBUG, "detectMediaStart", " detectMediaStart() ");
    mWatcher = std::make_unique<MDWorkspaceWatcher>(*mBackend, mbFormatStatus, [this](const VolumeChange& change) {
        if (change.change == eDetectRemovableDrive::INSERT)
            onDiskAppear(change);
        else
            onDiskDisappear(change);
    });
}

StorageService::~StorageService()
{
    // Ends the notifications while the back end and the listener pointer, which the callback uses,
    // are still there.
    mWatcher.reset();
}

void StorageService::onDiskAppear(const VolumeChange& change)
{
    __brdebug(LOG_INFO, "onDiskAppear", "USB INSERT");
    const MountedVolume& volume = change.volume;
    if (volume.wholeDisk.empty()) {
        __brdebug(LOG_ERROR, "onDiskAppear", "DADiskCopyWholeDisk fail");
        return;
    }
    __brdebug(LOG_INFO, "onDiskAppear", "volume_path: %s, volume_name: %s", pathForLog(volume.path).c_str(),
              volume.name.c_str());
    if (!mListener) return;
    // File system, sizes and UUID are not read here: the empty strings and zeros mean not known. A
    // listener that needs them has to ask getRemovableDriveInfo.
    const StorageDeviceList drives{
        {volume.path, StorageDeviceInfo(volume.name, volume.path, volume.wholeDisk, "", false, 0, 0, "")}};
    mListener->onDetectDriverInfo(drives, eDetectRemovableDrive::INSERT);
}

void StorageService::onDiskDisappear(const VolumeChange& change)
{
    __brdebug(LOG_INFO, "onDiskDisappear", "USB REMOVE");
    const MountedVolume& volume = change.volume;
    __brdebug(LOG_DEBUG, "onDiskDisappear", "volume_path: %s, volume_name: %s", pathForLog(volume.path).c_str(),
              volume.name.c_str());
    if (!mListener) return;
    // No check for a disk here: a removal is reported even for a volume whose insertion was
    // dropped for lack of one.
    const StorageDeviceList drives{{volume.path, StorageDeviceInfo(volume.name, volume.path, "", "", false, 0, 0, "")}};
    mListener->onDetectDriverInfo(drives, eDetectRemovableDrive::REMOVE);
}

// Gives nullopt for a drive that is not removable or lacks a required attribute. The checks go on
// after a gap, so that the log shows the later ones too; the UUID comes last and can end the
// method at once.
std::optional<StorageDeviceInfo> StorageService::describeDrive(const VolumeDescription& volume)
{
    const char* const function = "getRemovableDriveInfo";
    if (!volume.removable) return std::nullopt;
    __brdebug(LOG_INFO, function, "find removable drive (%s)", volume.protocol.c_str());

    // Every attribute is read and logged; a missing one (other than the name) leaves the drive out.
    bool complete = true;
    if (volume.name)
        __brdebug(LOG_INFO, function, "  volumeName: %s", volume.name->c_str());
    else
        __brdebug(LOG_ERROR, function, "  getResourceValue(NSURLVolumeNameKey) fail");
    if (!volume.path.empty()) {
        __brdebug(LOG_INFO, function, "  volumePath: %s", pathForLog(volume.path).c_str());
    } else {
        __brdebug(LOG_ERROR, function, "  getResourceValue(NSURLVolumeURLKey) fail");
        complete = false;
    }
    if (volume.wholeDisk) {
        __brdebug(LOG_INFO, function, "  diskBsdNamde: %s", volume.wholeDisk->c_str());
    } else {
        __brdebug(LOG_ERROR, function, "  DADiskCopyWholeDisk fail");
        complete = false;
    }
    const std::string fileSystem = volume.kind ? upper(*volume.kind) : std::string();
    if (volume.kind) {
        __brdebug(LOG_INFO, function, "  fileSystemName: %s", fileSystem.c_str());
    } else {
        __brdebug(LOG_ERROR, function, "  getResourceValue(NSURLFileResourceTypeKey) fail");
        complete = false;
    }
    // A missing size counts as 0 just for this division, and `complete` then drops the drive. A
    // size told as 0 is kept.
    const double total = volume.mediaSize.value_or(0) / kGiB;
    if (volume.mediaSize) {
        __brdebug(LOG_INFO, function, "  totalCapacity: %f GBytes", total);
    } else {
        __brdebug(LOG_ERROR, function, "  getResourceValue(NSURLVolumeTotalCapacityKey) fail");
        complete = false;
    }
    const double free = volume.availableCapacity.value_or(0) / kGiB;
    if (volume.availableCapacity) {
        __brdebug(LOG_INFO, function, "  freeCapacity: %f GBytes", free);
    } else {
        __brdebug(LOG_ERROR, function, "  getResourceValue(NSURLVolumeAvailableCapacityKey) fail");
        complete = false;
    }
    if (volume.readOnly) {
        __brdebug(LOG_INFO, function, "  readOnly: %s", *volume.readOnly ? "true" : "false");
    } else {
        __brdebug(LOG_ERROR, function, "  getResourceValue(NSURLVolumeIsReadOnlyKey) fail");
        complete = false;
    }
    if (volume.uuid) {
        __brdebug(LOG_INFO, function, "volumeUUID: %s", volume.uuid->c_str());
    } else {
        __brdebug(LOG_ERROR, function, "  CFDictionaryGetValue(kDADiskDescriptionVolumeUUIDKey) fail");
        // Only an NTFS volume may lack a UUID.
        if (!apple::sameFileSystemName(fileSystem, "NTFS")) return std::nullopt;
        __brdebug(LOG_INFO, function, "file system NTFS, set volumeUUID null");
    }
    // Past this point wholeDisk and readOnly hold values, which the plain dereferences below
    // depend on.
    if (!complete) return std::nullopt;

    if (!volume.serialNumber.empty())
        __brdebug(LOG_INFO, function, "USB Serial Number: [%s]",
                  volume.serialNumber.substr(0, kSerialNumberLogLength).c_str());
    // An unset and an empty name are treated alike: "/media/ann/USB" in "/media/ann" gives " USB",
    // with the leading blank.
    const std::string name = volume.name && !volume.name->empty()
                                 ? *volume.name
                                 : getVolumeNameFromVolumePath(volume.path, mBackend->volumeFolder());
    return StorageDeviceInfo(name, volume.path, *volume.wholeDisk, fileSystem, *volume.readOnly, total, free,
                             volume.uuid.value_or(""));
}

void StorageService::getRemovableDriveInfo(StorageDeviceList& drives)
{
    drives.clear();
    for (const VolumeDescription& volume : mBackend->describeVolumes()) {
        if (auto drive = describeDrive(volume)) {
            noteMounted(drive->volumePath);
            drives.emplace_back(drive->volumePath, std::move(*drive));
        }
    }
}

bool StorageService::getRemovableDriveInfo(std::string drive, StorageDeviceInfo& info)
{
    const std::string path = withoutTrailingSeparators(removeExtraDriveInfo(drive));
    // As a mount path in the volume folder, or elsewhere, or as a bare volume name.
    std::string wanted = path;
    const std::string folder = mBackend->volumeFolder() + "/";
    if (const size_t at = wanted.find(folder); at != std::string::npos) wanted.erase(at, folder.size());
    // The first match in the back end's order wins when two drives share a name; `info` is written
    // just on success.
    for (const VolumeDescription& volume : mBackend->describeVolumes()) {
        const auto found = describeDrive(volume);
        if (found && (found->volumeName == wanted || found->volumePath == path)) {
            noteMounted(found->volumePath);
            info = *found;
            return true;
        }
    }
    return false;
}

void StorageService::getFreeSize(const std::string& path, double& totalGB, double& freeGB)
{
    totalGB = 0;
    freeGB = 0;
    // Has to come before the climb below: with the drive unplugged, "/media/ann/USB/dir" could
    // climb to "/media/ann" and report the space of the computer's own disk.
    if (isOnGoneDrive(path)) {
        __brdebug(LOG_ERROR, "getFreeSize", "drive gone: %s", pathForLog(path).c_str());
        return;
    }
    std::string existing = path;
    // The path may not exist yet, as with a folder still to be created, so its nearest existing
    // parent is measured: "/media/ann/USB/new/sub" is shortened to "/media/ann/USB".
    while (!FileUtils::fileExists(existing.c_str())) {
        if (!FileUtils::removeLastOfPath(existing) || existing.empty()) {
            __brdebug(LOG_ERROR, "getFreeSize", "not found valid drive name: %s", pathForLog(path).c_str());
            return;
        }
    }
    constexpr int kAttempts = 3;
    constexpr auto kPause = std::chrono::milliseconds(500);
    // Each failed try is followed by a pause, so the calling thread can be held for 1.5 seconds
    // before the sizes stay at 0.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (const auto size = mBackend->fileSystemSize(existing)) {
            freeGB = static_cast<double>(size->freeSize) / kGB;
            totalGB = static_cast<double>(size->size) / kGB;
            return;
        }
        std::this_thread::sleep_for(kPause);
    }
    __brdebug(LOG_ERROR, "getFreeSize", "getFreeSize defaultManager failed");
}

void StorageService::noteMounted(const std::string& mountPoint)
{
    std::lock_guard<std::mutex> lock(mSeenLock);
    // Stored without trailing separators, as isPathInside expects. An unmount does not take the
    // path out: seen before and not mounted now is what marks a gone drive.
    mSeenMounted.insert(withoutTrailingSeparators(mountPoint));
}

bool StorageService::isOnGoneDrive(const std::string& path)
{
    const std::string folder = withoutTrailingSeparators(mBackend->volumeFolder());
    const std::string clean = withoutTrailingSeparators(path);
    // The folder itself and paths outside it do not count as gone. For the rest the mount point
    // ends at the next "/": "/media/ann/USB/dir" gives "/media/ann/USB".
    if (folder.empty() || clean == folder || !isPathInside(clean, folder)) return false;
    // "<folder>/<name>": where the volume is or was mounted.
    const std::string mountPoint = clean.substr(0, clean.find('/', folder.size() + 1));
    for (const MountedVolume& volume : mBackend->mountedVolumes()) {
        const std::string mounted = withoutTrailingSeparators(volume.path);
        // A volume mounted at the volume folder or above it may hold the path too, but is not the
        // drive, hence the second condition. noteMounted takes mSeenLock itself, so that lock must
        // not be held during this loop.
        if (isPathInside(clean, mounted) && isPathInside(mounted, mountPoint)) {
            noteMounted(mounted);
            return false;
        }
    }
    // A folder there that never was a drive is the computer's own.
    std::lock_guard<std::mutex> lock(mSeenLock);
    // Inside rather than equal: a drive seen at "/media/ann/USB/part" also makes "/media/ann/USB"
    // count as gone.
    return std::any_of(mSeenMounted.begin(), mSeenMounted.end(),
                       [&](const std::string& seen) { return isPathInside(seen, mountPoint); });
}

void StorageService::getRemovableDriveInfoNameChanged(StorageDeviceList& drives)
{
    drives.clear();
}

bool StorageService::getWriteAccessAndEnoughDriverSpace(const std::string&, std::string&)
{
    __brdebug(LOG_DEBUG, "getWriteAccessAndEnoughDriverSpace", " getWriteAccessAndEnoughDriverSpace() ");
    return true;
}

int StorageService::getSecurityStatus(const std::string& drive)
{
    __brdebug(LOG_INFO, "getSecurityStatus", "drivername: %s", drive.c_str());
    __brdebug(LOG_INFO, "getSecurityStatus", "security: %d", 0);
    return 0;
}

void StorageService::setDiskInfo(const std::string&) {}

int StorageService::getSelectedDiskType()
{
    return 1;
}

bool StorageService::checkReadOnlyDrive(const std::string&)
{
    return false;
}

int StorageService::getFormatClusterSize()
{
    return mFormatClusterSize;
}

bool StorageService::doCmdFormat(const std::string&, const std::string&, const std::string&)
{
    return true;
}

// Only logs; the watcher goes on until the destructor.
void StorageService::detectMediaStop()
{
    __brdebug(LOG_DEBUG, "detectMediaStop", " detectMediaStop() ");
}

void StorageService::release()
{
    __brdebug(LOG_DEBUG, "release", " Release() ");
}

void StorageService::upDateFormatState(const eHUpdateManagerState& state)
{
    // The listener hears of a finished format a second late, and the calling thread is blocked
    // meanwhile.
    if (state == eHUpdateManagerState::FormatStateFinish) delay(std::chrono::seconds(1));
    if (mListener) mListener->onFormatState(state);
}

// Measured on the steady clock, so a change of the system time does not alter the wait. Zero or
// less returns at once.
void StorageService::delay(std::chrono::seconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}
