/*
 * Compares and tidies file-system names. sameFileSystemName trims both sides and folds ASCII case
 * by hand, so the locale plays no part; fileSystemName and shownFileSystemName build on it.
 */
#include "platform_shims/apple/FileSystemName.h"

#include <algorithm>

namespace apple {
namespace {

bool sameLetter(char a, char b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(a) == lower(b);
}

std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view kBlanks = " \t\r\n";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    // In " exFAT\r\n" the first kept character is at 1 and the last at 5, so 5 - 1 + 1 = 5 remain.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

} // namespace

bool sameFileSystemName(std::string_view a, std::string_view b)
{
    a = trimmed(a);
    b = trimmed(b);
    // Sizes are compared first because std::equal takes b's length on trust.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), sameLetter);
}

std::string fileSystemName(std::string_view text)
{
    for (const std::string_view known : {"exFAT", "FAT32"})
        if (sameFileSystemName(text, known)) return std::string(known);
    return std::string(trimmed(text));
}

std::string shownFileSystemName(std::string_view kind)
{
    return sameFileSystemName(kind, "msdos") ? std::string("FAT") : fileSystemName(kind);
}

bool fileSystemNameContains(std::string_view name, std::string_view part)
{
    return part.empty() || std::search(name.begin(), name.end(), part.begin(), part.end(), sameLetter) != name.end();
}

} // namespace apple
