/*
 * Finds the central directory of an archive by working backwards from the end of its last part.
 * That part is scanned on its own first, because the number of parts is recorded there; the number
 * then opens the whole set, after which a disk and an offset can be turned into a joined offset. A
 * zip64 locator beside the end record leads to a second record whose wider fields replace the
 * first ones. The result is handed out only once the directory is known to lie before the end
 * records.
 */
#include "storage/zipreader/EndRecords.h"

#include "core/log/Log.h"
#include "storage/zipreader/ZipRecords.h"

#include <QFile>

#include <algorithm>
#include <vector>

namespace zipreader {

namespace {

// The comment length is a 16-bit field, which bounds how far before the end of the part the end
// record can start.
constexpr size_t MAX_COMMENT = 0xffff;

// The end-of-central-directory record and the zip64 locator before it, as found in the last part.
struct LastPartRecords {
    uint64_t endPosition = 0; // in the last part
    uint32_t diskNumber = 0;
    uint32_t directoryDisk = 0;
    uint64_t entriesOnDisk = 0;
    uint64_t entriesTotal = 0;
    uint64_t directorySize = 0;
    uint64_t directoryOffset = 0;
    // Set once a locator is found; the three fields below mean something only then.
    bool zip64 = false;
    uint32_t zip64EndDisk = 0;
    uint64_t zip64EndOffset = 0;
    uint32_t zip64DiskCount = 0;
};

// Opens the file itself instead of using SplitParts, which needs the part count that is still to
// be found here.
std::optional<LastPartRecords> readLastPart(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        __brdebug(LOG_ERROR, __func__, "[UNZIP][READER][OPEN][ERROR] last part missing or unreadable");
        return std::nullopt;
    }
    const uint64_t size = static_cast<uint64_t>(file.size());
    // Room for the locator keeps it in the buffer even behind the longest comment: 22 + 65535 + 20
    // = 65577 bytes. A smaller file is read whole.
    const uint64_t tailSize = std::min<uint64_t>(size, END_SIZE + MAX_COMMENT + ZIP64_LOCATOR_SIZE);
    std::vector<uint8_t> tail(tailSize);
    const uint64_t tailStart = size - tailSize;
    if (!file.seek(static_cast<qint64>(tailStart)) ||
        file.read(reinterpret_cast<char*>(tail.data()), static_cast<qint64>(tailSize)) !=
            static_cast<qint64>(tailSize)) {
        __brdebug(LOG_ERROR, __func__, "[UNZIP][READER][OPEN][ERROR] last part unreadable");
        return std::nullopt;
    }
    // The last signature whose record and comment fit in the part.
    for (size_t at = tailSize >= END_SIZE ? tailSize - END_SIZE + 1 : 0; at-- > 0;) {
        // With a tail of 100 bytes the first position tried is 78, the last where 22 bytes still
        // fit. A tail under 22 bytes skips the loop.
        const uint8_t* p = tail.data() + at;
        if (readLE32(p) != END_SIGNATURE || at + END_SIZE + readLE16(p + 20) > tailSize) continue;
        LastPartRecords records;
        // Turns the buffer index into a position in the part: in a part of 100000 bytes, tailStart
        // is 34423 and index 65555 gives 99978.
        records.endPosition = tailStart + at;
        records.diskNumber = readLE16(p + 4);
        records.directoryDisk = readLE16(p + 6);
        records.entriesOnDisk = readLE16(p + 8);
        records.entriesTotal = readLE16(p + 10);
        records.directorySize = readLE32(p + 12);
        records.directoryOffset = readLE32(p + 16);
        // The locator has to stand directly before the end record; the check on `at` keeps the
        // pointer inside the buffer.
        if (at >= ZIP64_LOCATOR_SIZE && readLE32(p - ZIP64_LOCATOR_SIZE) == ZIP64_LOCATOR_SIGNATURE) {
            const uint8_t* locator = p - ZIP64_LOCATOR_SIZE;
            records.zip64 = true;
            records.zip64EndDisk = readLE32(locator + 4);
            records.zip64EndOffset = readLE64(locator + 8);
            records.zip64DiskCount = readLE32(locator + 16);
        }
        return records;
    }
    __brdebug(LOG_ERROR, __func__, "[UNZIP][READER][OPEN][ERROR] no end-of-central-directory record");
    return std::nullopt;
}

// Replaces the fields of `records` with those of the zip64 end record and returns the record's offset in
// the joined parts; nullopt when it is not where the locator says.
std::optional<uint64_t> readZip64End(SplitParts& parts, LastPartRecords& records)
{
    const std::optional<uint64_t> start = parts.joinedOffset(records.zip64EndDisk, records.zip64EndOffset);
    uint8_t record[ZIP64_END_SIZE];
    if (!start || !parts.read(*start, record, sizeof(record)) || readLE32(record) != ZIP64_END_SIGNATURE)
        return std::nullopt;
    // Reached only after the signature matched, so a failed call leaves `records` unchanged.
    records.directoryDisk = readLE32(record + 20);
    records.entriesOnDisk = readLE64(record + 24);
    records.entriesTotal = readLE64(record + 32);
    records.directorySize = readLE64(record + 40);
    records.directoryOffset = readLE64(record + 48);
    return start;
}

} // namespace

std::optional<EndRecords> readEndRecords(const std::string& lastPartPath, SplitParts& parts)
{
    std::optional<LastPartRecords> records = readLastPart(lastPartPath);
    if (!records) return std::nullopt;
    // The end record holds the 0-based number of its own disk, so 2 means three parts, while the
    // locator holds the count itself. A disk number of 65535 gives 65536, one over the limit.
    const uint64_t partCount = records->zip64 ? records->zip64DiskCount : records->diskNumber + 1ULL;
    if (partCount == 0 || partCount > SplitParts::MAX_PARTS) {
        __brdebug(LOG_ERROR, __func__, "[UNZIP][READER][OPEN][ERROR] impossible number of parts %llu",
                  static_cast<unsigned long long>(partCount));
        return std::nullopt;
    }
    if (!parts.open(lastPartPath, static_cast<unsigned long>(partCount))) {
        __brdebug(LOG_ERROR, __func__, "[UNZIP][READER][OPEN][ERROR] part %lu missing", parts.failedPart());
        return std::nullopt;
    }
    // The joined offset where the end records begin, which the directory must not cross. It moves
    // back with each record found: end record, locator, zip64 end record.
    uint64_t recordsStart = parts.partStart(parts.count() - 1) + records->endPosition;
    if (records->zip64) {
        recordsStart -= ZIP64_LOCATOR_SIZE;
        const std::optional<uint64_t> zip64Start = readZip64End(parts, *records);
        if (!zip64Start || *zip64Start + ZIP64_END_SIZE > recordsStart) {
            __brdebug(LOG_ERROR, __func__, "[UNZIP][READER][OPEN][ERROR] zip64 end record missing");
            return std::nullopt;
        }
        recordsStart = *zip64Start;
    }
    // The directory starts in its part and ends before the end records.
    EndRecords end;
    end.entriesOnLastPart = records->entriesOnDisk;
    end.entriesTotal = records->entriesTotal;
    end.directorySize = records->directorySize;
    const std::optional<uint64_t> directoryStart = parts.joinedOffset(records->directoryDisk, records->directoryOffset);
    // Subtracting after the first comparison avoids the overflow that adding a recorded 64-bit
    // size could cause. With a start of 900 and a limit of 1000, a size of 100 passes and 101
    // fails.
    if (!directoryStart || *directoryStart > recordsStart || end.directorySize > recordsStart - *directoryStart) {
        __brdebug(LOG_ERROR, __func__, "[UNZIP][READER][OPEN][ERROR] central directory outside the parts");
        return std::nullopt;
    }
    end.directoryStart = *directoryStart;
    return end;
}

} // namespace zipreader
