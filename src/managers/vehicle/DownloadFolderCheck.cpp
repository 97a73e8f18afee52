// The download-folder version check: does the folder already hold the selected vehicle's finished
// download?
#include "managers/vehicle/DownloadFolderCheck.h"

#include "catalogue/INFFileData.h"
#include "catalogue/VehicleFolder.h"
#include "core/log/Log.h"
#include "managers/vehicle/IVehicleScreen.h"
#include "managers/vehicle/VehicleManager.h"
#include "platform/IVehiclePlatform.h"

#include <algorithm>
#include <fstream>

namespace downloadfolder {

// The text after the last "|" has to match as a whole: "a|b|1" and a bare "1" pass, while "a|10",
// "a|1 " and an empty line do not.
bool isCompleteHeader(std::string const& firstLine)
{
    const size_t bar = firstLine.rfind('|');
    return (bar == std::string::npos ? firstLine : firstLine.substr(bar + 1)) == "1";
}

} // namespace downloadfolder

// Runs the cheap file checks first and stops at the first that fails, so a descriptor is requested
// only for a folder whose state file is complete and matches the selected vehicle.
bool VehicleManager::checkDownloadfileInVersion(std::string folder)
{
    const VehicleInfo selected = mScreen.getSelectedVehicle();
    const std::string selectedName = VehicleFolder::nameOf(selected);
    const std::string path = VehicleFolder::verFileIn(folder, selectedName);
    {
        // The inner scope closes the stream before fileVerRead is given the same path.
        std::ifstream stateFile(INFFileData::toUtf16(path));
        if (!stateFile) return false;
        std::string firstLine;
        std::getline(stateFile, firstLine);
        if (!downloadfolder::isCompleteHeader(firstLine)) return false;
    }
    VersionFileControl version;
    if (version.fileVerRead(path) == VERSION_FILE_NONE) return false;
    VehicleInfo matched;
    // The selected vehicle is the only candidate, so a version file of another vehicle finds no
    // match.
    if (!getMatchingVehicleInfoWithVersion(matched, version, {selected})) return false;

    std::vector<INFFileData> descriptors = mPlatform.getINFFileDataList();
    if (descriptors.empty()) {
        if (!loadDescriptor(selected)) return false;
    } else {
        const std::string loadedName = descriptors.front().getVehicleName();
        __brdebug(LOG_INFO, __func__,
                  "[VEHICLE][MANAGER][DOWNLOAD][FILE][IN][VERSION] selectedVehicleInfoVehicleName: %s,infFileData.getVehicleName: %s",
                  selectedName.c_str(), loadedName.c_str());
        // A loaded descriptor is reused when it carries the selected name; otherwise it belongs to
        // another vehicle and is requested anew.
        if (selectedName != loadedName && !loadDescriptor(selected))
            return false;
    }
    // Read again because loadDescriptor may have run since the first read.
    descriptors = mPlatform.getINFFileDataList();
    // A request that succeeded without leaving a descriptor gives nothing to compare.
    if (descriptors.empty()) return false;
    if (!mPlatform.checkDownloadArchiveLast(descriptors.front(), path)) return false;
    // Zero is the only result accepted here as a finished download.
    return mPlatform.checkVerFileVectorFlagStatus(path) == 0;
}
