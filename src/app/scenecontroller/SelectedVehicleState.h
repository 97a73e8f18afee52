#pragma once

#include "domain/VehicleInfo.h"
#include "storage/StorageDeviceInfo.h"

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

// Any thread: the records under its own mutex, the indexes atomic.
// The selected vehicle and where its update goes: the drives chosen for it (none for the
// computer's download folder), the storage folder and path, the drive-list indexes, and the
// vehicle kept after a completed update.
class SelectedVehicleState {
public:
    VehicleInfo vehicle() const;
    void change(std::function<void(VehicleInfo&)> const& change);
    // Keeps the selected vehicle as the last updated one; makes the last updated one selected.
    void keepAsLastUpdated();
    void restoreLastUpdated();

    StorageDeviceList drives() const;
    void setDrives(StorageDeviceList drives);
    // Replaces the record of the drive keyed `drive.first`; nothing when none is.
    void updateDrive(std::pair<std::string, StorageDeviceInfo> const& drive);
    // The first drive's volume path; none without a drive.
    std::optional<std::string> firstDrivePath() const;

    QString storageFolder() const;
    void setStorageFolder(QString const& folder);
    QString storagePath() const;
    void setStoragePath(QString const& path);

    // nSelectedDiskIndex (0 the download folder), nDiskIndex and the storage type (0 the hard disk).
    std::atomic<int> selectedDiskIndex{0};
    std::atomic<int> diskIndex{0};
    std::atomic<int> storageType{0};

private:
    mutable std::mutex mLock;
    VehicleInfo mVehicle;
    VehicleInfo mLastUpdated;
    StorageDeviceList mDrives;
    QString mStorageFolder;
    QString mStoragePath;
};
