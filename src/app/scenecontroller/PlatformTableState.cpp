/*
 * Holds the platform table behind a mutex and hands out copies, so a row a caller holds stays
 * valid after the table is replaced.
 */
#include "app/scenecontroller/PlatformTableState.h"

#include <utility>

std::map<int, stPlfData> PlatformTableState::table() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mTable;
}

void PlatformTableState::replace(std::map<int, stPlfData> table)
{
    std::lock_guard<std::mutex> lock(mLock);
    mTable = std::move(table);
}

std::optional<stPlfData> PlatformTableState::find(int code) const
{
    std::lock_guard<std::mutex> lock(mLock);
    // Looked up with find, since operator[] would insert an empty row for an unknown code.
    const auto entry = mTable.find(code);
    if (entry == mTable.end()) return std::nullopt;
    return entry->second;
}
