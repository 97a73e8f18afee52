#pragma once

#include "platform_shims/apple/EraseDiskArguments.h"
#include "storage/IStorageListener.h"
#include "storage/StorageDeviceInfo.h"
#include "storage/UpdateState.h"
#include "storage/drives/IDriveBackend.h"
#include "storage/drives/IDriveQueries.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

class MDWorkspaceWatcher;
struct VolumeChange;

// The removable drives (USB sticks and SD cards): lists them, measures free space, reports drives
// mounted and unmounted to its listener on the thread that made the service (the GUI thread), and
// formats a drive. Made on the GUI thread; listing, lookups and free space may be asked from any
// thread; a format blocks its caller until the erase has ended.
class StorageService : public IDriveQueries {
public:
    // Without a back end the service works on this computer's drives (LinuxDriveBackend).
    explicit StorageService(IStorageListener* listener, std::unique_ptr<IDriveBackend> backend = nullptr);
    ~StorageService() override;
    StorageService(const StorageService&) = delete;
    StorageService& operator=(const StorageService&) = delete;

    // Every attached removable drive that the system describes completely, keyed by mount path.
    void getRemovableDriveInfo(StorageDeviceList& drives);
    // The removable drive with this volume name or mount path; false (and `info` unchanged) when
    // none is attached.
    bool getRemovableDriveInfo(std::string drive, StorageDeviceInfo& info) override;
    // Total and free size, in 10^9 bytes, of the volume that holds `path` (or its nearest existing
    // parent); 0 and 0 when there is none, and for a path on a drive that is gone (logged so).
    void getFreeSize(const std::string& path, double& totalGB, double& freeGB) override;
    // Drives renamed since they were listed: this system keeps no such list, so always none.
    void getRemovableDriveInfoNameChanged(StorageDeviceList& drives);

    // Formats the first drive of `drives` with its fileSystemName ("exFAT" or "FAT32", any letter
    // case) and its volume name. The disk erased is the one the drive's volume is mounted from now,
    // which must be removable and carry the drive's serialNumber (its volume UUID); the erase is
    // told that disk's identity and refuses another disk found under its name by then. Sends 62, then
    // 18 or 21 to the listener (21 alone when the drive is refused). False when nothing was
    // started; `info` gets the drive's new description after a successful format.
    bool doFormat(const StorageDeviceList& drives, StorageDeviceInfo& info);
    bool isRemovableDisk(const std::string& volumePath);

    bool checkVolumeName(std::string name);
    std::string updateVolumeName();
    bool findMountedVolumeName(std::string name);
    std::string updateVolumePath(std::string name);

    bool getWriteAccessAndEnoughDriverSpace(const std::string& drive, std::string& out);
    int getSecurityStatus(const std::string& drive);
    void setDiskInfo(const std::string& drive);
    int getSelectedDiskType();
    bool checkReadOnlyDrive(const std::string& drive);
    int getFormatClusterSize();
    bool doCmdFormat(const std::string& drive, const std::string& fileSystem, const std::string& clusterSize);
    void detectMediaStop();
    void release();
    void upDateFormatState(const eHUpdateManagerState& state);
    static void delay(std::chrono::seconds duration);

    // Outcome of the last format in this process.
    static bool formatSucceeded() { return sFormatSucceeded; }

private:
    void onDiskAppear(const VolumeChange& change);
    void onDiskDisappear(const VolumeChange& change);
    void sendFormatState(eHUpdateManagerState state);
    std::optional<StorageDeviceInfo> describeDrive(const VolumeDescription& volume);
    std::optional<VolumeDescription> removableVolumeAt(const std::string& volumePath);
    // Whether `path` lies on a drive this service saw mounted in the volume folder and that is no
    // longer mounted: the folder left behind, or its nearest existing parent, is this computer's disk.
    // Notes the drives it finds mounted.
    bool isOnGoneDrive(const std::string& path);
    void noteMounted(const std::string& mountPoint);
    // Runs the erase of `request` (the new volume's path for the log) and reports its states.
    void doformat(const apple::EraseRequest& request, const std::string& path);

    static std::atomic<bool> sFormatSucceeded;
    static std::atomic<bool> mbFormatStatus;

    IStorageListener* const mListener;
    const std::unique_ptr<IDriveBackend> mBackend;
    std::unique_ptr<MDWorkspaceWatcher> mWatcher;
    std::atomic<int> mFormatClusterSize{0};
    // Mount points of the drives seen mounted.
    std::mutex mSeenLock;
    std::set<std::string> mSeenMounted;
};
