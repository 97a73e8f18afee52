#pragma once

#include "server/IHttpRequest.h"

#include <string>

// Asks for the notice of one vehicle model; sent as a GET without body.
class VehicleNoticeRequest : public IHttpRequest {
public:
    // `language` is already upper-cased; `mcode` is the vehicle's model code.
    VehicleNoticeRequest(std::string brand, std::string region, std::string language, std::string mcode);

    std::string getPath(std::string region) override;

    std::string mBrand;
    std::string mRegion;
    std::string mLanguage;
    std::string mMcode;
};
