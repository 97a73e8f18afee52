// Scene-controller state and events behind the update run's screens.
#include "app/SceneController.h"

#include "core/log/Log.h"
#include "core/thread/GuiThread.h"
#include "domain/ApplicationContext.h"
#include "platform/HPlatformInterface.h"

bool SceneController::checkKOR(QString const& text) const
{
    if (text.isEmpty()) return true;
    if (static_cast<int>(getRegionType()) != REGION_KR) return false;
    return ApplicationContext::getInstance()->getLanguage().isKorean();
}

void SceneController::setLoginType(int type)
{
    runOnGuiThread(*this, [this, type] { mLoginType = type; });
}

VehicleInfo SceneController::getSelectedVehicle() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mSelectedVehicle;
}

QString SceneController::getSelectedVehicleName() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return QString::fromStdString(mSelectedVehicle.deviceName);
}

StorageDeviceList SceneController::getSelectDiskInfo() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mSelectedDrives;
}

void SceneController::updateSelectedDiskInfo(std::pair<std::string, StorageDeviceInfo> const& drive)
{
    runOnGuiThread(*this, [this, drive] {
        std::lock_guard<std::mutex> lock(mLock);
        for (auto& selected : mSelectedDrives)
            if (selected.first == drive.first) selected.second = drive.second;
    });
}

std::string SceneController::getSelectDrivePath() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mSelectedDrives.empty() ? std::string() : mSelectedDrives.front().second.volumePath;
}

void SceneController::setSelectedDiskIndex(int index)
{
    runOnGuiThread(*this, [this, index] { mSelectedDiskIndex = index; });
}

void SceneController::setSelectedStorageType(int type)
{
    runOnGuiThread(*this, [this, type] { mSelectedStorageType = type; });
}

std::string SceneController::getStorageType() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mSelectedVehicle.mediaType;
}

QString SceneController::getStorageFolder() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mStorageFolder;
}

void SceneController::setStorageFolder(QString const& folder)
{
    runOnGuiThread(*this, [this, folder] {
        __brdebug(LOG_INFO, "setStorageFolder", "[SYSTEM][STORAGE][FOLDER][SET] folder: %s", folder.toUtf8().constData());
        if (HPlatformInterface* platform = mPlatform) platform->setDiskInfo(folder.toStdString());
        {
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

QString SceneController::getVehicleImagesPath() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mVehicleImagesPath;
}

void SceneController::setVehicleImagesPath(QString const& path)
{
    runOnGuiThread(*this, [this, path] {
        {
            std::lock_guard<std::mutex> lock(mLock);
            mVehicleImagesPath = path;
        }
        emit vehicleImagesPathChanged();
    });
}

void SceneController::setAllowSDCardInfoUserGuide(bool off)
{
    runOnGuiThread(*this, [this, off] { mSdGuideOff = off; });
}

void SceneController::setSupportOnlineMap(bool on)
{
    runOnGuiThread(*this, [this, on] { mSupportOnlineMap = on; });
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
    runOnGuiThread(*this, [this] { emit storageSelectionChanged(); });
}

void SceneController::sendAutoDownloadForceComplete()
{
    // An unattended run is ended at most once.
    if (mAutoDownloadForceCompleted.exchange(true)) return;
    runOnGuiThread(*this, [this] { emit autoDownloadForceComplete(); });
}

void SceneController::setUpdateCompleteData()
{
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
