#pragma once

#include "server/IHttpRequest.h"

#include <string>

// The download-statistics report of a finished update; posted without the Authorization header.
class DownloadCheckRequest : public IHttpRequest {
public:
    DownloadCheckRequest();

    std::string getPath(std::string) override;
    void makePostParams(std::string) override;

    std::string mUserId;
    std::string mBrand;
    std::string mCarName;
    // Kept with the report, never sent.
    std::string mCommonInfoName;
    std::string mMcode;
    std::string mRegion;
    std::string mGuid;
    std::string mOsType;
    std::string mOsVer;
    std::string mTimezoneCode;
    std::string mDownloadStartTime;
    std::string mUserLocalTime;
    std::string mUserType;
    std::string mDownloadContents;
    std::string mDownloadCode;
    std::string mUserAuth;
    std::string mClientVer;
};
