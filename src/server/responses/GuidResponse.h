#pragma once

#include "server/IResponse.h"

#include <string>

// The GUID the server issued, and the region letters it begins with.
class GuidResponse : public IResponse {
public:
    explicit GuidResponse(const std::string& body);
    ~GuidResponse() override;

    // The GUID as received, without double quotes.
    std::string mData;
    // The first run of capital letters in the GUID; empty when it has none.
    std::string mAdditional;
};
