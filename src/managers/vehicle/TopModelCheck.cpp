/*
 * Decides whether a matched vehicle is selected directly or its group's top model is offered
 * instead. The matched code is looked up in the groups, then the group's leading code in the
 * vehicle list; a miss in either returns the default result, which selects the match. Nothing is
 * kept between calls, so the outcome depends on the arguments alone.
 */
#include "managers/vehicle/TopModelCheck.h"

#include "core/log/Log.h"

#include <algorithm>

namespace vehiclematch {

// Stand-in codes: the maker's model codes of the vehicles that share one update replace them.
const ModelCodeGroups sTopModelCodeGroups = {
    {"101", "102"}, {"111", "112"}, {"121", "122"}, {"131", "132"},        {"141", "142"},
    {"151", "152"}, {"161", "162"}, {"171", "172"}, {"181", "182", "183"}, {"191", "192", "193"},
};

namespace {

// The returned pointer goes into `list` and holds only while the list is unchanged. When two
// vehicles share a code, the first one wins.
const VehicleInfo* findByCode(const std::vector<VehicleInfo>& list, const std::string& code)
{
    const auto found = std::find_if(list.begin(), list.end(), [&](const VehicleInfo& v) { return v.mcode == code; });
    return found == list.end() ? nullptr : &*found;
}

} // namespace

TopModelCheckResult checkTopModelVehicle(const std::vector<VehicleInfo>& list, const VehicleInfo& matched,
                                         const ModelCodeGroups& groups)
{
    __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][TOP][MODEL] matchingVehicleInfo code : [%s]",
              matched.mcode.c_str());
    TopModelCheckResult result;
    const auto group = std::find_if(groups.begin(), groups.end(), [&](const std::vector<std::string>& codes) {
        return std::find(codes.begin(), codes.end(), matched.mcode) != codes.end();
    });
    if (group == groups.end()) return result;

    const VehicleInfo* topModel = findByCode(list, group->front());
    if (!topModel) {
        __brdebug(LOG_ERROR, __func__,
                  "[VEHICLE][MANAGER][TOP][MODEL][ERROR] top model code [%s] is not in the vehicle list, "
                  "selecting [%s]",
                  group->front().c_str(), matched.mcode.c_str());
        return result;
    }

    result.action = TopModelCheckResult::ShowTopModelNotice;
    result.topModelVehicle = *topModel;
    // Both lists get one entry per code, even for a missing vehicle, so their indexes stay in
    // step: for the group 181, 182, 183 with no 182 in the list, the second entry is empty in
    // both.
    for (const std::string& code : *group) {
        const VehicleInfo* vehicle = findByCode(list, code);
        result.sameSoftwareVehicles.push_back(vehicle ? vehicle->deviceName : std::string());
        result.sameSoftwareVehiclesEnglish.push_back(!vehicle                         ? std::string()
                                                     : vehicle->deviceNameEng.empty() ? vehicle->deviceName
                                                                                      : vehicle->deviceNameEng);
    }
    return result;
}

} // namespace vehiclematch
