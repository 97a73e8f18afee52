#pragma once

#include "core/ini/inihelper.h"
#include "domain/AuthenticationConstants.h"

#include <string>

// Brand numbers of the screens and the guide-link tables.
enum E_BRAND_TYPE : int {
    BRAND_NONE = -1,
    BRAND_LM = 0,
    BRAND_TV = 1,
    BRAND_CV = 2,
};

// The vehicle brand: 0 Lumeris, 1 Tev, 2 Corvane, 3 none. Numbers outside 0..2 are kept as
// given and count as none in every conversion.
class Brand {
public:
    // The number of `code` ("LM", "TV", "CV", "NA"); any other code gives 3.
    explicit Brand(std::string const& code);
    explicit Brand(int value) : mValue(value) {}

    operator int() const { return mValue; }
    operator std::string() const;
    operator inihelper::eSection() const;
    operator E_BRAND_TYPE() const;
    operator AuthenticationConstants::eBrand() const;

    // The code of `brand`, logged at debug level.
    static std::string getBrandName(Brand brand);

private:
    bool isKnown() const { return static_cast<unsigned>(mValue) <= 2; }

    int mValue;
};
