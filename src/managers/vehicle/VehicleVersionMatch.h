#pragma once

#include "core/region/Region.h"
#include "domain/VehicleInfo.h"
#include "managers/vehicle/DriveVersionRecord.h"

#include <string>
#include <vector>

// Which vehicle of a car list the version file on a drive belongs to. Runs on the caller's thread
// and keeps no state.
namespace vehiclematch {

// The items a match compares (a `matchingVersionItem` set). 0x01, 0x02, 0x100 and 0x200 are
// accepted but compare nothing.
enum eMatchingVersionItem : unsigned {
    ORG_SW_VERSION_BY_INDEX = 0x04,
    ORG_SW_VERSION_BY_FIXED_ITEM = 0x08,
    COMMON_INFO_NAME = 0x10,
    BRAND = 0x20,
    MODEL_NAME = 0x40,
    MODEL_CODE = 0x80,
};

// Clears `out`; on a match copies the matched entry of `list` into it and returns true. Up to
// three passes: the items of the version's type; for type 2 the index patterns and brand of any
// media type; outside Korea (and a known region) the fixed version items.
bool getMatchingVehicleInfoWithVersion(VehicleInfo& out, const DriveVersionRecord& version,
                                       const std::vector<VehicleInfo>& list, E_REGION_ID currentRegion);

// Whether `vehicle` matches on every item of `matchingVersionItem`; `mediaTypeWaiver` lets a
// software version match vehicles whose media type is not "SD".
bool isMatchingVersionWithVehicleInfo(const VehicleInfo& vehicle, const DriveVersionRecord& version,
                                      unsigned matchingVersionItem, bool mediaTypeWaiver);

// The software version against the vehicle's index patterns ("?" one character, "*" the rest).
bool isMatchedSwVersionByIndex(const VehicleInfo& vehicle, const DriveVersionRecord& version);
// The software version against the vehicle's versions, part by part, without their variable parts.
bool isMatchedSwVersionByFixedItem(const VehicleInfo& vehicle, const DriveVersionRecord& version);

// Normalises a version text in place with the KOR or the NONKOR find-and-replace lists.
void applyExceptionToSoftwareVersion(std::string& version);
// Appends the "|"-separated entries of `text` to `out`: none for an empty text, no empty last entry
// after a trailing "|".
void getDataParsing(std::vector<std::string>& out, std::string text);
// Keeps the leading parts of a split version (four after "CP", else three) and a last "STD_n"
// part; a version of four parts or fewer stays whole.
void removeVariableItemOnSwVersion(std::vector<std::string>& parts);

// Whether the local and the server software versions (split at ".") differ in their fourth part,
// or, when that is equal, in their fifth. A version too short to compare counts as different.
bool isNewVersionFirmware(const std::vector<std::string>& local, const std::vector<std::string>& server);

} // namespace vehiclematch
