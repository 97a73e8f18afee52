#pragma once

#include "core/region/Region.h"
#include "download/IVehicleMatcher.h"
#include "managers/vehicle/DriveVersionRecord.h"

#include <functional>

// The items of a read version file that vehicle matching compares.
DriveVersionRecord toDriveVersionRecord(VersionFileControl const& version);

// The vehicle matching as the download engine asks for it, in the region the screens show.
class VehicleMatcher : public IVehicleMatcher {
public:
    explicit VehicleMatcher(std::function<E_REGION_ID()> currentRegion) : mCurrentRegion(std::move(currentRegion)) {}

    bool getMatchingVehicleInfoWithVersion(VehicleInfo& out, const VersionFileControl& version,
                                           const std::vector<VehicleInfo>& vehicles) const override;

private:
    std::function<E_REGION_ID()> mCurrentRegion;
};
