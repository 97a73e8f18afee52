/*
 * Appends the region to the language path: the argument unless it is empty, otherwise the one
 * given at construction.
 */
#include "server/requests/LanguageRequest.h"

#include "core/log/Log.h"

LanguageRequest::LanguageRequest(std::string region)
    : IHttpRequest(AuthenticationConstants::language), mRegion(std::move(region))
{
}

std::string LanguageRequest::getPath(std::string region)
{
    __brdebug(LOG_INFO, "getPath", "[VTL_005][LANGUAGE][REGION] region(%s)", mRegion.c_str());
    return AuthenticationConstants::URL_PATH_LANGUANGE + (region.empty() ? mRegion : region);
}
