#include "app/DownloadTarget.h"

#include "download/DiskKind.h"
#include "managers/update/IUpdatePlatform.h"
#include "managers/update/IUpdateScreen.h"

DownloadTarget::DownloadTarget(IUpdatePlatform& platform, IUpdateScreen& screen) : mPlatform(platform), mScreen(screen)
{
}

std::string DownloadTarget::getStorageFolder()
{
    std::string folder;
    mPlatform.getVtlINI(inihelper::KEY_STORAGE_FOLDER, folder, inihelper::SECTION_COMMON);
    return folder;
}

int DownloadTarget::getSelectedDiskIndex()
{
    return mScreen.getSelectedDiskIndex();
}

std::string DownloadTarget::getSelectDrivePath()
{
    return mScreen.getSelectDrivePath();
}

bool DownloadTarget::getRemovableDriveInfo(std::string const& path, StorageDeviceInfo& out)
{
    StorageDeviceList drives;
    mPlatform.getRemovableDriveInfo(drives);
    for (const auto& [volumePath, drive] : drives) {
        if (volumePath != path && drive.volumePath != path) continue;
        out = drive;
        return true;
    }
    return false;
}

eDiskInfo DownloadTarget::getSelectedDiskType()
{
    return diskKindOfFolder(getStorageFolder());
}

bool DownloadTarget::getFreeSize(std::string const& path, double& total, double& free)
{
    mPlatform.getFreeSize(path, total, free);
    return total > 0;
}

void RunScreens::sendCurrentViewMode(int sceneId)
{
    mScreen.sendCurrentViewMode(sceneId);
}
