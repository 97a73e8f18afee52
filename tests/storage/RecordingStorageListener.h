/*
 * Collects storage callbacks so that a test can check them afterwards. Both callbacks build an
 * Event and pass it to one private method, which stamps it and appends it under a mutex. The
 * readers work on copies, so a test may look at events while another thread still reports.
 */
#pragma once

#include "storage/IStorageListener.h"

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

// Records what the storage service reports, in arrival order, from whichever thread.
class RecordingStorageListener : public IStorageListener {
public:
    // One type serves both callbacks; isFormatState tells which fields were filled, and the others
    // keep their defaults.
    struct Event {
        bool isFormatState = false;
        eHUpdateManagerState state = eHUpdateManagerState::UpdateStateIdle; // format states
        StorageDeviceList drives;                                           // drive events
        eDetectRemovableDrive change = eDetectRemovableDrive::NONE;
        std::thread::id thread;
        std::chrono::steady_clock::time_point time;
    };

    void onFormatState(eHUpdateManagerState const& state) override
    {
        Event event;
        event.isFormatState = true;
        event.state = state;
        record(std::move(event));
    }
    void onDetectDriverInfo(StorageDeviceList const& drives, eDetectRemovableDrive const& change) override
    {
        Event event;
        event.drives = drives;
        event.change = change;
        record(std::move(event));
    }

    // Returns a copy made under the lock, so the caller can keep it after clear() or further
    // events.
    std::vector<Event> events() const
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mEvents;
    }
    std::vector<int> formatStates() const
    {
        std::vector<int> states;
        // The loop runs over the copy from events(), so the lock is not held while filtering.
        for (const Event& event : events())
            if (event.isFormatState) states.push_back(static_cast<int>(event.state));
        return states;
    }
    std::vector<Event> driveEvents() const
    {
        std::vector<Event> drives;
        for (const Event& event : events())
            if (!event.isFormatState) drives.push_back(event);
        return drives;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mLock);
        mEvents.clear();
    }

private:
    void record(Event event)
    {
        // The thread must be taken here, in the reporting call itself, for tests to see where a
        // callback ran.
        event.thread = std::this_thread::get_id();
        event.time = std::chrono::steady_clock::now();
        std::lock_guard<std::mutex> lock(mLock);
        mEvents.push_back(std::move(event));
    }

    // Mutable because the const readers lock it too.
    mutable std::mutex mLock;
    std::vector<Event> mEvents;
};

} // namespace testsupport
