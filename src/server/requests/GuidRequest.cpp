/*
 * Forms the GUID path by appending a region, where a non-empty argument wins over the one stored
 * at construction.
 */
#include "server/requests/GuidRequest.h"

#include "core/log/Log.h"

GuidRequest::GuidRequest(std::string region) : IHttpRequest(AuthenticationConstants::guid), mRegion(std::move(region))
{
}

std::string GuidRequest::getPath(std::string region)
{
    __brdebug(LOG_INFO, "getPath", "[VTL_001][GUID][REGION], region(%s)", mRegion.c_str());
    return AuthenticationConstants::URL_PATH_GUID + (region.empty() ? mRegion : region);
}
