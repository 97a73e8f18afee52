/*
 * Brings both sides of a vehicle search to the same spelling, then leaves version patterns to the
 * wildcard matcher and compares model names directly.
 */
#include "core/text/VersionMatch.h"

#include "core/text/Wildcard.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

std::string upperBytes(std::string text)
{
    // toupper is undefined for negative values, which UTF-8 bytes above 127 are where char is
    // signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    return text;
}

std::string withoutAny(std::string text, const char* characters)
{
    // strchr also finds the terminating zero, so a '\0' in the text has to be excluded first.
    text.erase(
        std::remove_if(text.begin(), text.end(), [&](char c) { return c != '\0' && std::strchr(characters, c); }),
        text.end());
    return text;
}

} // namespace

QString normaliseSearchText(QString search)
{
    return search.remove(QLatin1Char('.')).remove(QLatin1Char('|')).remove(QLatin1Char('_'));
}

bool matchesVersionIndex(const QString& search, const std::string& indexPattern)
{
    return matchesWildcardPattern(upperBytes(search.toStdString()), upperBytes(indexPattern));
}

bool matchesSoftwareVersion(const std::string& version, const std::string& indexPattern)
{
    return matchesWildcardPattern(upperBytes(withoutAny(version, " .|_")), upperBytes(indexPattern));
}

bool matchesModelName(const std::string& modelName, const QString& search)
{
    // "AB.CD" against "abc" compares "ABC" with "ABC" and matches; an empty search matches every
    // name.
    const QString name = normaliseSearchText(QString::fromStdString(modelName)).left(search.size()).toUpper();
    return name == search.toUpper();
}
