/*
 * Recovers the choices of an interrupted download from its .ver file. The checks run from general
 * to specific, and each early return leaves the remaining fields at their defaults, so a missing
 * or completed file yields a result with every flag false.
 */
#include "app/OnlineChoices.h"

#include "catalogue/INFFileData.h"
#include "core/file/FileUtils.h"
#include "core/region/Region.h"

namespace onlinechoices {

OnlineChoices read(const std::string& verFilePath, int region)
{
    OnlineChoices choices;
    if (!FileUtils::fileExists(verFilePath.c_str()) || INFFileData::isVerFileDownloadComplted(verFilePath))
        return choices;
    choices.unfinished = true;
    std::string swVersion;
    std::string mapVersion;
    INFFileData::getVerFileSwVerAndMapVer(verFilePath, swVersion, mapVersion);
    choices.downloadSW = !swVersion.empty();
    // Other regions stop here with only the unfinished and software flags filled in.
    if (region != REGION_EU && region != REGION_US) return choices;

    choices.lastMode = true;
    std::string headerFlag;
    OnlineNaviList swFiles, mapFiles, swZeroFiles, mapZeroFiles;
    INFFileData::getAgFileOnlineSwAndMapFileList(verFilePath, swVersion, mapVersion, headerFlag, swFiles, mapFiles,
                                                 swZeroFiles, mapZeroFiles);
    std::string regionCode;
    std::string subRegion;
    // Without map files both codes stay empty, and the comparison with "000" below then gives
    // false.
    if (!mapFiles.empty()) {
        regionCode = mapFiles.begin()->second.region;
        subRegion = mapFiles.begin()->second.subRegion;
    }
    // For region code "XX", sub-region "XX000" leaves "000" and selects all, while "XX001" does
    // not. The size test keeps substr from throwing on a shorter sub-region.
    choices.subRegionNumber = QString::fromStdString(subRegion);
    // The first characters of the sub-region code, as many as the region code has, are dropped.
    choices.selectedAll = subRegion.size() >= regionCode.size() && subRegion.substr(regionCode.size()) == "000";
    return choices;
}

} // namespace onlinechoices
