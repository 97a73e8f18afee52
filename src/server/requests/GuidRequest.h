#pragma once

#include "server/IHttpRequest.h"

#include <string>

// Asks the server for the GUID of a region; sent as a GET without body.
class GuidRequest : public IHttpRequest {
public:
    explicit GuidRequest(std::string region);

    std::string getPath(std::string region) override;

    std::string mRegion;
};
