/*
 * Wraps getline and tracks the byte offset and line ending of the last line read.
 */
#include "catalogue/LineReader.h"

#include "catalogue/INFFileData.h"

#include <cstdlib>

LineReader::LineReader(const std::string& path) : mFile(std::fopen(INFFileData::toUtf16(path).c_str(), "rb")) {}

bool LineReader::next(std::string& line)
{
    line.clear();
    if (!mFile || mFailed) return false;
    char* buffer = nullptr;
    size_t capacity = 0;
    const ssize_t length = ::getline(&buffer, &capacity, mFile.get());
    // getline may allocate the buffer even when it fails, so ownership is taken before the length
    // is checked.
    const std::unique_ptr<char, decltype(&std::free)> owner(buffer, &std::free);
    if (length < 0) {
        mFailed = std::ferror(mFile.get()) != 0;
        return false;
    }
    // Offsets count the raw bytes: "ab\r\n" moves mOffset on by 4 although the caller gets "ab".
    mLineStart = mOffset;
    mOffset += length;
    line.assign(buffer, static_cast<size_t>(length));
    mTerminated = !line.empty() && line.back() == '\n';
    if (mTerminated) line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}
