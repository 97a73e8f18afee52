/*
 * Finds the program's folders from environment variables and works on path texts. The folder
 * getters, except tempPath, go through createdFolder, so asking for one also creates it on disk;
 * appDataPath is the base of the infs and vehicle image folders. Texts are split and read in
 * UTF-16 and returned as UTF-8, with '/' separators for folders.
 */
#include "windows/file/FileUtils.h"

#include "core/log/LogLevel.h"
#include "windows/file/FileFailure.h"
#include "windows/text/INFFileData.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// An environment value as UTF-8, read in UTF-16 so that a value outside the ANSI code page (a
// user name in another script) comes through whole; "" when unset.
std::string environmentValue(const wchar_t* name)
{
    // The first call counts the closing null, the second does not: "C:\Temp" gives size 8, then
    // length 7. A length not below the size means the value grew between the calls, and the result
    // is then "".
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return {};
    std::vector<wchar_t> value(size);
    const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
    if (length == 0 || length >= size) return {};
    return INFFileData::Utf16ToUtf8(std::wstring(value.data(), length));
}

std::string createdFolder(const std::string& path)
{
    // Converted first, because mkpath splits at '/' alone. The path is returned even when a folder
    // could not be created.
    const std::string unixPath = FileUtils::toUnixPathSeparators(path);
    FileUtils::mkpath(unixPath.c_str());
    return unixPath;
}

struct PathParts {
    std::wstring drive;
    std::wstring folder;
    std::wstring name;
    std::wstring extension;
};

// The system's path splitter, with parts of 3 (drive) and 260 characters; empty parts when a part
// is longer.
PathParts splitPath(const char* path)
{
    wchar_t drive[3] = {}, folder[MAX_PATH] = {}, name[MAX_PATH] = {}, extension[MAX_PATH] = {};
    const std::wstring text = INFFileData::Utf8ToUtf16(path ? path : "");
    // "C:/a/b.txt" splits into "C:", "/a/", "b" and ".txt"; fileName joins the last two to
    // "b.txt", dirname the first two to "C:/a/". A path ending in a separator has an empty name.
    if (_wsplitpath_s(text.c_str(), drive, std::size(drive), folder, std::size(folder), name, std::size(name),
                      extension, std::size(extension)) != 0)
        return {};
    return {drive, folder, name, extension};
}

} // namespace

std::string FileUtils::tempPath()
{
    const std::string temp = environmentValue(L"TEMP");
    if (temp.empty()) {
        __brdebug(LOG_ERROR, "FileUtils::tempPath", "getenv(TEMP) is empty");
        return {};
    }
    // The '/' at the end lets callers append a file name directly, as removeFile does.
    return toUnixPathSeparators(temp + "/");
}

std::string FileUtils::appDataPath()
{
    std::string base = environmentValue(L"APPDATA");
    if (base.empty()) {
        base = tempPath();
        // Without this the temporary folder's own '/' would be doubled by the one in front of the
        // program's folder name.
        removeEndPathSeparators(base);
    }
    return createdFolder(base + "/Vantello");
}

std::string FileUtils::addDownloadDataPath()
{
    return createdFolder(environmentValue(L"USERPROFILE") + "/Downloads/Vtl");
}

std::string FileUtils::infsPath()
{
    return createdFolder(appDataPath() + "/infs/");
}

std::string FileUtils::vehicleImagesPath()
{
    return createdFolder(appDataPath() + "/VehicleImages/");
}

std::string FileUtils::fileName(const char* path)
{
    const PathParts parts = splitPath(path);
    return INFFileData::Utf16ToUtf8(parts.name + parts.extension);
}

std::string FileUtils::dirname(const char* path)
{
    const PathParts parts = splitPath(path);
    return INFFileData::Utf16ToUtf8(parts.drive + parts.folder);
}

std::string FileUtils::toUnixPathSeparators(const std::string& path)
{
    std::string result = path;
    // Replacing single bytes cannot damage UTF-8 text, as no byte of a multi-byte character equals
    // '\'.
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

void FileUtils::removeEndPathSeparators(std::string& path)
{
    // Takes off one separator at most: "C:/" becomes "C:", and "a//" becomes "a/".
    if (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
}

void FileUtils::removeEndPathSeparators(char* path)
{
    if (!path) return;
    const size_t length = std::strlen(path);
    if (length > 0 && (path[length - 1] == '/' || path[length - 1] == '\\')) path[length - 1] = '\0';
}

std::string FileUtils::getcwd()
{
    try {
        const DWORD size = GetCurrentDirectoryW(0, nullptr);
        std::vector<wchar_t> folder(size + 1);
        const DWORD length = size ? GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()) : 0;
        // Also catches a folder that changed to a longer one between the two calls, when the
        // system returns the size it needs instead of a length.
        if (length == 0 || length >= folder.size()) throw IOException("Failed to get current directory");
        return toUnixPathSeparators(INFFileData::Utf16ToUtf8(std::wstring(folder.data(), length)));
    } catch (const IOException& failure) {
        std::printf("%s\n", failure.what());
        return {};
    }
}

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

bool FileUtils::isOneBinaryFile(std::string& path)
{
    const std::string unixPath = toUnixPathSeparators(path);
    // The separators on both sides make it match a whole folder name, in exactly this case; a path
    // that ends with the name gives false.
    return unixPath.find("/ZENTOVARIK/") != std::string::npos || unixPath.find("/ZENTOVARIK_M/") != std::string::npos;
}
