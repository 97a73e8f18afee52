#pragma once

#include "catalogue/AgInfoOnlineNavi.h"

#include <cstddef>
#include <optional>

// What the .ver file of a completed earlier online-map download shows against the run being
// prepared.
struct EarlierOnlineMapDownload {
    bool softwareWanted = false;  // the software files take part in this run (nDownloadSW)
    size_t softwareEntries = 0;   // software file lines of the .ver file
    size_t mapEntries = 0;        // map file lines of the .ver file
    bool softwareMatches = false; // its software version is the vehicle's
    bool mapMatches = false;      // its map version, region and sub-region are the descriptor's
};

// How the .ver file is rewritten for the run: what of the earlier download stays and which files
// the new file lists.
struct VerRewrite {
    VER_REMAIN_OPT remain;
    VER_COPY_OPT copy;
};

// The rewrite the earlier download calls for; none when it is kept as it is (or there is nothing
// to keep), and the preparation then removes it only when it is outdated.
std::optional<VerRewrite> chooseVerRewrite(EarlierOnlineMapDownload const& earlier);
