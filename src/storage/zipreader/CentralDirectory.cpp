/*
 * Loads a zip archive's central directory into memory in one read and turns its records into
 * checked entries. read() walks the records in order, and readEntry() resolves zip64 values,
 * converts the part number and offset into one position in the joined parts, and refuses data that
 * would reach into the directory. Each entry keeps the offset of its record, from which describe()
 * later takes the remaining fields and the texts. The raw bytes must therefore stay unchanged as
 * long as the entries are used.
 */
#include "storage/zipreader/CentralDirectory.h"

#include "core/log/Log.h"
#include "storage/zipreader/ZipRecords.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zipreader {

namespace {

constexpr uint16_t ZIP64_EXTRA = 0x0001;
constexpr uint32_t MAX32 = 0xffffffff;
constexpr uint16_t MAX16 = 0xffff;
// Sizes above this are refused, so they also fit a signed 64-bit integer.
constexpr uint64_t MAX_SIGNED = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

// Replaces the values that an entry's zip64 extra field carries (those set to all ones), in their fixed order.
bool readZip64Extra(const uint8_t* extra, size_t length, uint64_t& uncompressed, uint64_t& compressed, uint64_t& offset,
                    uint64_t& disk)
{
    while (length >= 4) {
        const uint16_t id = readLE16(extra);
        const size_t size = readLE16(extra + 2);
        // A block that claims more than is left ends the search without failing by itself: the
        // entry is still accepted if none of its values needed zip64.
        if (size > length - 4) break;
        if (id == ZIP64_EXTRA) {
            const uint8_t* field = extra + 4;
            size_t left = size;
            auto take = [&](uint64_t& value, size_t bytes) {
                if (left < bytes) return false;
                value = bytes == 8 ? readLE64(field) : readLE32(field);
                field += bytes;
                left -= bytes;
                return true;
            };
            // Only values set to all ones are present in the block, so the order of these tests
            // decides what each byte means. If just the compressed size is marked, the first 8
            // bytes are that size, not the uncompressed one.
            return (uncompressed != MAX32 || take(uncompressed, 8)) && (compressed != MAX32 || take(compressed, 8)) &&
                   (offset != MAX32 || take(offset, 8)) && (disk != MAX16 || take(disk, 4));
        }
        extra += 4 + size;
        length -= 4 + size;
    }
    // Without a zip64 block, a value still set to all ones is unresolved and the entry is refused.
    return uncompressed != MAX32 && compressed != MAX32 && offset != MAX32 && disk != MAX16;
}

void copyText(const uint8_t* from, size_t length, char* to, uLong size)
{
    if (!to) return;
    // A 5-character name gets its 0 byte in a buffer of 6, but none in a buffer of 5, so callers
    // must not rely on it.
    if (length < size) to[length] = '\0';
    std::memcpy(to, from, std::min<size_t>(length, size));
}

} // namespace

size_t DirectoryEntry::recordSize() const
{
    return DIRECTORY_ENTRY_SIZE + nameLength + extraLength + commentLength;
}

// The entries may be used only after true: on a damaged record, those read before it remain in the
// list.
bool CentralDirectory::read(SplitParts& parts, const EndRecords& end)
{
    mStart = end.directoryStart;
    mEntries.clear();
    // Checked before the resize, so a damaged size field cannot demand a huge allocation.
    if (end.directorySize > MAX_SIZE) {
        __brdebug(LOG_ERROR, __func__, "[UNZIP][READER][OPEN][ERROR] central directory of %llu bytes too large",
                  static_cast<unsigned long long>(end.directorySize));
        return false;
    }
    mBytes.resize(end.directorySize);
    if (!parts.read(end.directoryStart, mBytes.data(), mBytes.size())) {
        __brdebug(LOG_ERROR, __func__, "[UNZIP][READER][OPEN][ERROR] central directory unreadable in part %lu",
                  parts.failedPart());
        return false;
    }
    // Each record takes at least its fixed size, so a larger count is impossible. Testing it here
    // also bounds the reserve below.
    if (end.entriesTotal > mBytes.size() / DIRECTORY_ENTRY_SIZE) {
        __brdebug(LOG_ERROR, __func__, "[UNZIP][READER][OPEN][ERROR] %llu entries do not fit %llu directory bytes",
                  static_cast<unsigned long long>(end.entriesTotal), static_cast<unsigned long long>(mBytes.size()));
        return false;
    }
    mEntries.reserve(end.entriesTotal);
    size_t record = 0;
    for (uint64_t index = 0; index < end.entriesTotal; ++index) {
        if (!readEntry(record, parts)) {
            __brdebug(LOG_ERROR, __func__, "[UNZIP][READER][OPEN][ERROR] directory entry %llu damaged",
                      static_cast<unsigned long long>(index));
            return false;
        }
        record += mEntries.back().recordSize();
    }
    return true;
}

bool CentralDirectory::readEntry(size_t record, const SplitParts& parts)
{
    // The subtraction cannot wrap: record starts at 0 and advances only by lengths already found
    // to fit the remaining bytes.
    if (mBytes.size() - record < DIRECTORY_ENTRY_SIZE) return false;
    const uint8_t* p = mBytes.data() + record;
    DirectoryEntry entry;
    entry.record = record;
    entry.nameLength = readLE16(p + 28);
    entry.extraLength = readLE16(p + 30);
    entry.commentLength = readLE16(p + 32);
    if (readLE32(p) != DIRECTORY_ENTRY_SIGNATURE || entry.recordSize() > mBytes.size() - record) return false;

    entry.flags = readLE16(p + 8);
    entry.method = readLE16(p + 10);
    entry.crc = readLE32(p + 16);
    entry.compressedSize = readLE32(p + 20);
    entry.uncompressedSize = readLE32(p + 24);
    // Held in 64 bits, wider than the fields in the record, so the zip64 block can replace them.
    uint64_t disk = readLE16(p + 34);
    uint64_t offset = readLE32(p + 42);
    if (!readZip64Extra(p + DIRECTORY_ENTRY_SIZE + entry.nameLength, entry.extraLength, entry.uncompressedSize,
                        entry.compressedSize, offset, disk))
        return false;
    const std::optional<uint64_t> localHeader = parts.joinedOffset(disk, offset);
    if (entry.compressedSize > MAX_SIGNED || entry.uncompressedSize > MAX_SIGNED || !localHeader) return false;
    // The local header and the data lie before the directory.
    entry.disk = static_cast<unsigned long>(disk);
    entry.localHeader = *localHeader;
    // The first test keeps the subtraction in the second from going below zero. With the directory
    // at 1000 and a 30-byte local header at 900, at most 70 compressed bytes are accepted.
    if (entry.localHeader + LOCAL_HEADER_SIZE > mStart ||
        entry.compressedSize > mStart - entry.localHeader - LOCAL_HEADER_SIZE)
        return false;
    mEntries.push_back(entry);
    return true;
}

// The index is not checked and must be below the number of entries. Each output pointer may be
// null, which skips that part.
void CentralDirectory::describe(size_t index, unz_file_info64* info, char* name, uLong nameSize, void* extra,
                                uLong extraSize, char* comment, uLong commentSize) const
{
    const DirectoryEntry& entry = mEntries[index];
    const uint8_t* p = mBytes.data() + entry.record;
    if (info) {
        info->version = readLE16(p + 4);
        info->version_needed = readLE16(p + 6);
        info->flag = entry.flags;
        info->compression_method = entry.method;
        info->dosDate = readLE32(p + 12);
        info->crc = entry.crc;
        info->compressed_size = entry.compressedSize;
        info->uncompressed_size = entry.uncompressedSize;
        info->size_filename = entry.nameLength;
        info->size_file_extra = entry.extraLength;
        info->size_file_comment = entry.commentLength;
        info->disk_num_start = entry.disk;
        info->internal_fa = readLE16(p + 36);
        info->external_fa = readLE32(p + 38);
        // The upper half is the DOS date, the lower half the time in steps of two seconds: time
        // 0x7b45 gives 15:26:10. Months become 0-based, so a stored 7 gives 6, and years count
        // from 1980.
        const uLong date = info->dosDate >> 16;
        const uLong time = info->dosDate & 0xffff;
        info->tmu_date.tm_sec = static_cast<uInt>(2 * (time & 0x1f));
        info->tmu_date.tm_min = static_cast<uInt>((time >> 5) & 0x3f);
        info->tmu_date.tm_hour = static_cast<uInt>(time >> 11);
        info->tmu_date.tm_mday = static_cast<uInt>(date & 0x1f);
        info->tmu_date.tm_mon = static_cast<uInt>(((date >> 5) & 0xf) - 1);
        info->tmu_date.tm_year = static_cast<uInt>((date >> 9) + 1980);
    }
    // Name, extra field and comment follow the fixed fields without gaps; readEntry has checked
    // that all three lie inside the directory.
    const uint8_t* text = p + DIRECTORY_ENTRY_SIZE;
    copyText(text, entry.nameLength, name, nameSize);
    if (extra) std::memcpy(extra, text + entry.nameLength, std::min<size_t>(entry.extraLength, extraSize));
    copyText(text + entry.nameLength + entry.extraLength, entry.commentLength, comment, commentSize);
}

} // namespace zipreader
