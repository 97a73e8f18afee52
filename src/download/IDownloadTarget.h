#pragma once

#include "download/DiskKind.h"
#include "storage/StorageDeviceInfo.h"

#include <string>

// Where a run puts its files: the download folder the user chose, the removable drive chosen on
// the screens and what the disks behind them hold. The program implements it above this library
// (the facade, the scene controller and the vehicle manager) and installs it at start-up
// (DownloadService::setDownloadTarget). Called on the service's control and pool threads.
class IDownloadTarget {
public:
    virtual ~IDownloadTarget() = default;

    // The INI store's StorageFolder (key 16, section common): the download folder.
    virtual std::string getStorageFolder() = 0;
    // The removable drive chosen as the target: 0 for none (download only), at least 1 for one.
    virtual int getSelectedDiskIndex() = 0;
    // The chosen drive's root folder, without "file://" and trailing separators; empty for none.
    virtual std::string getSelectDrivePath() = 0;
    // Whether a mounted removable drive has the root `path`; `out` describes it.
    virtual bool getRemovableDriveInfo(std::string const& path, StorageDeviceInfo& out) = 0;
    // The kind of disk the download folder lies on (see diskKindOfFolder).
    virtual eDiskInfo getSelectedDiskType() = 0;
    // Total and free size in GB (10^9 bytes) of the volume that holds `path`; false when unknown.
    virtual bool getFreeSize(std::string const& path, double& total, double& free) = 0;
};
