#pragma once

#include <string>

// What the unpacker reads of one package's file record in the download descriptor. The caller fills it
// from its own copy of the descriptor when it asks for the unpack.
struct UnzipPackage {
    std::string agFileName;   // the package file, or the inner archive of a double-compressed package
    long long agFileSize = 0; // bytes of the package file
    long long agFileCrc = 0;  // its CRC-32, compared by the low 32 bits
    bool zipNameExt = false;  // the descriptor's entry-count tolerance switch is on
    std::string description;  // the record in one line, for log lines
};
