#pragma once

#include "storage/StorageDeviceInfo.h"

#include <string>

// What the download engine asks of the drives while it prepares a run: whether the chosen drive is
// attached and how much space the download folder's volume has. The storage service answers; the
// download tests give their own. Any thread.
class IDriveQueries {
public:
    virtual ~IDriveQueries() = default;

    // The removable drive with this volume name or mount path; false when none is attached.
    virtual bool getRemovableDriveInfo(std::string drive, StorageDeviceInfo& info) = 0;
    // Total and free size, in 10^9 bytes, of the volume that holds `path`; 0 and 0 when unknown.
    virtual void getFreeSize(const std::string& path, double& totalGB, double& freeGB) = 0;
};
