#pragma once

#include "download/IDownloadTarget.h"
#include "download/IRunScreens.h"

class HPlatformInterface;
class IUpdateScreen;

// Where a run puts its files, as the download engine asks: the download folder of the settings,
// the drive chosen on the update screens and what the facade knows of the drives.
class DownloadTarget : public IDownloadTarget {
public:
    DownloadTarget(HPlatformInterface& facade, IUpdateScreen& screen);

    std::string getStorageFolder() override;
    int getSelectedDiskIndex() override;
    std::string getSelectDrivePath() override;
    bool getRemovableDriveInfo(std::string const& path, StorageDeviceInfo& out) override;
    eDiskInfo getSelectedDiskType() override;
    bool getFreeSize(std::string const& path, double& total, double& free) override;

private:
    HPlatformInterface& mFacade;
    IUpdateScreen& mScreen;
};

// The screens a run shows by itself (the lack of space for the download), on the GUI thread.
class RunScreens : public IRunScreens {
public:
    explicit RunScreens(IUpdateScreen& screen) : mScreen(screen) {}

    void sendCurrentViewMode(int sceneId) override;

private:
    IUpdateScreen& mScreen;
};
