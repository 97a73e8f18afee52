#pragma once

#include "domain/VehicleInfo.h"

#include <vector>

class VersionFileControl;

// The vehicle manager's rule that matches a version file with a vehicle (software version,
// names, brand, model code). The program implements it above this library and installs it at
// start-up (DownloadService::bindProgram).
class IVehicleMatcher {
public:
    virtual ~IVehicleMatcher() = default;

    // True when an entry of `vehicles` matches `version`; that entry is copied into `out`.
    virtual bool getMatchingVehicleInfoWithVersion(VehicleInfo& out, const VersionFileControl& version,
                                                   const std::vector<VehicleInfo>& vehicles) const = 0;
};
