// Scene-controller state and events behind the update run's screens.
#include "app/SceneController.h"

#include "domain/ApplicationContext.h"
#include "managers/scene/IHSceneListener.h"

void SceneController::setEventListener(IHSceneListener* listener)
{
    for (const auto& entry : mSceneListeners)
        if (entry.first == listener) return;
    mSceneListeners.emplace_back(listener, 0);
}

void SceneController::subscribeEvent(int mask, IHSceneListener* listener)
{
    for (auto& entry : mSceneListeners)
        if (entry.first == listener) entry.second = mask;
}

void SceneController::onSceneState(int mask, int event)
{
    for (const auto& [listener, subscribed] : mSceneListeners)
        if (subscribed & mask) listener->onSceneState(mask, event);
}

bool SceneController::is3depthProcessRegion(int region) const
{
    return region == REGION_KR || region == REGION_US || region == REGION_EU;
}

bool SceneController::checkKOR(QString const& text) const
{
    if (text.isEmpty()) return true;
    if (static_cast<int>(getRegionType()) != REGION_KR) return false;
    return ApplicationContext::getInstance()->getLanguage().isKorean();
}

void SceneController::setLoginType(int type)
{
    onGuiThread([this, type] { mLoginType = type; });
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
    onGuiThread([this, drive] {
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
    onGuiThread([this, index] { mSelectedDiskIndex = index; });
}

void SceneController::setSelectedStorageType(int type)
{
    onGuiThread([this, type] { mSelectedStorageType = type; });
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
    onGuiThread([this, folder] {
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
    onGuiThread([this, path] {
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
    onGuiThread([this, path] {
        {
            std::lock_guard<std::mutex> lock(mLock);
            mVehicleImagesPath = path;
        }
        emit vehicleImagesPathChanged();
    });
}

void SceneController::setAllowSDCardInfoUserGuide(bool off)
{
    onGuiThread([this, off] { mSdGuideOff = off; });
}

void SceneController::setSupportOnlineMap(bool on)
{
    onGuiThread([this, on] { mSupportOnlineMap = on; });
}

void SceneController::setStartDownloadPending(bool pending)
{
    onGuiThread([this, pending] { mStartDownloadPending = pending; });
}

void SceneController::setRemovableDetect()
{
    onGuiThread([this] { emit removableDetect(); });
}

void SceneController::refreshStorageSelection()
{
    onGuiThread([this] { emit storageSelectionChanged(); });
}

void SceneController::sendAutoDownloadForceComplete()
{
    onGuiThread([this] { emit autoDownloadForceComplete(); });
}

void SceneController::setSceneUpdateCompleteData()
{
    onGuiThread([this] {
        std::lock_guard<std::mutex> lock(mLock);
        mLastUpdatedVehicle = mSelectedVehicle;
    });
}

VehicleInfo SceneController::getLastUpdatedVehicle() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mLastUpdatedVehicle;
}
