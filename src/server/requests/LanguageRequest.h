#pragma once

#include "server/IHttpRequest.h"

#include <string>

// Asks which languages the regions offer; sent as a GET without body.
class LanguageRequest : public IHttpRequest {
public:
    explicit LanguageRequest(std::string region);

    std::string getPath(std::string region) override;

    std::string mRegion;
};
