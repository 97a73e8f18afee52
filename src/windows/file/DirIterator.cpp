/*
 * Wraps the system's file search for one folder. The constructor already fetches the first entry,
 * so the first next() just reports whether that worked and later calls advance; the other methods
 * read the entry that is current.
 */
#include "windows/file/DirIterator.h"

#include "windows/text/INFFileData.h"

DirIterator::DirIterator(const char* path) : mPath(path ? path : "")
{
    std::string pattern = mPath;
    if (pattern.empty() || (pattern.back() != '/' && pattern.back() != '\\')) pattern += '/';
    pattern += '*';
    mSearch = ownFind(FindFirstFileW(INFFileData::Utf8ToUtf16(pattern).c_str(), &mEntry));
}

bool DirIterator::next()
{
    if (mFirst) {
        mFirst = false;
        return mSearch != nullptr;
    }
    return mSearch && FindNextFileW(mSearch.get(), &mEntry);
}

std::string DirIterator::fileName() const
{
    return INFFileData::Utf16ToUtf8(mEntry.cFileName);
}

std::string DirIterator::filePath() const
{
    return mPath + "/" + fileName();
}

bool DirIterator::isDir() const
{
    return (mEntry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool DirIterator::isReparsePoint() const
{
    return (mEntry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}
