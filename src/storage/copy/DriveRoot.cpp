#include "storage/copy/DriveRoot.h"

#include "core/log/Log.h"
#include "core/log/LogText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

namespace {

std::string withoutEndSeparators(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Whether the folder at `path` (on `device`) is the root of a file system.
bool isMountPoint(const std::string& path, dev_t device, ino_t inode)
{
    struct stat parent {};
    if (::stat((path + "/..").c_str(), &parent) != 0) return false;
    return parent.st_dev != device || parent.st_ino == inode;
}

} // namespace

bool DriveRoot::Identity::operator==(const Identity& other) const
{
    return device == other.device && inode == other.inode && hasBirth == other.hasBirth &&
           birthSeconds == other.birthSeconds && birthNanoseconds == other.birthNanoseconds;
}

bool DriveRoot::identify(int dirFd, const char* path, Identity& identity)
{
    struct statx info {};
    const int flags = *path ? 0 : AT_EMPTY_PATH;
    if (::statx(dirFd, path, flags, STATX_TYPE | STATX_INO | STATX_BTIME, &info) != 0 || !S_ISDIR(info.stx_mode))
        return false;
    identity.device = makedev(info.stx_dev_major, info.stx_dev_minor);
    identity.inode = info.stx_ino;
    identity.hasBirth = (info.stx_mask & STATX_BTIME) != 0;
    identity.birthSeconds = identity.hasBirth ? info.stx_btime.tv_sec : 0;
    identity.birthNanoseconds = identity.hasBirth ? info.stx_btime.tv_nsec : 0;
    return true;
}

DriveRoot::DriveRoot(std::string path) : mPath(withoutEndSeparators(std::move(path)))
{
    if (mPath.empty() || !identify(AT_FDCWD, mPath.c_str(), mIdentity)) return;
    mChosen = true;
    mMountPoint = isMountPoint(mPath, mIdentity.device, mIdentity.inode);
}

bool DriveRoot::isMounted() const
{
    Identity now;
    return mChosen && identify(AT_FDCWD, mPath.c_str(), now) && now == mIdentity &&
           (!mMountPoint || isMountPoint(mPath, now.device, now.inode));
}

FileDescriptor DriveRoot::openChosen() const
{
    if (!isMounted()) return FileDescriptor();
    FileDescriptor root(::open(mPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    Identity opened;
    if (!root.isOpen() || !identify(root.get(), "", opened) || !(opened == mIdentity)) return FileDescriptor();
    return root;
}

bool DriveRoot::makeFolders(const std::string& folder) const
{
    const std::string target = withoutEndSeparators(folder);
    if (target != mPath && target.compare(0, mPath.size() + 1, mPath + "/") != 0) {
        __brdebug(LOG_ERROR, __func__, "[COPY][DRIVE][FOLDER][ERROR] %s is not below the drive %s",
                  logtext::lastFileName(folder).c_str(), logtext::lastFileName(mPath).c_str());
        return false;
    }
    FileDescriptor current = openChosen();
    if (!current.isOpen()) return false;
    std::istringstream pieces(target.substr(std::min(target.size(), mPath.size() + 1)));
    for (std::string piece; std::getline(pieces, piece, '/');) {
        if (piece.empty()) continue;
        if (piece == "." || piece == "..") {
            __brdebug(LOG_ERROR, __func__, "[COPY][DRIVE][FOLDER][ERROR] %s leaves the drive",
                      logtext::lastFileName(folder).c_str());
            return false;
        }
        if (::mkdirat(current.get(), piece.c_str(), 0755) != 0 && errno != EEXIST) {
            __brdebug(LOG_ERROR, __func__, "[COPY][DRIVE][FOLDER][ERROR] %s: %s", logtext::lastFileName(folder).c_str(),
                      std::strerror(errno));
            return false;
        }
        FileDescriptor next(::openat(current.get(), piece.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.isOpen()) {
            __brdebug(LOG_ERROR, __func__, "[COPY][DRIVE][FOLDER][ERROR] %s: %s", logtext::lastFileName(folder).c_str(),
                      std::strerror(errno));
            return false;
        }
        current = std::move(next);
    }
    return true;
}

bool DriveRoot::sync() const
{
    const FileDescriptor root = openChosen();
    if (!root.isOpen()) return false;
    // syncfs writes back the whole file system; the folder's fsync also reaches file systems in
    // user space whose own sync does not flush their device.
    if (::syncfs(root.get()) != 0 || (::fsync(root.get()) != 0 && errno != EINVAL && errno != EROFS)) {
        __brdebug(LOG_ERROR, __func__, "[COPY][DRIVE][SYNC][ERROR] %s: %s", logtext::lastFileName(mPath).c_str(),
                  std::strerror(errno));
        return false;
    }
    return true;
}
