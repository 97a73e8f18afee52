/*
 * Checks a GUID's length, then compares its characters with fixed ASCII ranges, independent of the
 * locale.
 */
#include "server/GuidRule.h"

#include <algorithm>

bool guidrule::isWellFormed(std::string const& guid)
{
    return !guid.empty() && guid.size() <= MAX_LENGTH && std::all_of(guid.begin(), guid.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
           });
}
