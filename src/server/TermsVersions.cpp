/*
 * Looks up the terms version for a region and brand and logs the outcome, including an empty one.
 */
#include "server/TermsVersions.h"

#include "core/log/Log.h"
#include "domain/Brand.h"

std::string currentTermsVersion(E_REGION_ID region, int brand)
{
    std::string version;
    // The region test is a numeric range, so any constant between the two ends gets a version.
    if (region >= REGION_KR && region <= REGION_MX && brand >= 0 && brand <= 2)
        version = region == REGION_KR ? "1.1" : "0.0";
    __brdebug(LOG_DEBUG, "getNowTermsVersion", "[TERMS][VERSION][REGION][BRAND] eRegion:%s, _brandId:%s TermsVer: %s",
              static_cast<std::string>(Region(static_cast<int>(region))).c_str(),
              static_cast<std::string>(Brand(brand)).c_str(), version.c_str());
    return version;
}
