/*
 * Rebuilds the target list and its row map together under one lock, so that atRow can go from a
 * row through mRows to the right entry.
 */
#include "app/StorageTargets.h"

std::vector<StorageTargets::Target> StorageTargets::rebuild(Target hardDisk, StorageDeviceList const& drives)
{
    std::lock_guard<std::mutex> lock(mLock);
    mEntries.clear();
    mRows.clear();
    mEntries.push_back(std::move(hardDisk));
    mRows.push_back(0);
    for (const Target& drive : drives) {
        // The row is noted before the push, when size() is still the index the drive will get:
        // drives of size 0 and 32 leave mRows as 0, 2.
        if (drive.second.totalSize > 0.0) mRows.push_back(mEntries.size());
        mEntries.push_back(drive);
    }
    std::vector<Target> shown;
    for (size_t entry : mRows)
        shown.push_back(mEntries[entry]);
    return shown;
}

void StorageTargets::append(Target hardDisk, StorageDeviceList const& drives)
{
    std::lock_guard<std::mutex> lock(mLock);
    mEntries.push_back(std::move(hardDisk));
    mEntries.insert(mEntries.end(), drives.begin(), drives.end());
}

std::optional<StorageTargets::Target> StorageTargets::atRow(int row) const
{
    std::lock_guard<std::mutex> lock(mLock);
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (row < 0 || static_cast<size_t>(row) >= mRows.size()) return std::nullopt;
    return mEntries[mRows[static_cast<size_t>(row)]];
}

size_t StorageTargets::entryCount() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mEntries.size();
}
