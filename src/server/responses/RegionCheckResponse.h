#pragma once

#include "core/region/Region.h"
#include "server/IResponse.h"

#include <string>

// Whether the service is offered in the requested region (resultCode 200) or not (400), and
// the region the reply names.
class RegionCheckResponse : public IResponse {
public:
    explicit RegionCheckResponse(const std::string& body);
    ~RegionCheckResponse() override;

    Region mRegion;
};
