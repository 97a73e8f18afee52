/*
 * Turns statvfs block counts into bytes: they count units of f_frsize, and widening them first
 * keeps the product in 64 bits.
 */
#include "platform_shims/apple/FileSystemAttributes.h"

#include <sys/statvfs.h>

namespace apple {

std::optional<FileSystemAttributes> fileSystemAttributes(const std::string& path)
{
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) return std::nullopt;
    return FileSystemAttributes{static_cast<uint64_t>(info.f_blocks) * info.f_frsize,
                                static_cast<uint64_t>(info.f_bavail) * info.f_frsize};
}

} // namespace apple
