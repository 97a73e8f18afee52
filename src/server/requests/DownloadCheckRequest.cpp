/*
 * Builds the path and JSON body of the download report from public fields that the caller must
 * fill beforehand. Both overrides ignore their argument, so the region sent is the one in mRegion.
 * Values are not checked: a brand left unset goes out as an empty text.
 */
#include "server/requests/DownloadCheckRequest.h"

#include "core/log/Log.h"
#include "server/ProtectedField.h"

DownloadCheckRequest::DownloadCheckRequest() : IHttpRequest(AuthenticationConstants::downloadCheck) {}

std::string DownloadCheckRequest::getPath(std::string)
{
    __brdebug(LOG_INFO, "getPath",
              "[VTL_009][DOWNLOAD][CHECK][BRAND][REGION][OS][OSVER] brand(%s) region(%s) osType(%s) osVer(%s)",
              mBrand.c_str(), mRegion.c_str(), mOsType.c_str(), mOsVer.c_str());
    return AuthenticationConstants::URL_PATH_DOWNLOAD_CHECK;
}

void DownloadCheckRequest::makePostParams(std::string)
{
    __brdebug(LOG_DEBUG, "makePostParams", "[VTL_009][DOWNLOAD][CHECK] mDownloadCode(%s), mDownloadStartTime (%s)",
              mDownloadCode.c_str(), mDownloadStartTime.c_str());
    mBody = nlohmann::json::object();
    // The one value that is transformed on its way into the body; an empty id is passed to
    // protectedField as well, unlike in InfoRequest.
    mBody["userId"] = protectedField(mUserId);
    mBody["brand"] = mBrand;
    mBody["carName"] = mCarName;
    mBody["downloadCode"] = mDownloadCode;
    mBody["mcode"] = mMcode;
    mBody["region"] = mRegion;
    mBody["guid"] = mGuid;
    mBody["osType"] = mOsType;
    mBody["osVer"] = mOsVer;
    mBody["clientVer"] = mClientVer;
    mBody["timezoneCode"] = mTimezoneCode;
    mBody["downloadStartTime"] = mDownloadStartTime;
    mBody["userLocalTime"] = mUserLocalTime;
    mBody["userType"] = mUserType;
    mBody["userAuth"] = mUserAuth;
    mBody["downloadContents"] = mDownloadContents;
}
