/*
 * Basic file and folder operations on UTF-8 paths, each converted to UTF-16 for the system call.
 * The operations that change the disk throw an IOException inside themselves when the system
 * refuses, catch it and pass it to reportFileFailure, so a caller sees no result and has to check
 * the disk if it matters. removeDirectory builds on the rest: it walks a folder with DirIterator
 * and hands the entries to removeFile, rmdir or itself.
 */
#include "windows/file/FileUtils.h"

#include "core/log/LogLevel.h"
#include "windows/file/DirIterator.h"
#include "windows/file/FileFailure.h"
#include "windows/text/INFFileData.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

namespace {

// A null path becomes an empty one, which the system rejects like any bad path.
std::wstring wide(const char* path)
{
    return INFFileData::Utf8ToUtf16(path ? path : "");
}

bool isLinkFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(INFFileData::Utf8ToUtf16(path).c_str());
    constexpr DWORD kLinkFolder = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    // INVALID_FILE_ATTRIBUTES has all bits set and would pass the mask test, so it is ruled out
    // first. Both bits are needed: a link to a file lacks the directory bit and is deleted as a
    // file.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & kLinkFolder) == kLinkFolder;
}

// Whether a name of `path` is "..": the system would take it, and the removal would leave the
// folder it was given.
bool climbsOut(const std::string& path)
{
    // Checks whole names between separators: "a/../b" gives "a", then ".." and true, while "a..b"
    // is one name and passes. The end is capped at the text's size, so the last name is checked
    // too and the next start ends the loop.
    for (size_t begin = 0; begin <= path.size();) {
        const size_t end = std::min(path.find_first_of("/\\", begin), path.size());
        if (path.compare(begin, end - begin, "..") == 0) return true;
        begin = end + 1;
    }
    return false;
}

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

} // namespace

void reportFileFailure(const char* function, const char* format, const FileUtils::IOException& failure)
{
    std::printf("%s\n", failure.what());
    __brdebug(LOG_ERROR, function, format, failure.what());
}

FileUtils::IOException::IOException(const std::string& text) : IOException(0, text) {}

// Reads the system error while building the message, so the throw must follow the failed call
// directly; another system call in between could replace the code.
FileUtils::IOException::IOException(int err, const std::string& text)
    : mMessage(text + " GetLastError returned: " + std::to_string(GetLastError())), mErrorNumber(err)
{
}

const char* FileUtils::IOException::what() const noexcept
{
    return mMessage.c_str();
}

int FileUtils::IOException::type() const
{
    if (mErrorNumber == 0) return 0;
    if (mErrorNumber == EROFS) return 2;
    if (mErrorNumber == ENOSPC) return 3;
    return 1;
}

bool FileUtils::fileExists(const char* path)
{
    // True for folders as well as files, which mkpath and rmdir rely on. A path whose attributes
    // cannot be read counts as missing.
    return GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

long long FileUtils::getStatSize(const char* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data)) return 0;
    // The size comes in two 32-bit halves: high 1 and low 5 give 4294967301. The cast before the
    // shift keeps the high half from being lost.
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::string FileUtils::readFile(const char* path)
{
    const std::unique_ptr<FILE, FileCloser> file(_wfopen(wide(path).c_str(), L"rb"));
    if (!file) return {};
    std::string content;
    char buffer[65536];
    size_t got = 0;
    // Appends just the bytes received, since the last block is usually short. A count of 0 ends
    // the loop at the end of the file and on a read error alike, so an error yields what was read
    // until then.
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        content.append(buffer, got);
    return content;
}

void FileUtils::moveFile(const char* from, const char* to)
{
    try {
        if (!MoveFileW(wide(from).c_str(), wide(to).c_str()))
            throw IOException(std::string("Unable to rename ") + from + " to " + to);
    } catch (const IOException& failure) {
        reportFileFailure("FileUtils::moveFile", "%s", failure);
    }
}

void FileUtils::removeFile(const char* path)
{
    if (!path) {
        __brdebug(LOG_ERROR, "FileUtils::removeFile", "src is nullptr");
        return;
    }
    if (!fileExists(path)) {
        __brdebug(LOG_ERROR, "FileUtils::removeFile", "%s is not exist", path);
        return;
    }
    try {
        if (DeleteFileW(wide(path).c_str())) return;
        // Saved at once, before logging or other calls can change it. A file that vanished since
        // the check above counts as removed.
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return;
        if (error != ERROR_ACCESS_DENIED) throw IOException(std::string("Unable to remove file ") + path);

        // A file the system will not delete now (a running program) may still be moved: out of
        // the way into the temporary folder, deleted when the computer next starts.
        __brdebug(LOG_ERROR, "FileUtils::removeFile", "%s is ERROR_ACCESS_DENIED", path);
        const std::string base = tempPath() + fileName(path);
        std::string target = base;
        // moveFile fails on an existing target, so a free name is sought first: "a.exe", then
        // "a.exe_1", "a.exe_2".
        for (int number = 1; fileExists(target.c_str()); ++number)
            target = base + "_" + std::to_string(number);
        moveFile(path, target.c_str());
        MoveFileExW(wide(target.c_str()).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    } catch (const IOException& failure) {
        reportFileFailure("FileUtils::removeFile", "%s", failure);
    }
}

void FileUtils::mkdir(const char* path)
{
    try {
        if (!CreateDirectoryW(wide(path).c_str(), nullptr))
            throw IOException(std::string("Unable to create directory ") + (path ? path : ""));
    } catch (const IOException& failure) {
        reportFileFailure("FileUtils::mkdir", "%s", failure);
    }
}

void FileUtils::mkpath(const char* path)
{
    const std::string text = path ? path : "";
    std::string prefix;
    size_t start = 0;
    // For "C:/a/b" the prefix grows through "C:", "C:/a" and "C:/a/b", and each missing one is
    // created, parents first. A leading '/' gives an empty prefix, which is skipped. Only '/'
    // splits, so a path with '\' must be converted beforehand.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('/', start), text.size());
        prefix += text.substr(start, end - start);
        if (!prefix.empty() && !fileExists(prefix.c_str())) mkdir(prefix.c_str());
        prefix += '/';
        start = end + 1;
    }
}

void FileUtils::rmdir(const char* path)
{
    if (!path) {
        __brdebug(LOG_ERROR, "FileUtils::rmdir", "dir is nullptr");
        return;
    }
    if (!fileExists(path)) {
        __brdebug(LOG_ERROR, "FileUtils::rmdir", "%s is not exist", path);
        return;
    }
    try {
        if (!RemoveDirectoryW(wide(path).c_str())) throw IOException(std::string("Unable to remove directory ") + path);
    } catch (const IOException& failure) {
        reportFileFailure("FileUtils::rmdir", "%s", failure);
    }
}

void FileUtils::removeDirectory(std::string path)
{
    if (climbsOut(path)) {
        __brdebug(LOG_ERROR, "FileUtils::removeDirectory", "%s refused: \"..\" leaves the folder", path.c_str());
        return;
    }
    // A folder link or junction goes as a link: what it points to is not ours to delete.
    if (isLinkFolder(path)) {
        rmdir(path.c_str());
        return;
    }
    {
        // The inner block closes the search before the final rmdir; an open search handle would
        // keep the folder from being removed.
        DirIterator entries(path.c_str());
        // A plain file cannot be listed and ends up here, as does a missing path, for which
        // removeFile just logs.
        if (!entries.next()) {
            __brdebug(LOG_ERROR, "FileUtils::removeDirectory", "%s is not directory but will remove", path.c_str());
            removeFile(path.c_str());
            return;
        }
        do {
            const std::string name = entries.fileName();
            // Following "." would send the recursion into the same folder again and again.
            if (name == "." || name == "..") continue;
            if (entries.isDir() && entries.isReparsePoint())
                rmdir(entries.filePath().c_str());
            else if (entries.isDir())
                removeDirectory(entries.filePath());
            else
                removeFile(entries.filePath().c_str());
        } while (entries.next());
    }
    // Works on an empty folder only: if an entry above could not be removed, this fails too and
    // the folder stays.
    rmdir(path.c_str());
}
