/*
 * Declares two adapters over one facade, split by the interface that each manager depends on.
 * FacadeCommon supplies their constructors and the access to the facade, and neither class adds
 * state of its own. Calls that both managers need, such as the drive list and the network state,
 * appear in both, so a change to one usually concerns the other.
 */
#pragma once

#include "app/FacadeCommon.h"
#include "managers/vehicle/IDriveFormatPlatform.h"
#include "managers/vehicle/IVehiclePlatform.h"

// The platform facade as the vehicle manager reaches it.
class VehiclePlatform : public FacadeCommon<IVehiclePlatform> {
public:
    using FacadeCommon::FacadeCommon;

    std::vector<VehicleInfo> getLoginInfo() override;
    StorageDeviceList getRemovableDriveInfo() override;
    // The two overloads differ in where they search: a set of drives here, a single folder in the
    // next one. Both write their findings to out.
    void getRemovableStorageNavigationVersionInfo(VersionFileControl& out, StorageDeviceList const& drives) override;
    void getRemovableStorageNavigationVersionInfo(VersionFileControl& out, std::string const& path) override;
    int requestVehicleList(int brand) override;
    bool requestINFFileDownload(VehicleInfo const& vehicle) override;
    // Reports a code held by the application context, so it reflects the latest value stored there
    // by anyone.
    int getInfRespCode() override;
    std::vector<INFFileData> getINFFileDataList() override;
    // Check resultCode before using the notice; a reply that is missing or of another type gives
    // networkError.
    VehicleNoticeResult getVehicleNoticeSync(std::string const& mcode) override;
    bool requestNetworkState() override;
    void requestUpdateLimited(std::string const& limit) override;
    void setExternalStorageState(bool external) override;
    bool checkDownloadArchiveLast(INFFileData const& descriptor, std::string const& verPath) override;
    int checkVerFileVectorFlagStatus(std::string const& verPath) override;
    std::string getVehicleImagesPath() override;
    void getFreeSize(std::string const& path, double& total, double& free) override;
};

// The platform facade as the drive and format flow reaches it.
class DriveFormatPlatform : public FacadeCommon<IDriveFormatPlatform> {
public:
    using FacadeCommon::FacadeCommon;

    bool requestDoFormat(StorageDeviceList const& drives, StorageDeviceInfo& formatted) override;
    StorageDeviceList getRemovableDriveInfo() override;
    bool getRemovableDriveInfo(std::string const& volumeName, StorageDeviceInfo& out) override;
    std::vector<INFFileData> getINFFileDataList() override;
    bool requestNetworkState() override;
    void removeOldDownladedData(INFFileData const& descriptor, std::string const& folder) override;
    int checkVerFileVectorFlagStatus(std::string const& verPath) override;
    void onFormatState(eHUpdateManagerState state) override;
    int getFormatClusterSize() override;
    void requestPauseFileCopy() override;
};
