/*
 * Walks a folder through opendir and readdir: next must succeed before the other methods have an
 * entry to describe, and without one the name is empty and isDir is false.
 */
#include "core/file/DirIterator.h"

#include <sys/stat.h>

DirIterator::DirIterator(const char* path) : mPath(path ? path : ""), mHandle(path ? opendir(path) : nullptr) {}

bool DirIterator::next()
{
    if (!mHandle) return false;
    // The entry belongs to the open folder stream, and a further readdir may overwrite it.
    mEntry = readdir(mHandle.get());
    return mEntry != nullptr;
}

std::string DirIterator::fileName() const
{
    return mEntry ? mEntry->d_name : "";
}

std::string DirIterator::filePath() const
{
    return mPath + "/" + fileName();
}

bool DirIterator::isDir() const
{
    if (!mEntry) return false;
    if (mEntry->d_type != DT_UNKNOWN) return mEntry->d_type == DT_DIR;
    // Some file systems (FUSE, some drive formats) report no type: ask the entry itself.
    struct stat status {};
    return ::lstat(filePath().c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}
