#pragma once

#include <dirent.h>

#include <memory>
#include <string>

// Walks the entries of one folder in the file system's order, "." and ".." included.
class DirIterator {
public:
    explicit DirIterator(const char* path);

    DirIterator(const DirIterator&) = delete;
    DirIterator& operator=(const DirIterator&) = delete;

    // Moves to the next entry; false at the end or when the folder could not be opened.
    bool next();
    std::string fileName() const;
    // The folder as given, "/" and the entry's name.
    std::string filePath() const;
    // True for a folder; symbolic links are not folders. An entry the file system reports without
    // a type is looked up.
    bool isDir() const;

private:
    struct DirCloser {
        void operator()(DIR* handle) const { closedir(handle); }
    };

    std::string mPath;
    std::unique_ptr<DIR, DirCloser> mHandle;
    dirent* mEntry = nullptr;
};
