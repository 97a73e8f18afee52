/*
 * Holds a folder as an open descriptor once it has passed every check. The constructor makes the
 * missing parents, then the folder, opens it and judges owner and mode on that descriptor; mFolder
 * is set last, so an early return leaves isOpen() false and the reason in mError. File calls then
 * work relative to the descriptor, so renaming the path later does not redirect them.
 */
#include "core/file/PrivateFolder.h"

#include "core/file/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace {

std::string errorText(int error)
{
    return std::generic_category().message(error);
}

// Opens `path` (below `folder`) for appending, mode 0600 when made; group and others lose their
// permissions on a file that was there.
FileDescriptor appendFileIn(int folder, std::string const& path)
{
    // The 0600 counts only when the file is made here, so the mode of an existing one is looked at
    // below. O_NOFOLLOW covers the last component of the path only.
    FileDescriptor file(::openat(folder, path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    struct stat info {};
    // An existing file with mode 0644 gives 0644 & 077 = 044, so it is set to 0600; if that fails,
    // the file is not handed out.
    if (file.isOpen() &&
        (::fstat(file.get(), &info) != 0 || ((info.st_mode & 077) != 0 && ::fchmod(file.get(), 0600) != 0)))
        return FileDescriptor();
    return file;
}

// Makes the folder `path`, 0700 whatever the umask; false when it was there or cannot be made.
bool makeOwnFolder(std::string const& path)
{
    // The constructor reads errno after a false result, so nothing may come between a failed mkdir
    // and this return.
    if (::mkdir(path.c_str(), 0700) != 0) return false;
    // The umask can only take bits away from mkdir's mode; fchmod puts 0700 back.
    const FileDescriptor made(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (made.isOpen()) ::fchmod(made.get(), 0700);
    return true;
}

} // namespace

bool PrivateFolder::makeFolders(std::string const& path)
{
    // The search starts at 1 to pass over a leading slash: "/a/b" makes "/a", then "/a/b". For
    // "a//b" the prefix "a/" is skipped.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (!folder.empty() && folder.back() != '/') makeOwnFolder(folder);
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

PrivateFolder::PrivateFolder(std::string path) : mPath(std::move(path))
{
    FileUtils::removeEndPathSeparators(mPath);
    if (mPath.empty()) {
        mError = "no folder given";
        return;
    }
    makeFolders(FileUtils::dirname(mPath.c_str()));
    const bool made = makeOwnFolder(mPath);
    // EEXIST is no failure yet: what is there must pass the checks below.
    if (!made && errno != EEXIST) {
        mError = "cannot be created: " + errorText(errno);
        return;
    }
    FileDescriptor folder(::open(mPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.isOpen()) {
        mError = errno == ELOOP || errno == ENOTDIR ? "is not a folder of its own (a link or a file)"
                                                    : "cannot be opened: " + errorText(errno);
        return;
    }
    struct stat info {};
    if (::fstat(folder.get(), &info) != 0) {
        mError = "cannot be examined: " + errorText(errno);
        return;
    }
    if (info.st_uid != ::geteuid()) {
        mError = "belongs to another user (uid " + std::to_string(info.st_uid) + ")";
        return;
    }
    if ((info.st_mode & 077) != 0 && ::fchmod(folder.get(), 0700) != 0) {
        mError = "cannot be made private: " + errorText(errno);
        return;
    }
    mFolder = std::move(folder);
}

bool PrivateFolder::isOwnFileName(std::string const& name) const
{
    if (isOpen() && !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..") return true;
    errno = EINVAL;
    return false;
}

FileDescriptor PrivateFolder::createFile(std::string const& name) const
{
    // The old entry goes first, since O_EXCL refuses a name that exists, links included.
    if (!isOwnFileName(name) || !removeFile(name)) return FileDescriptor();
    return FileDescriptor(
        ::openat(mFolder.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
}

FileDescriptor PrivateFolder::appendFile(std::string const& name) const
{
    if (!isOwnFileName(name)) return FileDescriptor();
    return appendFileIn(mFolder.get(), name);
}

FileDescriptor PrivateFolder::appendFileAt(std::string const& path)
{
    return appendFileIn(AT_FDCWD, path);
}

bool PrivateFolder::removeFile(std::string const& name) const
{
    if (!isOpen()) {
        errno = EBADF;
        return false;
    }
    // With flags 0 unlinkat does not remove folders.
    return ::unlinkat(mFolder.get(), name.c_str(), 0) == 0 || errno == ENOENT;
}

std::string PrivateFolder::filePath(std::string const& name) const
{
    return mPath + "/" + name;
}
