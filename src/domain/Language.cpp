/*
 * Reduces a locale name and a region to one short code while the object is built; comparing and
 * upper-casing then use only that stored code, so a later change of region needs a new object.
 */
#include "domain/Language.h"

#include "core/log/Log.h"
#include "domain/AsciiCase.h"

#include <algorithm>

namespace {

bool isLower(char c)
{
    return c >= 'a' && c <= 'z';
}

bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

std::string deriveCode(std::string const& locale, Region const& region)
{
    // The first "<lower case letters>_<capital letters>" in the text.
    size_t underscore = locale.find('_');
    while (underscore != std::string::npos &&
           !(underscore > 0 && isLower(locale[underscore - 1]) && underscore + 1 < locale.size() &&
             isUpper(locale[underscore + 1])))
        underscore = locale.find('_', underscore + 1);
    // With no such pair the whole text serves as the code, lower-cased: "KO" gives "ko".
    if (underscore == std::string::npos) return domain::asciiLower(locale);
    const auto separator = locale.begin() + static_cast<std::ptrdiff_t>(underscore);
    // Reads backwards from the underscore while the letters are lower case, so "x-en_UK" still
    // gives "en" and "UK".
    const auto languageEnd = std::make_reverse_iterator(separator);
    const std::string language(std::find_if_not(languageEnd, locale.rend(), isLower).base(), separator);
    const std::string country(separator + 1, std::find_if_not(separator + 1, locale.end(), isUpper));
    const bool english = language == "en" && country == "UK";
    // Only the country "UK" leads to "e1"; "en_US" falls through to "en" in every region.
    if (english && (region.isTurkeyForLanguage() || region.isIndia())) return "e1";
    if (language == "fr" && country == "CA") return "f1";
    if (english && (region.isSingapore() || region.isIndonesia())) return "e1";
    if (language == "nb") return "no";
    return language;
}

} // namespace

Language::Language(std::string locale, Region region) : mCode(deriveCode(locale, region))
{
    __brdebug(LOG_INFO, "Language", "[SYSTEM][LANGUAGE] created language: %s", mCode.c_str());
}

std::string Language::toUpper() const
{
    return domain::asciiUpper(mCode);
}
