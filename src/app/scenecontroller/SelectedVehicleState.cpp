/*
 * Guards the selection's records with one mutex and passes them in and out as copies, so a reader
 * holds no reference into them. To edit the vehicle in place, a caller hands change() a function
 * that runs under the lock. Each call locks for itself, so two calls in a row may see different
 * selections.
 */
#include "app/scenecontroller/SelectedVehicleState.h"

#include <utility>

VehicleInfo SelectedVehicleState::vehicle() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mVehicle;
}

void SelectedVehicleState::change(std::function<void(VehicleInfo&)> const& change)
{
    std::lock_guard<std::mutex> lock(mLock);
    // The mutex is not recursive: the function must not call this object's locking methods, or the
    // thread blocks on itself.
    change(mVehicle);
}

void SelectedVehicleState::keepAsLastUpdated()
{
    std::lock_guard<std::mutex> lock(mLock);
    mLastUpdated = mVehicle;
}

void SelectedVehicleState::restoreLastUpdated()
{
    std::lock_guard<std::mutex> lock(mLock);
    // Before the first keepAsLastUpdated this selects a default-constructed vehicle.
    mVehicle = mLastUpdated;
}

StorageDeviceList SelectedVehicleState::drives() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mDrives;
}

void SelectedVehicleState::setDrives(StorageDeviceList drives)
{
    std::lock_guard<std::mutex> lock(mLock);
    mDrives = std::move(drives);
}

void SelectedVehicleState::updateDrive(std::pair<std::string, StorageDeviceInfo> const& drive)
{
    std::lock_guard<std::mutex> lock(mLock);
    // Only the record changes; the key and the drive's place in the list stay, which
    // firstDrivePath relies on.
    for (auto& selected : mDrives)
        if (selected.first == drive.first) selected.second = drive.second;
}

std::optional<std::string> SelectedVehicleState::firstDrivePath() const
{
    std::lock_guard<std::mutex> lock(mLock);
    if (mDrives.empty()) return std::nullopt;
    return mDrives.front().second.volumePath;
}

QString SelectedVehicleState::storageFolder() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mStorageFolder;
}

void SelectedVehicleState::setStorageFolder(QString const& folder)
{
    std::lock_guard<std::mutex> lock(mLock);
    mStorageFolder = folder;
}

QString SelectedVehicleState::storagePath() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mStoragePath;
}

void SelectedVehicleState::setStoragePath(QString const& path)
{
    std::lock_guard<std::mutex> lock(mLock);
    mStoragePath = path;
}
