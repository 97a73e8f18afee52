#pragma once

#include "app/PlatformData.h"

#include <map>
#include <mutex>
#include <optional>

// Any thread: guarded by its own mutex.
// The server's platform table of the current brand and region, replaced whole at each sign-in start.
class PlatformTableState {
public:
    std::map<int, stPlfData> table() const;
    void replace(std::map<int, stPlfData> table);
    // The row of platform `code`; none for a code the table lacks.
    std::optional<stPlfData> find(int code) const;

private:
    mutable std::mutex mLock;
    std::map<int, stPlfData> mTable;
};
