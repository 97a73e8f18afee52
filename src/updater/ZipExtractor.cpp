#include "updater/ZipExtractor.h"

#include "core/file/NoFollowPath.h"
#include "platform_shims/FileDescriptor.h"
#include "storage/Zminizip.h"
#include "storage/zipreader/ZipReader.h"
#include "updater/FileWrite.h"
#include "updater/QuillonLog.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <sys/stat.h>

namespace quillon {

namespace {

constexpr const char* kFunction = "ZipExtractor::unzip";
constexpr size_t kBufferSize = 64 * 1024;
// The "version made by" system of an archive written on a Unix system.
constexpr unsigned kMadeOnUnix = 3;
constexpr mode_t kDefaultFileMode = 0644;
// The stored permission bits kept: never write permission for the group or others.
constexpr mode_t kKeptModeBits = 0755;

struct Entry {
    std::string name;
    bool isFolder = false;
    bool isLink = false;
    mode_t mode = kDefaultFileMode;
};

// The current entry's name (with "/" separators) and kind; false when its information cannot be read.
bool readEntry(zipreader::unzFile archive, Entry& entry)
{
    unz_file_info64 info{};
    if (zipreader::unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    std::vector<char> name(info.size_filename + 1, '\0');
    if (zipreader::unzGetCurrentFileInfo64(archive, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0,
                                           nullptr, 0) != UNZ_OK)
        return false;
    entry.name.assign(name.data(), info.size_filename);
    std::replace(entry.name.begin(), entry.name.end(), '\\', '/');
    entry.isFolder = !entry.name.empty() && entry.name.back() == '/';
    entry.isLink = false;
    entry.mode = kDefaultFileMode;
    if ((info.version >> 8) == kMadeOnUnix) {
        const auto unixMode = static_cast<mode_t>(info.external_fa >> 16);
        entry.isLink = S_ISLNK(unixMode);
        if ((unixMode & 0777) != 0) entry.mode = unixMode & kKeptModeBits;
    }
    return true;
}

// Walks every entry once; `visit` returns false to stop the walk with false.
template <typename Visit>
bool forEachEntry(zipreader::unzFile archive, Visit&& visit)
{
    if (zipreader::unzGoToFirstFile(archive) != UNZ_OK) return false;
    for (;;) {
        Entry entry;
        if (!readEntry(archive, entry) || !visit(entry)) return false;
        const int next = zipreader::unzGoToNextFile(archive);
        if (next == UNZ_END_OF_LIST_OF_FILE) return true;
        if (next != UNZ_OK) return false;
    }
}

bool isAcceptable(std::string const& folder, Entry const& entry)
{
    if (entry.isLink) {
        writeLog(LOG_LEVEL_ERROR, kFunction, "entry %s is a link: refused", entry.name.c_str());
        return false;
    }
    if (!Zminizip::isSafeEntryName(folder, entry.name)) {
        writeLog(LOG_LEVEL_ERROR, kFunction, "entry %s leaves the folder: refused", entry.name.c_str());
        return false;
    }
    return true;
}

bool writeEntry(zipreader::unzFile archive, std::string const& folder, Entry const& entry, std::vector<char>& buffer,
                std::atomic<bool> const& stop)
{
    // No folder on the way is passed through a link, and a file of that name is replaced, never
    // written through.
    const std::string path = folder + "/" + entry.name;
    if (entry.isFolder) {
        if (nofollow::makeFolders(folder, path)) return true;
        writeLog(LOG_LEVEL_ERROR, kFunction, "cannot make the folder %s: %s", entry.name.c_str(), std::strerror(errno));
        return false;
    }
    FileDescriptor file = nofollow::createFile(folder, path, 0600);
    if (!file.isOpen() || zipreader::unzOpenCurrentFile(archive) != UNZ_OK) {
        writeLog(LOG_LEVEL_ERROR, kFunction, "cannot write %s: %s", entry.name.c_str(), std::strerror(errno));
        return false;
    }
    bool written = true;
    int count;
    while ((count = zipreader::unzReadCurrentFile(archive, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0)
        if (stop || !writeAll(file.get(), buffer.data(), static_cast<size_t>(count))) {
            written = false;
            break;
        }
    // A damaged entry shows here: a read error, or a CRC that differs once it was read whole.
    const int closed = zipreader::unzCloseCurrentFile(archive);
    if (count < 0 || closed != UNZ_OK) written = false;
    if (written && ::fchmod(file.get(), entry.mode) != 0) written = false;
    if (!written)
        writeLog(LOG_LEVEL_ERROR, kFunction, "entry %s: read %d, close %d", entry.name.c_str(), count, closed);
    return written;
}

} // namespace

bool ZipExtractor::unzip(std::string const& archivePath, std::string const& folder, std::atomic<bool> const& stop)
{
    if (folder.empty()) return false;
    zipreader::ArchiveHandle archive(zipreader::unzOpen(archivePath.c_str()));
    if (!archive) {
        writeLog(LOG_LEVEL_ERROR, kFunction, "cannot open %s as an archive", archivePath.c_str());
        return false;
    }
    // Every name is judged before the first file is written.
    if (!forEachEntry(archive.get(), [&](Entry const& entry) { return isAcceptable(folder, entry); })) return false;
    std::vector<char> buffer(kBufferSize);
    return forEachEntry(archive.get(), [&](Entry const& entry) {
        return !stop && writeEntry(archive.get(), folder, entry, buffer, stop);
    });
}

} // namespace quillon
