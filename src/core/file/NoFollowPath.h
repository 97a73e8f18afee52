#pragma once

#include "platform_shims/FileDescriptor.h"

#include <sys/types.h>

#include <string>
#include <vector>

// Paths below a folder of the program's own (the download folder, an unpacking target), walked one
// name at a time without following a link: the root itself is taken as it is (links and all), but
// no link below it is ever passed through. A path that ends at a link names the link: it is removed
// as a link, and nothing is written through it. A path that passes through a link below the root
// is refused (logged with the file and the link named; nothing happens, errno ELOOP).
namespace nofollow {

// The root of a path given on its own: "/" for an absolute path, "." (the working folder) for a
// relative one, so that no name of the path is passed through a link.
std::string startOf(const std::string& path);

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
// elsewhere (error EINVAL) or a folder on the way is a link (ELOOP) or missing.
Place locate(const std::string& root, const std::string& path, bool create);

// Opens the file `path` below `root` with `flags` (O_NOFOLLOW and O_CLOEXEC are added): with
// O_CREAT the folders on the way are made and a new file gets `mode` (less the umask). A link at
// the name or on the way is neither opened nor passed: no descriptor then, errno ELOOP, and the
// refusal is logged with the file named.
FileDescriptor openFile(const std::string& root, const std::string& path, int flags, mode_t mode = 0);

// Makes the folder `path` below `root` with the missing folders on the way, the root among them
// (mode 0755, less the umask); true when it is a folder afterwards (a link there is none).
bool makeFolders(const std::string& root, const std::string& path);

// Removes `path` below `root` with all it holds; links in the tree are removed as links, never
// descended, and every folder is emptied through its own descriptor, so a folder swapped for a link
// meanwhile leads nowhere. True when it is gone afterwards (also when it was not there). With
// `stopAtFailure` the first entry that cannot be removed ends the walk: what is left stays.
bool removeTree(const std::string& root, const std::string& path, bool stopAtFailure = false);
// Removes the file or link `path` below `root` (never a folder); true when it is gone afterwards.
bool removeFile(const std::string& root, const std::string& path);
// Removes the folder `path` below `root` and the folders below it that hold nothing else; true when
// the folder is gone afterwards.
bool removeEmptyFolders(const std::string& root, const std::string& path);

// Makes the file `path` below `root` anew, with its folders: an entry of that name (a file or a
// link) is replaced, never written through. Opened for writing with `mode` (less the umask);
// no descriptor when it cannot be made.
FileDescriptor createFile(const std::string& root, const std::string& path, mode_t mode);

// Writes `content` as the whole file `path` below `root`, with its folders: under a temporary name
// in the file's folder, synced, then renamed over the name, so a failed write leaves the file as it
// was and a link at the name is replaced, never written through. New files get `mode` (less the
// umask). False, with errno set, when it is not written.
bool replaceFile(const std::string& root, const std::string& path, const std::string& content, mode_t mode);

// Renames the file `from` below `root` to `to` below it, making the folders of `to`; neither path
// passes a link. True when renamed.
bool rename(const std::string& root, const std::string& from, const std::string& to);

} // namespace nofollow
