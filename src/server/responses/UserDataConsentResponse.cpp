/*
 * Notes in the log that the reply came; the body is not read, so its content cannot change
 * resultCode.
 */
#include "server/responses/UserDataConsentResponse.h"

#include "core/log/Log.h"

UserDataConsentResponse::UserDataConsentResponse(const std::string&)
    : IResponse(AuthenticationConstants::userDataConsent)
{
    __brdebug(LOG_INFO, "UserDataConsentResponse", "[VTL_008][PARSE]...");
}

UserDataConsentResponse::~UserDataConsentResponse() = default;
