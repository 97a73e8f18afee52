#pragma once

#include "catalogue/INFFileData.h"
#include "platform/IPlatformErrorLog.h"
#include "platform/IPlatformEvents.h"
#include "platform/IPlatformSettings.h"
#include "storage/StorageDeviceInfo.h"
#include "storage/UpdateState.h"

#include <string>
#include <vector>

// What the drive and format flow needs of the platform facade (which implements it). Synchronous; any thread. The flow
// registers no listener itself: the update manager passes it the format and drive events.
class IDriveFormatPlatform : public IPlatformEvents, public IPlatformSettings, public IPlatformErrorLog {
public:
    // Erases the first drive of `drives` with the file system its record names (blocking). The
    // format states reach every subscribed listener during the call; `formatted` is filled with the
    // drive as it is mounted afterwards.
    virtual bool requestDoFormat(StorageDeviceList const& drives, StorageDeviceInfo& formatted) = 0;
    // The removable drives attached now.
    virtual StorageDeviceList getRemovableDriveInfo() = 0;
    // The attached drive named `volumeName`; false when none is.
    virtual bool getRemovableDriveInfo(std::string const& volumeName, StorageDeviceInfo& out) = 0;
    // The loaded package descriptors; empty when none is loaded.
    virtual std::vector<INFFileData> getINFFileDataList() = 0;
    virtual bool requestNetworkState() = 0;
    // Removes what an earlier download of another package left in `folder`.
    virtual void removeOldDownladedData(INFFileData const& descriptor, std::string const& folder) = 0;
    // The number of records of the state file `verPath` that are still unfinished.
    virtual int checkVerFileVectorFlagStatus(std::string const& verPath) = 0;
    // Passes a format state to every subscribed listener.
    virtual void onFormatState(eHUpdateManagerState const& state) = 0;
    // The cluster size of the last format.
    virtual int getFormatClusterSize() = 0;
    virtual void requestPauseFileCopy() = 0;
};
