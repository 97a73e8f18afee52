#pragma once

#include <string>
#include <utility>
#include <vector>

// One removable drive as the storage service describes it. Sizes are in GB of 2^30 bytes.
struct StorageDeviceInfo {
    StorageDeviceInfo() = default;
    StorageDeviceInfo(std::string name, std::string path, std::string label, std::string fileSystem, bool readOnlyFlag,
                      double total, double free, std::string serial)
        : volumeName(std::move(name)), volumePath(std::move(path)), volumeLabel(std::move(label)),
          fileSystemName(std::move(fileSystem)), totalSize(total), freeSize(free), readOnly(readOnlyFlag),
          serialNumber(std::move(serial))
    {
    }

    std::string volumeName;
    std::string volumePath;
    std::string volumeLabel;
    std::string fileSystemName;
    double totalSize = 0;
    double freeSize = 0;
    bool readOnly = false;
    std::string serialNumber;
};

// Drives keyed by their mount path.
using StorageDeviceList = std::vector<std::pair<std::string, StorageDeviceInfo>>;

// What changed among the removable drives. The enumerators live in a scope of their own; write
// them qualified, e.g. eDetectRemovableDrive::INSERT.
struct DetectRemovableDrive {
    enum eDetectRemovableDrive : int {
        NONE = 0,
        INSERT = 1,
        REMOVE = 2,
    };
};
using eDetectRemovableDrive = DetectRemovableDrive::eDetectRemovableDrive;
