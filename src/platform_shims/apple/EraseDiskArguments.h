#pragma once

#include "platform_shims/apple/DiskArbitration.h"

#include <optional>
#include <string>
#include <vector>

namespace apple {

// The argument contract of the whole-disk erase ("diskutil eraseDisk" on macOS, our erase helper
// on Linux): eraseDisk <file system> <volume name> MBRFormat <disk> <identity>. The identity
// (diskIdentityText) is the disk's as the program saw it when it checked the chosen volume; the
// erase refuses a disk of that name that is another one by now. The erase prints
// eraseFinishedLine(disk) when it has made and mounted the new volume.

enum class EraseFileSystem { ExFat, Fat32 };

// The file system a program-side name stands for, by the file-system name rule ("exfat" is exFAT).
std::optional<EraseFileSystem> eraseFileSystemFromText(const std::string& text);
// "exFAT" or "FAT32".
const char* eraseFileSystemText(EraseFileSystem fileSystem);

// Both file systems keep at most 11 characters of a volume label.
inline constexpr size_t kVolumeNameMaxLength = 11;
// A name of 1 to 11 characters from A-Z, 0-9 and the blank.
bool isAcceptableVolumeName(const std::string& name);

struct EraseRequest {
    EraseFileSystem fileSystem = EraseFileSystem::ExFat;
    std::string name;
    std::string disk; // kernel name of the whole disk ("sdb"), never a path
    DiskIdentity identity;
};

std::vector<std::string> eraseDiskArguments(const EraseRequest& request);
// The request of an argument list (without the program name); nullopt and a reason when any
// argument breaks the contract. The file system must be written exactly as eraseFileSystemText
// writes it.
std::optional<EraseRequest> parseEraseDiskArguments(const std::vector<std::string>& arguments, std::string& error);

std::string eraseFinishedLine(const std::string& disk);

} // namespace apple
