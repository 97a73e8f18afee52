/*
 * Logs the arrival and leaves the body unread, so resultCode stays as IResponse set it.
 */
#include "server/responses/DownloadCheckResponse.h"

#include "core/log/Log.h"

DownloadCheckResponse::DownloadCheckResponse(const std::string&) : IResponse(AuthenticationConstants::downloadCheck)
{
    __brdebug(LOG_INFO, "DownloadCheckResponse", "[VTL_009][DOWNLOAD][CHECK]");
}

DownloadCheckResponse::~DownloadCheckResponse() = default;
