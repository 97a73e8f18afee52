// Scene-controller operations behind the download folders on the computer: the selected vehicle's
// folder, free space, opening folders, and deleting downloaded vehicle folders.
#include "app/scenecontroller/SceneController.h"

#include "catalogue/VehicleFolder.h"
#include "core/file/FileUtils.h"
#include "core/file/NoFollowPath.h"
#include "core/log/Log.h"
#include "managers/setting/SettingManager.h"
#include "managers/vehicle/VehicleManager.h"
#include "platform/HPlatformInterface.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

std::string SceneController::selectedVehicleFolder() const
{
    return VehicleFolder::of(getStorageFolder().toStdString(), getSelectedVehicle()).path();
}

QString SceneController::getRemainStorageSize()
{
    double total = 0, free = 0;
    if (VehicleManager* vehicles = mVehicleManager) vehicles->getFreeSize(getStorageFolder().toStdString(), total, free);
    const QString freeSize = QString::asprintf("%0.2f", free);
    __brdebug(LOG_DEBUG, __func__, "strFreeSize : [%s]", freeSize.toUtf8().constData());
    return freeSize;
}

void SceneController::setUrlOpener(UrlOpener opener)
{
    mUrlOpener = std::move(opener);
}

bool SceneController::sendDownloadFolderOpen(QString folderName, bool findExistingDirectory)
{
    QString directory = folderName;
    if (findExistingDirectory) {
        // The nearest folder that still exists; an empty path is the working directory.
        while (!directory.isEmpty() && !QFileInfo::exists(directory)) {
            const int slash = directory.lastIndexOf('/');
            if (slash < 0) break;
            directory = directory.left(slash);
        }
    }
    __brdebug(LOG_INFO, __func__, "[DOWNLOAD][FOLDER][OPEN] folderName[%s], dir_path[%s]",
              getLastFileName(folderName.toUtf8().toStdString()).c_str(),
              getLastFileName(directory.toUtf8().toStdString()).c_str());
    const QString path = directory.isEmpty() ? QDir::currentPath() : directory;
    mLinks.noProgramToOpen = false;
    // A folder that is gone is not handed on: a file browser would open nothing or an error.
    if (!QFileInfo(path).isDir()) {
        __brdebug(LOG_ERROR, __func__, "[DOWNLOAD][FOLDER][OPEN][ERROR] no such folder: %s",
                  getLastFileName(path.toUtf8().toStdString()).c_str());
        return false;
    }
    const UrlOpener open = mUrlOpener ? mUrlOpener : systemUrlOpener();
    if (open(QUrl::fromLocalFile(path))) return true;
    mLinks.noProgramToOpen = true;
    __brdebug(LOG_ERROR, __func__, "[DOWNLOAD][FOLDER][OPEN][ERROR] no file browser opened the folder: %s",
              getLastFileName(path.toUtf8().toStdString()).c_str());
    return false;
}

bool SceneController::isNoProgramToOpen() const
{
    return mLinks.noProgramToOpen;
}

void SceneController::sendTempFileDelete()
{
    if (SettingManager* settings = mSettingManager) settings->sendPlatformTempFileDelete();
}

void SceneController::sendTempFolderDelete(bool bSetting)
{
    std::vector<std::string> folders;
    if (SettingManager* settings = mSettingManager) settings->sendPlatformTempFolderDelete(folders, bSetting);
    const std::string selected = selectedVehicleFolder();
    for (const std::string& folder : folders) {
        __brdebug(LOG_INFO, __func__, "[SYSTEM][FOLDER][DELETE] sendTempFolderDelete ==> [%s]",
                  getLastFileName(folder).c_str());
        if (bSetting || folder == selected) removeDir(QString::fromStdString(folder));
    }
}

bool SceneController::removeDir(const QString& dir)
{
    const QFileInfo info(dir);
    if (!info.exists() && !info.isSymLink()) return true;
    // The folders come from a listing of the storage folder, which is taken as it is; below it a
    // link goes as a link and is never walked into.
    const std::string folder = dir.toStdString();
    nofollow::removeTree(FileUtils::dirname(folder.c_str()), folder);
    const bool removed = !QFileInfo::exists(dir) && !QFileInfo(dir).isSymLink();
    __brdebug(LOG_INFO, __func__, "[SYSTEM][DIR][REMOVE] dir[%s], removed[%d]", getLastFileName(dir.toStdString()).c_str(),
              removed);
    return removed;
}

void SceneController::doDelDownloadedFolder(QString searchModel)
{
    HPlatformInterface* facade = mFacade;
    if (!facade) return;
    for (const VehicleInfo& vehicle : getLoginVehicleList()) {
        const QString english = QString::fromStdString(vehicle.deviceNameEng);
        const QString name = checkKOR(english) ? QString::fromStdString(vehicle.deviceName) : english;
        if (name != searchModel) continue;
        removeDownloadedFolder(facade->getDownloadSavePath(), VehicleFolder::nameOf(vehicle));
        return;
    }
}

bool SceneController::removeDownloadedFolder(std::string const& downloadFolder, std::string const& name)
{
    // The name comes from the server: only a folder strictly below a known download folder goes
    // (an empty name would take the download folder itself, ".." a folder beside it); an absolute
    // name is no folder name. A link on the way is refused, a link at the end removed as a link.
    const VehicleFolder folder(downloadFolder, name);
    const bool absolute = !name.empty() && (name.front() == '/' || name.front() == '\\');
    if (downloadFolder.empty() || absolute || !folder.liesInRoot(__func__)) {
        if (absolute || downloadFolder.empty())
            __brdebug(LOG_ERROR, __func__, "[SYSTEM][FOLDER][DELETE][ERROR] refused: %s", getLastFileName(name).c_str());
        return false;
    }
    return folder.remove();
}

bool SceneController::isExistIniFile(QString iniFile)
{
    return FileUtils::fileExists((FileUtils::appDataPath() + "/" + iniFile.toUtf8().toStdString()).c_str());
}
