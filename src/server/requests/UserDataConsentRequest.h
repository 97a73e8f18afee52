#pragma once

#include "server/IHttpRequest.h"

#include <string>

// The installation's answers to the privacy terms; posted without the Authorization header.
class UserDataConsentRequest : public IHttpRequest {
public:
    UserDataConsentRequest();

    std::string getPath(std::string) override;
    void makePostParams(std::string) override;

    // The brand whose terms apply in a region, given the licence or sign-in brand code.
    static std::string consentBrand(const std::string& region, const std::string& brand);

    std::string mUserId;
    std::string mBrand;
    std::string mRegion;
    std::string mGuid;
    std::string mUserLocalTime;
    // The answers as the screens held them when the request was ordered; only the first is sent.
    bool mAllow1 = false;
    bool mAllow2 = false;
};
