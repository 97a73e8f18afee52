#pragma once

#include <cstddef>
#include <map>
#include <string>

// Loose comparison of version and model texts: blanks, '_', '.', '(' and ')' do not count,
// '?' stands for one digit and '*' for any run of letters and digits.
extern const std::map<std::string, std::string> sWildcardRegexMap;

// The ECMAScript pattern for `text`, covering at most `maxLength` characters after the removals.
std::string toWildcardPattern(std::string text, size_t maxLength);
