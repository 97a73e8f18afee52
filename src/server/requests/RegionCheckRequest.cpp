/*
 * Puts the region at the end of the region-check path, preferring a non-empty argument to the
 * value held in mRegion.
 */
#include "server/requests/RegionCheckRequest.h"

#include "core/log/Log.h"

RegionCheckRequest::RegionCheckRequest(std::string region)
    : IHttpRequest(AuthenticationConstants::regionCheck), mRegion(std::move(region))
{
}

std::string RegionCheckRequest::getPath(std::string region)
{
    __brdebug(LOG_INFO, "getPath", "[VTL_007][REGION], region(%s)", mRegion.c_str());
    return AuthenticationConstants::URL_PATH_REGION_CHECK + (region.empty() ? mRegion : region);
}
