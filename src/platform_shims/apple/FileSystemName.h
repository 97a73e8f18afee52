#pragma once

#include <string_view>

namespace apple {

// File-system names as the server's platform table, the drive records and the erase give them
// ("exFAT", "exfat", "FAT32", "NTFS", "HFS+", ...), compared without regard to ASCII case and to
// blanks, tabs and line ends around them (" exFAT", "exFAT\r\n").
bool sameFileSystemName(std::string_view a, std::string_view b);
// Whether `name` contains `part` ("HFS+" contains "hfs").
bool fileSystemNameContains(std::string_view name, std::string_view part);

} // namespace apple
