/*
 * Collects transfer data in memory and writes it to a file in large blocks. open() moves to the
 * file's end, append() fills mBuffer, and flush() writes it and advances mStored by what the
 * system accepted. The first failure stays in mError, and append, flush and restart then refuse
 * until open() is called again.
 */
#include "download/PartFileWriter.h"

#include "core/file/NoFollowPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

PartFileWriter::PartFileWriter()
{
    // A block and the largest piece a transfer hands over at once fit without growing.
    mBuffer.reserve(BLOCK_BYTES + 1024 * 1024);
}

bool PartFileWriter::open(std::string const& root, std::string const& path)
{
    close();
    mError.clear();
    mFile = nofollow::openFile(root, path, O_WRONLY | O_CREAT, 0644);
    if (!mFile.isOpen()) return fail(errno == ELOOP ? "a link on the way or at the name, not followed" : "open");
    const off_t end = ::lseek(mFile.get(), 0, SEEK_END);
    if (end < 0) {
        fail("seek");
        mFile.reset();
        return false;
    }
    mStored = end;
    return true;
}

bool PartFileWriter::append(char const* data, size_t size)
{
    if (!mError.empty()) return false;
    mBuffer.append(data, size);
    return mBuffer.size() < BLOCK_BYTES || flush();
}

bool PartFileWriter::flush()
{
    if (!mError.empty()) return false;
    size_t done = 0;
    while (done < mBuffer.size()) {
        const ssize_t written = ::write(mFile.get(), mBuffer.data() + done, mBuffer.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;
            // Bytes that reached the file leave the buffer, so takenLength() counts none of them
            // twice.
            mBuffer.erase(0, done);
            return fail("write");
        }
        done += static_cast<size_t>(written);
        mStored += written;
    }
    mBuffer.clear();
    // Bytes written into a file whose folder was removed would be lost with it.
    if (!isLinked()) {
        errno = ENOENT;
        return fail("write");
    }
    return true;
}

bool PartFileWriter::restart()
{
    mBuffer.clear();
    if (!mError.empty()) return false;
    // Truncating does not move the file position; without the seek the next write would leave a
    // gap of zeros.
    if (::ftruncate(mFile.get(), 0) != 0 || ::lseek(mFile.get(), 0, SEEK_SET) != 0) return fail("truncate");
    mStored = 0;
    return true;
}

bool PartFileWriter::isLinked() const
{
    struct stat info {};
    return mFile.isOpen() && ::fstat(mFile.get(), &info) == 0 && info.st_nlink > 0;
}

void PartFileWriter::close()
{
    mBuffer.clear();
    mFile.reset();
}

bool PartFileWriter::fail(char const* what)
{
    // Building the text may change errno, which callers read afterwards, so it is put back.
    const int err = errno;
    mError = std::string(what) + ": " + std::strerror(err);
    errno = err;
    return false;
}
