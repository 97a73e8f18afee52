/*
 * Makes a row of files look like one range of bytes. open() measures the files and gives each a
 * start, the sum of the sizes before it; read() cuts a range at those borders and takes each piece
 * from the file that holds it. Files are opened on demand and kept in a small cache that drops the
 * one unused for longest. Parts are indexed from 0 inside, but failures are recorded as numbers
 * from 1.
 */
#include "storage/zipreader/SplitParts.h"

#include "core/log/Log.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace zipreader {

std::string SplitParts::partPath(const std::string& lastPartPath, unsigned long number, unsigned long count)
{
    if (number == count) return lastPartPath;
    const size_t slash = lastPartPath.find_last_of('/');
    const size_t dot = lastPartPath.find_last_of('.');
    // A dot counts only after the last slash: "/a.b/file" has no extension and becomes
    // "/a.b/file.z01".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    char extension[32];
    std::snprintf(extension, sizeof(extension), ".z%02lu", number);
    return (hasExtension ? lastPartPath.substr(0, dot) : lastPartPath) + extension;
}

bool SplitParts::open(const std::string& lastPartPath, unsigned long count)
{
    mParts.clear();
    // openPart() finds cached files by index alone, so a file left from an earlier set would be
    // taken for one of this set.
    mOpen.clear();
    mSize = 0;
    mFailedPart = 0;
    if (count == 0 || count > MAX_PARTS) return fail(0);
    for (unsigned long number = 1; number <= count; ++number) {
        Part part;
        part.path = partPath(lastPartPath, number, count);
        const QFileInfo info(QString::fromStdString(part.path));
        // The parts measured so far stay listed, so count() then tells how many were found before
        // the gap.
        if (!info.isFile()) return fail(number - 1);
        part.start = mSize;
        part.size = static_cast<uint64_t>(info.size());
        mSize += part.size;
        mParts.push_back(std::move(part));
    }
    return true;
}

std::optional<uint64_t> SplitParts::joinedOffset(uint64_t part, uint64_t offset) const
{
    // An offset equal to the part's size is accepted and gives the start of the next part, or the
    // end of the set.
    if (part >= mParts.size() || offset > mParts[part].size) return std::nullopt;
    return mParts[part].start + offset;
}

unsigned long SplitParts::partIndexAt(uint64_t offset) const
{
    // The first part that ends after `offset`; empty parts end where they start and are skipped.
    const auto found = std::upper_bound(mParts.begin(), mParts.end(), offset, [](uint64_t value, const Part& part) {
        // The search relies on part ends never decreasing. With sizes 100, 0 and 50, offset 99
        // lies in index 0 and offset 100 in index 2.
        return value < part.start + part.size;
    });
    if (found == mParts.end()) return mParts.empty() ? 0 : count() - 1;
    return static_cast<unsigned long>(found - mParts.begin());
}

// After a failure the buffer may already hold the bytes of earlier pieces.
bool SplitParts::read(uint64_t offset, uint8_t* buffer, size_t length)
{
    if (offset > mSize || length > mSize - offset) return fail(count() - 1);
    while (length > 0) {
        const unsigned long index = partIndexAt(offset);
        const Part& part = mParts[index];
        const uint64_t inPart = offset - part.start;
        // With parts of 100 and 50 bytes, reading 30 bytes at 90 takes 10 from the first and 20
        // from the second.
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(length, part.size - inPart));
        QFile* file = openPart(index);
        if (!file) {
            __brdebug(LOG_ERROR, __func__, "[UNZIP][READER][PART][ERROR] part %lu cannot be opened", index + 1);
            return fail(index);
        }
        // Reads that follow one another in a part need no seek.
        if ((static_cast<uint64_t>(file->pos()) != inPart && !file->seek(static_cast<qint64>(inPart))) ||
            file->read(reinterpret_cast<char*>(buffer), static_cast<qint64>(chunk)) != static_cast<qint64>(chunk)) {
            __brdebug(LOG_ERROR, __func__, "[UNZIP][READER][PART][ERROR] part %lu shorter than measured or unreadable",
                      index + 1);
            return fail(index);
        }
        buffer += chunk;
        offset += chunk;
        length -= chunk;
    }
    return true;
}

// The cache owns the returned file and a later call may evict it, so read() asks again for each
// piece.
QFile* SplitParts::openPart(unsigned long index)
{
    ++mUseCounter;
    for (OpenPart& open : mOpen) {
        if (open.index == index) {
            open.lastUse = mUseCounter;
            return open.file.get();
        }
    }
    auto file = std::make_unique<QFile>(QString::fromStdString(mParts[index].path));
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return nullptr;
    // Evicting only after the new file has opened leaves the cache intact when opening fails.
    if (mOpen.size() == MAX_OPEN_PARTS) {
        auto oldest = std::min_element(mOpen.begin(), mOpen.end(),
                                       [](const OpenPart& a, const OpenPart& b) { return a.lastUse < b.lastUse; });
        mOpen.erase(oldest);
    }
    mOpen.push_back({index, std::move(file), mUseCounter});
    return mOpen.back().file.get();
}

bool SplitParts::fail(unsigned long index)
{
    mFailedPart = index + 1;
    return false;
}

} // namespace zipreader
