#pragma once

#include "core/region/Region.h"

#include <string>

// The interface language as the update server knows it: the short code derived from a locale
// such as "ko_KR" and the current region ("ko", "en", or the special codes "e1", "f1", "no").
class Language {
public:
    Language(std::string locale, Region region);

    bool operator==(Language const& other) const { return mCode == other.mCode; }
    bool operator!=(Language const& other) const { return !(*this == other); }

    bool isKorean() const { return mCode == "ko"; }
    const std::string& code() const { return mCode; }
    // The code with ASCII letters upper-cased, as requests send it.
    std::string toUpper() const;

private:
    std::string mCode;
};
