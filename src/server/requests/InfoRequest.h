#pragma once

#include "server/IHttpRequest.h"

#include <string>

// The car list: of a sign-in (kind login) or of an unregistered user (kind info). Posted with
// the Authorization header; the user id and password travel protected.
class InfoRequest : public IHttpRequest {
public:
    explicit InfoRequest(AuthenticationConstants::eRequestType kind);

    std::string getPath(std::string) override;
    void makePostParams(std::string region) override;

    std::string mUserId;
    std::string mBrand;
    std::string mUserPw;
    std::string mRegion;
    std::string mGuid;
    std::string mUserType;
};
