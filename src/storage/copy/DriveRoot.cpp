/*
 * Holds one destination folder open and carries out file work below it relative to that handle, so
 * an operation cannot land in whatever else may later appear at the same path. The constructor
 * records the folder's identity, and isMounted compares it with what the path names now. A path
 * handed in is first cut to its part below the root by relativeOf; openBelow then checks the root
 * again and opens the folder, and the closing system call works on a bare name inside that folder.
 * Copies of a root share the open handle and two mutex-guarded tables, one of folders already
 * cleared of companions and one of leftovers found by listing.
 */
#include "storage/copy/DriveRoot.h"

#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "platform_shims/apple/MountInfo.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// FAT keeps a file's size in 32 bits.
constexpr long long kFatLargestFile = 4294967295LL;

// Stops at one character, so "/" stays "/" while "/mnt/usb//" becomes "/mnt/usb". Both the root
// and the paths compared with it pass through here, which lets relativeOf compare them as plain
// text.
std::string withoutEndSeparators(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The names of `relative` ("/" separates, empty names drop out); false when one is "." or "..".
bool namesOf(const std::string& relative, std::vector<std::string>& names)
{
    names.clear();
    for (size_t begin = 0; begin < relative.size();) {
        // find gives npos after the last separator, and min turns that into the end of the text.
        // For "a//b" the rounds yield "a", an empty name that is dropped, and "b".
        const size_t end = std::min(relative.find('/', begin), relative.size());
        std::string name = relative.substr(begin, end - begin);
        begin = end + 1;
        if (name == "." || name == "..") return false;
        if (!name.empty()) names.push_back(std::move(name));
    }
    return true;
}

// Opens the folder `relative` below `folder` in one call that passes no link and never leaves
// `folder`; -1 with errno set (ENOSYS where the kernel cannot).
int openFolderBeneath(int folder, const std::string& relative)
{
    // Zeroed as a whole because the kernel refuses the call when unused fields, such as the mode
    // without a create flag, are not 0.
    struct open_how how {};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
    return static_cast<int>(::syscall(SYS_openat2, folder, relative.c_str(), &how, sizeof how));
}

// Whether the folder at `path` (on `device`) is the root of a file system.
bool isMountPoint(const std::string& path, dev_t device, ino_t inode)
{
    // The parent of a mounted root lies on another device. The second test covers "/", whose ".."
    // is itself and so has the same inode.
    struct stat parent {};
    if (::stat((path + "/..").c_str(), &parent) != 0) return false;
    return parent.st_dev != device || parent.st_ino == inode;
}

// The leftover copies among the regular files of the folder open as `folder` (O_PATH is enough),
// added to `found` by the file they are of.
void listLeftoverCopies(int folder, std::map<std::string, std::vector<std::string>>& found)
{
    // A descriptor opened with O_PATH cannot be read, so the folder is opened again through "."
    // for listing.
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::unique_ptr<DIR, int (*)(DIR*)> entries(listing < 0 ? nullptr : ::fdopendir(listing), ::closedir);
    if (!entries) {
        // fdopendir takes over the descriptor only when it succeeds; after a failure it still has
        // to be closed here.
        if (listing >= 0) ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(entries.get())) {
        const std::string name = entry->d_name;
        const std::string of = FileUtils::leftoverCopyOf(name);
        struct stat info {};
        // The name alone does not decide: a link or folder with a matching name is passed over,
        // since the link itself is examined and not its target.
        if (!of.empty() && ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            found[of].push_back(name);
    }
}

} // namespace

// Inode numbers can be used again after a folder is deleted, so the birth time helps to tell a new
// folder from the old one. The two has flags are compared as well, so an unknown value does not
// equal a known value of 0.
bool DriveRoot::Identity::operator==(const Identity& other) const
{
    return device == other.device && inode == other.inode && hasMount == other.hasMount && mount == other.mount &&
           hasBirth == other.hasBirth && birthSeconds == other.birthSeconds &&
           birthNanoseconds == other.birthNanoseconds;
}

bool DriveRoot::identify(int dirFd, const char* path, Identity& identity)
{
    struct statx info {};
    // With an empty path the descriptor itself is examined, which is how the constructor
    // identifies the folder it holds; isMounted passes a path instead and learns what is there
    // now.
    const int flags = *path ? 0 : AT_EMPTY_PATH;
    if (::statx(dirFd, path, flags, STATX_TYPE | STATX_INO | STATX_BTIME | STATX_MNT_ID, &info) != 0 ||
        !S_ISDIR(info.stx_mode))
        return false;
    identity.device = makedev(info.stx_dev_major, info.stx_dev_minor);
    identity.inode = info.stx_ino;
    // While the root is held its mount cannot go, so no other mount gets its number.
    identity.hasMount = (info.stx_mask & STATX_MNT_ID) != 0;
    // Fields the kernel did not fill in are set to 0, so that two readings of the same folder
    // compare equal.
    identity.mount = identity.hasMount ? info.stx_mnt_id : 0;
    identity.hasBirth = (info.stx_mask & STATX_BTIME) != 0;
    identity.birthSeconds = identity.hasBirth ? info.stx_btime.tv_sec : 0;
    identity.birthNanoseconds = identity.hasBirth ? info.stx_btime.tv_nsec : 0;
    return true;
}

DriveRoot::DriveRoot(std::string path) : mPath(withoutEndSeparators(std::move(path)))
{
    // Each early return leaves mChosen false, and isMounted then answers false for good.
    if (mPath.empty()) return;
    auto root = std::make_shared<FileDescriptor>(::open(mPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    // The identity is read from the open handle and not from the path, so it describes the folder
    // held even if the path changes between the two calls.
    if (!root->isOpen() || !identify(root->get(), "", mIdentity)) return;
    mRoot = std::move(root);
    mChosen = true;
    mMountPoint = isMountPoint(mPath, mIdentity.device, mIdentity.inode);
    struct statfs info {};
    // The limit is 4 GiB less one byte: a file of 4294967295 bytes fits, one of 4294967296 does
    // not. Other file system types keep the -1.
    if (::fstatfs(mRoot->get(), &info) == 0 && info.f_type == MSDOS_SUPER_MAGIC) mLargestFile = kFatLargestFile;
}

bool DriveRoot::isMounted() const
{
    Identity now;
    // A root that was a mount point must still be one; a root that was a plain folder skips that
    // test. The path is looked up afresh on each call, so the answer follows a drive being pulled
    // or replaced.
    return mChosen && identify(AT_FDCWD, mPath.c_str(), now) && now == mIdentity &&
           (!mMountPoint || isMountPoint(mPath, now.device, now.inode));
}

bool DriveRoot::relativeOf(const std::string& path, std::string& relative) const
{
    const std::string target = withoutEndSeparators(path);
    if (target == mPath) {
        relative.clear();
        return true;
    }
    // The separator is part of the comparison. With the root "/mnt/usb", "/mnt/usb/a/b" gives
    // "a/b", while "/mnt/usb2/a" is refused because its ninth character is "2" and not "/".
    if (target.compare(0, mPath.size() + 1, mPath + "/") != 0) {
        __brdebug(LOG_ERROR, "makeFolders", "[COPY][DRIVE][FOLDER][ERROR] %s is not below the drive %s",
                  logtext::lastFileName(path).c_str(), logtext::lastFileName(mPath).c_str());
        return false;
    }
    relative = target.substr(mPath.size() + 1);
    return true;
}

FileDescriptor DriveRoot::openBelow(const std::string& relative, bool create, const std::string& shown) const
{
    if (!isMounted()) return FileDescriptor();
    std::vector<std::string> names;
    // Refused before anything is opened, so a path with ".." creates no folders on its way to
    // failing.
    if (!namesOf(relative, names)) {
        __brdebug(LOG_ERROR, "makeFolders", "[COPY][DRIVE][FOLDER][ERROR] %s leaves the drive",
                  logtext::lastFileName(shown).c_str());
        return FileDescriptor();
    }
    // Opening "." yields a separate descriptor, which the caller can close without closing the
    // shared root.
    if (names.empty()) return FileDescriptor(::openat(mRoot->get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    // Most folders exist already: one call reaches them. Otherwise (a folder to make, a link on the
    // way, an older kernel) the walk below decides, name by name.
    FileDescriptor direct(openFolderBeneath(mRoot->get(), relative));
    if (direct.isOpen()) return direct;
    FileDescriptor current(::openat(mRoot->get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (size_t i = 0; current.isOpen() && i < names.size(); ++i) {
        const char* piece = names[i].c_str();
        // A link on the drive is not followed: it could lead off the drive. A folder is made only
        // when it is missing (most files go into folders made before).
        const auto open = [&] {
            return FileDescriptor(::openat(current.get(), piece, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        };
        FileDescriptor next = open();
        if (!next.isOpen() && create && errno == ENOENT) {
            // EEXIST counts as success, since someone else may have made the folder after the
            // failed open. The second open then decides whether it is a real folder.
            if (::mkdirat(current.get(), piece, 0755) != 0 && errno != EEXIST) {
                __brdebug(LOG_ERROR, "makeFolders", "[COPY][DRIVE][FOLDER][ERROR] %s: %s",
                          logtext::lastFileName(shown).c_str(), std::strerror(errno));
                return FileDescriptor();
            }
            next = open();
        }
        current = std::move(next);
        // Failures are logged only when creating; for a plain lookup a missing folder is an
        // ordinary answer. Either way the loop ends, as current is no longer open.
        if (!current.isOpen() && create)
            __brdebug(LOG_ERROR, "makeFolders", "[COPY][DRIVE][FOLDER][ERROR] %s: %s",
                      logtext::lastFileName(shown).c_str(), std::strerror(errno));
    }
    return current;
}

bool DriveRoot::makeFolders(const std::string& folder) const
{
    std::string relative;
    return relativeOf(folder, relative) && openBelow(relative, true, folder).isOpen();
}

DriveRoot::Place DriveRoot::locate(const std::string& file) const
{
    std::string relative;
    // The root itself has no file name, so an empty relative path finds nothing.
    if (!relativeOf(file, relative) || relative.empty()) return Place();
    const size_t separator = relative.rfind('/');
    Place place;
    place.name = separator == std::string::npos ? relative : relative.substr(separator + 1);
    // openBelow checks only the folder part, so the last name needs its own test.
    if (place.name == "." || place.name == "..") return Place();
    // For "a/b/c.bin" this opens "a/b" and the name is "c.bin"; for "c.bin" the folder is empty,
    // which means the root.
    place.folder = openBelow(separator == std::string::npos ? std::string() : relative.substr(0, separator), false, file);
    return place;
}

long long DriveRoot::fileSize(const std::string& file) const
{
    const Place place = locate(file);
    struct stat info {};
    // An empty file gives 0, so -1 stays distinct as the sign of failure. A link is measured
    // itself and not followed.
    if (!place.found() || ::fstatat(place.folder.get(), place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return -1;
    return info.st_size;
}

bool DriveRoot::removeFile(const std::string& file) const
{
    const Place place = locate(file);
    if (!place.found()) return false;
    return ::unlinkat(place.folder.get(), place.name.c_str(), 0) == 0 || errno == ENOENT;
}

bool DriveRoot::clearCompanions(const std::string& file) const
{
    std::string relative;
    if (!relativeOf(file, relative) || relative.empty()) return false;
    const size_t separator = relative.rfind('/');
    const std::string folder = separator == std::string::npos ? std::string() : relative.substr(0, separator);
    {
        // Held during the clearing too: a second thread with a file in the same folder waits, then
        // finds the folder recorded and clears only its own file's companions.
        std::lock_guard<std::mutex> lock(mClearedFolders->lock);
        if (mClearedFolders->names.count(folder) == 0) {
            // The folders' companions once per run, with the file's own.
            if (!isMounted() || !FileUtils::macDoubleFileJunkClearAll(mRoot->get(), relative)) return false;
            // Recorded only after success, so a failed clearing is tried again with the next file
            // of that folder.
            mClearedFolders->names.insert(folder);
            return true;
        }
    }
    const FileDescriptor opened = openBelow(folder, false, file);
    return opened.isOpen() &&
           FileUtils::macDoubleFileJunkClearAll(opened.get(), relative.substr(separator == std::string::npos ? 0 : separator + 1));
}

int DriveRoot::removeLeftoverCopies(const std::string& file) const
{
    std::string relative;
    if (!relativeOf(file, relative) || relative.empty()) return 0;
    const size_t separator = relative.rfind('/');
    const std::string folder = separator == std::string::npos ? std::string() : relative.substr(0, separator);
    const std::string name = relative.substr(separator == std::string::npos ? 0 : separator + 1);
    std::vector<std::string> leftovers;
    {
        std::lock_guard<std::mutex> lock(mLeftoverCopies->lock);
        // insert reports true only for a folder not seen before; later calls answer from the table
        // without reading the drive again.
        if (mLeftoverCopies->listed.insert(folder).second) {
            const FileDescriptor opened = openBelow(folder, false, file);
            if (opened.isOpen()) listLeftoverCopies(opened.get(), mLeftoverCopies->found[folder]);
        }
        const auto inFolder = mLeftoverCopies->found.find(folder);
        if (inFolder == mLeftoverCopies->found.end()) return 0;
        const auto ofFile = inFolder->second.find(name);
        if (ofFile == inFolder->second.end()) return 0;
        // The names are taken out of the table under the lock and deleted after it is released.
        // Two callers asking for the same file therefore never try the same leftovers, and slow
        // deletions hold up nobody else.
        leftovers.swap(ofFile->second);
        inFolder->second.erase(ofFile);
    }
    const FileDescriptor opened = openBelow(folder, false, file);
    int removed = 0;
    for (const std::string& leftover : leftovers) {
        // A name that cannot be removed is logged and not counted, and the remaining ones are
        // still tried.
        const bool gone = opened.isOpen() && ::unlinkat(opened.get(), leftover.c_str(), 0) == 0;
        __brdebug(gone ? LOG_INFO : LOG_ERROR, __func__, "[COPY][DRIVE][TEMP][DELETE] %s: %s",
                  logtext::lastFileName(mPath + "/" + (folder.empty() ? leftover : folder + "/" + leftover)).c_str(),
                  gone ? "removed" : std::strerror(errno));
        if (gone) ++removed;
    }
    return removed;
}

bool DriveRoot::sync() const
{
    if (!isMounted()) return false;
    // syncfs and fsync reject a descriptor opened with O_PATH, so the root is opened again for
    // reading.
    const FileDescriptor root(::openat(mRoot->get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // syncfs writes back the whole file system; the folder's fsync also reaches file systems in
    // user space whose own sync does not flush their device.
    if (!root.isOpen() || ::syncfs(root.get()) != 0 ||
        (::fsync(root.get()) != 0 && errno != EINVAL && errno != EROFS)) {
        __brdebug(LOG_ERROR, __func__, "[COPY][DRIVE][SYNC][ERROR] %s: %s", logtext::lastFileName(mPath).c_str(),
                  std::strerror(errno));
        return false;
    }
    return true;
}

bool DriveRoot::syncFile(const std::string& file) const
{
    const Place place = locate(file);
    const FileDescriptor written(place.found() ? ::openat(place.folder.get(), place.name.c_str(),
                                                          O_RDONLY | O_NOFOLLOW | O_CLOEXEC)
                                               : -1);
    const FileDescriptor folder(place.found() ? ::openat(place.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                              : -1);
    const auto flushed = [](const FileDescriptor& fd) {
        // EINVAL and EROFS mean the file system offers no such flush or is read-only, and are not
        // taken as a device failure.
        return ::fsync(fd.get()) == 0 || errno == EINVAL || errno == EROFS;
    };
    // The contents go first and the folder second, because the file's name is kept in the folder
    // and needs a flush of its own.
    if (!written.isOpen() || !folder.isOpen() || !flushed(written) || !flushed(folder)) {
        __brdebug(LOG_ERROR, "sync", "[COPY][DRIVE][SYNC][ERROR] %s: %s", logtext::lastFileName(file).c_str(),
                  std::strerror(errno));
        return false;
    }
    return true;
}

std::string DriveRoot::fileSystemName() const
{
    if (!mChosen) return {};
    // Matched by device number, so a root deep inside the drive is found as well as the mount
    // point itself. The first matching entry is taken.
    for (const apple::MountEntry& mount : apple::readMountInfo("/proc/self/mountinfo"))
        if (makedev(mount.major, mount.minor) == mIdentity.device) return mount.fsType;
    return {};
}

