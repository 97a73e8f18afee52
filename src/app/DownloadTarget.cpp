/*
 * Passes the download engine's questions about folder, drive and space on to the facade and the
 * update screens, keeping no values of its own.
 */
#include "app/DownloadTarget.h"

#include "download/DiskKind.h"
#include "managers/update/IUpdateScreen.h"
#include "platform/HPlatformInterface.h"

DownloadTarget::DownloadTarget(HPlatformInterface& facade, IUpdateScreen& screen) : mFacade(facade), mScreen(screen)
{
}

std::string DownloadTarget::getStorageFolder()
{
    std::string folder;
    mFacade.getVtlINI(inihelper::KEY_STORAGE_FOLDER, folder, inihelper::SECTION_COMMON);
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
    return mFacade.getRemovableDriveInfo(path, out);
}

// The kind follows from the configured storage folder, not from the drive selected on the screens.
eDiskInfo DownloadTarget::getSelectedDiskType()
{
    return diskKindOfFolder(getStorageFolder());
}

// The facade call's result is judged by the total: zero or less counts as failure, whatever free
// holds.
bool DownloadTarget::getFreeSize(std::string const& path, double& total, double& free)
{
    mFacade.getFreeSize(path, total, free);
    return total > 0;
}

void RunScreens::sendCurrentViewMode(int sceneId)
{
    mScreen.sendCurrentViewMode(sceneId);
}
