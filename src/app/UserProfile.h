#pragma once

#include "domain/Brand.h"

#include <QString>

class IPlatformSettings;

// The user's saved settings as start-up hands them to the screens.
struct UserProfile {
    // StorageFolder: the save folder (created when missing).
    QString storageFolder;
    // Region: an E_REGION_ID; -1 for none or an unknown code.
    int region = -1;
    // Brand: the brand the screens show (an unknown or empty code gives 0), and the brand of the
    // licence-terms step (an unknown code gives none, 3).
    int brand = 0;
    Brand licenceBrand{3};
    // CurrentLanguage, "ko_KR" when none is stored; mirrored layout only for exactly "ar_ME".
    QString currentLanguage;
    bool layoutMirroring = false;
    // The current region's file.
    bool autoLogin = false;
    bool termsAgreeCheck = false;
    bool consignmentAgreeCheck = false;
    // Whether the licence acceptance counts for the region and the licence-terms brand.
    bool naviSoftwareLicenseCheck = false;
};

namespace userprofile {

// Logs the machine: processor, ABI, kernel, the operating system's name and version, host name.
void logSystemInfo();

// Reads the saved profile, logging each value, and creates the save folder. In Korea it clears
// the saved sign-in of all three brands in the region's file (the profile keeps the automatic
// sign-in that was stored, for this run). Records the brand as the last licence-terms brand.
UserProfile load(IPlatformSettings& settings);

} // namespace userprofile
