#pragma once

#include <string>
#include <string_view>

namespace apple {

// File-system names as the server's platform table, the drive records and the erase give them
// ("exFAT", "exfat", "FAT32", "NTFS", "HFS+", ...), compared without regard to ASCII case and to
// blanks, tabs and line ends around them (" exFAT", "exFAT\r\n").
bool sameFileSystemName(std::string_view a, std::string_view b);
// A name from outside as the program keeps it: without the blanks, tabs and line ends around it,
// and "exFAT" or "FAT32" for a name that is one of them ("exfat\r" is "exFAT"); others as written.
std::string fileSystemName(std::string_view text);
// Whether `name` contains `part` ("HFS+" contains "hfs").
bool fileSystemNameContains(std::string_view name, std::string_view part);

} // namespace apple
