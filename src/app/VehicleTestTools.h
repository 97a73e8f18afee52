#pragma once

#include "domain/VehicleInfo.h"

#include <QString>

#include <string>
#include <vector>

class HPlatformInterface;
class SceneController;

// The QA tools' forms of the selected vehicle's lookups, for any vehicle of the login list, so a
// test can walk every vehicle of an account; and the compare rows of all of them. GUI thread.
class VehicleTestTools {
public:
    // `facade` fetches the descriptors of getPlatformFormatEx2 (none: every fetch fails).
    explicit VehicleTestTools(SceneController& scenes, HPlatformInterface* facade = nullptr)
        : mScenes(scenes), mFacade(facade)
    {
    }

    // The number of devices of each displayed vehicle name of the login list, names in byte order.
    void getDeviceModelCounts(std::vector<int>& counts) const;
    // The platform's display name (the table's name in the current language, else the fixed one).
    QString getPlatformName2(VehicleInfo const& vehicle) const;
    // The catalogue text of the media type's start ("SD", "USB", "DVD"); empty for another one.
    QString getStorageType2(VehicleInfo const& vehicle) const;
    // Without a map picture the descriptor's choice (getPlatformFormatEx2); else the platform
    // table's file system, or the platform-code rule.
    QString getPlatformFormat2(VehicleInfo const& vehicle) const;
    // "exFAT" when a package file of the vehicle's descriptor is over 4294967295 bytes or all of
    // them over 34359738367, or the descriptor cannot be fetched; else "FAT32". The descriptor is
    // read into a copy: the selected vehicle's stays the program's descriptor.
    QString getPlatformFormatEx2(VehicleInfo const& vehicle) const;
    // The file system that package files of these sizes need.
    static QString formatForSizes(std::vector<long long> const& sizes);
    // In the scenario mode's simulation: a new compare file with one row per device of every
    // vehicle model of the login list (names, platform, storage and file system).
    void writeAllVehicleCompare() const;

private:
    SceneController& mScenes;
    HPlatformInterface* mFacade;
};

// The display name of a vehicle's platform, as the vehicle pages show it.
QString platformDisplayName(SceneController const& scenes, VehicleInfo const& vehicle);
