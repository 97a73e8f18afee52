#pragma once

#include "platform_shims/FileDescriptor.h"

#include <cstddef>
#include <string>

// The local file of one transfer: opened at its end, fed through a memory buffer and written in
// blocks of at least 4 MiB, so the disk sees few large writes. What it reports as stored is on
// disk in order, so a failed or cut transfer leaves a file that resumes from its length.
class PartFileWriter {
public:
    static constexpr size_t BLOCK_BYTES = 4 * 1024 * 1024;

    PartFileWriter();

    // Opens `path` below the download folder `root` at its end, the file and its folders created
    // when missing; no link on the way or at the name is followed. False, with errorText() and
    // errno, when it cannot (ELOOP for a link).
    bool open(std::string const& root, std::string const& path);
    bool isOpen() const { return mFile.isOpen(); }
    // Takes `size` bytes; writes the buffer once it holds a block. False when a write failed:
    // the file then holds storedLength() bytes and takes nothing more.
    bool append(char const* data, size_t size);
    // Writes what the buffer holds; false when a write failed.
    bool flush();
    // Empties the file and the buffer, so the transfer starts again at byte 0.
    bool restart();
    // Bytes on disk, and bytes taken (on disk and still in the buffer).
    long long storedLength() const { return mStored; }
    long long takenLength() const { return mStored + static_cast<long long>(mBuffer.size()); }
    // False once the file was deleted while open (its folder removed, for example).
    bool isLinked() const;
    // Drops what the buffer holds and closes the file.
    void close();
    std::string const& errorText() const { return mError; }

private:
    bool fail(char const* what);

    FileDescriptor mFile;
    std::string mBuffer;
    long long mStored = 0;
    std::string mError;
};
