#pragma once

#include "storage/zipreader/CentralDirectory.h"
#include "storage/zipreader/SplitParts.h"

#include <zlib.h>

#include <cstdint>
#include <memory>

namespace zipreader {

// The data of one open entry, stored or deflated, read from the parts with its CRC-32 computed on the way.
// Result codes are minizip's.
class EntryReader {
public:
    EntryReader() = default;
    ~EntryReader();
    EntryReader(const EntryReader&) = delete;
    EntryReader& operator=(const EntryReader&) = delete;

    // Checks the local header; UNZ_BADZIPFILE when it is damaged, the entry is encrypted, its method is neither
    // stored nor deflated or its data run past `dataEnd`; UNZ_ERRNO when the parts cannot be read.
    int open(SplitParts& parts, const DirectoryEntry& entry, uint64_t dataEnd);
    // Bytes read (at most the recorded size in all), 0 at the end, below 0 on an error: UNZ_ERRNO for a
    // part that cannot be read, zlib's code for damaged deflate data, UNZ_BADZIPFILE when the data end
    // before the recorded size.
    int read(void* buffer, unsigned length);
    // UNZ_CRCERROR when the entry was read to its end and its CRC-32 differs from the recorded one.
    int close();
    bool isOpen() const { return mParts != nullptr; }
    // Offset in the joined parts of the next compressed byte.
    uint64_t position() const { return mNext; }

private:
    int readStored(uint8_t* buffer, unsigned length);
    int readDeflated(uint8_t* buffer, unsigned length);
    int endedEarly() const;

    static constexpr size_t INPUT_SIZE = 256 * 1024;

    SplitParts* mParts = nullptr;
    uint64_t mNext = 0;
    uint64_t mCompressedLeft = 0;
    uint64_t mUncompressedLeft = 0;
    uint32_t mExpectedCrc = 0;
    uint32_t mCrc = 0;
    bool mInflating = false; // a deflated entry is open and mStream is initialised
    bool mStreamEnded = false;
    z_stream mStream{};
    std::unique_ptr<uint8_t[]> mInput; // compressed data, INPUT_SIZE bytes once allocated
};

} // namespace zipreader
