/*
 * Adapts the platform facade to the interfaces of the vehicle manager and the drive flow. Most
 * calls are forwarded as they are; others turn out-parameters into returned values, hand over
 * local copies of const inputs, or fold a reply object into a plain result. Both classes read
 * drives and descriptors through the same two helpers, so they get them in the same form.
 */
#include "app/VehiclePlatform.h"

#include "domain/ApplicationContext.h"
#include "server/responses/VehicleNoticeResponse.h"

namespace {

// Copies of the loaded package descriptors, in order.
std::vector<INFFileData> loadedDescriptors(HPlatformInterface& facade)
{
    std::vector<INFFileData> descriptors;
    INFFileData descriptor;
    // The number of descriptors collected so far is the next index to ask for. With two loaded,
    // indexes 0 and 1 return 1 and are stored, and index 2 ends the loop. Any result other than 1
    // ends it, so a gap would hide what follows.
    while (facade.getINFFileDataList(static_cast<int>(descriptors.size()), descriptor) == 1)
        descriptors.push_back(descriptor);
    return descriptors;
}

StorageDeviceList attachedDrives(HPlatformInterface& facade)
{
    StorageDeviceList drives;
    facade.getRemovableDriveInfo(drives);
    return drives;
}

} // namespace

std::vector<VehicleInfo> VehiclePlatform::getLoginInfo()
{
    std::vector<VehicleInfo> vehicles;
    facade().getLoginInfo(vehicles);
    return vehicles;
}

StorageDeviceList VehiclePlatform::getRemovableDriveInfo()
{
    return attachedDrives(facade());
}

void VehiclePlatform::getRemovableStorageNavigationVersionInfo(VersionFileControl& out, StorageDeviceList const& drives)
{
    // The facade gets a local copy, so the caller's const list is not the object it works on.
    StorageDeviceList searched = drives;
    facade().getRemovableStorageNavigationVersionInfo(out, searched);
}

void VehiclePlatform::getRemovableStorageNavigationVersionInfo(VersionFileControl& out, std::string const& path)
{
    std::string folder = path;
    facade().getRemovableStorageNavigationVersionInfo(out, folder);
}

int VehiclePlatform::requestVehicleList(int brand)
{
    // The cast does not check the range: the caller must pass a number that is a value of eBrand.
    return facade().requestVehicleList(static_cast<AuthenticationConstants::eBrand>(brand));
}

bool VehiclePlatform::requestINFFileDownload(VehicleInfo const& vehicle)
{
    return facade().requestINFFileDownload(vehicle);
}

int VehiclePlatform::getInfRespCode()
{
    // Read from the application context, where the descriptor result is kept, and not asked of the
    // facade.
    return ApplicationContext::getInstance()->getInfResultCode();
}

std::vector<INFFileData> VehiclePlatform::getINFFileDataList()
{
    return loadedDescriptors(facade());
}

VehicleNoticeResult VehiclePlatform::getVehicleNoticeSync(std::string const& mcode)
{
    VehicleNoticeResult result;
    // The shared pointer must live until the end of the method, since notice points into the
    // object it holds.
    const std::shared_ptr<IResponse> reply = facade().getVehicleNoticeSync(mcode);
    // The cast gives null for a missing reply and also for a reply of another type, so both end as
    // networkError.
    const auto* notice = dynamic_cast<const VehicleNoticeResponse*>(reply.get());
    // No reply (the service is gone) counts as a failed request.
    result.resultCode = notice ? notice->resultCode : AuthenticationConstants::Errors::networkError;
    // The notice is copied whatever the result code says, so callers should look at resultCode
    // first. Without a usable reply it keeps its default value.
    if (notice) result.notice = notice->mVehicleNotice;
    return result;
}

bool VehiclePlatform::requestNetworkState()
{
    return facade().requestNetworkState();
}

void VehiclePlatform::requestUpdateLimited(std::string const& limit)
{
    facade().requestUpdateLimited(limit);
}

void VehiclePlatform::setExternalStorageState(bool external)
{
    facade().setExternalStorageState(external);
}

bool VehiclePlatform::checkDownloadArchiveLast(INFFileData const& descriptor, std::string const& verPath)
{
    // The descriptor and the path are both copied, so changes made during the check do not reach
    // the caller.
    INFFileData checked = descriptor;
    std::string path = verPath;
    return facade().checkDownloadArchiveLast(checked, path);
}

int VehiclePlatform::checkVerFileVectorFlagStatus(std::string const& verPath)
{
    return facade().checkVerFileVectorFlagStatus(verPath);
}

std::string VehiclePlatform::getVehicleImagesPath()
{
    std::string path;
    facade().getVehicleImagesPath(path);
    return path;
}

void VehiclePlatform::getFreeSize(std::string const& path, double& total, double& free)
{
    facade().getFreeSize(path, total, free);
}

bool DriveFormatPlatform::requestDoFormat(StorageDeviceList const& drives, StorageDeviceInfo& formatted)
{
    return facade().requestDoFormat(drives, formatted);
}

StorageDeviceList DriveFormatPlatform::getRemovableDriveInfo()
{
    return attachedDrives(facade());
}

bool DriveFormatPlatform::getRemovableDriveInfo(std::string const& volumeName, StorageDeviceInfo& out)
{
    return facade().getRemovableDriveInfo(volumeName, out);
}

std::vector<INFFileData> DriveFormatPlatform::getINFFileDataList()
{
    return loadedDescriptors(facade());
}

bool DriveFormatPlatform::requestNetworkState()
{
    return facade().requestNetworkState();
}

void DriveFormatPlatform::removeOldDownladedData(INFFileData const& descriptor, std::string const& folder)
{
    // Local copies again: the descriptor and folder given by the caller stay as they were.
    INFFileData kept = descriptor;
    std::string dir = folder;
    facade().removeOldDownladedData(kept, dir);
}

int DriveFormatPlatform::checkVerFileVectorFlagStatus(std::string const& verPath)
{
    return facade().checkVerFileVectorFlagStatus(verPath);
}

void DriveFormatPlatform::onFormatState(eHUpdateManagerState state)
{
    facade().onFormatState(state);
}

int DriveFormatPlatform::getFormatClusterSize()
{
    return facade().getFormatClusterSize();
}

void DriveFormatPlatform::requestPauseFileCopy()
{
    facade().requestPauseFileCopy();
}
