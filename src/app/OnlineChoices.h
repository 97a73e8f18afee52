#pragma once

#include <QString>

#include <string>

// The online-map choices an unfinished download left in its .ver file.
struct OnlineChoices {
    bool unfinished = false;  // the file exists and its download is not complete
    bool downloadSW = false;  // it has a software version
    bool lastMode = false;    // in EU and US: its map choice is restored
    QString subRegionNumber;  // the sub-region code of its first map line
    bool selectedAll = false; // that code is the region code followed by "000"
};

namespace onlinechoices {

// Reads the choices of the .ver file at `verFilePath` for the region number `region`.
OnlineChoices read(const std::string& verFilePath, int region);

} // namespace onlinechoices
