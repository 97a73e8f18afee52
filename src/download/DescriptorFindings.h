#pragma once

#include "domain/CSubRegion.h"

#include <optional>
#include <string>
#include <vector>

// What a descriptor request found for the screens and the sign-in; the caller applies it.
struct DescriptorFindings {
    // The online-map switches the descriptor sets: online-map mode (nSupportOnlineMap), the
    // software files in an online-map run (nDownloadSW, only ever switched on) and the map files
    // (nDownloadMap).
    struct OnlineMap {
        bool supportOnlineMap = false;
        bool downloadSW = false;
        bool downloadMap = false;
    };
    // The map sub-regions of the descriptor: its first region and its map-file records.
    struct SubRegions {
        std::string region;
        std::vector<CSubRegion::Record> fileRecords;

        // Rebuilds `list` (the screens' sub-region list) for the region with the files' sizes.
        void rebuild(CSubRegion& list) const
        {
            list.Clear();
            list.Init(region);
            list.SetFilesSizeList(fileRecords);
            list.SetFileSizeItem();
        }
    };
    // A moved descriptor (respCode 9004): the vehicle of model code `mcode` has the new download
    // path `infDownloadPath`.
    struct MovedCode {
        std::string mcode;
        std::string infDownloadPath;
    };

    // Set once the parse has read the descriptor's environment (also when it fails later).
    std::optional<OnlineMap> onlineMap;
    // Set once every file record is read.
    std::optional<SubRegions> subRegions;
    // Set when a moved descriptor was followed to a good reply.
    std::optional<MovedCode> movedCode;
};

// A descriptor request's outcome: whether the descriptor is loaded, and what it found.
struct DescriptorLoad {
    bool loaded = false;
    DescriptorFindings found;
};
