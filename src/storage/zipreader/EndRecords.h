#pragma once

#include "storage/zipreader/SplitParts.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zipreader {

// What the end records of an archive say about its central directory. Offsets count in the joined parts.
struct EndRecords {
    uint64_t entriesOnLastPart = 0;
    uint64_t entriesTotal = 0;
    uint64_t directoryStart = 0;
    uint64_t directorySize = 0;
};

// Reads the end-of-central-directory record at the end of `lastPartPath` (and the zip64 records it leads to),
// opens `parts` with the number of parts it names and checks that the directory lies within them.
// Logs the reason and returns nullopt when the records are missing or do not fit the parts (`parts` then
// tells the part that was missing or could not be read, if one was).
std::optional<EndRecords> readEndRecords(const std::string& lastPartPath, SplitParts& parts);

} // namespace zipreader
