/*
 * Decides whether a file may be used, and reads it through the same descriptor that was checked.
 * openChecked opens and judges the folder first, then the file inside it, and reports by an open
 * descriptor or a text in `problem`. outcomeOf turns that pair into an Outcome: open is Trusted,
 * closed without a text is Missing, closed with a text is Refused and logged. Callers therefore
 * pass in an empty `problem`.
 */
#include "core/file/TrustedFile.h"

#include "core/log/Log.h"
#include "platform_shims/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace trustedfile {

namespace {

std::string modeText(mode_t mode)
{
    // The mask drops the file type bits: 0100664 becomes "0664". Four octal digits and the end
    // mark fit in the buffer.
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Why `info` (of the file, or of its folder with `folder`) lets someone else change the file; empty
// when nobody else can.
std::string problemOf(struct stat const& info, bool folder)
{
    const char* what = folder ? "its folder" : "it";
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        return std::string(what) + " belongs to another user (uid " + std::to_string(info.st_uid) + ")";
    const bool othersMayWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    // The sticky bit excuses a folder only: a folder with mode 1777 passes, one with 0777 does
    // not, and a file with 0664 is refused whatever its other bits.
    if (othersMayWrite && !(folder && (info.st_mode & S_ISVTX)))
        return std::string(what) + " may be written by group or others (mode " + modeText(info.st_mode) + ")";
    return {};
}

// The file opened for reading once it and its folder passed; not open otherwise, with `problem`
// set when it was refused (empty when it is missing).
FileDescriptor openChecked(std::string const& path, std::string& problem)
{
    const std::filesystem::path file(path);
    // A bare name such as "a.conf" has no parent path, so the working folder is the one judged.
    const std::string folderPath = file.has_parent_path() ? file.parent_path().string() : std::string(".");
    const std::string name = file.filename().string();
    if (name.empty() || name == "." || name == "..") {
        problem = "it is no file name";
        return FileDescriptor();
    }
    // Links on the way to the folder are followed here; the owner and mode judged are those of the
    // folder reached.
    const FileDescriptor folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (!folder.isOpen() || ::fstat(folder.get(), &info) != 0) {
        // A missing folder leaves `problem` empty, so the file counts as missing, not refused.
        if (errno != ENOENT) problem = "its folder cannot be opened: " + std::generic_category().message(errno);
        return FileDescriptor();
    }
    if (!(problem = problemOf(info, true)).empty()) return FileDescriptor();
    // Opening relative to the checked descriptor keeps the file in the folder just judged.
    // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO, which the plain
    // file test then refuses.
    FileDescriptor opened(::openat(folder.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!opened.isOpen()) {
        if (errno == ELOOP)
            problem = "it is a link";
        else if (errno != ENOENT)
            problem = "it cannot be opened: " + std::generic_category().message(errno);
        return FileDescriptor();
    }
    if (::fstat(opened.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = "it is no plain file";
        return FileDescriptor();
    }
    if (!(problem = problemOf(info, false)).empty()) return FileDescriptor();
    return opened;
}

Outcome outcomeOf(FileDescriptor const& file, std::string const& path, std::string const& problem, const char* function)
{
    if (file.isOpen()) return Outcome::Trusted;
    if (problem.empty()) return Outcome::Missing;
    __brdebug(LOG_ERROR, function, "[SYSTEM][FILE][TRUST][ERROR] %s is ignored: %s", path.c_str(), problem.c_str());
    return Outcome::Refused;
}

} // namespace

Outcome check(std::string const& path, const char* function)
{
    std::string problem;
    const FileDescriptor file = openChecked(path, problem);
    return outcomeOf(file, path, problem, function);
}

Outcome read(std::string const& path, std::string& text, const char* function)
{
    std::string problem;
    const FileDescriptor file = openChecked(path, problem);
    const Outcome outcome = outcomeOf(file, path, problem, function);
    if (outcome != Outcome::Trusted) return outcome;
    // Collected apart from `text`, so a read error halfway leaves the caller's string as it was.
    std::string read;
    char buffer[65536];
    for (ssize_t got; (got = ::read(file.get(), buffer, sizeof buffer)) != 0;) {
        // A signal before any byte arrived is no error; the read is tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            __brdebug(LOG_ERROR, function, "[SYSTEM][FILE][TRUST][ERROR] %s cannot be read: %s", path.c_str(),
                      std::generic_category().message(errno).c_str());
            return Outcome::Refused;
        }
        read.append(buffer, static_cast<size_t>(got));
    }
    text = std::move(read);
    return Outcome::Trusted;
}

} // namespace trustedfile
