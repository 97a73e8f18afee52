#pragma once

#include "server/IResponse.h"

#include <string>
#include <vector>

// One region of the language list and the language codes it offers.
struct LanguageInfo {
    std::string regionCode;
    // Left empty by the parser; the sign-in manager builds a Language from `languages`.
    std::string language;
    std::vector<std::string> languages;
};

// The languages each region offers, in the order of the reply.
class LanguageResponse : public IResponse {
public:
    explicit LanguageResponse(const std::string& body);
    ~LanguageResponse() override;

    std::vector<LanguageInfo> mLanguageInfos;
};
