#pragma once

#include "platform_shims/FileDescriptor.h"

#include <sys/types.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// The folder a copy run writes to, held open from the moment the run is prepared. Every write of
// the run goes through that handle, and only while the folder at the path is still the one held
// (same mount, device and inode, and still a mount point when it was one): a drive pulled, a
// folder deleted or another one put at the path during the run gets nothing, neither the mount
// point left on the computer's disk nor another drive mounted there.
class DriveRoot {
public:
    // A file's folder below the root, opened, and the file's name in it.
    struct Place {
        FileDescriptor folder;
        std::string name;
        bool found() const { return folder.isOpen(); }
    };

    DriveRoot() = default;
    // Holds `path` when it is a folder; otherwise the root stays unchosen (and never mounted).
    explicit DriveRoot(std::string path);

    const std::string& path() const { return mPath; }
    bool chosen() const { return mChosen; }
    // The folder at the path is still the one held.
    bool isMounted() const;
    // Creates the folders from the root down to `folder`, never the root itself. False when the
    // root is not the one held, `folder` does not lie below it (".." and "." are refused) or a
    // folder cannot be made.
    bool makeFolders(const std::string& folder) const;
    // The folder of `file` (below the root) and its name, when the root is still the one held and
    // the folder exists; no folder otherwise.
    Place locate(const std::string& file) const;
    // The size of `file` on the drive; -1 when it is missing or the root is not the one held.
    long long fileSize(const std::string& file) const;
    // Removes `file` from the drive; true when it is not there afterwards. False also when the root
    // is not the one held: nothing is removed then.
    bool removeFile(const std::string& file) const;
    // Removes the AppleDouble companions of `file` and of its folders below the root (never the
    // root's own, which lies outside the drive); those of a folder once for the root's copies,
    // those of a file every time.
    bool clearCompanions(const std::string& file) const;
    // Removes the temporaries that copies of `file` by other processes left beside it on the drive
    // (a copy killed mid-file leaves one), so that they take no space; nothing else is touched. Each
    // folder is listed once for the root's copies. The number removed.
    int removeLeftoverCopies(const std::string& file) const;
    // Writes what the root's file system holds in memory to its device. False when the root is not
    // the one held or the device reports a failure.
    bool sync() const;
    // Writes one file on the drive and its folder to the device, when everything else already is.
    // False as for sync, and when the file is not there.
    bool syncFile(const std::string& file) const;
    // The root's file system as the mount table names it ("vfat", "fuseblk", ...); empty when unknown.
    std::string fileSystemName() const;
    // The largest file the root's file system can hold; -1 when it sets no limit this side knows.
    long long largestFileSize() const { return mLargestFile; }

private:
    // Device, inode, mount and, where the file system keeps it, birth time of a folder.
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        bool hasMount = false;
        unsigned long long mount = 0;
        bool hasBirth = false;
        long long birthSeconds = 0;
        unsigned birthNanoseconds = 0;
        bool operator==(const Identity& other) const;
    };
    static bool identify(int dirFd, const char* path, Identity& identity);

    // The part of `path` below the root ("" for the root itself); false when it lies elsewhere.
    bool relativeOf(const std::string& path, std::string& relative) const;
    // Opens the folder `relative` below the root, making the missing folders when `create`; no
    // descriptor when the root is not the one held or the folder cannot be reached.
    FileDescriptor openBelow(const std::string& relative, bool create, const std::string& shown) const;

    std::string mPath;
    bool mChosen = false;
    bool mMountPoint = false;
    Identity mIdentity;
    // Shared by the copies of the root; closed with the last one, when the run is over.
    std::shared_ptr<const FileDescriptor> mRoot;
    long long mLargestFile = -1;
    // The folders (relative to the root) whose companions are cleared, shared by the copies.
    struct ClearedFolders {
        std::mutex lock;
        std::set<std::string> names;
    };
    std::shared_ptr<ClearedFolders> mClearedFolders = std::make_shared<ClearedFolders>();
    // The leftover copies found in the folders listed so far (relative to the root), by the file
    // they are of; shared by the copies.
    struct LeftoverCopies {
        std::mutex lock;
        std::set<std::string> listed;
        std::map<std::string, std::map<std::string, std::vector<std::string>>> found;
    };
    std::shared_ptr<LeftoverCopies> mLeftoverCopies = std::make_shared<LeftoverCopies>();
};
