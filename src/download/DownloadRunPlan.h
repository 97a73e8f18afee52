#pragma once

#include "catalogue/DescriptorChoices.h"
#include "domain/AuthenticationConstants.h"
#include "download/DiskKind.h"

#include <string>

// What one download run works with, decided once by the update manager when it starts the run and
// handed to the download service as a value; the service asks nobody for it again.
struct DownloadRunPlan {
    // The settings' download folder (StorageFolder).
    std::string downloadFolder;
    // The kind of disk the download folder lies on: it sizes the worker pool, also on a restart.
    eDiskInfo disk = DiskInfo::SSD;
    // The removable drive chosen as the target: 0 for none (download only), at least 1 for one.
    int driveIndex = 0;
    // The chosen drive's root folder, without "file://" and trailing separators; empty for none.
    std::string drivePath;
    // The map files take part in an online-map run (the map-only choice).
    bool downloadMap = false;
    // The code of the map sub-region the user chose; empty for none.
    std::string subRegion;
    // The signed-in user's type; a dealer gets DATA_ROOT.txt.
    AuthenticationConstants::eUserType userType = AuthenticationConstants::eUserType::none;
    // The screens' choices at the start, stamped on the run's descriptors.
    DescriptorChoices choices;
};
