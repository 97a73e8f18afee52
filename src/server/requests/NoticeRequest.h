#pragma once

#include "server/IHttpRequest.h"

#include <string>

// Asks for the notices of a brand, region and language; sent as a GET without body.
class NoticeRequest : public IHttpRequest {
public:
    // `language` is a Language code as it stands ("ko", "e1"); `brand` the server's brand code.
    NoticeRequest(std::string region, std::string language, std::string brand);

    std::string getPath(std::string region) override;

    std::string mRegion;
    std::string mLanguage;
    std::string mBrand;
};
