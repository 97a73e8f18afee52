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

} // namespace

PrivateFolder::PrivateFolder(std::string path) : mPath(std::move(path))
{
    FileUtils::removeEndPathSeparators(mPath);
    if (mPath.empty()) {
        mError = "no folder given";
        return;
    }
    const std::string parent = FileUtils::dirname(mPath.c_str());
    if (!FileUtils::fileExists(parent.c_str())) FileUtils::mkpath(parent.c_str());
    if (::mkdir(mPath.c_str(), 0700) != 0 && errno != EEXIST) {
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

FileDescriptor PrivateFolder::createFile(std::string const& name) const
{
    if (!isOpen() || name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        errno = EINVAL;
        return FileDescriptor();
    }
    if (!removeFile(name)) return FileDescriptor();
    return FileDescriptor(
        ::openat(mFolder.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
}

bool PrivateFolder::removeFile(std::string const& name) const
{
    if (!isOpen()) {
        errno = EBADF;
        return false;
    }
    return ::unlinkat(mFolder.get(), name.c_str(), 0) == 0 || errno == ENOENT;
}

std::string PrivateFolder::filePath(std::string const& name) const
{
    return mPath + "/" + name;
}
