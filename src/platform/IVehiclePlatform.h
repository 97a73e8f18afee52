#pragma once

#include "catalogue/INFFileData.h"
#include "domain/AuthenticationConstants.h"
#include "domain/VehicleInfo.h"
#include "download/DescriptorFindings.h"
#include "platform/IPlatformErrorLog.h"
#include "platform/IPlatformEvents.h"
#include "platform/IPlatformSettings.h"
#include "server/VehicleNotice.h"
#include "storage/StorageDeviceInfo.h"

#include <string>
#include <vector>

class VersionFileControl;

// The server's answer to a vehicle-notice request: its result code (200 when it was read) and the
// notice.
struct VehicleNoticeResult {
    int resultCode = 200;
    VehicleNotice notice;
};

// What the vehicle manager needs of the platform facade (which implements it). Synchronous unless noted; any thread.
class IVehiclePlatform : public IPlatformEvents, public IPlatformSettings, public IPlatformErrorLog {
public:
    // The car list of the last sign-in.
    virtual std::vector<VehicleInfo> getLoginInfo() = 0;
    // The removable drives attached now.
    virtual StorageDeviceList getRemovableDriveInfo() = 0;
    // The version file of the first drive of `drives` that has a readable one; type 0 when none has.
    virtual void getRemovableStorageNavigationVersionInfo(VersionFileControl& out, StorageDeviceList const& drives) = 0;
    // The version file below one drive folder (ending in "/").
    virtual void getRemovableStorageNavigationVersionInfo(VersionFileControl& out, std::string const& path) = 0;
    // Asks for another brand's car list; the request id, the answer comes through the server events.
    virtual int requestVehicleList(AuthenticationConstants::eBrand brand) = 0;
    // Loads the vehicle's package descriptor (blocking) with the screens' `choices`: whether it is
    // loaded, and what it found for the screens, which the caller applies (also when it failed).
    // The sign-in takes a moved descriptor's new path itself.
    virtual DescriptorLoad requestINFFileDownload(VehicleInfo const& vehicle, DescriptorChoices const& choices) = 0;
    // The result code of the last descriptor reply.
    virtual int getInfRespCode() = 0;
    // The loaded package descriptors; empty when none is loaded.
    virtual std::vector<INFFileData> getINFFileDataList() = 0;
    // The vehicle's notice from the update server (blocking).
    virtual VehicleNoticeResult getVehicleNoticeSync(std::string const& mcode) = 0;
    // Whether the internet is reachable.
    virtual bool requestNetworkState() = 0;
    virtual void requestUpdateLimited(std::string const& limit) = 0;
    virtual void setExternalStorageState(bool external) = 0;
    // Whether the downloaded archives in the folder of the state file `verPath` agree with `descriptor`.
    virtual bool checkDownloadArchiveLast(INFFileData const& descriptor, std::string const& verPath) = 0;
    // The number of records of the state file `verPath` that are still unfinished.
    virtual int checkVerFileVectorFlagStatus(std::string const& verPath) = 0;
    virtual std::string getVehicleImagesPath() = 0;
    // Total and free size (10^9 bytes) of the volume that holds `path`; 0 and 0 when there is none.
    virtual void getFreeSize(std::string const& path, double& total, double& free) = 0;
};
