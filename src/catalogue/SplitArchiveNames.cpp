/*
 * Forms part names by cutting the archive name at its last dot and setting the part number there.
 */
#include "catalogue/SplitArchiveNames.h"

#include <cstdio>
#include <utility>

namespace {

// Base and extension (with its dot) at the last "."; no extension without a dot.
std::pair<std::string, std::string> cutAtLastDot(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {name, std::string()};
    return {name.substr(0, dot), name.substr(dot)};
}

std::string printed(const char* format, int index)
{
    char text[32];
    // The widths are minimums: part 7 gives ".z07", part 100 gives ".z100".
    std::snprintf(text, sizeof(text), format, index);
    return text;
}

} // namespace

namespace splitarchive {

std::string partUrl(const std::string& url, int index, int total, bool zipPartNames)
{
    if (index < 1) return url;
    const auto [base, extension] = cutAtLastDot(url);
    if (!zipPartNames) return base + printed("%03d", index) + extension;
    // Of three parts of "a.zip", 1 and 2 become "a.z01" and "a.z02", while 3 falls through and
    // keeps "a.zip".
    if (index < total) return base + printed(".z%02d", index);
    return url;
}

std::string partSavePath(const std::string& path, int index, int total)
{
    // With a total of 1 the only part is also the last, so the path stays as it is.
    if (index < 1 || index >= total) return path;
    return cutAtLastDot(path).first + printed(".z%02d", index);
}

} // namespace splitarchive
