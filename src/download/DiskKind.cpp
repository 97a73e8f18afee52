#include "download/DiskKind.h"

#include "core/log/Log.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>

namespace {

// "1" or "0" from the device's queue; empty when there is none.
std::string rotational(const std::filesystem::path& device)
{
    std::ifstream in(device / "queue" / "rotational");
    std::string value;
    in >> value;
    return value;
}

} // namespace

eDiskInfo diskKindOfFolder(std::string const& folder, std::string const& sysRoot)
{
    eDiskInfo kind = DiskInfo::SSD;
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        const std::string number = std::to_string(major(info.st_dev)) + ":" + std::to_string(minor(info.st_dev));
        std::error_code error;
        std::filesystem::path device = std::filesystem::canonical(sysRoot + "/dev/block/" + number, error);
        // A partition's queue belongs to its whole disk, the folder above it.
        if (!error && std::filesystem::exists(device / "partition", error)) device = device.parent_path();
        if (!error && rotational(device) == "1") kind = DiskInfo::HDD;
    }
    __brdebug(LOG_INFO, __func__, "[DOWNLOAD][DISK] folder(%s) disk kind: %s", folder.c_str(),
              kind == DiskInfo::HDD ? "HDD" : "SSD");
    return kind;
}
