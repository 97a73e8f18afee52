#pragma once

#include <cstddef>
#include <map>
#include <string>

// Loose comparison of version and model texts: blanks, '_', '.', '(' and ')' do not count,
// '?' stands for one digit and '*' for any run of letters and digits.
extern const std::map<std::string, std::string> sWildcardRegexMap;

// The ECMAScript pattern for `text`, covering at most `maxLength` characters after the removals.
// Every other character stands for itself (regular-expression operators are escaped), so every
// text gives a valid pattern.
std::string toWildcardPattern(std::string text, size_t maxLength);

// True when the whole of `text` matches the pattern of `wildcardText` cut to the length of `text`.
// The match takes time polynomial in both lengths, however many wildcards the text holds.
bool matchesWildcardPattern(const std::string& text, const std::string& wildcardText);
