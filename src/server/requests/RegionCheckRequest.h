#pragma once

#include "server/IHttpRequest.h"

#include <string>

// Asks whether the update service is offered in a region; sent as a GET without body.
class RegionCheckRequest : public IHttpRequest {
public:
    explicit RegionCheckRequest(std::string region);

    std::string getPath(std::string region) override;

    std::string mRegion;
};
