/*
 * Carries out basic file and folder operations on POSIX calls and turns many of their failures
 * into a line on standard output or in the log, so that callers see a plain return value instead
 * of an exception. The usual path is to save errno right after the failing call, before building
 * the message can change it, then throw an IOException and catch it in the same function. Folder
 * creation shares one helper, which mkpath calls for each missing prefix. Removing a whole tree or
 * its empty folders is handed to the nofollow functions.
 */
#include "core/file/DirIterator.h"
#include "core/file/FileUtils.h"
#include "core/file/NoFollowPath.h"
#include "core/log/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

FileUtils::IOException::IOException(const std::string& text)
{
    // By now the caller has built its message, which may itself have changed errno. Where the
    // exact number matters, save it first and use the constructor that takes it.
    init(errno, text);
}

FileUtils::IOException::IOException(int err, const std::string& text)
{
    init(err, text);
}

void FileUtils::IOException::init(int err, const std::string& text)
{
    mMessage = text;
    mErrorNumber = err;
    // Only a positive error number adds the system's description; with 0 the message stays as
    // given.
    if (err >= 1) mMessage += std::string(" details: ") + std::strerror(err);
}

const char* FileUtils::IOException::what() const noexcept
{
    return mMessage.c_str();
}

int FileUtils::IOException::type() const
{
    // Sorts the error number into 0 for no error, 3 for a full device, 2 for a read-only file
    // system and 1 for the rest.
    switch (mErrorNumber) {
    case 0: return 0;
    case ENOSPC: return 3;
    case EROFS: return 2;
    default: return 1;
    }
}

namespace {

bool isFolder(const char* path)
{
    struct stat info {};
    // stat follows links, so a link to a folder counts as a folder.
    return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// mkdir with mode 0755; a failure goes to standard output and to the log under the caller's name.
// With `existingIsDone`, a folder made meanwhile by another thread is no failure.
void makeDirectory(const char* function, const char* path, bool existingIsDone = false)
{
    try {
        // EEXIST alone does not prove success, because a regular file may hold the name; isFolder
        // has to confirm it.
        if (::mkdir(path, 0755) != 0 && !(existingIsDone && errno == EEXIST && isFolder(path))) {
            const int err = errno;
            throw FileUtils::IOException(err, std::string("Unable to create directory ") + path);
        }
    } catch (const FileUtils::IOException& e) {
        std::cout << e.what() << std::endl;
        __brdebug(LOG_INFO, function, "[FILE][MAKE][DIR][ERROR] %s, %s", path, e.what());
    }
}

} // namespace

bool FileUtils::fileExists(const char* path)
{
    if (!path) return false;
    try {
        struct stat info {};
        // lstat looks at the name itself, so a link whose target is missing still exists here.
        // ENOENT is the quiet "no"; other errors, such as a folder that may not be searched, are
        // printed and also give false.
        if (::lstat(path, &info) == 0) return true;
        const int err = errno;
        if (err != ENOENT) throw IOException(err, std::string("Error checking for file ") + path);
    } catch (const IOException& e) {
        std::cout << e.what() << std::endl;
    }
    return false;
}

int FileUtils::fileMode(const char* path)
{
    try {
        struct stat info {};
        // The value holds the file type bits as well as the permissions: a regular file with 0644
        // gives octal 0100644. A return of 0 means that the lookup failed.
        if (::stat(path, &info) == 0) return static_cast<int>(info.st_mode);
        const int err = errno;
        throw IOException(err, std::string("Error reading file permissions for ") + path);
    } catch (const IOException& e) {
        std::cout << e.what() << std::endl;
    }
    return 0;
}

void FileUtils::chmod(const char* path, int mode)
{
    try {
        if (::chmod(path, static_cast<mode_t>(mode)) != 0) {
            const int err = errno;
            // The mode appears in decimal in this message: 0755 is shown as 493.
            throw IOException(err, std::string("Failed to set permissions on ") + path + " to " + std::to_string(mode));
        }
    } catch (const IOException& e) {
        std::cout << e.what() << std::endl;
    }
}

void FileUtils::touch(const char* path)
{
    if (fileExists(path)) {
        ::utimes(path, nullptr);
        return;
    }
    try {
        // creat empties a file that already exists, so existing names have to leave through the
        // branch above, which changes only their times.
        const int fd = ::creat(path, 0666);
        if (fd < 0) {
            const int err = errno;
            throw IOException(err, std::string("Unable to touch file ") + path);
        }
        ::futimens(fd, nullptr);
        ::close(fd);
    } catch (const IOException& e) {
        std::cout << e.what() << std::endl;
    }
}

long long FileUtils::getStatSize(const char* path)
{
    struct stat info {};
    // A result of 0 can mean an empty file, a null path or a failed lookup.
    if (!path || ::stat(path, &info) != 0) return 0;
    return info.st_size;
}

std::string FileUtils::readFile(const char* path)
{
    // Only regular files: a folder opens as a stream but has no size to read.
    struct stat info {};
    std::ifstream in;
    if (path && ::stat(path, &info) == 0 && S_ISREG(info.st_mode)) in.open(path, std::ios::binary);
    if (!in.is_open()) {
        __brdebug(LOG_ERROR, __func__, "[FILE][READ][ERROR] %s not opened", path ? path : "");
        return {};
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    std::string data(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    // For an empty file the read of zero bytes succeeds, so the empty result comes without a log
    // line. A file that shrank after it was measured fails here and gives the empty text too.
    if (size < 0 || !in.read(&data[0], size)) {
        __brdebug(LOG_ERROR, __func__, "[FILE][READ][ERROR] %s not read", path);
        return {};
    }
    return data;
}

void FileUtils::writeFile(const char* path, const char* data, int length)
{
    // Opening with trunc empties an existing file at once, so null data or a length of 0 leaves an
    // empty file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out && data && length > 0) out.write(data, length);
}

void FileUtils::moveFile(const char* from, const char* to)
{
    try {
        // rename replaces an existing target file in one step but works only within one file
        // system; across two it fails with EXDEV and the source stays where it is.
        if (::rename(from, to) != 0) {
            const int err = errno;
            throw IOException(err, std::string("Unable to rename ") + from + " to " + to);
        }
    } catch (const IOException& e) {
        __brdebug(LOG_INFO, __func__, "[MOVE][FILE][ERROR] %s, %s", from, e.what());
    }
}

void FileUtils::removeFile(const char* path)
{
    if (!path) {
        __brdebug(LOG_ERROR, __func__, "[REMOVE][FILE][ERROR] src is nullptr");
        return;
    }
    if (!fileExists(path)) {
        __brdebug(LOG_INFO, __func__, "[REMOVE][FILE][WARNING] %s is not exist", path);
        return;
    }
    try {
        // ENOENT here means that the name went away after the check above, which is the wanted
        // outcome. For a link, unlink removes the link and keeps its target.
        if (::unlink(path) != 0 && errno != ENOENT) {
            const int err = errno;
            throw IOException(err, std::string("Unable to remove file ") + path);
        }
    } catch (const IOException&) {
        __brdebug(LOG_INFO, __func__, "[REMOVE][FILE][ERROR] %s is unlink", path);
    }
}

void FileUtils::mkdir(const char* path)
{
    makeDirectory(__func__, path);
}

int FileUtils::copyDirectory(const char* path)
{
    makeDirectory(__func__, path);
    return 0;
}

void FileUtils::mkpath(const char* path)
{
    if (!path) return;
    std::istringstream pieces(path);
    std::string prefix;
    for (std::string piece; std::getline(pieces, piece, '/');) {
        // "/a/b" splits into "", "a" and "b": the empty first prefix is skipped, then "/a" and
        // "/a/b" are made in that order, since a parent must exist before its child.
        prefix += piece;
        // Workers may make the same folder at the same moment.
        if (!prefix.empty() && !fileExists(prefix.c_str())) makeDirectory("mkdir", prefix.c_str(), true);
        prefix += '/';
    }
}

void FileUtils::rmdir(const char* path)
{
    if (!path) {
        __brdebug(LOG_ERROR, __func__, "[REMOVE][DIR][ERROR] dir is nullptr");
        return;
    }
    if (!fileExists(path)) {
        __brdebug(LOG_ERROR, __func__, "[REMOVE][DIR][ERROR] %s is not exist", path);
        return;
    }
    try {
        // The system call removes only an empty folder; one that still holds entries stays, and
        // the failure is logged.
        if (::rmdir(path) != 0) {
            const int err = errno;
            throw IOException(err, std::string("Unable to remove directory ") + path);
        }
    } catch (const IOException& e) {
        __brdebug(LOG_INFO, __func__, "[REMOVE][DIR] %s, %s", path, e.what());
    }
}

void FileUtils::rmdirRecursive(const char* path)
{
    DirIterator entries(path);
    while (entries.next()) {
        const std::string name = entries.fileName();
        if (name == "." || name == "..") continue;
        if (entries.isDir())
            rmdir(entries.filePath().c_str());
        else
            removeFile(entries.filePath().c_str());
    }
    rmdir(path);
}

void FileUtils::removeDirectory(std::string path)
{
    // This check decides only whether a line is logged; the removal below runs in either case.
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        __brdebug(LOG_ERROR, __func__, "[REMOVE][DIR] %s is not directory but will remove", path.c_str());
    // Every name of the path is passed without following a link and ".." is refused: the removal
    // stays in the folder given, and a link there goes as a link.
    nofollow::removeTree(nofollow::startOf(path), path);
}

bool FileUtils::removeEmptyDirs(const char* path)
{
    if (!path) return false;
    // A folder that could not be removed still counts for its parent.
    return nofollow::removeEmptyFolders(nofollow::startOf(path), path);
}

void FileUtils::createSymLink(const char* link, const char* target)
{
    try {
        // The system call takes the target first, the reverse of this method's order. The target
        // need not exist, but a `link` name already in use fails with EEXIST.
        if (::symlink(target, link) != 0) {
            const int err = errno;
            throw IOException(err, std::string("Unable to create symlink ") + link + " to " + target);
        }
    } catch (const IOException& e) {
        __brdebug(LOG_INFO, __func__, "[FILE][CREATE][SYM][LINK][ERROR] %s, %s", target, e.what());
    }
}
