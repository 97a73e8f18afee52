#include "core/file/FilePtr.h"
#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "platform_shims/FileDescriptor.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr long long kCopyPiece = 1048576;
constexpr long long kCrcPiece = 4096;

// Called after every piece with the destination's size; true stops the copy.
using AfterPiece = std::function<bool(long long written)>;

// The reason of a failed stream operation for the log.
const char* streamError(std::FILE* file, int err)
{
    return std::ferror(file) ? std::strerror(err) : "source ended before its size";
}

// Moves `size` bytes from `in` to `out`: in the kernel (sendfile) where it can, else through
// `buffer`. False with errno set on a failure; errno 0 when the source ended first.
bool copyPiece(int in, int out, long long size, bool& inKernel, std::vector<char>& buffer, bool& readFailed)
{
    while (size > 0 && inKernel) {
        const ssize_t moved = ::sendfile(out, in, nullptr, static_cast<size_t>(size));
        if (moved > 0) {
            size -= moved;
        } else if (moved == 0) {
            errno = 0;
            readFailed = true;
            return false;
        } else if (errno == EINVAL || errno == ENOSYS) {
            inKernel = false; // files this kernel cannot pass between each other
        } else if (errno != EINTR) {
            return false;
        }
    }
    while (size > 0) {
        buffer.resize(static_cast<size_t>(kCopyPiece));
        const ssize_t got = ::read(in, buffer.data(), static_cast<size_t>(std::min(size, kCopyPiece)));
        if (got <= 0) {
            if (got < 0 && errno == EINTR) continue;
            if (got == 0) errno = 0;
            readFailed = true;
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer.data() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return false;
            done += put;
        }
        size -= got;
    }
    return true;
}

long long openedSize(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? info.st_size : 0;
}

// A name next to `name` that no other copy uses: "<name>.<process>.<number>.tmp".
std::string temporaryName(const char* name)
{
    static std::atomic<unsigned> sCount{0};
    return std::string(name) + "." + std::to_string(::getpid()) + "." + std::to_string(sCount++) + ".tmp";
}

// The digits ending at `end` (exclusive) in `text` and the '.' before them: where that '.' is;
// npos when there are none.
size_t dottedNumberBefore(const std::string& text, size_t end)
{
    size_t begin = end;
    while (begin > 0 && text[begin - 1] >= '0' && text[begin - 1] <= '9')
        --begin;
    if (begin == end || begin == 0 || text[begin - 1] != '.') return std::string::npos;
    return begin - 1;
}

// Copies src to `name` in the folder `folder` (AT_FDCWD: `name` is a path) in pieces of 1 MiB,
// through a temporary file beside the destination that takes its name only when complete and when
// `commit` (if set) agrees. 0 when done or stopped (a stopped copy leaves the destination as it
// was); -1 with errno set on a failure, which is logged under the caller's name and also leaves
// the destination as it was. With `writeBack` every piece of a file of more than one piece starts
// on its way to the device as soon as it is written, so that a sync at the end finds less to write.
int copyContents(const char* function, const char* src, int folder, const char* name, const AfterPiece& afterPiece,
                 const std::function<bool()>& commit, bool writeBack)
{
    if (!src || !name) {
        __brdebug(LOG_ERROR, function, "[FILE][COPY][ERROR] src or dst is nullptr");
        errno = EINVAL;
        return -1;
    }
    const FileDescriptor in(::open(src, O_RDONLY | O_CLOEXEC));
    struct stat source {};
    if (!in.isOpen() || ::fstat(in.get(), &source) != 0) {
        const int err = errno;
        __brdebug(LOG_ERROR, function, "[FILE][COPY][OPEN][ERROR] %s, %s", src, std::strerror(err));
        errno = err;
        return -1;
    }
    // Replacing the destination would replace the source when both are the same file.
    struct stat target {};
    if (::fstatat(folder, name, &target, 0) == 0 && target.st_dev == source.st_dev && target.st_ino == source.st_ino) {
        __brdebug(LOG_ERROR, function, "[FILE][COPY][SAME][ERROR] %s, %s", src, name);
        errno = EEXIST;
        return -1;
    }
    std::string temporary = temporaryName(name);
    const auto create = [&] {
        return FileDescriptor(::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    };
    FileDescriptor out = create();
    while (!out.isOpen() && errno == EEXIST) {
        temporary = temporaryName(name);
        out = create();
    }
    if (!out.isOpen()) {
        const int err = errno;
        __brdebug(LOG_ERROR, function, "[FILE][COPY][OPEN][ERROR] %s, %s", name, std::strerror(err));
        errno = err;
        return -1;
    }
    ::posix_fadvise(in.get(), 0, 0, POSIX_FADV_SEQUENTIAL);

    const auto discard = [&] {
        out.reset();
        ::unlinkat(folder, temporary.c_str(), 0);
    };
    const auto fail = [&](const char* what, const char* path, int err) {
        __brdebug(LOG_ERROR, function, "[FILE][COPY][%s][ERROR] %s, %s", what, path,
                  err ? std::strerror(err) : "source ended before its size");
        discard();
        errno = err ? err : EIO;
        return -1;
    };
    bool inKernel = true;
    std::vector<char> buffer;
    for (long long remaining = source.st_size; remaining > 0;) {
        const long long piece = std::min(remaining, kCopyPiece);
        bool readFailed = false;
        if (!copyPiece(in.get(), out.get(), piece, inKernel, buffer, readFailed))
            return readFailed ? fail("READ", src, errno) : fail("WRITE", name, errno);
        // Asks for nothing but an early start: a file system that cannot gives no error here. Small
        // files are left to the sync at the end, which writes many of them at once.
        if (writeBack && source.st_size > kCopyPiece)
            ::sync_file_range(out.get(), source.st_size - remaining, piece, SYNC_FILE_RANGE_WRITE);
        remaining -= piece;
        if (afterPiece && afterPiece(openedSize(out.get()))) {
            discard();
            return 0;
        }
    }
    if (::close(out.release()) != 0) return fail("WRITE", name, errno);
    if (commit && !commit()) return fail("COMMIT", name, ECANCELED);
    if (::renameat(folder, temporary.c_str(), folder, name) != 0) return fail("WRITE", name, errno);
    return 0;
}

// The progress routine's answer after a piece: 1 stops the copy.
AfterPiece routineAfterPiece(CopyProgressRoutine routine, void* data)
{
    if (!routine) return {};
    return [routine, data](long long written) { return routine(0, written, 0, 0, 0, 0, nullptr, nullptr, data) == 1; };
}

// Removes the companion `companion` in `folder` (AT_FDCWD: a path) when it exists, a file or an
// empty folder; `shown` names it in the log.
bool removeCompanion(int folder, const std::string& companion, const std::string& shown)
{
    struct stat info {};
    if (::fstatat(folder, companion.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return true;
    const int result = ::unlinkat(folder, companion.c_str(), S_ISDIR(info.st_mode) ? AT_REMOVEDIR : 0);
    __brdebug(LOG_INFO, "macDoubleFileJunkClear", "[MAC][FILE][DOUBLE][JUNK][CLEAR][DELETE] DELETE: %s : %d",
              shown.c_str(), result);
    return result == 0;
}

constexpr const char* kCompanionPrefix = "._";

} // namespace

int FileUtils::copyFile(const char* src, const char* dst)
{
    const int result = copyContents(__func__, src, AT_FDCWD, dst, {}, {}, false);
    macDoubleFileJunkClear(dst, kCompanionPrefix);
    return result;
}

int FileUtils::copyFileEx(const char* src, const char* dst, CopyProgressRoutine routine, void* data, int*,
                          unsigned long)
{
    __brdebug(LOG_DEBUG, __func__, "[FILE][COPY][EX] copy progress cp src: %s dst: %s", src ? src : "", dst ? dst : "");
    const int result = copyContents(__func__, src, AT_FDCWD, dst, routineAfterPiece(routine, data), {}, false);
    macDoubleFileJunkClear(dst, kCompanionPrefix);
    return result;
}

int FileUtils::copyFileAt(const char* src, int folder, const char* name, CopyProgressRoutine routine, void* data,
                          const std::function<bool()>& commit)
{
    __brdebug(LOG_DEBUG, __func__, "[FILE][COPY][EX] copy progress cp src: %s dst: %s", src ? src : "",
              name ? name : "");
    return copyContents(__func__, src, folder, name, routineAfterPiece(routine, data), commit, true);
}

bool FileUtils::macDoubleFileJunkClear(const char* path, const char* prefix)
{
    __brdebug(LOG_DEBUG, __func__, "[MAC][FILE][DOUBLE][JUNK][CLEAR][DELETE] DELETE TARGET: %s", path ? path : "");
    if (!path || !*path || !prefix || !*prefix) return false;
    const std::string text(path);
    const size_t separator = text.find_last_of("/\\");
    if (separator == std::string::npos || separator == 0) return false;
    const std::string companion = text.substr(0, separator + 1) + prefix + text.substr(separator + 1);
    return removeCompanion(AT_FDCWD, companion, companion);
}

bool FileUtils::macDoubleFileJunkClearAll(int root, const std::string& relative)
{
    __brdebug(LOG_DEBUG, __func__, "[MAC][FILE][DOUBLE][JUNK][CLEAR][DELETE] DELETE TARGET: %s", relative.c_str());
    FileDescriptor current(::openat(root, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!current.isOpen()) return false;
    bool cleared = true;
    std::string shown;
    for (size_t begin = 0; begin < relative.size();) {
        const size_t end = std::min(relative.find_first_of("/\\", begin), relative.size());
        const std::string piece = relative.substr(begin, end - begin);
        begin = end + 1;
        if (piece.empty()) continue;
        if (piece == "." || piece == "..") return false;
        cleared = removeCompanion(current.get(), kCompanionPrefix + piece, shown + kCompanionPrefix + piece) && cleared;
        shown += piece + "/";
        if (begin >= relative.size()) break;
        FileDescriptor next(::openat(current.get(), piece.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.isOpen()) return false;
        current = std::move(next);
    }
    return cleared;
}

int FileUtils::CheckCRC(std::string path, const unsigned long& expected)
{
    if (!fileExists(path.c_str())) {
        __brdebug(LOG_ERROR, __func__, "[FILE][CRC][CHECK][ERROR] file %s not exist", path.c_str());
        return -1;
    }
    FilePtr in(std::fopen(path.c_str(), "rb"));
    if (!in) {
        __brdebug(LOG_ERROR, __func__, "[FILE][CRC][OPEN][ERROR] %s fileStream not opened", path.c_str());
        return -1;
    }
    uLong crc = crc32(0L, Z_NULL, 0);
    unsigned char buffer[kCrcPiece];
    for (long long size = getStatSize(path.c_str()); size > 0;) {
        const size_t piece = static_cast<size_t>(std::min(size, kCrcPiece));
        // A short read would check bytes that are not the file's.
        if (std::fread(buffer, 1, piece, in.get()) != piece) {
            __brdebug(LOG_ERROR, __func__, "[FILE][CRC][READ][ERROR] %s, %s", path.c_str(),
                      streamError(in.get(), errno));
            return -1;
        }
        crc = crc32(crc, buffer, static_cast<uInt>(piece));
        size -= static_cast<long long>(piece);
    }
    if (static_cast<std::uint64_t>(crc) != static_cast<std::uint64_t>(expected)) {
        __brdebug(LOG_ERROR, __func__, "[FILE][CRC][DIFF][ERROR] file:%s, fileCRC:%d, exCRC:%d", path.c_str(),
                  static_cast<std::int32_t>(crc), static_cast<std::int32_t>(expected));
        return 0;
    }
    return 1;
}

std::string FileUtils::leftoverCopyOf(const std::string& name)
{
    constexpr const char* kEnd = ".tmp";
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, kEnd) != 0) return {};
    const size_t number = dottedNumberBefore(name, name.size() - 4);
    if (number == std::string::npos) return {};
    const size_t process = dottedNumberBefore(name, number);
    // A name before it, and another process's: this one's may be being written.
    if (process == std::string::npos || process == 0 ||
        name.substr(process + 1, number - process - 1) == std::to_string(::getpid()))
        return {};
    return name.substr(0, process);
}
