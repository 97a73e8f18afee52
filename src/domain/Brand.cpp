/*
 * Converts a brand between its code, its number, its settings section and the numbering of the
 * server. All conversions start from the one stored number, and isKnown sends everything outside
 * 0..2 to the "none" value of the target type.
 */
#include "domain/Brand.h"

#include "core/log/Log.h"

#include <unordered_map>

namespace {

// Indexed by the brand number, so the order must match brandMap and E_BRAND_TYPE.
const char* const kCodes[] = {"LM", "TV", "CV"};
constexpr int kNone = 3;

const std::unordered_map<std::string, int>& brandMap()
{
    static const std::unordered_map<std::string, int> sBrandMap{{"LM", 0}, {"TV", 1}, {"CV", 2}, {"NA", kNone}};
    return sBrandMap;
}

} // namespace

Brand::Brand(std::string const& code)
{
    const auto it = brandMap().find(code);
    mValue = it == brandMap().end() ? kNone : it->second;
}

Brand::operator std::string() const
{
    return isKnown() ? kCodes[mValue] : "NA";
}

Brand::operator inihelper::eSection() const
{
    // The brand sections follow each other from 2 on: LM is 2, TV 3, CV 4.
    return isKnown() ? static_cast<inihelper::eSection>(mValue + 2) : inihelper::SECTION_COMMON;
}

Brand::operator E_BRAND_TYPE() const
{
    return isKnown() ? static_cast<E_BRAND_TYPE>(mValue) : BRAND_NONE;
}

Brand::operator AuthenticationConstants::eBrand() const
{
    return isKnown() ? static_cast<AuthenticationConstants::eBrand>(2 - mValue) : AuthenticationConstants::NONE;
}

std::string Brand::getBrandName(Brand brand)
{
    const std::string code = brand;
    __brdebug(LOG_DEBUG, "getBrandName", "[BRAND][NAME][GET] _brand = %s", code.c_str());
    return code;
}
