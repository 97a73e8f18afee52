/*
 * Creates, opens, replaces, renames and removes files and folders below a root without following a
 * link beneath that root. Each operation first has locate check the path's names and walk them one
 * folder at a time through descriptors; it then acts on the last name relative to the folder
 * reached. Because that folder is held open, swapping a name on the way for a link cannot redirect
 * the operation. Links in the root path itself are followed. Failures are reported through the
 * return value and errno, and removals count something already missing as success.
 */
#include "core/file/NoFollowPath.h"

#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace nofollow {

namespace {

// The process umask still takes bits off this mode.
constexpr mode_t kFolderMode = 0755;

// Empty names and "." are dropped, so "a//b/./c/" gives a, b, c. A ".." is kept, for namesBelow to
// refuse.
std::vector<std::string> namesOf(const std::string& path)
{
    std::vector<std::string> names;
    for (size_t begin = 0; begin <= path.size();) {
        const size_t end = std::min(path.find('/', begin), path.size());
        std::string name = path.substr(begin, end - begin);
        if (!name.empty() && name != ".") names.push_back(std::move(name));
        begin = end + 1;
    }
    return names;
}

// The folder `name` in `folder`, opened for reading its entries; none when it is a link or no folder.
FileDescriptor openFolder(int folder, const std::string& name)
{
    return FileDescriptor(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The entry names of an opened folder, without "." and "..".
std::vector<std::string> entriesOf(int folder)
{
    std::vector<std::string> names;
    // closedir closes the descriptor it was given, so the listing gets a duplicate and the
    // caller's stays open. All names are read before any is returned, so callers can delete
    // entries without disturbing a running readdir.
    DIR* listing = ::fdopendir(::dup(folder));
    // A folder that cannot be listed looks empty here. Removing it still fails if it holds
    // something, because AT_REMOVEDIR takes empty folders only.
    if (!listing) return names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(listing);
    return names;
}

bool isLink(int folder, const char* name)
{
    struct stat info {};
    return ::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

// Reads errno, so it must be given the system call's result directly, with no other call in
// between.
bool gone(int result)
{
    return result == 0 || errno == ENOENT;
}

// A folder is emptied first, through its own descriptor; anything else (a link above all) goes as
// it is. With `stopAtFailure` the first entry that stays ends the walk.
bool removeEntry(int folder, const std::string& name, bool stopAtFailure)
{
    const FileDescriptor inner = openFolder(folder, name);
    if (!inner.isOpen()) {
        if (errno == ENOENT) return true;
        // These two errors mean a file or a link, which is unlinked below. With any other, such as
        // missing permission, the entry may be a folder and is left.
        if (errno != ENOTDIR && errno != ELOOP) return false;
        return gone(::unlinkat(folder, name.c_str(), 0));
    }
    bool emptied = true;
    for (const std::string& entry : entriesOf(inner.get())) {
        // The recursive call stands before the && so that it runs even after an earlier entry
        // failed; the other order would skip the rest.
        emptied = removeEntry(inner.get(), entry, stopAtFailure) && emptied;
        if (!emptied && stopAtFailure) return false;
    }
    return emptied && gone(::unlinkat(folder, name.c_str(), AT_REMOVEDIR));
}

// Removes a folder that holds nothing but empty folders, deepest first. Files and links cannot be
// opened as folders, so they count as kept and keep each folder above them. Empty folders beside
// them are removed even when the result is false.
bool removeIfEmpty(int folder, const std::string& name)
{
    const FileDescriptor inner = openFolder(folder, name);
    if (!inner.isOpen()) return errno == ENOENT;
    int kept = 0;
    for (const std::string& entry : entriesOf(inner.get()))
        if (!removeIfEmpty(inner.get(), entry)) ++kept;
    return kept == 0 && gone(::unlinkat(folder, name.c_str(), AT_REMOVEDIR));
}

// Whether nothing is at the path because a folder on the way is missing.
bool missing(const Place& place)
{
    return place.error == ENOENT;
}

} // namespace

// The folder from which a walk along the path's names has to begin.
std::string startOf(const std::string& path)
{
    return !path.empty() && path.front() == '/' ? "/" : ".";
}

bool namesBelow(const std::string& root, const std::string& path, std::vector<std::string>& names)
{
    names.clear();
    // An absolute path cannot be compared with a relative root by names. A NUL inside the path
    // would end it early in the system calls, so that less would be used than was checked.
    if (root.empty() || path.empty() || (root.front() == '/') != (path.front() == '/') ||
        path.find('\0') != std::string::npos)
        return false;
    const std::vector<std::string> rootNames = namesOf(root);
    std::vector<std::string> all = namesOf(path);
    // Whole names are compared, not characters: with root "/data/app", "/data/app/x/y" leaves x
    // and y, while "/data/apple/x" is refused. The root itself is refused too, since at least one
    // name must remain.
    if (all.size() <= rootNames.size() || !std::equal(rootNames.begin(), rootNames.end(), all.begin())) return false;
    names.assign(all.begin() + static_cast<std::ptrdiff_t>(rootNames.size()), all.end());
    for (const std::string& name : names)
        if (name == "..") return false;
    return true;
}

// On success the Place holds the open parent folder and the last name, which is not looked at and
// need not exist. On failure its error and errno carry the same code. With create, the root and
// the folders on the way are made.
Place locate(const std::string& root, const std::string& path, bool create)
{
    std::vector<std::string> names;
    if (!namesBelow(root, path, names)) {
        __brdebug(LOG_ERROR, __func__, "[FILE][PATH][ERROR] %s refused: not below %s",
                  logtext::lastFileName(path).c_str(), logtext::lastFileName(root).c_str());
        Place refused;
        refused.error = EINVAL;
        errno = EINVAL;
        return refused;
    }
    if (create) FileUtils::mkpath(root.c_str());
    // O_PATH gives a descriptor that serves only as a starting point for the *at calls, so the
    // folder need not be readable. O_NOFOLLOW is absent on purpose of the rule that the root may
    // be reached through links.
    FileDescriptor current(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    int err = current.isOpen() ? 0 : errno;
    // Stops before the last name: for x/y/z only x and y are entered.
    for (size_t i = 0; current.isOpen() && i + 1 < names.size(); ++i) {
        const char* name = names[i].c_str();
        // EEXIST is accepted because the folder may be there already; whether it really is a
        // folder is settled by the open that follows.
        if (create && ::mkdirat(current.get(), name, kFolderMode) != 0 && errno != EEXIST) {
            err = errno;
            current.reset();
            break;
        }
        FileDescriptor next(::openat(current.get(), name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.isOpen()) {
            err = errno;
            // With O_DIRECTORY a link can be reported as ENOTDIR, so the entry is examined to give
            // callers ELOOP for it. err is taken before, as this check may change errno.
            if (isLink(current.get(), name)) {
                err = ELOOP;
                __brdebug(LOG_ERROR, __func__, "[FILE][PATH][ERROR] %s refused: %s on the way is a link",
                          logtext::lastFileName(path).c_str(), name);
            }
        }
        // A failed open moves a closed descriptor in, which ends the loop and leads to the error
        // branch below.
        current = std::move(next);
    }
    if (!current.isOpen()) {
        // A missing folder is ordinary when nothing is to be created, and a link was logged in the
        // loop, so neither is logged here.
        if (err != ELOOP && (err != ENOENT || create))
            __brdebug(LOG_ERROR, __func__, "[FILE][PATH][ERROR] %s refused: a folder on the way is no folder (%s)",
                      logtext::lastFileName(path).c_str(), std::strerror(err));
        Place unreached;
        unreached.error = err;
        // Set again because logging may have changed it; callers read errno after a failure.
        errno = err;
        return unreached;
    }
    Place place;
    place.folder = std::move(current);
    place.name = names.back();
    return place;
}

FileDescriptor openFile(const std::string& root, const std::string& path, int flags, mode_t mode)
{
    // Folders on the way are made only when the file itself may be created; opening for reading
    // leaves no folders behind.
    const Place place = locate(root, path, (flags & O_CREAT) != 0);
    if (!place.found()) return FileDescriptor();
    FileDescriptor file(::openat(place.folder.get(), place.name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!file.isOpen() && errno == ELOOP) {
        __brdebug(LOG_ERROR, __func__, "[FILE][PATH][ERROR] %s refused: it is a link",
                  logtext::lastFileName(path).c_str());
        errno = ELOOP;
    }
    return file;
}

bool makeFolders(const std::string& root, const std::string& path)
{
    const Place place = locate(root, path, true);
    if (!place.found()) return false;
    // EEXIST says only that the name is taken, perhaps by a file or a link. The open below
    // succeeds for a real folder alone.
    if (::mkdirat(place.folder.get(), place.name.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
    if (FileDescriptor(::openat(place.folder.get(), place.name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))
            .isOpen())
        return true;
    const int err = errno;
    if (!isLink(place.folder.get(), place.name.c_str())) {
        errno = err;
        return false;
    }
    __brdebug(LOG_ERROR, __func__, "[FILE][PATH][ERROR] %s refused: it is a link", place.name.c_str());
    errno = ELOOP;
    return false;
}

bool removeTree(const std::string& root, const std::string& path, bool stopAtFailure)
{
    const Place place = locate(root, path, false);
    // A missing folder on the way means there is nothing to remove, which counts as done; a
    // refused path or a link on the way returns false.
    if (!place.found()) return missing(place);
    return removeEntry(place.folder.get(), place.name, stopAtFailure);
}

bool removeFile(const std::string& root, const std::string& path)
{
    const Place place = locate(root, path, false);
    if (!place.found()) return missing(place);
    // Without AT_REMOVEDIR a folder is not removed, and a link goes itself while its target stays.
    return gone(::unlinkat(place.folder.get(), place.name.c_str(), 0));
}

bool removeEmptyFolders(const std::string& root, const std::string& path)
{
    const Place place = locate(root, path, false);
    if (!place.found()) return missing(place);
    return removeIfEmpty(place.folder.get(), place.name);
}

FileDescriptor createFile(const std::string& root, const std::string& path, mode_t mode)
{
    const Place place = locate(root, path, true);
    if (!place.found()) return FileDescriptor();
    // The old entry is unlinked rather than truncated, so other hard links to it keep their
    // content and the new file gets the given mode. O_EXCL then fails if the name is taken again
    // in the meantime.
    if (!gone(::unlinkat(place.folder.get(), place.name.c_str(), 0))) return FileDescriptor();
    return FileDescriptor(
        ::openat(place.folder.get(), place.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
}

// Writes a temporary file beside the target and renames it over the target, so readers find either
// the old content or the complete new one. A failure leaves the old file in place.
bool replaceFile(const std::string& root, const std::string& path, const std::string& content, mode_t mode)
{
    // Shared by all threads, so that two writers in one process get different temporary names.
    static std::atomic<unsigned> sCount{0};
    const Place place = locate(root, path, true);
    if (!place.found()) return false;
    const int folder = place.folder.get();
    std::string temporary;
    FileDescriptor out;
    do {
        // A target "a.txt" in process 4711 gives "a.txt.4711.0.new" first. If that name is taken,
        // the loop goes on with the next number.
        temporary = place.name + "." + std::to_string(::getpid()) + "." + std::to_string(sCount++) + ".new";
        out = FileDescriptor(
            ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    } while (!out.isOpen() && errno == EEXIST);
    if (!out.isOpen()) return false;
    bool written = true;
    for (size_t done = 0; written && done < content.size();) {
        // write may take only part of the data; done moves on by what was taken and the rest
        // follows in the next round.
        const ssize_t put = ::write(out.get(), content.data() + done, content.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = EIO;
            written = false;
        } else {
            done += static_cast<size_t>(put);
        }
    }
    // The content has to reach the disk before the rename; otherwise a crash could leave the new
    // name on an incomplete file.
    written = written && ::fsync(out.get()) == 0;
    // close stands before the && so that it runs after a failed write too. release() gives up
    // ownership first, which keeps the destructor from closing the descriptor again.
    written = ::close(out.release()) == 0 && written;
    written = written && ::renameat(folder, temporary.c_str(), folder, place.name.c_str()) == 0;
    if (!written) {
        // Kept because the unlink may overwrite the error that the caller is to see.
        const int err = errno;
        ::unlinkat(folder, temporary.c_str(), 0);
        errno = err;
    }
    return written;
}

bool rename(const std::string& root, const std::string& from, const std::string& to)
{
    // The source is located first, so a missing source folder ends the call before folders for the
    // target are made. An existing target file is replaced by renameat.
    const Place source = locate(root, from, false);
    if (!source.found()) return false;
    const Place target = locate(root, to, true);
    return target.found() &&
           ::renameat(source.folder.get(), source.name.c_str(), target.folder.get(), target.name.c_str()) == 0;
}

} // namespace nofollow
