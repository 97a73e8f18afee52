#pragma once

#include <string>
#include <vector>

// One language entry of a platform in the server's platform table.
struct stPlfLangData {
    std::string plfName;
    std::string langCode;
    std::string plfGuidUrl;
    std::string sysGuidUrl;
};

// One head-unit platform of the server's platform table.
struct stPlfData {
    int plfCode = 0;
    std::string plfFmt;
    std::string plfImgUrl;
    std::string mapImgUrl;
    std::vector<stPlfLangData> lang;
};
