/*
 * Finds the vehicle in a list that a version file read from a drive belongs to. The file's type
 * picks the items of the first pass; if that finds nothing, types 1 and 2 can fall back to further
 * passes over the same list. A pass tests the vehicles in list order and stops at the first that
 * matches, and software versions are normalised on both sides before they are compared.
 * isNewVersionFirmware stands apart and compares two versions already split into parts.
 */
#include "managers/vehicle/VehicleVersionMatch.h"

#include "core/log/Log.h"
#include "domain/AsciiCase.h"
#include "managers/vehicle/VehicleManagerConstants.h"

#include <algorithm>
#include <sstream>

namespace vehiclematch {

namespace {

// The bits taken as items. A mask with none of them set has to be refused, as otherwise no test
// would run and the vehicle would pass.
constexpr unsigned KNOWN_ITEMS = 0x3FF;
constexpr unsigned SW_VERSION_ITEMS = ORG_SW_VERSION_BY_INDEX | ORG_SW_VERSION_BY_FIXED_ITEM;

// The entries of `text` between `delimiter`s, as a stream read line by line gives them.
std::vector<std::string> splitAt(const std::string& text, char delimiter)
{
    // getline drops an empty entry at the end but keeps one in the middle: "A|B|" gives two
    // entries, "A||B" three, and an empty text none.
    std::vector<std::string> parts;
    std::istringstream stream(text);
    for (std::string part; std::getline(stream, part, delimiter);)
        parts.push_back(part);
    return parts;
}

bool containsEntry(const std::string& list, const std::string& value)
{
    // Whole entries are compared, with case: "AB" is not found in "ABC|D", where a plain text
    // search would find it.
    const std::vector<std::string> entries = splitAt(list, '|');
    return std::find(entries.begin(), entries.end(), value) != entries.end();
}

std::string normalised(std::string version)
{
    applyExceptionToSoftwareVersion(version);
    return version;
}

// The items the first pass compares for each version-file type; 0 for an unknown type.
unsigned firstPassItems(int type)
{
    switch (type) {
    case 1: return ORG_SW_VERSION_BY_INDEX;
    case 2: return BRAND | MODEL_CODE;
    case 3: return COMMON_INFO_NAME;
    default: return 0;
    }
}

// The position of the first entry of `list` that matches, or -1.
int findMatch(const std::vector<VehicleInfo>& list, const DriveVersionRecord& version, unsigned items,
              bool mediaTypeWaiver)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (isMatchingVersionWithVehicleInfo(list[i], version, items, mediaTypeWaiver)) return static_cast<int>(i);
    return -1;
}

// Logged under the calling operation's name.
void logMatch(const char* function, const VehicleInfo& vehicle, int position)
{
    __brdebug(LOG_INFO, function,
              "[VEHICLE][MANAGER][MATCH]    versionOnRemovableDrive is matched to vehicleInfoList[%d]", position + 1);
    __brdebug(LOG_INFO, function, "[VEHICLE][MANAGER][MATCH]    commonInfoName: %s", vehicle.commonInfoName.c_str());
    __brdebug(LOG_INFO, function, "[VEHICLE][MANAGER][MATCH]    brand: %s", vehicle.brand.c_str());
    __brdebug(LOG_INFO, function, "[VEHICLE][MANAGER][MATCH]    deviceName: %s", vehicle.deviceName.c_str());
    __brdebug(LOG_INFO, function, "[VEHICLE][MANAGER][MATCH]    m_code: %s", vehicle.mcode.c_str());
    __brdebug(LOG_INFO, function, "[VEHICLE][MANAGER][MATCH]    swVersion: %s", vehicle.swVersion.c_str());
    __brdebug(LOG_INFO, function, "[VEHICLE][MANAGER][MATCH]    type: %s", vehicle.mediaType.c_str());
    __brdebug(LOG_INFO, function, "[VEHICLE][MANAGER][MATCH]    swVersionIndex: %s", vehicle.swVersionIndex.c_str());
}

void logItemsMatched(const char* function, const VehicleInfo& vehicle, const DriveVersionRecord& version,
                     unsigned items)
{
    __brdebug(LOG_DEBUG, function,
              "[VEHICLE][MANAGER][MATCH] Version is matched with VehicleInfo (matchingVersionItem:0x%X)", items);
    if (items & SW_VERSION_ITEMS)
        __brdebug(LOG_DEBUG, function, "[VEHICLE][MANAGER][MATCH]    ORG_SW_VERSION: %s, %s",
                  vehicle.swVersionIndex.c_str(), version.orignalSoftwareVersion.c_str());
    if (items & COMMON_INFO_NAME)
        __brdebug(LOG_DEBUG, function, "[VEHICLE][MANAGER][MATCH]    COMMON_INFO_NAME: %s, %s",
                  vehicle.commonInfoName.c_str(), version.commonInfoName.c_str());
    if (items & BRAND)
        __brdebug(LOG_DEBUG, function, "[VEHICLE][MANAGER][MATCH]    BRAND: %s, %s", vehicle.brand.c_str(),
                  version.brand.c_str());
    if (items & MODEL_NAME)
        __brdebug(LOG_DEBUG, function, "[VEHICLE][MANAGER][MATCH]    MODEL_NAME: %s, %s", vehicle.modelNames.c_str(),
                  version.modelName.c_str());
    if (items & MODEL_CODE)
        __brdebug(LOG_DEBUG, function, "[VEHICLE][MANAGER][MATCH]    MODEL_CODE: %s, %s", vehicle.mcode.c_str(),
                  version.modelCode.c_str());
}

// Whether the index pattern matches the whole of `version`: "?" stands for any one character,
// "*" for the rest (also for nothing).
bool matchesIndexPattern(const std::string& pattern, const std::string& version)
{
    // "AB*" matches both "AB" and "ABCD"; "A?C" matches "ABC" but not "ABCD". The two length tests
    // let the sizes differ only where a "*" makes up for it. In a pattern longer than the version
    // that star sits at index length, so the loop returns there at the latest and does not compare
    // beyond the version's end.
    const size_t n = pattern.size();
    const size_t length = version.size();
    if (n == 0) return false;
    if (n > length && pattern[length] != '*') return false;
    if (n < length && pattern.back() != '*') return false;
    for (size_t i = 0; i < n; ++i) {
        if (pattern[i] == '*') return true;
        if (pattern[i] != '?' && pattern[i] != version[i]) return false;
    }
    return true;
}

} // namespace

// Type 1 tries the index, then the fixed items; type 2 tries brand with model code, then index
// with brand, then fixed items with brand; type 3 tries the common info name alone. The fixed-item
// pass is left out for REGION_KR and REGION_NONE.
bool getMatchingVehicleInfoWithVersion(VehicleInfo& out, const DriveVersionRecord& version,
                                       const std::vector<VehicleInfo>& list, E_REGION_ID currentRegion)
{
    __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][MATCH] versionOnRemovableDrive Version Type: %d", version.type);
    __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][MATCH] vehicleInfoList size: %d", static_cast<int>(list.size()));
    // Reset first, so that a false answer leaves an empty vehicle and not an earlier result.
    out = VehicleInfo();

    unsigned items = firstPassItems(version.type);
    if (items == 0) {
        __brdebug(LOG_ERROR, __func__, "[VEHICLE][MANAGER][MATCH] unexpected matchingVersionItem: 0x%X", items);
        return false;
    }

    int position = findMatch(list, version, items, false);
    if (position < 0 && version.type == 2) {
        __brdebug(LOG_INFO, __func__,
                  "[VEHICLE][MANAGER][MATCH] model code(%s) is not matched. so, will match by index of sw version(%s)",
                  version.modelCode.c_str(), version.orignalSoftwareVersion.c_str());
        // The waiver passed below lets vehicles through whose media type is not SD. The brand must
        // still match, so a fitting version of another brand is not taken.
        items = ORG_SW_VERSION_BY_INDEX | BRAND;
        position = findMatch(list, version, items, true);
    }
    if (position < 0 && (items & ORG_SW_VERSION_BY_INDEX) && currentRegion != REGION_KR &&
        currentRegion != REGION_NONE) {
        __brdebug(LOG_INFO, __func__,
                  "[VEHICLE][MANAGER][MATCH] sw version(%s) is not matched by index. so, will match by fixed item of "
                  "sw version",
                  version.orignalSoftwareVersion.c_str());
        // Swaps the version test and keeps the rest, so BRAND stays set for type 2. Type 3 never
        // gets here, as its items hold no index bit.
        items = (items & ~SW_VERSION_ITEMS) | ORG_SW_VERSION_BY_FIXED_ITEM;
        position = findMatch(list, version, items, version.type == 2);
    }

    if (position < 0) {
        __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][MATCH]  versionOnRemovableDrive is not matched");
        return false;
    }
    out = list[static_cast<size_t>(position)];
    logMatch(__func__, out, position);
    return true;
}

// Every item set in the mask has to match, and one that is empty on the drive never does, so a
// missing value cannot count as equal to an empty one in the list.
bool isMatchingVersionWithVehicleInfo(const VehicleInfo& vehicle, const DriveVersionRecord& version,
                                      unsigned matchingVersionItem, bool mediaTypeWaiver)
{
    if ((matchingVersionItem & KNOWN_ITEMS) == 0) return false;

    bool matched = true;
    if (matchingVersionItem & SW_VERSION_ITEMS) {
        // Without the waiver, a vehicle can match by software version only if its media type is
        // SD, in upper or lower case. If both version bits are set, the index test is used.
        if (!mediaTypeWaiver && domain::asciiUpper(vehicle.mediaType) != "SD")
            matched = false;
        else if (version.orignalSoftwareVersion.empty())
            matched = false;
        else if (matchingVersionItem & ORG_SW_VERSION_BY_INDEX)
            matched = isMatchedSwVersionByIndex(vehicle, version);
        else
            matched = isMatchedSwVersionByFixedItem(vehicle, version);
    }
    if (matchingVersionItem & COMMON_INFO_NAME) {
        // Drops everything from the first dot: "ABC.1" is compared as "ABC". Without a dot, find
        // gives npos and substr keeps the whole name.
        const std::string name = vehicle.commonInfoName.substr(0, vehicle.commonInfoName.find('.'));
        if (version.commonInfoName.empty() || name != version.commonInfoName) matched = false;
    }
    if (matchingVersionItem & BRAND) {
        if (version.brand.empty() || vehicle.brand != version.brand) matched = false;
    }
    if (matchingVersionItem & MODEL_NAME) {
        if (version.modelName.empty() || !containsEntry(vehicle.modelNames, version.modelName)) matched = false;
    }
    if (matchingVersionItem & MODEL_CODE) {
        if (version.modelCode.empty() || !containsEntry(vehicle.mcode, version.modelCode)) matched = false;
    }

    if (matched) logItemsMatched(__func__, vehicle, version, matchingVersionItem);
    return matched;
}

// One fitting pattern of the "|" list is enough. Patterns go through the same replacements as the
// version, or a replaced piece of text could no longer match.
bool isMatchedSwVersionByIndex(const VehicleInfo& vehicle, const DriveVersionRecord& version)
{
    const std::string softwareVersion = normalised(version.orignalSoftwareVersion);
    for (const std::string& pattern : splitAt(vehicle.swVersionIndex, '|')) {
        if (matchesIndexPattern(normalised(pattern), softwareVersion)) {
            __brdebug(LOG_INFO, __func__,
                      "[VEHICLE][MANAGER][VERSION][MATCH] swVersionIndex: %s, orignalSoftwareVersion: %s",
                      vehicle.swVersionIndex.c_str(), softwareVersion.c_str());
            return true;
        }
    }
    return false;
}

bool isMatchedSwVersionByFixedItem(const VehicleInfo& vehicle, const DriveVersionRecord& version)
{
    const std::string softwareVersion = normalised(version.orignalSoftwareVersion);
    const std::vector<std::string> driveParts = splitAt(softwareVersion, '.');
    for (const std::string& entry : splitAt(vehicle.swVersion, '|')) {
        std::vector<std::string> vehicleParts = splitAt(normalised(entry), '.');
        // Compared before the variable parts go: "A.B.C.D.E" and "A.B.C.D.E.F" would both shrink
        // to A, B, C and look equal.
        if (vehicleParts.size() != driveParts.size()) continue;
        std::vector<std::string> driveFixed = driveParts;
        removeVariableItemOnSwVersion(vehicleParts);
        removeVariableItemOnSwVersion(driveFixed);
        if (vehicleParts == driveFixed) {
            __brdebug(
                LOG_INFO, __func__,
                "[VEHICLE][MANAGER][MATCH] vehicleInfo.swVersion: %s, versionFileControl.orignalSoftwareVersion: %s",
                vehicle.swVersion.c_str(), softwareVersion.c_str());
            return true;
        }
    }
    return false;
}

// Each find text is replaced once, at its first occurrence, by the entry at the same position of
// the other list. The pairs run in list order on the text as changed so far, so reordering them
// can change the result.
void applyExceptionToSoftwareVersion(std::string& version)
{
    using namespace VehicleManagerConstants;
    const bool korean =
        std::any_of(VERSION_LOCATION_KOR_STRING_LIST.begin(), VERSION_LOCATION_KOR_STRING_LIST.end(),
                    [&](std::string_view location) { return version.find(location) != std::string::npos; });
    const ExceptionList& find =
        korean ? VERSION_EXCEPTION_FIND_KOR_STRING_LIST : VERSION_EXCEPTION_FIND_NONKOR_STRING_LIST;
    const ExceptionList& replace =
        korean ? VERSION_EXCEPTION_REPLACE_KOR_STRING_LIST : VERSION_EXCEPTION_REPLACE_NONKOR_STRING_LIST;

    const std::string original = version;
    for (size_t i = 0; i < find.size(); ++i) {
        // An empty text is found at position 0, so without this skip its replacement would be put
        // in front of the version.
        if (find[i].empty()) continue;
        const size_t at = version.find(find[i]);
        if (at != std::string::npos) version.replace(at, find[i].size(), replace[i]);
    }
    if (version != original)
        __brdebug(LOG_DEBUG, __func__,
                  "[VEHICLE][MANAGER][CHANGE][TEXT] original softwareVersion: %s, exception softwareVersion: %s",
                  original.c_str(), version.c_str());
}

// Appends to out; entries already there stay.
void getDataParsing(std::vector<std::string>& out, std::string text)
{
    const std::vector<std::string> entries = splitAt(text, '|');
    out.insert(out.end(), entries.begin(), entries.end());
}

// Keeps the first three parts, or four for a version of six or more parts that starts with CP, and
// adds the last one if it is five characters long with STD_ in it: "A.B.C.D.STD_X" becomes A, B,
// C, STD_X. With four parts or fewer nothing is removed, and the fixed-item match then compares
// them whole.
void removeVariableItemOnSwVersion(std::vector<std::string>& parts)
{
    const size_t n = parts.size();
    size_t leading = 3;
    if (n > 5 && domain::asciiUpper(parts.front()) == "CP") {
        leading = 4;
    } else if (n <= 4) {
        __brdebug(LOG_ERROR, __func__, "[VEHICLE][MANAGER][SW][VERSION][INVALID] vectorSplitedSwVersion.size: %d",
                  static_cast<int>(n));
        return;
    }
    const std::string& last = parts.back();
    const bool keepLast = last.find("STD_") != std::string::npos && last.size() == 5 && n - 1 >= leading;
    // Built apart because last refers into parts, which must stay whole until that entry has been
    // copied.
    std::vector<std::string> fixed(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(leading));
    if (keepLast) fixed.push_back(last);
    parts = std::move(fixed);
}

// Looks only at the fourth and fifth parts, and for difference, not for order. Too few parts to
// tell counts as new, with an error logged.
bool isNewVersionFirmware(const std::vector<std::string>& local, const std::vector<std::string>& server)
{
    const auto tooShort = [&](size_t parts) { return local.size() < parts || server.size() < parts; };
    bool differs = true;
    if (tooShort(4) || (local[3] == server[3] && tooShort(5)))
        __brdebug(LOG_ERROR, __func__,
                  "[VEHICLE][MANAGER][VERSION][CHECK][ERROR] too few version parts to compare (local %d, server %d)",
                  static_cast<int>(local.size()), static_cast<int>(server.size()));
    else
        differs = local[3] != server[3] || local[4] != server[4];
    __brdebug(LOG_INFO, __func__,
              "[VEHICLE][MANAGER][VERSION][CHECK] isNewVersionFirmware : %d (0: local == server , 1: local != server)",
              differs ? 1 : 0);
    return differs;
}

} // namespace vehiclematch
