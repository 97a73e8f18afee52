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

// The stored value is a plain number and the cast does not check it, so setLoginType must be given
// a number of eLoginType.
LoginConstants::eLoginType SceneController::getLoginType() const
{
    return static_cast<LoginConstants::eLoginType>(mAccount.loginType.load());
}

// The value is stored and announced in one step on the GUI thread, in that order, so a listener of
// the signal reads the new type.
void SceneController::setLoginType(int type)
{
    runOnGuiThread(*this, [this, type] {
        mAccount.loginType = type;
        emit loginTypeChanged();
    });
}

VehicleInfo SceneController::getSelectedVehicle() const
{
    return mSelection.vehicle();
}

QString SceneController::getStrSelectedVehicleINFRemoteURL() const
{
    return QString::fromStdString(mSelection.vehicle().infDownloadPath);
}

// Gives the device name; getStrSelectedVehicleNaviInfo relies on it and returns the same text.
QString SceneController::getStrSelectedVehicleName() const
{
    return QString::fromStdString(mSelection.vehicle().deviceName);
}

QString SceneController::getStrSelectedVehicleNameEng() const
{
    return QString::fromStdString(mSelection.vehicle().vehicleNameEng);
}

QString SceneController::getStrSelectedVehicleNaviInfo() const
{
    return getStrSelectedVehicleName();
}

QString SceneController::getStrSelectedVehicleSaveType() const
{
    return QString::fromStdString(mSelection.vehicle().mediaType);
}

QString SceneController::getStrSelectedVehicleImageName() const
{
    return QString::fromStdString(mSelection.vehicle().vehicleImageName);
}

StorageDeviceList SceneController::getSelectDiskInfo() const
{
    return mSelection.drives();
}

// The drive is captured by copy, because the caller's reference may be gone by the time the GUI
// thread runs the update. The same holds for the folder and path setters below.
void SceneController::updateSelectedDiskInfo(std::pair<std::string, StorageDeviceInfo> const& drive)
{
    runOnGuiThread(*this, [this, drive] { mSelection.updateDrive(drive); });
}

std::string SceneController::getSelectDrivePath() const
{
    const std::optional<std::string> first = mSelection.firstDrivePath();
    if (!first) return std::string();
    std::string path = *first;
    const size_t scheme = path.find("file://");
    if (scheme != std::string::npos) path.erase(scheme, 7);
    FileUtils::removeEndPathSeparators(path);
    // Logs the last part of the path instead of the whole path.
    __brdebug(LOG_INFO, "getSelectDrivePath", "[DRIVE][PATH][GET] selectDrivePath [%s]", getLastFileName(path).c_str());
    return path;
}

void SceneController::setSelectedDiskIndex(int index)
{
    runOnGuiThread(*this, [this, index] { mSelection.selectedDiskIndex = index; });
}

void SceneController::setSelectedStorageType(int type)
{
    runOnGuiThread(*this, [this, type] {
        mSelection.storageType = type;
        emit selectStorageTypeChanged();
    });
}

// Matches the start of the media type, case-sensitively, so a longer type beginning with "SD"
// still gets the SD text. USB types are shown as stored, without a translation, and an unknown or
// empty type gives an empty text.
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
    return mSelection.diskIndex;
}

// Kept apart from selectedDiskIndex, which setSelectedDiskIndex writes on the GUI thread. This one
// is written directly on the calling thread, so getDiskIndex can return it right after the call.
void SceneController::setDiskIndex(int diskIndex)
{
    mSelection.diskIndex = diskIndex;
}

// The separators are converted for display on the way out; the selection keeps the folder in the
// form it was given.
QString SceneController::getStorageFolder() const
{
    return QDir::toNativeSeparators(mSelection.storageFolder());
}

void SceneController::setStorageFolder(QString const& folder)
{
    runOnGuiThread(*this, [this, folder] {
        __brdebug(LOG_INFO, "setStorageFolder", "[SYSTEM][STORAGE][FOLDER][SET] folder: %s", folder.toUtf8().constData());
        // The platform learns the folder before the selection changes, and the signal comes last,
        // so a listener finds both already on the new folder. A missing facade skips just the
        // first step.
        if (HPlatformInterface* platform = mFacade) platform->setDiskInfo(folder.toStdString());
        mSelection.setStorageFolder(folder);
        emit storageFolderChanged();
    });
}

QString SceneController::getStoragePath() const
{
    return mSelection.storagePath();
}

// Stores the path without a signal, unlike setStorageFolder, so views are not told about the
// change.
void SceneController::setStoragePath(QString const& path)
{
    runOnGuiThread(*this, [this, path] { mSelection.setStoragePath(path); });
}

QString SceneController::getTempStorageFolder() const
{
    return QDir::toNativeSeparators(screen(&ScreenState::tempStorageFolder));
}

void SceneController::setTempStorageFolder(QString const& folder)
{
    __brdebug(LOG_INFO, "setTempStorageFolder", "[SCENECONTROL][STORAGE][FOLDER] Folder: %s",
              getLastFileName(folder.toUtf8().toStdString()).c_str());
    // Goes through the shared screen state, the same field getTempStorageFolder reads, and names
    // the signal that reports the change.
    storeAndAnnounce(&ScreenState::tempStorageFolder, folder, &SceneController::tempStorageFolderChanged);
}

void SceneController::setSupportOnlineMap(bool on)
{
    runOnGuiThread(*this, [this, on] {
        mSupportOnlineMap = on;
        emit supportOnlineMapChanged();
    });
}

// Gathers the current settings into one value that is handed to the platform along with a request.
// Both sendSelectVehicleInfo and setDownloadMapFileList use it, so a setting added here reaches
// both.
DescriptorChoices SceneController::descriptorChoices() const
{
    DescriptorChoices choices;
    choices.supportOnlineMap = isSupportOnlineMap();
    choices.downloadSW = getDownloadSW();
    choices.selectDownloadSW = getSelectDownloadSWSubRegion();
    choices.dealerBatch = mPages.getDealerModeJoin() == DM_Batch;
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

// Changes nothing; it repeats the folder signal so that listeners read the folder again.
void SceneController::refreshStorageSelection()
{
    runOnGuiThread(*this, [this] { emit storageFolderChanged(); });
}

void SceneController::sendAutoDownloadForceComplete()
{
    // An unattended run is ended at most once.
    if (mAutoDownloadForceCompleted.exchange(true)) return;
    // Reached by the first caller alone: exchange returns the old value, false the first time and
    // true from then on. Calls that arrive together therefore still lead to one signal.
    runOnGuiThread(*this, [this] { emit autoDownloadForceComplete(); });
}

