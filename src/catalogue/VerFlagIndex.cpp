/*
 * Guards two kinds of byte offset with one mutex per object: a single header offset, and line
 * offsets in a map of folders that each hold a map of file names.
 */
#include "catalogue/VerFlagIndex.h"

VerFlagIndex::VerFlagIndex(const VerFlagIndex& other)
{
    // Taken before any member is read, so header and lines come from the same moment.
    std::lock_guard<std::mutex> lock(other.mMutex);
    mHeader = other.mHeader;
    mLines = other.mLines;
}

VerFlagIndex& VerFlagIndex::operator=(const VerFlagIndex& other)
{
    // Without this, the next line would lock one mutex twice, which is undefined.
    if (this == &other) return *this;
    // Locks both without deadlock, even when two threads assign in opposite directions.
    std::scoped_lock lock(mMutex, other.mMutex);
    mHeader = other.mHeader;
    mLines = other.mLines;
    return *this;
}

int VerFlagIndex::header() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mHeader;
}

void VerFlagIndex::setHeader(int offset)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mHeader = offset;
}

int VerFlagIndex::line(const std::string& folder, const std::string& fileName) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    const auto entries = mLines.find(folder);
    if (entries == mLines.end()) return -1;
    const auto entry = entries->second.find(fileName);
    return entry == entries->second.end() ? -1 : entry->second;
}

void VerFlagIndex::setLine(const std::string& folder, const std::string& fileName, int offset)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Creates the folder's map on first use; a later call for the same file replaces its offset.
    mLines[folder][fileName] = offset;
}
