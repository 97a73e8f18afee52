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
// A drive record's volume kind ("EXFAT", "MSDOS", ...) as a user reads it: "exFAT", "FAT" for the
// FAT family, others as `fileSystemName` gives them.
std::string shownFileSystemName(std::string_view kind);
// Whether `name` contains `part` ("HFS+" contains "hfs").
bool fileSystemNameContains(std::string_view name, std::string_view part);

} // namespace apple
