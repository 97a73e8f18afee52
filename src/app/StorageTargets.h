#pragma once

#include "storage/StorageDeviceInfo.h"

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The storage targets of the target pages: entry 0 the download folder on the computer, the
// removable drives after it. A drive that reports no size keeps its entry but gets no row, so each
// row remembers the entry it shows: a row index always names the drive that row showed. Any thread.
class StorageTargets {
public:
    using Target = std::pair<std::string, StorageDeviceInfo>;

    // Replaces the entries with `hardDisk` and `drives`; returns the targets shown, one per row.
    std::vector<Target> rebuild(Target hardDisk, StorageDeviceList const& drives);
    // Adds entries without rows.
    void append(Target hardDisk, StorageDeviceList const& drives);
    // The target shown in `row`; none for a row that was not shown.
    std::optional<Target> atRow(int row) const;
    size_t entryCount() const;

private:
    mutable std::mutex mLock;
    StorageDeviceList mEntries;
    std::vector<size_t> mRows;
};
