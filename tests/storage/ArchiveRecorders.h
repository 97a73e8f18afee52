#pragma once

#include "storage/IArchiveFacade.h"
#include "storage/IArchiveListener.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// One state report of an unpack, as the listener or the state callback received it.
struct ArchiveEvent {
    int state = 0;
    int index = 0;
    long long unzipped = 0;
    long long total = 0;
    std::thread::id thread;
};

// Records unpack states and failures, on whichever thread they come.
class RecordingArchiveListener : public IArchiveListener {
public:
    void onFileArchiveState(eHUpdateManagerState const& state, int const& index, unsigned long long const& unzipped,
                            unsigned long long const& total) override
    {
        if (onEvent) onEvent(state, index);
        record([&] {
            mEvents.push_back({state, index, static_cast<long long>(unzipped), static_cast<long long>(total),
                               std::this_thread::get_id()});
        });
    }
    void onFileArchiveError(UpdateError const& error) override
    {
        record([&] { mErrors.push_back(error); });
    }
    // Records a state from a Zminizip state callback.
    void onState(int state, int index, long long unzipped, long long total)
    {
        record([&] { mEvents.push_back({state, index, unzipped, total, std::this_thread::get_id()}); });
    }

    // Waits until `done` holds for the recorded states and failures, or the time is up; returns whether it held.
    bool waitUntil(const std::function<bool(const std::vector<ArchiveEvent>&, const std::vector<UpdateError>&)>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(60))
    {
        std::unique_lock<std::mutex> lock(mLock);
        return mChanged.wait_for(lock, limit, [&] { return done(mEvents, mErrors); });
    }
    // Waits for a state of package `index`.
    bool waitForState(int state, int index, std::chrono::milliseconds limit = std::chrono::seconds(60))
    {
        return waitUntil([&](const std::vector<ArchiveEvent>& events,
                             const std::vector<UpdateError>&) { return countOf(events, state, index) > 0; },
                         limit);
    }
    std::vector<ArchiveEvent> events()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mEvents;
    }
    std::vector<UpdateError> errors()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mErrors;
    }

    // Called first with each state the listener receives, on its thread; set before the first request.
    std::function<void(int state, int index)> onEvent;

    static size_t countOf(const std::vector<ArchiveEvent>& events, int state, int index)
    {
        size_t count = 0;
        for (const ArchiveEvent& event : events)
            count += event.state == state && event.index == index;
        return count;
    }

private:
    void record(const std::function<void()>& change)
    {
        std::lock_guard<std::mutex> lock(mLock);
        change();
        mChanged.notify_all();
    }

    std::mutex mLock;
    std::condition_variable mChanged;
    std::vector<ArchiveEvent> mEvents;
    std::vector<UpdateError> mErrors;
};

// Records what the unpackers ask of the rest of the program.
class RecordingArchiveFacade : public IArchiveFacade {
public:
    struct Failure {
        std::string fileName;
        std::string errorKind;
        std::string reason;
    };

    void addArchiveTotalBytes(long long bytes) override
    {
        std::lock_guard<std::mutex> lock(mLock);
        mAddedTotal += bytes;
    }
    void recordAutoDownloadFailure(const std::string& fileName, const std::string& errorKind,
                                   const std::string& reason) override
    {
        std::lock_guard<std::mutex> lock(mLock);
        mFailures.push_back({fileName, errorKind, reason});
    }

    unsigned long long downloadRunNumber() override { return run; }

    long long addedTotal()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mAddedTotal;
    }
    std::vector<Failure> failures()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mFailures;
    }

    std::atomic<unsigned long long> run{1};

private:
    std::mutex mLock;
    long long mAddedTotal = 0;
    std::vector<Failure> mFailures;
};

} // namespace testsupport
