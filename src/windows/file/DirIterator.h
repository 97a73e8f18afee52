#pragma once

#include "windows/base/WinHandle.h"

#include <windows.h>

#include <string>

// The Windows form of the folder walk: walks the entries of one folder in the system's order, "."
// and ".." included where the system lists them. Belongs to the thread that made it.
class DirIterator {
public:
    explicit DirIterator(const char* path);

    DirIterator(const DirIterator&) = delete;
    DirIterator& operator=(const DirIterator&) = delete;

    // The first call: whether the folder could be listed (its first entry is then current);
    // later calls move on and give false at the end.
    bool next();
    // The current entry's name in UTF-8.
    std::string fileName() const;
    // The folder as given, '/' and the name.
    std::string filePath() const;
    bool isDir() const;
    // A link, junction or other reparse point, which the folder operations never walk into.
    bool isReparsePoint() const;

private:
    std::string mPath;
    UniqueFind mSearch;
    WIN32_FIND_DATAW mEntry{};
    bool mFirst = true;
};
