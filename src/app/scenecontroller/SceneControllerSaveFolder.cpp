// Scene-controller operations behind the save-folder checks: a picked folder's status code, and
// the storage folder made, saved and read back.
#include "app/scenecontroller/FolderStatus.h"
#include "app/scenecontroller/SceneController.h"

#include "catalogue/PathRule.h"
#include "core/log/Log.h"
#include "managers/vehicle/VehicleManager.h"
#include "platform/HPlatformInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A folder URL ("file://" and the path) without its scheme.
QString plainFolder(QString const& url)
{
    return url.mid(7);
}

// Folder texts this long or longer, in UTF-8 bytes, are refused.
constexpr int kMaxFolderBytes = 150;

} // namespace

// The checks run in turn and a later one replaces the code of an earlier one. A path that is too
// long and also missing reports the folder error, and a folder on a removable drive reports the
// path error whatever came before. bSttingView says that saveFolder is a URL; otherwise it is
// taken as a plain path.
int SceneController::sendSaveFolderCheck(QString saveFolder, bool bSttingView, bool bFromSetting)
{
    const std::string folder = (bSttingView ? plainFolder(saveFolder) : saveFolder).toUtf8().toStdString();
    const std::string shownFolder = getLastFileName(folder);
    // Counts UTF-8 bytes, not characters: a Hangul syllable takes three, so 50 of them make 150
    // and are already refused.
    const int length = static_cast<int>(folder.size());
    int code = SettingFolderNormal;
    if (length >= kMaxFolderBytes) {
        __brdebug(LOG_INFO, __func__,
                  "[SYSTEM][FOLDER][CHECK][SEND][ERROR] folder[%s], Length[%d] Folder Path Max Length over",
                  shownFolder.c_str(), length);
        code = SettingFolderPathLengthError;
    }
    __brdebug(LOG_INFO, __func__, "[SYSTEM][FOLDER][CHECK][SEND] folder[%s], len[%d]", shownFolder.c_str(), length);
    // Both sizes stay 0 without a vehicle manager; they are logged and stored with the target
    // below but do not affect the code.
    double total = 0, free = 0;
    VehicleManager* vehicles = mVehicleManager;
    if (vehicles) vehicles->getFreeSize(folder, total, free);
    __brdebug(LOG_INFO, __func__, "[SYSTEM][FOLDER][LENGTH] Total Size[%0.2f], Free Size[%0.2f]", total, free);

    const QString path = QString::fromStdString(folder);
    // The settings make a folder that does not exist yet; a folder on a drive is left alone.
    if (bFromSetting && code != SettingFolderPathLengthError && QDir::isAbsolutePath(path) && !QFile::exists(path) &&
        !liesOnRemovableDrive(path)) {
        // mkpath also makes the missing parents. Its failure sets no code here, because the
        // existence test that follows finds the folder missing and does so.
        const bool made = QDir().mkpath(path);
        __brdebug(made ? LOG_INFO : LOG_ERROR, __func__, "[SYSTEM][FOLDER] folder made => [%s]: %s",
                  shownFolder.c_str(), made ? "true" : "false");
    }
    if (!QFile::exists(path)) {
        __brdebug(LOG_INFO, __func__, "[SYSTEM][FOLDER][ERROR] folder not exists => [%s]", shownFolder.c_str());
        code = SettingFolderMapSaveFolderError;
    } else if (!QFileInfo(path).isDir()) {
        // A file in the folder's place holds no downloads: the folder is missing.
        __brdebug(LOG_ERROR, __func__, "[SYSTEM][FOLDER][ERROR] not a folder => [%s]", shownFolder.c_str());
        code = SettingFolderMapSaveFolderError;
    } else {
        __brdebug(LOG_INFO, __func__, "[SYSTEM][FOLDER] folder exists => [%s]", shownFolder.c_str());
        const QFileInfo info(path);
        // Only this test decides about writing. The owner, group and other bits read below are
        // just logged, since a bit can be set for someone else than the current user.
        if (!info.isWritable()) {
            __brdebug(LOG_INFO, __func__, "[SYSTEM][FOLDER][PERMISSION] permission => QFileDevice::ReadOnly");
            code = SettingFolderMapSaveFolderError;
        } else {
            __brdebug(LOG_INFO, __func__, "[SYSTEM][FOLDER][PERMISSION] permission => QFileDevice::WriteUser");
        }
        const QFileDevice::Permissions permissions = QFile::permissions(path);
        if (permissions & QFileDevice::WriteOwner)
            __brdebug(LOG_INFO, __func__, "[SYSTEM][FOLDER][PERMISSION] permission => QFileDevice::WriteOwner");
        if (permissions & QFileDevice::WriteGroup)
            __brdebug(LOG_INFO, __func__, "[SYSTEM][FOLDER][PERMISSION] permission => QFileDevice::WriteGroup");
        if (permissions & QFileDevice::WriteOther)
            __brdebug(LOG_INFO, __func__, "[SYSTEM][FOLDER][PERMISSION] permission => QFileDevice::WriteOther");
        HPlatformInterface* facade = mFacade;
        // Any status other than 0 refuses the folder. Without a facade this test is left out.
        if (facade && facade->getSecurityStatus(folder) != 0) {
            __brdebug(LOG_INFO, __func__, "[SYSTEM][FOLDER][PERMISSION] Security Folder");
            code = SettingFolderMapSaveFolderError;
        }
    }

    // Listed once and used twice, so the storage targets and the final drive test work from the
    // same drives.
    StorageDeviceList drives;
    if (vehicles) vehicles->getRemovableDriveInfo(drives);
    StorageDeviceInfo tested;
    tested.volumeName = folder;
    tested.totalSize = total;
    tested.freeSize = free;
    // The folder is handed over as a target with its sizes even when the code is already an error;
    // callers must go by the returned code.
    mStorageTargets.append({folder, tested}, drives);

    // Must stay last: it has to win over the other codes, so that a writable folder on a drive is
    // still refused.
    if (liesOnRemovableDrive(path, drives)) code = SettingFolderMapSavePathError;
    __brdebug(LOG_INFO, __func__, "[SYSTEM][FOLDER] err_Code => [ %d ]", code);
    return code;
}

// Fetches the current drives for callers without a list. Without a vehicle manager the list is
// empty and the answer is false.
bool SceneController::liesOnRemovableDrive(QString const& path)
{
    StorageDeviceList drives;
    if (VehicleManager* vehicles = mVehicleManager) vehicles->getRemovableDriveInfo(drives);
    return liesOnRemovableDrive(path, drives);
}

bool SceneController::liesOnRemovableDrive(QString const& path, StorageDeviceList const& drives)
{
    // A folder on a drive, at any depth below its root, would be lost when the drive is formatted.
    const std::string folder = path.toUtf8().toStdString();
    const std::string shownFolder = getLastFileName(folder);
    // Cleaning resolves ".." and doubled slashes, so "/Volumes/USB/a/../b" is compared as
    // "/Volumes/USB/b". Without it, a detour in the path could hide or fake a place below a drive.
    const std::string cleanFolder = QDir::cleanPath(path).toStdString();
    bool onDrive = false;
    for (const auto& drive : drives) {
        // A drive that reports no size is passed over and cannot make the folder count as
        // removable.
        if (drive.second.totalSize <= 0.0) continue;
        std::string drivePath = drive.second.volumePath;
        // The cleaned folder has no trailing slash, so "/Volumes/USB/" must lose its own to equal
        // "/Volumes/USB".
        if (!drivePath.empty() && drivePath.back() == '/') drivePath.pop_back();
        __brdebug(LOG_INFO, "sendSaveFolderCheck", "[SYSTEM][FOLDER][DRIVE] driveName: %s, folder: %s",
                  getLastFileName(drivePath).c_str(), shownFolder.c_str());
        // A drive path of "/" is empty after the cut above. It is skipped here, as each absolute
        // path would lie below it.
        if (drivePath.empty()) {
            __brdebug(LOG_INFO, "sendSaveFolderCheck", "[SYSTEM][FOLDER][DRIVE] driveName => empty ");
            continue;
        }
        if (folder == drivePath || cleanFolder == drivePath) {
            __brdebug(LOG_INFO, "sendSaveFolderCheck", "[SYSTEM][FOLDER][DRIVE] Root Compare true ");
            onDrive = true;
        } else if (pathrule::liesBelow(drivePath, cleanFolder)) {
            __brdebug(LOG_INFO, "sendSaveFolderCheck", "[SYSTEM][FOLDER] Sub Dir Compare true ");
            onDrive = true;
        }
    }
    return onDrive;
}

bool SceneController::isRemovalDisk(QString saveFolder)
{
    // Only a drive the program lists as removable: any other folder of this computer, on whatever
    // file system, may hold the downloads. A folder that does not exist yet is judged by its path.
    return liesOnRemovableDrive(QFileInfo(plainFolder(saveFolder)).absoluteFilePath());
}

// Changes the folder in memory only; sendSaveDownloadFolder does the same and also saves it.
void SceneController::sendSaveFolder(QString saveFolder)
{
    __brdebug(LOG_INFO, __func__, "[SYSTEM][FOLDER][SEND] => [ %s ]",
              getLastFileName(saveFolder.toUtf8().toStdString()).c_str());
    setStorageFolder(plainFolder(saveFolder));
}

void SceneController::sendSaveFolderModify(QString saveFolder)
{
    const QString location = saveFolder.section('/', 0, -2);
    __brdebug(LOG_INFO, __func__, "[SYSTEM][FOLDER][SAVE][SEND] saveFolder[%s] location[%s]",
              getLastFileName(saveFolder.toUtf8().toStdString()).c_str(),
              getLastFileName(location.toUtf8().toStdString()).c_str());
    setStorageFolder(plainFolder(location));
    sendSaveFolderINI();
}

// The folder must be set before the save is requested, because sendSaveFolderINI takes no folder
// and saves the stored one.
void SceneController::sendSaveDownloadFolder(QString saveFolder)
{
    __brdebug(LOG_INFO, __func__, "[SYSTEM][FOLDER][DOWNLOAD][SEND] => [ %s ]",
              getLastFileName(saveFolder.toUtf8().toStdString()).c_str());
    setStorageFolder(plainFolder(saveFolder));
    sendSaveFolderINI();
}

void SceneController::sendSaveFolderINI()
{
    // The folder is stored on the GUI thread; saving follows it there.
    runOnGui([this] {
        // The folder is read when this step runs, not when saving was requested, so the latest
        // stored folder is written.
        if (HPlatformInterface* facade = mFacade)
            facade->setVtlINI(inihelper::KEY_STORAGE_FOLDER, getStorageFolder().toUtf8().toStdString(),
                              inihelper::SECTION_COMMON);
    });
}

// Returns what the INI file holds, which can differ from getStorageFolder after sendSaveFolder.
// Without a facade the result is empty.
QString SceneController::getSaveFolderINI()
{
    std::string folder;
    if (HPlatformInterface* facade = mFacade)
        facade->getVtlINI(inihelper::KEY_STORAGE_FOLDER, folder, inihelper::SECTION_COMMON);
    return QString::fromUtf8(folder.c_str());
}

// True means that the space does not suffice. With 100 GB free and a download of 80 x 2^30 bytes,
// 80 + 30 = 110 are needed, the margin is -10 and the result is true. A margin of exactly 0 is
// enough. Without a vehicle manager free stays 0, so the reserve alone makes the result true.
bool SceneController::getHardDiskFreeSize(qlonglong selectedTotalSize)
{
    const std::string folder = getStorageFolder().toUtf8().toStdString();
    double total = 0, free = 0;
    if (VehicleManager* vehicles = mVehicleManager) vehicles->getFreeSize(folder, total, free);
    // The free space counts 10^9 bytes per GB, the download 2^30; 30 GB stay in reserve.
    const double margin = free - (static_cast<double>(selectedTotalSize) / (1024.0 * 1024.0 * 1024.0) + 30.0);
    // The missing amount, "10.00" in that example, goes only to the log; the caller learns just
    // whether space is short.
    const QString shortfall = margin < 0 ? QString::asprintf("%0.2f", -margin) : QString();
    __brdebug(LOG_INFO, __func__, "[HDD][USB][FREE][SIZE][FOLDER] folder[%s], tot[%f], free[%f], strFreeSize[%s]",
              getLastFileName(folder).c_str(), total, free, shortfall.toUtf8().constData());
    return margin < 0;
}
