#pragma once

#include "platform_shims/FileDescriptor.h"

#include <sys/types.h>

#include <string>
#include <vector>

// Paths below a folder of the program's own (the download folder, an unpacking target), walked one
// name at a time without following a link: the root itself is taken as it is (links and all), but
// no link below it is ever passed through. A path that ends at a link names the link: it is removed
// as a link, and nothing is written through it. A path that passes through a link below the root
// is refused (logged; nothing happens).
namespace nofollow {

// The names of `path` below `root`: "/" separates, empty and "." names drop out. False when `path`
// does not begin with every name of `root`, has no name below it (the root itself) or holds "..".
bool namesBelow(const std::string& root, const std::string& path, std::vector<std::string>& names);

// An entry below the root: its folder, opened without following a link, and its name there.
struct Place {
    FileDescriptor folder;
    std::string name;
    int error = 0; // why no folder was opened (an errno value)
    bool found() const { return folder.isOpen(); }
};

// The folder of `path` below `root` and the entry's name in it. With `create`, the root and the
// missing folders on the way are made (mode 0755, less the umask). No folder when the path lies
// elsewhere or a folder on the way is a link or missing.
Place locate(const std::string& root, const std::string& path, bool create);

// Makes the folder `path` below `root` with the missing folders on the way, the root among them
// (mode 0755, less the umask); true when it is a folder afterwards (a link there is none).
bool makeFolders(const std::string& root, const std::string& path);

// Removes `path` below `root` with all it holds; links in the tree are removed as links, never
// descended. True when it is gone afterwards (also when it was not there).
bool removeTree(const std::string& root, const std::string& path);
// Removes the file or link `path` below `root` (never a folder); true when it is gone afterwards.
bool removeFile(const std::string& root, const std::string& path);
// Removes the folder `path` below `root` and the folders below it that hold nothing else; true when
// the folder is gone afterwards.
bool removeEmptyFolders(const std::string& root, const std::string& path);

// Makes the file `path` below `root` anew, with its folders: an entry of that name (a file or a
// link) is replaced, never written through. Opened for writing with `mode` (less the umask);
// no descriptor when it cannot be made.
FileDescriptor createFile(const std::string& root, const std::string& path, mode_t mode);

} // namespace nofollow
