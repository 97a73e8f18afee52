#include "domain/Language.h"

#include "core/log/Log.h"
#include "domain/AsciiCase.h"

#include <regex>

namespace {

std::string deriveCode(std::string const& locale, Region const& region)
{
    static const std::regex kLocale("([a-z]+)_([A-Z]+)");
    std::smatch match;
    if (!std::regex_search(locale, match, kLocale)) {
        return domain::asciiLower(locale);
    }
    const std::string language = match[1];
    const std::string country = match[2];
    const bool english = language == "en" && country == "UK";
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
