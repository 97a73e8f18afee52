#pragma once

#include "server/IResponse.h"

#include <string>

// The server's answer to the privacy-consent record; only its arrival counts.
class UserDataConsentResponse : public IResponse {
public:
    explicit UserDataConsentResponse(const std::string& body);
    ~UserDataConsentResponse() override;
};
