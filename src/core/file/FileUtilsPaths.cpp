/*
 * Finds the user's home, temporary and application folders and offers the path and text helpers
 * that other file code builds on. The application's folders are derived in a chain: the home
 * folder gives the data folder, and that gives the folders for images and infs, which are created
 * on each request. The splitting helpers work on text alone and never ask the disk. Calls that can
 * fail in the system throw and catch their IOException within the same function, so a caller sees
 * an empty string or nothing at all, never an exception of that type.
 */
#include "core/file/FileUtils.h"
#include "core/file/PrivateFolder.h"
#include "core/log/Log.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <thread>

namespace {

// realpath and getcwd return memory from malloc, which has to go back through free and not delete.
struct FreeDeleter {
    void operator()(char* text) const { std::free(text); }
};
using MallocText = std::unique_ptr<char, FreeDeleter>;

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

// base + "/" + rest with exactly one separator between them.
std::string joinPath(std::string base, const std::string& rest)
{
    // A base of "/" shrinks to nothing and still gives "/rest". The rest is taken as it is, so
    // callers pass it without a leading '/'.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + "/" + rest;
}

// Creates the folder with its parents and returns it with '/' separators.
std::string createdFolder(const std::string& path)
{
    FileUtils::mkpath(path.c_str());
    return FileUtils::toUnixPathSeparators(path);
}

// The text without its trailing '/' characters; "/" for a text of separators only.
std::string withoutTrailingSlashes(std::string path)
{
    // Stopping at one character keeps the root: "//" becomes "/", not an empty text.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// POSIX basename and dirname on a private copy.
std::string lastComponent(const std::string& path)
{
    // An empty path names the current folder, as POSIX basename has it.
    if (path.empty()) return ".";
    const std::string trimmed = withoutTrailingSlashes(path);
    if (trimmed == "/") return trimmed;
    return trimmed.substr(trimmed.rfind('/') + 1);
}

// Gives "/a/b" for "/a/b/c/", "." for a name without a '/', and "/" for the root itself.
std::string parentFolder(const std::string& path)
{
    const std::string trimmed = withoutTrailingSlashes(path);
    const size_t slash = trimmed.rfind('/');
    if (slash == std::string::npos) return ".";
    if (trimmed == "/") return trimmed;
    // The max keeps the '/' of a top-level entry: for "/a" the slash is at 0, and one character is
    // still taken. The second trim handles doubled separators, so "a//b" gives "a" and not "a/".
    return withoutTrailingSlashes(trimmed.substr(0, std::max<size_t>(slash, 1)));
}

} // namespace

std::string FileUtils::homePath()
{
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    // No HOME in the environment: the account's home from the password database.
    const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system states no limit; the fixed size is used then.
    std::string buffer(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the account has no entry, and only found tells the two apart.
    // pw_dir points into buffer, so it has to be copied into the returned string before buffer
    // goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

std::string FileUtils::tempPath()
{
    const char* folder = std::getenv("TMPDIR");
    if (!folder || !*folder) return "/tmp";
    // Neither result ends with a '/', except when TMPDIR is the root itself, so callers add their
    // own separator.
    return withoutTrailingSlashes(folder);
}

std::string FileUtils::appDataPath()
{
    const std::string home = homePath();
    const std::string path = joinPath(home.empty() ? "~" : home, "Library/Application Support/Vantello");
    // The settings, the saved e-mail and the error log are the user's alone.
    const PrivateFolder folder(path);
    // A failure is only logged; the path is returned all the same, and the caller meets the error
    // when it uses the folder.
    if (!folder.isOpen())
        __brdebug(LOG_ERROR, "appDataPath", "[FILE][DATA][ERROR] data folder %s %s", path.c_str(),
                  folder.error().c_str());
    return toUnixPathSeparators(path);
}

std::string FileUtils::addDownloadDataPath()
{
    return createdFolder(joinPath(homePath(), "Downloads/Vtl"));
}

std::string FileUtils::vehicleImagesPath()
{
    // The '/' at the end survives into the result, so a file name can be appended directly; the
    // download folder's path has none.
    return createdFolder(joinPath(appDataPath(), "VehicleImages/"));
}

std::string FileUtils::infsPath()
{
    return createdFolder(joinPath(appDataPath(), "infs/"));
}

std::string FileUtils::fileName(const char* path)
{
    return lastComponent(path ? path : "");
}

std::string FileUtils::dirname(const char* path)
{
    const std::string parent = parentFolder(path ? path : "");
    // The result ends with exactly one '/': "/a/b" gives "/a/", "b" gives "./", and "/a" gives "/"
    // without a second one. parentFolder never returns an empty text, so back() is valid.
    return parent.back() == '/' ? parent : parent + "/";
}

std::string FileUtils::toUnixPathSeparators(const std::string& path)
{
    std::string result = path;
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

std::string FileUtils::toWindowsPathSeparators(const std::string& path)
{
    return toUnixPathSeparators(path);
}

void FileUtils::removeEndPathSeparators(std::string& path)
{
    // Takes off one separator at most: "a//" becomes "a/", and "/" becomes empty.
    if (!path.empty() && isSeparator(path.back())) path.pop_back();
}

void FileUtils::removeEndPathSeparators(char* path)
{
    if (!path) return;
    const size_t length = std::char_traits<char>::length(path);
    if (length > 0 && isSeparator(path[length - 1])) path[length - 1] = '\0';
}

bool FileUtils::removeLastOfPath(std::string& path)
{
    if (path.empty()) {
        __brdebug(LOG_ERROR, __func__, "[REMOVE][LAST][PATH][FILE][ERROR] %s path length zero", path.c_str());
        return false;
    }
    // A separator at the end is set aside and put back after the cut: "a/b/c/" is searched from
    // index 4, cut at 3 and becomes "a/b/", while "a/b/c" becomes "a/b".
    const std::string tail = isSeparator(path.back()) ? path.substr(path.size() - 1) : std::string();
    if (path.size() == tail.size()) return false;
    const size_t last = path.size() - tail.size() - 1;
    const size_t slash = path.rfind('/', last);
    const size_t backslash = path.rfind('\\', last);
    // npos is the largest size_t and would win the max, so a separator that is not found counts as
    // 0.
    const size_t cut = std::max(slash == std::string::npos ? 0 : slash, backslash == std::string::npos ? 0 : backslash);
    // Covers both a path without a separator and one whose only separator is the first character,
    // such as "/a". The path is left unchanged.
    if (cut == 0) return false;
    path = path.substr(0, cut) + tail;
    return true;
}

bool startsWithDriveLetter(const char* path)
{
    return path && path[0] != '\0' && path[1] != '\0' && std::isalpha(static_cast<unsigned char>(path[0])) &&
           path[1] == ':';
}

bool FileUtils::isRelative(const char* path)
{
    // Only a leading '/' makes a path absolute, so "C:/x" counts as relative, and so does null.
    return !path || path[0] != '/';
}

std::string FileUtils::makeAbsolute(const char* path, const char* basePath)
{
    if (!isRelative(path)) return path;
    // The base must be absolute itself; the check is gone in builds with NDEBUG.
    assert(isRelative(basePath) == false);
    return std::string(basePath) + "/" + path;
}

std::string FileUtils::canonicalPath(const char* path)
{
    try {
        // With a null buffer realpath allocates the result itself. It resolves links and needs the
        // path to exist, otherwise the function ends with an empty string.
        const MallocText resolved(path ? ::realpath(path, nullptr) : nullptr);
        if (resolved) return resolved.get();
        throw IOException(std::string("Error reading canonical path for ") + (path ? path : ""));
    } catch (const IOException& e) {
        std::cout << e.what() << std::endl;
    }
    return {};
}

void FileUtils::chdir(const char* path)
{
    try {
        // The working folder belongs to the whole process, so a change affects relative paths in
        // every thread. The caller is not told of a failure; it is only logged.
        if (!path || ::chdir(path) != 0) throw IOException("Unable to change directory");
    } catch (const IOException& e) {
        __brdebug(LOG_ERROR, __func__, "[CHDIR][FOLDER][FILE][DIR] %s", e.what());
    }
}

std::string FileUtils::getcwd()
{
    try {
        const MallocText folder(::getcwd(nullptr, 0));
        if (folder) return folder.get();
        throw IOException("Failed to get current directory");
    } catch (const IOException& e) {
        std::cout << e.what() << std::endl;
    }
    return {};
}

unsigned int FileUtils::getNumberOfCores()
{
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    if (online > 0) return static_cast<unsigned int>(online);
    // hardware_concurrency may return 0 when the count is unknown; callers still get at least 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

bool FileUtils::isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool FileUtils::isNumber(std::string& text)
{
    // Signs, points and spaces make the text fail; an empty text passes, as no character is there
    // to reject.
    return std::all_of(text.begin(), text.end(), isDigit);
}

// True when the texts are equal, unlike strcasecmp, which returns 0 then. The parameters are
// copies, so converting them to upper case does not reach the caller.
bool FileUtils::compareNoCase(std::string a, std::string b)
{
    const auto upper = [](std::string& text) {
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    };
    upper(a);
    upper(b);
    return a == b;
}
