#pragma once

#include <string>

// The items of a drive's version file that vehicle matching compares. Items the file's type does
// not carry stay empty.
struct DriveVersionRecord {
    // 0 none, 1 software-version file, 2 version file led by "+" or "@", 3 version file led by "*".
    int type = 0;
    std::string orignalSoftwareVersion;
    std::string commonInfoName; // type 3
    std::string brand;          // type 2
    std::string modelName;      // type 2
    std::string modelCode;      // types 2 and 3
};
