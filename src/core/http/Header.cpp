/*
 * Compares names with A to Z folded to lower case, whatever the locale, so "Content-Type" and
 * "content-type" are one key in the map.
 */
#include "core/http/Header.h"

#include <algorithm>

namespace http {

namespace {

char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return lower(x) < lower(y); });
}

} // namespace http
