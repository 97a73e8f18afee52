#include "core/file/DirIterator.h"

DirIterator::DirIterator(const char* path) : mPath(path ? path : ""), mHandle(path ? opendir(path) : nullptr) {}

bool DirIterator::next()
{
    if (!mHandle) return false;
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
    return mEntry && mEntry->d_type == DT_DIR;
}
