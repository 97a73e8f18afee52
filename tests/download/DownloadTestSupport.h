#pragma once

#include "catalogue/CatalogueTestSupport.h"
#include "domain/CSubRegion.h"
#include "download/DownloadService.h"
#include "download/IAutoDownloadItem.h"
#include "download/IDownloadListener.h"
#include "download/DescriptorFindings.h"
#include "download/IVehicleMatcher.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace downloadtest {

// Returns once what was queued on `thread` so far has run.
inline void waitForQueued(HandlerSlot& thread)
{
    std::promise<void> done;
    std::future<void> reached = done.get_future();
    if (thread.post([&done] { done.set_value(); })) reached.wait();
}
// Returns once the listener calls published so far have been made.
inline void waitForPublish(DownloadService& service)
{
    waitForQueued(service.publishThread());
}
// Returns once a start or a stop asked for before has ended.
inline void waitForControl(DownloadService& service)
{
    waitForQueued(service.controlThread());
}
// What a start does before it creates the workers: the pool runs, with its run thread.
inline void startRun(DownloadService& service)
{
    service.pool().runThread().create();
    service.pool().open();
}
// The run's figures as the monitor reads them.
inline void setDownload(RunState& run, long long total, long long received, bool finished = false)
{
    run.downloadTotalBytes = total;
    run.downloadReceivedBytes = received;
    run.downloadFinished = finished;
    run.calcDatas = false;
}
inline void setArchive(RunState& run, long long total, long long done)
{
    run.archiveTotalBytes = total;
    run.archiveBytes = done;
}
inline void setCopy(RunState& run, long long total, long long done)
{
    run.copyTotalBytes = total;
    run.copyBytes = done;
}

// Records the states and errors reported, with the thread each came on; `onState` runs first.
class RecordingDownloadListener : public IDownloadListener {
public:
    struct Call {
        int state;
        long long received;
        std::thread::id thread;
        long long total = 0;
        int progress = 0;
    };

    void onDownloadState(eHUpdateManagerState const& state, long long received, long long total, float,
                         int progress, int) override
    {
        if (onState) onState();
        record({state, received, std::this_thread::get_id(), total, progress});
    }
    void onDownloadError(UpdateError const& error) override
    {
        {
            std::lock_guard<std::mutex> lock(mLock);
            mErrors.push_back(error);
        }
        record({-error.type, 0, std::this_thread::get_id()});
    }

    std::vector<Call> waitFor(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(mLock);
        mArrived.wait_for(lock, limit, [&] { return mCalls.size() >= count; });
        return mCalls;
    }
    size_t count()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mCalls.size();
    }
    std::vector<UpdateError> errors()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mErrors;
    }
    // A run refused for want of space: the needed and the free GB and the reporting thread.
    struct SpaceShort {
        double needed;
        double free;
        std::thread::id thread;
    };
    void onDownloadSpaceShort(double needed, double free) override
    {
        std::lock_guard<std::mutex> lock(mLock);
        mSpaceShort.push_back({needed, free, std::this_thread::get_id()});
        mArrived.notify_all();
    }
    std::vector<SpaceShort> spaceShort(std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(mLock);
        mArrived.wait_for(lock, limit, [&] { return !mSpaceShort.empty(); });
        return mSpaceShort;
    }
    // The states reported so far, in order.
    std::vector<int> states()
    {
        std::lock_guard<std::mutex> lock(mLock);
        std::vector<int> all;
        for (const Call& call : mCalls)
            if (call.state >= 0) all.push_back(call.state);
        return all;
    }

    std::function<void()> onState;

private:
    void record(Call call)
    {
        std::lock_guard<std::mutex> lock(mLock);
        mCalls.push_back(call);
        mArrived.notify_all();
    }

    std::mutex mLock;
    std::condition_variable mArrived;
    std::vector<Call> mCalls;
    std::vector<UpdateError> mErrors;
    std::vector<SpaceShort> mSpaceShort;
};

// The screens as the app sets them up: they take what the parse found, at once on the calling
// thread, into the switches of `choices`.
class FakeScreens {
public:
    explicit FakeScreens(DescriptorChoices& choices) : mContext(choices) {}

    void take(DescriptorFindings const& found)
    {
        threads.insert(std::this_thread::get_id());
        if (found.onlineMap) {
            mContext.supportOnlineMap = found.onlineMap->supportOnlineMap;
            if (found.onlineMap->downloadSW) mContext.downloadSW = true;
            downloadMap = found.onlineMap->downloadMap;
        }
        if (found.subRegions) found.subRegions->rebuild(subRegions);
        if (found.movedCode) movedCode = *found.movedCode;
    }

    bool downloadMap = false;
    CSubRegion subRegions;
    std::optional<DescriptorFindings::MovedCode> movedCode;
    std::set<std::thread::id> threads;

private:
    DescriptorChoices& mContext;
};

class FakeAutoDownloadItem : public IAutoDownloadItem {
public:
    struct Failure {
        std::string fileName, errorKind, reason;
    };

    bool isAutoDownloadStarted() const override { return started; }
    bool isFailureRecorded() const override { return !failures.empty(); }
    void recordFailure(const std::string& fileName, const std::string& errorKind, const std::string& reason) override
    {
        failures.push_back({fileName, errorKind, reason});
    }
    std::string summary() const override { return "EU,TV,11,Model"; }
    void setRunFigures(int files, long long size, const std::string& rootUrl) override
    {
        filesCount = files;
        totalSize = size;
        runRootUrl = rootUrl;
    }
    bool takeSkipFlag() override { return std::exchange(skip, false); }
    void startItem(const VehicleInfo& vehicle) override { startedFor.push_back(vehicle.mcode); }

    bool started = true;
    bool skip = false;
    std::vector<Failure> failures;
    std::vector<std::string> startedFor;
    int filesCount = -1;
    long long totalSize = -1;
    std::string runRootUrl;
};

class FakeVehicleMatcher : public IVehicleMatcher {
public:
    bool getMatchingVehicleInfoWithVersion(VehicleInfo& out, const VersionFileControl&,
                                           const std::vector<VehicleInfo>& vehicles) const override
    {
        if (!matches || vehicles.empty()) return false;
        out = vehicles.front();
        return true;
    }
    bool matches = true;
};

} // namespace downloadtest
