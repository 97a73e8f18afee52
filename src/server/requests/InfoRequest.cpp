/*
 * Builds the car-list request from fields the caller sets first; the kind goes to the base class
 * and changes neither path nor body here.
 */
#include "server/requests/InfoRequest.h"

#include "core/log/Log.h"
#include "server/ProtectedField.h"

InfoRequest::InfoRequest(AuthenticationConstants::eRequestType kind) : IHttpRequest(kind) {}

std::string InfoRequest::getPath(std::string)
{
    return AuthenticationConstants::URL_PATH_INFO;
}

void InfoRequest::makePostParams(std::string region)
{
    __brdebug(LOG_INFO, "makePostParams",
              "[VTL_002][CAR][LIST][BRAND][REGION][USERTYPE] brand(%s) region(%s) userType(%s)", mBrand.c_str(),
              mRegion.c_str(), mUserType.c_str());
    mBody = nlohmann::json::object();
    // An empty id stays an empty text instead of going through protectedField; the password below
    // is treated alike.
    mBody["userId"] = mUserId.empty() ? std::string() : protectedField(mUserId);
    mBody["brand"] = mBrand;
    mBody["userPw"] = mUserPw.empty() ? std::string() : protectedField(mUserPw);
    mBody["region"] = region.empty() ? mRegion : region;
    mBody["guid"] = mGuid;
    mBody["userType"] = mUserType;
}
