#pragma once

#include "download/DownloadRunPlan.h"
#include "storage/drives/IDriveBackend.h"
#include "storage/drives/IDriveQueries.h"

#include "BenchFiles.h"

#include <sys/statvfs.h>

#include <string>
#include <utility>

// Where a bench's run puts its files: the download folder and, when `drive` is given, a folder
// that stands for the chosen removable drive.
class BenchTarget : public IDriveQueries {
public:
    BenchTarget(std::string folder, eDiskInfo kind, std::string drive = {})
        : mFolder(std::move(folder)), mKind(kind), mDrive(std::move(drive))
    {
    }
    bool getRemovableDriveInfo(std::string path, StorageDeviceInfo& out) override
    {
        if (mDrive.empty() || path != mDrive) return false;
        out = driveInfo();
        return true;
    }
    void getFreeSize(std::string const& path, double& total, double& free) override
    {
        total = static_cast<double>(totalBytes(path)) / 1e9;
        free = static_cast<double>(freeBytes(path)) / 1e9;
    }
    // The run's plan: the folder, its disk kind and the drive.
    DownloadRunPlan plan() const
    {
        DownloadRunPlan plan;
        plan.downloadFolder = mFolder;
        plan.disk = mKind;
        plan.driveIndex = mDrive.empty() ? 0 : 1;
        plan.drivePath = mDrive;
        return plan;
    }
    // The drive folder as the system describes a USB stick, for a facade's drive back end.
    VolumeDescription driveVolume() const
    {
        VolumeDescription volume;
        volume.path = mDrive;
        volume.protocol = "USB";
        volume.removable = true;
        volume.name = "BENCH";
        volume.wholeDisk = "sdz";
        volume.kind = "exfat";
        volume.mediaSize = static_cast<double>(totalBytes(mDrive));
        volume.availableCapacity = static_cast<double>(freeBytes(mDrive));
        volume.readOnly = false;
        volume.uuid = "UUID-BENCH";
        return volume;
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
