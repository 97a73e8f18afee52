#pragma once

#include "domain/VehicleInfo.h"

#include <string>
#include <vector>

namespace vehiclematch {

// Model codes that take one software update, each group led by its top model.
using ModelCodeGroups = std::vector<std::vector<std::string>>;

// The built-in groups.
extern const ModelCodeGroups sTopModelCodeGroups;

// What follows a match with the signed-in brand's list.
struct TopModelCheckResult {
    enum eAction {
        SelectMatched,      // prepare the matched vehicle
        ShowTopModelNotice, // offer the top model's update page
    };
    eAction action = SelectMatched;
    // With ShowTopModelNotice: the group's top model, and the device names of the group's codes in
    // group order (empty for a code no vehicle of the list has), local and English.
    VehicleInfo topModelVehicle;
    std::vector<std::string> sameSoftwareVehicles;
    std::vector<std::string> sameSoftwareVehiclesEnglish;
};

// The first group holding the matched vehicle's model code decides. Without such a group, or when
// `list` lacks the group's top model, the matched vehicle is selected directly.
TopModelCheckResult checkTopModelVehicle(const std::vector<VehicleInfo>& list, const VehicleInfo& matched,
                                         const ModelCodeGroups& groups);

} // namespace vehiclematch
