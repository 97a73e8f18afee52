// Scene-controller state and events behind the update run's screens.
#include "app/SceneController.h"

#include "core/log/Log.h"
#include "core/thread/GuiThread.h"
#include "platform/HPlatformInterface.h"

#include <QDir>

// Holds the selected vehicle, the selected drives and the storage settings behind the screens, and
// raises the signals that tell listeners to read them again. Setters such as setStorageFolder
// capture their arguments by value and hand the change to runOnGuiThread. Getters of shared
// strings and structs return copies taken under mLock, so a caller holds a snapshot that later
// changes do not touch. No signal is emitted while mLock is held, because a slot may call one of
// these getters. The login type is a number loaded without the lock and cast on the way out.
LoginConstants::eLoginType SceneController::getLoginType() const
{
    return static_cast<LoginConstants::eLoginType>(mLoginType.load());
}

void SceneController::setLoginType(int type)
{
    runOnGuiThread(*this, [this, type] {
        mLoginType = type;
        emit loginTypeChanged();
    });
}

VehicleInfo SceneController::getSelectedVehicle() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mSelectedVehicle;
}

QString SceneController::getStrSelectedVehicleINFRemoteURL() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return QString::fromStdString(mSelectedVehicle.infDownloadPath);
}

QString SceneController::getStrSelectedVehicleName() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return QString::fromStdString(mSelectedVehicle.deviceName);
}

QString SceneController::getStrSelectedVehicleNameEng() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return QString::fromStdString(mSelectedVehicle.vehicleNameEng);
}

QString SceneController::getStrSelectedVehicleNaviInfo() const
{
    // Takes no lock here: getStrSelectedVehicleName locks mLock itself, and one thread must not
    // lock a std::mutex twice.
    return getStrSelectedVehicleName();
}

QString SceneController::getStrSelectedVehicleSaveType() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return QString::fromStdString(mSelectedVehicle.mediaType);
}

QString SceneController::getStrSelectedVehicleImageName() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return QString::fromStdString(mSelectedVehicle.vehicleImageName);
}

StorageDeviceList SceneController::getSelectDiskInfo() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mSelectedDrives;
}

void SceneController::updateSelectedDiskInfo(std::pair<std::string, StorageDeviceInfo> const& drive)
{
    // Matches on the first part of the pair and replaces the second. A drive that is not in the
    // selection is ignored, so this refreshes entries but never adds one.
    runOnGuiThread(*this, [this, drive] {
        std::lock_guard<std::mutex> lock(mLock);
        for (auto& selected : mSelectedDrives)
            if (selected.first == drive.first) selected.second = drive.second;
    });
}

std::string SceneController::getSelectDrivePath() const
{
    std::lock_guard<std::mutex> lock(mLock);
    // Calling front() on an empty list is undefined, so no selection gives an empty string; with
    // several drives the first one counts.
    return mSelectedDrives.empty() ? std::string() : mSelectedDrives.front().second.volumePath;
}

void SceneController::setSelectedDiskIndex(int index)
{
    runOnGuiThread(*this, [this, index] { mSelectedDiskIndex = index; });
}

void SceneController::setSelectedStorageType(int type)
{
    runOnGuiThread(*this, [this, type] {
        mSelectedStorageType = type;
        emit selectStorageTypeChanged();
    });
}

QString SceneController::getStorageType() const
{
    // Reads the vehicle's media type, the same value as getStrSelectedVehicleSaveType, not the
    // number stored by setSelectedStorageType.
    std::lock_guard<std::mutex> lock(mLock);
    return QString::fromStdString(mSelectedVehicle.mediaType);
}

int SceneController::getDiskIndex() const
{
    return mDiskIndex;
}

void SceneController::setDiskIndex(int diskIndex)
{
    mDiskIndex = diskIndex;
}

QString SceneController::getStorageFolder() const
{
    std::lock_guard<std::mutex> lock(mLock);
    // The folder is stored as it was given and converted only on reading; on Windows "D:/maps"
    // comes back with a backslash.
    return QDir::toNativeSeparators(mStorageFolder);
}

void SceneController::setStorageFolder(QString const& folder)
{
    runOnGuiThread(*this, [this, folder] {
        __brdebug(LOG_INFO, "setStorageFolder", "[SYSTEM][STORAGE][FOLDER][SET] folder: %s", folder.toUtf8().constData());
        // With no platform object this step is skipped, but the folder is still stored and
        // announced.
        if (HPlatformInterface* platform = mFacade) platform->setDiskInfo(folder.toStdString());
        {
            // The inner scope ends the lock before the signal: a directly connected slot that
            // calls getStorageFolder would otherwise wait for a mutex its own thread holds.
            std::lock_guard<std::mutex> lock(mLock);
            mStorageFolder = folder;
        }
        emit storageFolderChanged();
    });
}

QString SceneController::getStoragePath() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mStoragePath;
}

void SceneController::setStoragePath(QString const& path)
{
    runOnGuiThread(*this, [this, path] {
        std::lock_guard<std::mutex> lock(mLock);
        mStoragePath = path;
    });
}

QString SceneController::getTempStorageFolder() const
{
    return QDir::toNativeSeparators(screen(&ScreenState::tempStorageFolder));
}

void SceneController::setTempStorageFolder(QString const& folder)
{
    __brdebug(LOG_INFO, "setTempStorageFolder", "[SCENECONTROL][STORAGE][FOLDER] Folder: %s", folder.toUtf8().constData());
    storeAndAnnounce(&ScreenState::tempStorageFolder, folder, &SceneController::tempStorageFolderChanged);
}

void SceneController::setSupportOnlineMap(bool on)
{
    runOnGuiThread(*this, [this, on] {
        mSupportOnlineMap = on;
        emit supportOnlineMapChanged();
    });
}

void SceneController::setStartDownloadPending(bool pending)
{
    runOnGuiThread(*this, [this, pending] { mStartDownloadPending = pending; });
}

void SceneController::setRemovableDetect()
{
    runOnGuiThread(*this, [this] { emit removableDetect(); });
}

void SceneController::refreshStorageSelection()
{
    runOnGuiThread(*this, [this] { emit storageFolderChanged(); });
}

// exchange sets the flag and returns its old value in one atomic step, so of several threads
// calling at once just one sees false and goes on to the signal.
void SceneController::sendAutoDownloadForceComplete()
{
    // An unattended run is ended at most once.
    if (mAutoDownloadForceCompleted.exchange(true)) return;
    runOnGuiThread(*this, [this] { emit autoDownloadForceComplete(); });
}

void SceneController::setSceneUpdateCompleteData()
{
    // The copy is taken when the lambda runs, and a later change of selection leaves it as it is.
    runOnGuiThread(*this, [this] {
        std::lock_guard<std::mutex> lock(mLock);
        mLastUpdatedVehicle = mSelectedVehicle;
    });
}

VehicleInfo SceneController::getLastUpdatedVehicle() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mLastUpdatedVehicle;
}
