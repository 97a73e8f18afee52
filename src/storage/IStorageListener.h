#pragma once

#include "storage/StorageDeviceInfo.h"
#include "storage/UpdateState.h"

// How the storage service reports formats (on the format thread) and drives plugged in or
// removed (on the GUI thread).
class IStorageListener {
public:
    virtual ~IStorageListener() = default;

    virtual void onFormatState(eHUpdateManagerState const& state);
    virtual void onDetectDriverInfo(StorageDeviceList const& drives, eDetectRemovableDrive const& change);
};
