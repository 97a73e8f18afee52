/*
 * Builds a web address from a link type and the profile's numbers, turning region and language
 * into path segments through fixed tables.
 */
#include "updater/WebLinks.h"

#include <iterator>
#include <map>

namespace quillon {

namespace {

constexpr const char* kScheme = "http";

bool isKnownBrand(int brand)
{
    return brand >= 0 && brand <= 2;
}

std::string replaced(std::string text, std::string const& mark, std::string const& value)
{
    const size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), value);
    return text;
}

} // namespace

std::string regionSegment(int region)
{
    // The region number is the position in this table: 1 gives "US", while -1 or 11 gives an empty
    // segment.
    static const char* const kCodes[] = {"KR", "US", "CA", "EU", "RU", "TR", "AU", "NZ", "BR", "ME", "IN"};
    return region >= 0 && region < static_cast<int>(std::size(kCodes)) ? kCodes[region] : "";
}

std::string languageSegment(int languageValue)
{
    // The numbers have gaps, and one without an entry, such as 10, gives "nil".
    static const std::map<int, const char*> kSegments{{0, "en"},  {1, "e1"},  {2, "ko"},  {3, "ar"}, {4, "es"},
                                                      {5, "e2"},  {6, "pt"},  {7, "pt"},  {8, "f1"}, {9, "fr"},
                                                      {12, "de"}, {13, "it"}, {17, "ru"}, {21, "tr"}};
    const auto it = kSegments.find(languageValue);
    return it == kSegments.end() ? "nil" : it->second;
}

std::string webLink(int urlType, int brand, int region, int languageValue, std::string const& host)
{
    const char* path = urlType == LINK_UPDATE_GUIDE       ? "/%1/%2/updateGuide/01"
                       : urlType == LINK_CUSTOMER_SERVICE ? "/%1/%2/csCenter"
                                                          : nullptr;
    // Decided before brand and host are looked at, so an unknown type yields the bare scheme and
    // not an empty string.
    if (!path) return std::string(kScheme) + "://";
    if (!isKnownBrand(brand) || host.empty()) return {};
    // Region 1 and language 2 turn the guide's path into "/US/ko/updateGuide/01".
    return std::string(kScheme) + "://" + host +
           replaced(replaced(path, "%1", regionSegment(region)), "%2", languageSegment(languageValue));
}

} // namespace quillon
