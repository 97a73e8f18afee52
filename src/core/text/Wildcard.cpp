#include "core/text/Wildcard.h"

#include <algorithm>
#include <cstring>

const std::map<std::string, std::string> sWildcardRegexMap = {
    {" ", ""}, {"(", ""}, {")", ""}, {"*", "([0-9a-zA-Z]*)"}, {".", ""}, {"?", "([0-9])"}, {"_", ""},
};

std::string toWildcardPattern(std::string text, size_t maxLength)
{
    std::string kept;
    for (char c : text) {
        const auto rule = sWildcardRegexMap.find(std::string(1, c));
        if (rule == sWildcardRegexMap.end() || !rule->second.empty()) kept += c;
    }
    kept.resize(std::min(kept.size(), maxLength));

    std::string pattern;
    for (char c : kept) {
        const auto rule = sWildcardRegexMap.find(std::string(1, c));
        if (rule != sWildcardRegexMap.end())
            pattern += rule->second;
        else if (c != '\0' && std::strchr("^$\\+[]{}|", c))
            pattern += std::string("\\") + c; // a literal, not a regular-expression operator
        else
            pattern += c;
    }
    return pattern;
}
