#pragma once

#include <string>

// The brand web pages Quillon's notices open: "http://" + the brand's host + a page path holding
// the region and the language.
namespace quillon {

enum WebLinkType : int { LINK_UPDATE_GUIDE = 0, LINK_CUSTOMER_SERVICE = 1 };

// "KR" ... "IN" for the region numbers 0 to 10; empty for any other.
std::string regionSegment(int region);
// The language segment of a language number ("en", "e1", "ko" ...); "nil" for a number without one.
std::string languageSegment(int languageValue);

// The link of `urlType` for a brand (0 Lumeris, 1 Tev, 2 Corvane) whose web host is `host`: empty
// for another brand number or an empty host; "http://" alone for an unknown type.
std::string webLink(int urlType, int brand, int region, int languageValue, std::string const& host);

} // namespace quillon
