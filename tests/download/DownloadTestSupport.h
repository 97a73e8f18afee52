#pragma once

#include "catalogue/CatalogueTestSupport.h"
#include "domain/CSubRegion.h"
#include "download/DownloadService.h"
#include "download/IAutoDownloadItem.h"
#include "download/IDownloadCodeChange.h"
#include "download/IDownloadListener.h"
#include "download/IOnlineMapSwitches.h"
#include "download/IVehicleMatcher.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

// The service's Handlers and pool state, for tests of the frame.
class DownloadServiceProbe {
public:
    static HandlerSlot& control(DownloadService& service) { return service.mControlHandler; }
    static HandlerSlot& inner(DownloadService& service) { return service.mInnerHandler; }
    static std::vector<INFFileData*>& descriptors(DownloadService& service) { return service.mINFFileDataList; }
    static bool enqueueJob(DownloadService& service, bool atFront, std::function<void()> job)
    {
        return service.enqueueJob(atFront, std::move(job));
    }
    static size_t queuedJobs(DownloadService& service)
    {
        std::lock_guard<std::mutex> lock(service.mJobMutex);
        return service.mDownloadJobs.size();
    }
    static bool isStopped(DownloadService& service) { return service.mbStopped; }
    // What a start does before it creates the workers: the pool runs, with its inner thread.
    static void startRun(DownloadService& service)
    {
        service.mInnerHandler.create();
        service.mbStopped = false;
    }
    // A worker that waits for jobs until the pool stops, as the pool's workers do.
    static void addIdleWorker(DownloadService& service)
    {
        std::lock_guard<std::mutex> lock(service.mJobMutex);
        service.mDownloadThreads.push_back(std::async(std::launch::async, [&service] {
            std::unique_lock<std::mutex> jobs(service.mJobMutex);
            service.mJobCondition.wait(jobs, [&service] { return service.mbStopped.load(); });
        }));
    }
};

namespace downloadtest {

// Records the states and errors reported, with the thread each came on; `onState` runs first.
class RecordingDownloadListener : public IDownloadListener {
public:
    struct Call {
        int state;
        long long received;
        std::thread::id thread;
    };

    void onDownloadState(eHUpdateManagerState const& state, long long received, long long, float, int,
                         int) override
    {
        if (onState) onState();
        record({state, received, std::this_thread::get_id()});
    }
    void onDownloadError(UpdateError const& error) override { record({-error.type, 0, std::this_thread::get_id()}); }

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
};

// The screens as the app sets them up: the switches the parse sets are the ones the descriptor's
// context reads, changed at once on the calling thread.
class FakeScreens : public IOnlineMapSwitches {
public:
    explicit FakeScreens(cataloguetest::FakeDescriptorContext& context) : mContext(context) {}

    void setSupportOnlineMap(bool on) override
    {
        threads.insert(std::this_thread::get_id());
        mContext.supportOnlineMap = on;
    }
    void setDownloadSW(bool on) override
    {
        threads.insert(std::this_thread::get_id());
        mContext.downloadSW = on;
    }
    void setDownloadMap(bool on) override
    {
        threads.insert(std::this_thread::get_id());
        downloadMap = on;
    }
    bool isSelectDownloadSWSubRegion() const override { return selectDownloadSW; }
    CSubRegion& subRegionList() override { return subRegions; }

    bool downloadMap = false;
    bool selectDownloadSW = false;
    CSubRegion subRegions;
    std::set<std::thread::id> threads;

private:
    cataloguetest::FakeDescriptorContext& mContext;
};

class FakeDownloadCodeChange : public IDownloadCodeChange {
public:
    bool changeDownloadCode(const std::string& mcode, const std::string& path) override
    {
        changes.emplace_back(mcode, path);
        for (VehicleInfo& vehicle : vehicles)
            if (vehicle.mcode == mcode) {
                vehicle.infDownloadPath = path;
                return true;
            }
        return false;
    }
    void setSelectedVehicleDownloadPath(const std::string& path) override { selectedPath = path; }
    std::vector<VehicleInfo> getLoginVehicleInfo() const override { return vehicles; }

    std::vector<VehicleInfo> vehicles;
    std::vector<std::pair<std::string, std::string>> changes;
    std::string selectedPath;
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
    bool takeSkipFlag() override { return std::exchange(skip, false); }
    void startItem(const VehicleInfo& vehicle) override { startedFor.push_back(vehicle.mcode); }

    bool started = true;
    bool skip = false;
    std::vector<Failure> failures;
    std::vector<std::string> startedFor;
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
