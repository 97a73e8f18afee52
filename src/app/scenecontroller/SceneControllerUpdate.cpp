// Scene-controller state and events behind the update run's screens.
#include "app/scenecontroller/SceneController.h"

#include "app/UpdateSceneController.h"
#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "core/thread/GuiThread.h"
#include "domain/ApplicationContext.h"
#include "domain/DefLanguages.h"
#include "platform/HPlatformInterface.h"

#include <QDir>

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
    runOnGuiThread(*this, [this, drive] {
        std::lock_guard<std::mutex> lock(mLock);
        for (auto& selected : mSelectedDrives)
            if (selected.first == drive.first) selected.second = drive.second;
    });
}

std::string SceneController::getSelectDrivePath() const
{
    std::string path;
    {
        std::lock_guard<std::mutex> lock(mLock);
        if (mSelectedDrives.empty()) return path;
        path = mSelectedDrives.front().second.volumePath;
    }
    const size_t scheme = path.find("file://");
    if (scheme != std::string::npos) path.erase(scheme, 7);
    FileUtils::removeEndPathSeparators(path);
    __brdebug(LOG_INFO, "getSelectDrivePath", "[DRIVE][PATH][GET] selectDrivePath [%s]", getLastFileName(path).c_str());
    return path;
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
    const QString type = QString::fromStdString(getSelectedVehicle().mediaType);
    __brdebug(LOG_INFO, "getStorageType", "[STORAGE][TYPE][GET] type [%s]", type.toUtf8().constData());
    if (type.startsWith(QLatin1String("SD"))) return DefLanguages::tr("LID_PC_30000_10");
    if (type.startsWith(QLatin1String("USB"))) return type;
    if (type.startsWith(QLatin1String("DVD"))) return DefLanguages::tr("LID_PC_30000_12");
    return QString();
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
    return QDir::toNativeSeparators(mStorageFolder);
}

void SceneController::setStorageFolder(QString const& folder)
{
    runOnGuiThread(*this, [this, folder] {
        __brdebug(LOG_INFO, "setStorageFolder", "[SYSTEM][STORAGE][FOLDER][SET] folder: %s", folder.toUtf8().constData());
        if (HPlatformInterface* platform = mFacade) platform->setDiskInfo(folder.toStdString());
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

QString SceneController::getTempStorageFolder() const
{
    return QDir::toNativeSeparators(screen(&ScreenState::tempStorageFolder));
}

void SceneController::setTempStorageFolder(QString const& folder)
{
    __brdebug(LOG_INFO, "setTempStorageFolder", "[SCENECONTROL][STORAGE][FOLDER] Folder: %s",
              getLastFileName(folder.toUtf8().toStdString()).c_str());
    storeAndAnnounce(&ScreenState::tempStorageFolder, folder, &SceneController::tempStorageFolderChanged);
}

void SceneController::setSupportOnlineMap(bool on)
{
    runOnGuiThread(*this, [this, on] {
        mSupportOnlineMap = on;
        emit supportOnlineMapChanged();
    });
}

DescriptorChoices SceneController::descriptorChoices() const
{
    DescriptorChoices choices;
    choices.supportOnlineMap = isSupportOnlineMap();
    choices.downloadSW = getDownloadSW();
    choices.dealerBatch = UpdateSceneController::getInstance()->getDealerModeJoin() == DM_Batch;
    choices.region = getRegionType();
    return choices;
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

void SceneController::sendAutoDownloadForceComplete()
{
    // An unattended run is ended at most once.
    if (mAutoDownloadForceCompleted.exchange(true)) return;
    runOnGuiThread(*this, [this] { emit autoDownloadForceComplete(); });
}

