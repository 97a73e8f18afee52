#pragma once

#include "core/file/FileDescriptor.h"

#include <sys/types.h>

#include <string>

// The folder a copy run writes to, remembered by its device and inode when the run is prepared,
// so that a drive pulled (or a folder deleted) during the run is noticed instead of being
// recreated on whatever file system is left at its path.
class DriveRoot {
public:
    DriveRoot() = default;
    // Remembers `path` when it is a folder; otherwise the root stays unchosen (and never mounted).
    explicit DriveRoot(std::string path);

    const std::string& path() const { return mPath; }
    bool chosen() const { return mChosen; }
    // The folder at the path is still the one chosen: same device and inode, and still a mount
    // point when it was one.
    bool isMounted() const;
    // Creates the folders from the root down to `folder`, never the root itself. False when the
    // root is not the one chosen, `folder` does not lie below it (".." and "." are refused) or a
    // folder cannot be made.
    bool makeFolders(const std::string& folder) const;
    // Writes what the root's file system holds in memory to its device. False when the root is not
    // the one chosen or the device reports a failure.
    bool sync() const;

private:
    // The root opened, when it is still the one chosen; else no descriptor.
    FileDescriptor openChosen() const;

    // Device, inode and, where the file system keeps it, birth time of a folder: the inode number
    // of a deleted folder may come back with the next one.
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        bool hasBirth = false;
        long long birthSeconds = 0;
        unsigned birthNanoseconds = 0;
        bool operator==(const Identity& other) const;
    };
    static bool identify(int dirFd, const char* path, Identity& identity);

    std::string mPath;
    bool mChosen = false;
    bool mMountPoint = false;
    Identity mIdentity;
};
