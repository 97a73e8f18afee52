#pragma once

#include <string>

// The kind of disk the download folder lies on, which sizes the worker pool. The enumerators
// live in a scope of their own; write them qualified, e.g. DiskInfo::HDD.
struct DiskInfo {
    enum eDiskInfo : int {
        HDD = 0,
        SSD = 1,
        NO_DISK = 2,
    };
};
using eDiskInfo = DiskInfo::eDiskInfo;

// The kind of the block device behind `folder`, from "<sysRoot>/dev/block/<major>:<minor>" (the
// whole disk of a partition) and its "queue/rotational": HDD for a rotating disk, SSD for any
// other, and SSD as well when no block device stands behind the folder (tmpfs, overlay, a
// network file system) or it cannot be read.
eDiskInfo diskKindOfFolder(std::string const& folder, std::string const& sysRoot = "/sys");
