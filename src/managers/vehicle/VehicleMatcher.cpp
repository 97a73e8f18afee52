/*
 * Turns a read version file into the plain record that the matching rules compare, then runs those
 * rules with the region asked from mCurrentRegion at each call, so a region change between two
 * calls counts at once.
 */
#include "managers/vehicle/VehicleMatcher.h"

#include "catalogue/VersionFileControl.h"
#include "managers/vehicle/VehicleVersionMatch.h"

DriveVersionRecord toDriveVersionRecord(VersionFileControl const& version)
{
    DriveVersionRecord record;
    record.type = version.getType();
    record.orignalSoftwareVersion = version.getSoftwareVersion();
    record.commonInfoName = version.getCommonInfoName();
    record.brand = version.getBrand();
    record.modelName = version.getModelName();
    record.modelCode = version.getModelCode();
    return record;
}

bool VehicleMatcher::getMatchingVehicleInfoWithVersion(VehicleInfo& out, const VersionFileControl& version,
                                                       const std::vector<VehicleInfo>& vehicles) const
{
    return vehiclematch::getMatchingVehicleInfoWithVersion(out, toDriveVersionRecord(version), vehicles,
                                                           mCurrentRegion());
}
