#pragma once

#include "storage/StorageDeviceInfo.h"
#include "storage/UpdateState.h"

// The removable-drive side of a run: the drive checks and the format, and the reaction to the
// drive being pulled. The update manager hands it the format request and its drive events.
class IUpdateDriveFlow {
public:
    virtual ~IUpdateDriveFlow() = default;

    // Whether the package fits on the selected drive (its whole capacity), asked before the format
    // question: when it does not, the lack-of-space page shows and the failure is recorded.
    virtual bool packageFitsSelectedDrive() = 0;
    // Counts a first attempt, checks the selected drive and formats it.
    virtual void requestFormat() = 0;
    virtual void onFormatState(eHUpdateManagerState const& state) = 0;
    virtual void onDetectDriverInfo(StorageDeviceList const& drives, eDetectRemovableDrive const& change) = 0;
    // The package bytes that passed the drive's capacity check; 0 before.
    virtual long long selectedRemovableTotalSize() const = 0;
};
