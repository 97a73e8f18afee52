/*
 * Writes and reads the six-word argument list of the disk erase. eraseDiskArguments lays a request
 * out in that order and checks nothing; parseEraseDiskArguments checks the words one after another
 * and stops at the first bad one with a reason in error. Names in looser spelling go through
 * eraseFileSystemFromText, since the parser compares the file system exactly.
 */
#include "platform_shims/apple/EraseDiskArguments.h"

#include "platform_shims/apple/FileSystemName.h"

#include <algorithm>

namespace apple {

std::optional<EraseFileSystem> eraseFileSystemFromText(const std::string& text)
{
    for (EraseFileSystem fileSystem : {EraseFileSystem::ExFat, EraseFileSystem::Fat32})
        if (sameFileSystemName(text, eraseFileSystemText(fileSystem))) return fileSystem;
    return std::nullopt;
}

const char* eraseFileSystemText(EraseFileSystem fileSystem)
{
    return fileSystem == EraseFileSystem::Fat32 ? "FAT32" : "exFAT";
}

bool isAcceptableVolumeName(const std::string& name)
{
    // The size counts bytes and the ranges are plain ASCII, whatever the locale: "USB 1" passes,
    // "usb 1" does not.
    return !name.empty() && name.size() <= kVolumeNameMaxLength && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
    });
}

std::vector<std::string> eraseDiskArguments(const EraseRequest& request)
{
    // The parser reads by position: file system at 1, name at 2, disk at 4, identity at 5.
    return {"eraseDisk",  eraseFileSystemText(request.fileSystem), request.name, "MBRFormat",
            request.disk, diskIdentityText(request.identity)};
}

std::optional<EraseRequest> parseEraseDiskArguments(const std::vector<std::string>& arguments, std::string& error)
{
    // The count is tested first, which keeps the indexes up to 5 here and below in range.
    if (arguments.size() != 6 || arguments[0] != "eraseDisk" || arguments[3] != "MBRFormat") {
        error = "usage: eraseDisk exFAT|FAT32 NAME MBRFormat DISK MAJOR:MINOR:SEQUENCE";
        return std::nullopt;
    }
    // Exactly the names eraseDiskArguments gives: the erase runs as root and reads no other text.
    EraseRequest request;
    if (arguments[1] == eraseFileSystemText(EraseFileSystem::ExFat)) {
        request.fileSystem = EraseFileSystem::ExFat;
    } else if (arguments[1] == eraseFileSystemText(EraseFileSystem::Fat32)) {
        request.fileSystem = EraseFileSystem::Fat32;
    } else {
        error = "file system must be exFAT or FAT32";
        return std::nullopt;
    }
    request.name = arguments[2];
    if (!isAcceptableVolumeName(request.name)) {
        error = "volume name must be 1 to 11 characters of A-Z, 0-9 and blank";
        return std::nullopt;
    }
    request.disk = arguments[4];
    if (!isPlainDiskName(request.disk)) {
        error = "disk must be the kernel name of a whole disk";
        return std::nullopt;
    }
    const auto identity = parseDiskIdentity(arguments[5]);
    if (!identity) {
        error = "the disk's identity must be MAJOR:MINOR:SEQUENCE";
        return std::nullopt;
    }
    request.identity = *identity;
    // Reached only when every word has passed; error is then left as the caller gave it.
    return request;
}

std::string eraseFinishedLine(const std::string& disk)
{
    return "Finished erase on " + disk;
}

} // namespace apple
