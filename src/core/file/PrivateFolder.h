#pragma once

#include "platform_shims/FileDescriptor.h"

#include <string>

// A folder that only the user may enter. It is created (mode 0700, and so are missing parents,
// whatever the umask) when it is missing; an existing one is used only when it is a real folder,
// not a symbolic link, owned by the user, and group and others lose their permissions on it. The folder
// is held open, so files are made in exactly the folder that was checked. Nothing here logs (the
// log's own folder is one of these).
class PrivateFolder {
public:
    explicit PrivateFolder(std::string path);

    // False, with the reason in error(), when the folder cannot be used.
    bool isOpen() const { return mFolder.isOpen(); }
    const std::string& path() const { return mPath; }
    const std::string& error() const { return mError; }

    // Makes `name` (one path component) a new empty file for writing, mode 0600, replacing a file
    // or link of that name; never writes through a link. Not open on failure, with errno set.
    FileDescriptor createFile(std::string const& name) const;
    // Opens `name` (one path component) for appending, made with mode 0600 when missing; an existing
    // file loses group and other permissions. Never through a link. Not open on failure, with errno set.
    FileDescriptor appendFile(std::string const& name) const;
    // The same for a file named by its whole path, in a folder that must exist.
    static FileDescriptor appendFileAt(std::string const& path);
    // Removes the file or link `name`; true when it is gone.
    bool removeFile(std::string const& name) const;
    // `path()` + "/" + `name`.
    std::string filePath(std::string const& name) const;

    // Makes the missing folders of `path`, each 0700 whatever the umask; folders that are there
    // keep their mode. True when `path` is a folder afterwards.
    static bool makeFolders(std::string const& path);

private:
    // True for one path component of an open folder; false with errno EINVAL otherwise.
    bool isOwnFileName(std::string const& name) const;

    std::string mPath;
    std::string mError;
    FileDescriptor mFolder;
};
