#include "platform_shims/apple/FileSystemName.h"

#include <algorithm>

namespace apple {
namespace {

bool sameLetter(char a, char b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(a) == lower(b);
}

} // namespace

bool sameFileSystemName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), sameLetter);
}

bool fileSystemNameContains(std::string_view name, std::string_view part)
{
    return part.empty() || std::search(name.begin(), name.end(), part.begin(), part.end(), sameLetter) != name.end();
}

} // namespace apple
