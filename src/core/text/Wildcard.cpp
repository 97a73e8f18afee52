#include "core/text/Wildcard.h"

#include "core/log/Log.h"

#include <algorithm>
#include <cstring>
#include <regex>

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

bool matchesWildcardPattern(const std::string& text, const std::string& wildcardText)
{
    // Adjacent wildcards make a backtracking matcher try every split of the text between them
    // (seconds for ten '*' against a 30-character version); libstdc++'s polynomial flag selects
    // its breadth-first executor, which follows all splits at once.
    try {
        const std::regex pattern(toWildcardPattern(wildcardText, text.size()),
                                 std::regex::ECMAScript | std::regex_constants::__polynomial);
        return std::regex_match(text, pattern);
    } catch (const std::regex_error& error) {
        __brdebug(LOG_ERROR, "matchesWildcardPattern", "[VEHICLE][SEARCH] pattern %s not usable: %s",
                  wildcardText.c_str(), error.what());
        return false;
    }
}
