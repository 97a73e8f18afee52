#pragma once

#include "download/IDownloadTarget.h"

#include "BenchFiles.h"

#include <sys/statvfs.h>

#include <string>
#include <utility>

// Where a bench's run puts its files: the download folder and, when `drive` is given, a folder
// that stands for the chosen removable drive.
class BenchTarget : public IDownloadTarget {
public:
    BenchTarget(std::string folder, eDiskInfo kind, std::string drive = {})
        : mFolder(std::move(folder)), mKind(kind), mDrive(std::move(drive))
    {
    }
    std::string getStorageFolder() override { return mFolder; }
    int getSelectedDiskIndex() override { return mDrive.empty() ? 0 : 1; }
    std::string getSelectDrivePath() override { return mDrive; }
    bool getRemovableDriveInfo(std::string const& path, StorageDeviceInfo& out) override
    {
        if (mDrive.empty() || path != mDrive) return false;
        out = driveInfo();
        return true;
    }
    eDiskInfo getSelectedDiskType() override { return mKind; }
    bool getFreeSize(std::string const& path, double& total, double& free) override
    {
        total = static_cast<double>(totalBytes(path)) / 1e9;
        free = static_cast<double>(freeBytes(path)) / 1e9;
        return free >= 0;
    }

    // The drive as the screens list it (sizes in GB of 2^30 bytes).
    StorageDeviceInfo driveInfo() const
    {
        constexpr double GIB = 1 << 30;
        return StorageDeviceInfo("BENCH", mDrive, "bench", "exfat", false,
                                 static_cast<double>(totalBytes(mDrive)) / GIB,
                                 static_cast<double>(freeBytes(mDrive)) / GIB, "0");
    }

private:
    static long long totalBytes(const std::string& folder)
    {
        struct statvfs info {};
        if (::statvfs(folder.c_str(), &info) != 0) return -1;
        return static_cast<long long>(info.f_blocks) * static_cast<long long>(info.f_frsize);
    }

    std::string mFolder;
    eDiskInfo mKind;
    std::string mDrive;
};
