// The download-folder version check: does the folder already hold the selected vehicle's finished
// download?
#include "managers/vehicle/DownloadFolderCheck.h"

#include "catalogue/INFFileData.h"
#include "core/log/Log.h"
#include "platform/IVehiclePlatform.h"
#include "managers/vehicle/IVehicleScreen.h"
#include "managers/vehicle/VehicleManager.h"

#include <algorithm>
#include <fstream>

namespace downloadfolder {

std::string withoutExtension(std::string const& name)
{
    return name.substr(0, name.rfind('.'));
}

std::string stateFilePath(std::string const& folder, std::string const& descriptorName)
{
    std::string path = folder + "/" + withoutExtension(descriptorName) + ".ver";
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool isCompleteHeader(std::string const& firstLine)
{
    const size_t bar = firstLine.rfind('|');
    return (bar == std::string::npos ? firstLine : firstLine.substr(bar + 1)) == "1";
}

} // namespace downloadfolder

bool VehicleManager::checkDownloadfileInVersion(std::string folder)
{
    const VehicleInfo selected = mScreen.getSelectedVehicle();
    const std::string path = downloadfolder::stateFilePath(folder, selected.commonInfoName);
    {
        std::ifstream stateFile(INFFileData::toUtf16(path));
        if (!stateFile) return false;
        std::string firstLine;
        std::getline(stateFile, firstLine);
        if (!downloadfolder::isCompleteHeader(firstLine)) return false;
    }
    VersionFileControl version;
    if (version.fileVerRead(path) == VERSION_FILE_NONE) return false;
    VehicleInfo matched;
    if (!getMatchingVehicleInfoWithVersion(matched, version, {selected})) return false;

    std::vector<INFFileData> descriptors = mPlatform.getINFFileDataList();
    if (descriptors.empty()) {
        if (!mPlatform.requestINFFileDownload(selected, mScreen.descriptorChoices())) return false;
    } else {
        const std::string selectedName = downloadfolder::withoutExtension(selected.commonInfoName);
        const std::string loadedName = descriptors.front().getVehicleName();
        __brdebug(LOG_INFO, __func__,
                  "[VEHICLE][MANAGER][DOWNLOAD][FILE][IN][VERSION] selectedVehicleInfoVehicleName: %s,infFileData.getVehicleName: %s",
                  selectedName.c_str(), loadedName.c_str());
        if (selectedName != loadedName && !mPlatform.requestINFFileDownload(selected, mScreen.descriptorChoices()))
            return false;
    }
    descriptors = mPlatform.getINFFileDataList();
    // A request that succeeded without leaving a descriptor gives nothing to compare.
    if (descriptors.empty()) return false;
    if (!mPlatform.checkDownloadArchiveLast(descriptors.front(), path)) return false;
    return mPlatform.checkVerFileVectorFlagStatus(path) == 0;
}
