#pragma once

#include "core/file/FilePtr.h"

#include <string>

// Reads a text file line by line in byte mode: each line comes without its LF and without a CR
// before it, so files written with CRLF read like ours. Read errors are told apart from the end.
class LineReader {
public:
    explicit LineReader(const std::string& path);
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    bool isOpen() const { return static_cast<bool>(mFile); }
    // The next line; false at the end of the file and after a read error.
    bool next(std::string& line);
    // The last line read ended with LF (a cut-off last line does not).
    bool terminated() const { return mTerminated; }
    // Byte offset of the last line read from the start of the file.
    long long lineStart() const { return mLineStart; }
    // A read failed: what was read so far may be incomplete.
    bool failed() const { return mFailed; }

private:
    FilePtr mFile;
    long long mOffset = 0;
    long long mLineStart = 0;
    bool mTerminated = false;
    bool mFailed = false;
};
