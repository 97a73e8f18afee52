/*
 * Decides whether an update may start and, if not, which page stops it. checkStart takes its
 * checks in a fixed order and returns at the first that fails, so for a drive the network is asked
 * only after the size checks. isFat32Platform is a separate rule that checkStart does not use.
 */
#include "managers/vehicle/VehicleStartCheck.h"

#include "domain/SceneIds.h"
#include "platform_shims/apple/FileSystemName.h"

#include <array>
#include <string_view>

namespace vehiclestart {

namespace {

// Platforms that take exFAT when the platform table lists them without a file system.
constexpr std::array<std::string_view, 10> kExFatPlatforms = {"10", "13", "14", "15", "16",
                                                              "19", "20", "21", "22", "23"};

// Regions where the platforms "7" and "8" need a drive larger than 16 GB.
bool isSmallDriveRegion(E_REGION_ID region)
{
    return region == REGION_EU || region == REGION_RU || region == REGION_TR;
}

} // namespace

StartCheckResult checkStart(StartCheckInput const& input)
{
    StartCheckResult result;
    if (input.selectedDiskIndex <= 0) {
        result.start = input.networkState();
        if (!result.start) {
            result.scene = SCENE_NETWORK_VEHICLE_ERROR;
            result.folderWithoutNetwork = true;
        }
        return result;
    }
    if (!input.hasDrive) {
        result.noDrive = true;
        return result;
    }
    // Exactly 16 GB is still refused here, while exactly 32 GB passes the large-drive test below.
    if (isSmallDriveRegion(input.region) && (input.platformCode == "7" || input.platformCode == "8") &&
        input.driveTotalSize <= 16.0) {
        result.scene = SCENE_PORTABLE_DEVICE_NOT_SUPPORT_RU;
        return result;
    }
    if (input.driveTotalSize > kLargeDriveSize) {
        result.scene = SCENE_VEHICLE_REMOVABLE_STORAGE_MEDIUM_SELECTION;
        return result;
    }
    result.externalStorage = true;
    if (!input.networkState()) {
        result.scene = SCENE_NETWORK_INFO;
        return result;
    }
    if (!input.sdCardGuideOff && input.storageType.find("SD") != std::string::npos) {
        result.scene = SCENE_UPDATE_SD_CARD_INFO;
        return result;
    }
    result.start = true;
    return result;
}

bool isFat32Platform(std::string const& platformCode, std::string const& plfFmt)
{
    // The table's file system decides when there is one; the code list serves only for an empty
    // name. Without a name, code "10" gives false and code "7" true.
    if (!plfFmt.empty()) return !apple::sameFileSystemName(plfFmt, "exFAT");
    for (const std::string_view code : kExFatPlatforms)
        if (platformCode == code) return false;
    return true;
}

} // namespace vehiclestart
