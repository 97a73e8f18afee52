#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace apple {

// Stand-in for the file-system attributes of a path (NSFileSystemSize, NSFileSystemFreeSize):
// statvfs of the file system that holds it.
struct FileSystemAttributes {
    uint64_t size = 0;
    uint64_t freeSize = 0; // free for an unprivileged user
};

std::optional<FileSystemAttributes> fileSystemAttributes(const std::string& path);

} // namespace apple
