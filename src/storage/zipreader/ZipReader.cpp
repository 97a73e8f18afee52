#include "storage/zipreader/ZipReader.h"

#include "core/log/Log.h"
#include "storage/zipreader/CentralDirectory.h"
#include "storage/zipreader/EndRecords.h"
#include "storage/zipreader/EntryReader.h"
#include "storage/zipreader/SplitParts.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// Systems whose archivers keep a Unix mode in the high half of the external attributes.
constexpr uLong HOST_UNIX = 3;
constexpr uLong HOST_OSX = 19;

std::atomic<unsigned long> sErrorPart{0};

} // namespace

extern "C" void setErrAgZipNameExt(unsigned long part)
{
    sErrorPart = part;
}

extern "C" unsigned long getErrAgZipNameExt(void)
{
    return sErrorPart;
}

namespace zipreader {

// An open archive: its parts, its directory, the current entry and the open entry's reader.
struct Archive {
    SplitParts parts;
    CentralDirectory directory;
    size_t current = 0;
    EntryReader entry;

    // False, the reason logged, when a part is missing or the archive is damaged; failurePart(lastPart())
    // then names the part.
    bool open(const std::string& lastPartPath, bool tolerateEntryCount)
    {
        const std::optional<EndRecords> end = readEndRecords(lastPartPath, parts);
        if (!end) return false;
        if (end->entriesOnLastPart != end->entriesTotal && !tolerateEntryCount) {
            __brdebug(LOG_ERROR, __func__, "[UNZIP][READER][OPEN][ERROR] %llu entries on the last part, %llu in all",
                      static_cast<unsigned long long>(end->entriesOnLastPart),
                      static_cast<unsigned long long>(end->entriesTotal));
            return false;
        }
        return directory.read(parts, *end);
    }

    bool hasCurrent() const { return current < directory.entries().size(); }
    // The last part, 1 while the number of parts is not known.
    unsigned long lastPart() const { return std::max(parts.count(), 1UL); }
    // The part the current entry starts in, the last part when there is none.
    unsigned long currentPart() const { return hasCurrent() ? directory.entries()[current].disk + 1 : lastPart(); }
    // The part of the open entry's next compressed byte.
    unsigned long readingPart() const { return parts.partIndexAt(entry.position()) + 1; }
    // The part a failed step names: where a read failed or a part was missing, else where the step was working.
    unsigned long failurePart(unsigned long workingPart) const
    {
        return parts.failedPart() != 0 ? parts.failedPart() : workingPart;
    }
};

unzFile unzOpen(const char* path, bool tolerateEntryCount)
{
    auto archive = std::make_unique<Archive>();
    if (!path || !archive->open(path, tolerateEntryCount)) {
        setErrAgZipNameExt(archive->failurePart(archive->lastPart()));
        return nullptr;
    }
    return archive.release();
}

int unzClose(unzFile file)
{
    if (!file) return UNZ_PARAMERROR;
    delete file;
    return UNZ_OK;
}

int unzGoToFirstFile(unzFile file)
{
    if (!file) return UNZ_PARAMERROR;
    file->current = 0;
    return file->hasCurrent() ? UNZ_OK : UNZ_END_OF_LIST_OF_FILE;
}

int unzGoToNextFile(unzFile file)
{
    if (!file) return UNZ_PARAMERROR;
    if (!file->hasCurrent() || file->current + 1 == file->directory.entries().size()) return UNZ_END_OF_LIST_OF_FILE;
    ++file->current;
    return UNZ_OK;
}

int unzOpenCurrentFile(unzFile file)
{
    if (!file || !file->hasCurrent()) return UNZ_PARAMERROR;
    const unsigned long workingPart = file->currentPart();
    setErrAgZipNameExt(workingPart);
    file->parts.clearFailure();
    const int result =
        file->entry.open(file->parts, file->directory.entries()[file->current], file->directory.dataEnd());
    setErrAgZipNameExt(result == UNZ_OK ? 0 : file->failurePart(workingPart));
    return result;
}

int unzGetCurrentFileInfo64(unzFile file, unz_file_info64* info, char* fileName, uLong fileNameBufferSize,
                            void* extraField, uLong extraFieldBufferSize, char* comment, uLong commentBufferSize)
{
    if (!file) return UNZ_PARAMERROR;
    if (!file->hasCurrent()) {
        setErrAgZipNameExt(file->currentPart());
        return UNZ_PARAMERROR;
    }
    file->directory.describe(file->current, info, fileName, fileNameBufferSize, extraField, extraFieldBufferSize,
                             comment, commentBufferSize);
    return UNZ_OK;
}

int unzReadCurrentFile(unzFile file, voidp buffer, unsigned length)
{
    if (!file || !file->entry.isOpen()) return UNZ_PARAMERROR;
    const unsigned long workingPart = file->readingPart();
    setErrAgZipNameExt(workingPart);
    file->parts.clearFailure();
    const int result = file->entry.read(buffer, length);
    setErrAgZipNameExt(result >= 0 ? 0 : file->failurePart(workingPart));
    return result;
}

int unzCloseCurrentFile(unzFile file)
{
    if (!file || !file->entry.isOpen()) return UNZ_PARAMERROR;
    setErrAgZipNameExt(file->readingPart());
    return file->entry.close();
}

bool isLinkEntry(const unz_file_info64& info)
{
    const uLong host = info.version >> 8;
    return (host == HOST_UNIX || host == HOST_OSX) && ((info.external_fa >> 16) & S_IFMT) == S_IFLNK;
}

} // namespace zipreader
