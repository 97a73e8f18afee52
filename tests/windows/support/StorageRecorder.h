/*
 * Copies what each callback receives into vectors behind one mutex, so callbacks and readers may
 * run on different threads. States and drive events go to separate vectors, so the order between a
 * state and an event is not kept.
 */
#pragma once

#include "storage/IStorageListener.h"

#include <mutex>
#include <utility>
#include <vector>

// What a storage service told its listener: drive events and format states, in order.
class StorageRecorder : public IStorageListener {
public:
    void onFormatState(eHUpdateManagerState const& state) override
    {
        std::lock_guard<std::mutex> lock(mLock);
        mStates.push_back(state);
    }

    void onDetectDriverInfo(StorageDeviceList const& drives, eDetectRemovableDrive const& change) override
    {
        std::lock_guard<std::mutex> lock(mLock);
        mEvents.emplace_back(drives, change);
    }

    // Returns a copy, which later callbacks leave unchanged.
    std::vector<eHUpdateManagerState> states() const
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mStates;
    }

    std::vector<std::pair<StorageDeviceList, eDetectRemovableDrive>> events() const
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mEvents;
    }

private:
    // Mutable so that the const getters can lock it.
    mutable std::mutex mLock;
    std::vector<eHUpdateManagerState> mStates;
    std::vector<std::pair<StorageDeviceList, eDetectRemovableDrive>> mEvents;
};
