#pragma once

#include "storage/zipreader/EndRecords.h"
#include "storage/zipreader/SplitParts.h"

#include <minizip/unzip.h>

#include <cstdint>
#include <vector>

namespace zipreader {

// One entry of the central directory, with its zip64 values resolved.
struct DirectoryEntry {
    size_t record = 0;        // offset of its record in the directory
    unsigned long disk = 0;   // 0-based part of the local header
    uint64_t localHeader = 0; // offset in the joined parts
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0;
    uint32_t crc = 0;
    uint16_t method = 0;
    uint16_t flags = 0;
    uint16_t nameLength = 0;
    uint16_t extraLength = 0;
    uint16_t commentLength = 0;

    // Length of its record: the fixed fields, the name, the extra field and the comment.
    size_t recordSize() const;
};

// The central directory of an archive, read and checked at once and kept in memory.
class CentralDirectory {
public:
    // Largest directory accepted (about 3 million entries).
    static constexpr uint64_t MAX_SIZE = 256ULL << 20;

    // False (the reason logged) when the directory cannot be read, an entry is damaged or an entry's
    // local header and data do not lie in the parts before the directory.
    bool read(SplitParts& parts, const EndRecords& end);

    const std::vector<DirectoryEntry>& entries() const { return mEntries; }
    // Where the directory starts in the joined parts; entry data lies before it.
    uint64_t dataEnd() const { return mStart; }

    // Fills minizip's information record of entry `index` and copies its name, extra field and comment
    // the way minizip does: each cut to its buffer, the texts closed by a 0 byte where it fits.
    void describe(size_t index, unz_file_info64* info, char* name, uLong nameSize, void* extra, uLong extraSize,
                  char* comment, uLong commentSize) const;

private:
    bool readEntry(size_t record, const SplitParts& parts);

    uint64_t mStart = 0;
    std::vector<uint8_t> mBytes;
    std::vector<DirectoryEntry> mEntries;
};

} // namespace zipreader
