/*
 * Turns the data of one entry into its contents, reading through SplitParts so that part borders
 * do not matter here. open() checks the local header against the directory entry and sets the
 * counters, read() takes bytes from the stored or the inflating path and adds them to the CRC, and
 * close() judges the CRC and frees the zlib state. The parts are kept by pointer, so they must
 * outlive the reading.
 */
#include "storage/zipreader/EntryReader.h"

#include "core/log/Log.h"
#include "storage/zipreader/ZipRecords.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <limits>

namespace zipreader {

namespace {

constexpr uint16_t STORED = 0;
// A mask for the entry's flags, not a method number like STORED.
constexpr uint16_t ENCRYPTED = 1;

} // namespace

EntryReader::~EntryReader()
{
    close();
}

int EntryReader::open(SplitParts& parts, const DirectoryEntry& entry, uint64_t dataEnd)
{
    // Frees the zlib state of an entry still open before mStream is overwritten; that entry's CRC
    // result is dropped.
    close();
    uint8_t header[LOCAL_HEADER_SIZE];
    if (!parts.read(entry.localHeader, header, sizeof(header))) return UNZ_ERRNO;
    if (readLE32(header) != LOCAL_HEADER_SIGNATURE || readLE16(header + 8) != entry.method) return UNZ_BADZIPFILE;
    if (entry.flags & ENCRYPTED) {
        __brdebug(LOG_ERROR, __func__, "[UNZIP][READER][OPEN][ERROR] encrypted entry");
        return UNZ_BADZIPFILE;
    }
    const bool stored = entry.method == STORED;
    // Stored sizes must agree because readStored() takes the same length off the compressed count
    // as read() takes off the uncompressed one.
    if ((!stored && entry.method != Z_DEFLATED) || (stored && entry.compressedSize != entry.uncompressedSize)) {
        __brdebug(LOG_ERROR, __func__, "[UNZIP][READER][OPEN][ERROR] method %u not readable", entry.method);
        return UNZ_BADZIPFILE;
    }
    // The name and extra field lengths come from the local header, whose extra field may differ
    // from the directory's. A header at 1000 with a name of 8 and an extra field of 20 bytes puts
    // the data at 1058.
    const uint64_t dataStart = entry.localHeader + LOCAL_HEADER_SIZE + readLE16(header + 26) + readLE16(header + 28);
    if (dataStart > dataEnd || entry.compressedSize > dataEnd - dataStart) return UNZ_BADZIPFILE;
    if (!stored) {
        mStream = z_stream{};
        // Negative window bits select raw deflate, as zip entries carry no zlib header or trailer.
        if (inflateInit2(&mStream, -MAX_WBITS) != Z_OK) return UNZ_INTERNALERROR;
        mInflating = true;
        if (!mInput) mInput.reset(new uint8_t[INPUT_SIZE]);
    }
    // The entry counts as open only from here; after the failures above mParts is null and read()
    // refuses to work.
    mParts = &parts;
    mNext = dataStart;
    mCompressedLeft = entry.compressedSize;
    mUncompressedLeft = entry.uncompressedSize;
    mExpectedCrc = entry.crc;
    mCrc = 0;
    mStreamEnded = false;
    return UNZ_OK;
}

int EntryReader::read(void* buffer, unsigned length)
{
    if (!mParts) return UNZ_PARAMERROR;
    // At most what is left of the entry, and no more than the int result can tell.
    const unsigned wanted = static_cast<unsigned>(
        std::min<uint64_t>({length, mUncompressedLeft, static_cast<uint64_t>(std::numeric_limits<int>::max())}));
    if (wanted == 0) return 0;
    const int result = mInflating ? readDeflated(static_cast<uint8_t*>(buffer), wanted)
                                  : readStored(static_cast<uint8_t*>(buffer), wanted);
    if (result > 0) {
        mCrc = static_cast<uint32_t>(crc32(mCrc, static_cast<const Bytef*>(buffer), static_cast<uInt>(result)));
        mUncompressedLeft -= static_cast<uint64_t>(result);
    }
    return result;
}

int EntryReader::readStored(uint8_t* buffer, unsigned length)
{
    if (!mParts->read(mNext, buffer, length)) return UNZ_ERRNO;
    mNext += length;
    mCompressedLeft -= length;
    return static_cast<int>(length);
}

int EntryReader::readDeflated(uint8_t* buffer, unsigned length)
{
    if (mStreamEnded) return endedEarly();
    mStream.next_out = buffer;
    mStream.avail_out = length;
    while (mStream.avail_out > 0) {
        if (mStream.avail_in == 0) {
            if (mCompressedLeft == 0) return UNZ_BADZIPFILE; // the stream goes on past the entry's data
            const size_t chunk = static_cast<size_t>(std::min<uint64_t>(INPUT_SIZE, mCompressedLeft));
            if (!mParts->read(mNext, mInput.get(), chunk)) return UNZ_ERRNO;
            mNext += chunk;
            mCompressedLeft -= chunk;
            mStream.next_in = mInput.get();
            mStream.avail_in = static_cast<uInt>(chunk);
        }
        const int status = inflate(&mStream, Z_SYNC_FLUSH);
        if (status == Z_STREAM_END) {
            mStreamEnded = true;
            break;
        }
        // Z_NEED_DICT is positive and would pass for a byte count, so a negative code takes its
        // place.
        if (status == Z_NEED_DICT) return Z_DATA_ERROR;
        if (status != Z_OK) return status;
    }
    // If the stream ends with 40 of 100 bytes unfilled, 60 are returned and the next read reports
    // the shortfall.
    const unsigned produced = length - mStream.avail_out;
    return produced > 0 ? static_cast<int>(produced) : endedEarly();
}

int EntryReader::endedEarly() const
{
    __brdebug(LOG_ERROR, __func__, "[UNZIP][READER][READ][ERROR] deflate data end %llu bytes early",
              static_cast<unsigned long long>(mUncompressedLeft));
    return UNZ_BADZIPFILE;
}

int EntryReader::close()
{
    if (!mParts) return UNZ_PARAMERROR;
    // An entry abandoned halfway gives UNZ_OK, since its CRC covers only part of the data. An
    // empty entry is checked even without a read.
    const int result = mUncompressedLeft == 0 && mCrc != mExpectedCrc ? UNZ_CRCERROR : UNZ_OK;
    if (mInflating) inflateEnd(&mStream);
    mInflating = false;
    mParts = nullptr;
    return result;
}

} // namespace zipreader
