#pragma once

#include "core/region/Region.h"

#include <functional>
#include <string>

// The checks that come before an update on the selected-vehicle page, and the FAT32 rule of the
// removable-medium confirmation. Pure rules; the vehicle manager acts on their answers.
namespace vehiclestart {

struct StartCheckInput {
    // 0 or less: the computer's download folder; 1 or more: a removable drive.
    int selectedDiskIndex = 0;
    // Whether a drive is selected, and its total capacity in GB.
    bool hasDrive = false;
    double driveTotalSize = 0;
    E_REGION_ID region = REGION_NONE;
    std::string platformCode;
    // The SD-card guide is switched off.
    bool sdCardGuideOff = false;
    // The selected vehicle's medium kind.
    std::string storageType;
    // Asked only when the answer matters.
    std::function<bool()> networkState;
};

struct StartCheckResult {
    // Every check passed: the update may start.
    bool start = false;
    // The page that stops the start; 0 for none.
    int scene = 0;
    // The target is a removable drive that passed the size checks.
    bool externalStorage = false;
    // The download-folder target has no network (the selected-vehicle page is told too).
    bool folderWithoutNetwork = false;
    // A removable target without a selected drive.
    bool noDrive = false;
};

StartCheckResult checkStart(StartCheckInput const& input);

// Whether a platform's drive must be FAT32, from the file system the server's platform table
// gives for it (`plfFmt`, empty for a platform listed without one).
bool isFat32Platform(std::string const& platformCode, std::string const& plfFmt);

// A removable drive larger than this (GB) needs the medium-selection page.
constexpr double kLargeDriveSize = 32.0;

} // namespace vehiclestart
