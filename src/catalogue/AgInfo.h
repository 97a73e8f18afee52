#pragma once

#include <string>

// Summary of one file record of the descriptor.
struct AgInfo {
    int fileIndex = 0;
    std::string fileName;   // AG_FILENAME
    long long crc = 0;      // AG_FILECRC
    int numSpan = 0;        // AG_NUMSPAN: parts of the split archive, 0 or less when not zipped
    std::string zipName;    // AG_ZIPNAME
    std::string lastName;   // AG_LASTNAME
    long long zipSize = 0;  // AG_ZIPSIZE
    long long fileSize = 0; // AG_FILESIZE
};
