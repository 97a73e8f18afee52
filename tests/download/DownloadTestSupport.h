#pragma once

#include "catalogue/CatalogueTestSupport.h"
#include "domain/CSubRegion.h"
#include "download/DownloadService.h"
#include "download/IAutoDownloadItem.h"
#include "download/IDownloadCodeChange.h"
#include "download/IDownloadListener.h"
#include "download/IOnlineMapSwitches.h"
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
    static bool requestDownloadDataInitial(DownloadService& service) { return service.requestDownloadDataInitial(); }
    // The plan of a run, as a start sets it, leaving the download folder as it is.
    static void setPlan(DownloadService& service, DownloadRunPlan plan)
    {
        std::lock_guard<std::mutex> lock(service.mPlanMutex);
        service.mPlan = std::move(plan);
    }
    static std::vector<DownloadFile>& jobs(DownloadService& service) { return service.mDownloadFileList; }
    static std::vector<int>& innerArchivesReady(DownloadService& service) { return service.mInnerArchivesReady; }
    static size_t workers(DownloadService& service)
    {
        std::lock_guard<std::mutex> lock(service.mJobMutex);
        return service.mDownloadThreads.size();
    }
    // Every worker of the pool waits for a job.
    static bool poolIdle(DownloadService& service)
    {
        std::lock_guard<std::mutex> lock(service.mJobMutex);
        return service.mThreadState.size() == service.mDownloadThreads.size() &&
               std::none_of(service.mThreadState.begin(), service.mThreadState.end(),
                            [](auto const& worker) { return worker.second.busy; });
    }
    static long long receivedBytes(DownloadService& service) { return service.mDownloadReceivedBytes; }
    static long long archiveBytes(DownloadService& service) { return service.mArchiveBytes; }
    static long long copyTotalBytes(DownloadService& service) { return service.mCopyTotalBytes; }
    static void tick(DownloadService& service, int64_t previousTick) { service.loopForCheckingState(previousTick); }
    // What a transfer that ends the run does: the stop, then the error.
    static void stopWithError(DownloadService& service, UpdateError const& error) { service.stopWithError(error); }
    static void unzipCheck(DownloadService& service, const std::string& archivePath, bool isLastCheck)
    {
        service.requestDownloadUnzipCheck(archivePath, isLastCheck);
    }
    // The run's figures as the monitor reads them.
    static void setDownload(DownloadService& service, long long total, long long received, bool finished = false)
    {
        service.mDownloadTotalBytes = total;
        service.mDownloadReceivedBytes = received;
        service.mbDownloadFinished = finished;
        service.mbDownloadCalcDatas = false;
    }
    static void setArchive(DownloadService& service, long long total, long long done)
    {
        service.mArchiveTotalBytes = total;
        service.mArchiveBytes = done;
    }
    static void setCopy(DownloadService& service, long long total, long long done)
    {
        service.mCopyTotalBytes = total;
        service.mCopyBytes = done;
    }
    // The calling thread as a worker of the pool with these flags.
    static void setWorker(DownloadService& service, bool busy, bool retry)
    {
        std::lock_guard<std::mutex> lock(service.mJobMutex);
        service.mThreadState[std::this_thread::get_id()] = {busy, retry};
    }
    // Returns once the listener calls published so far have been made.
    static void waitForPublish(DownloadService& service)
    {
        std::promise<void> done;
        std::future<void> reached = done.get_future();
        if (service.mPublishHandler.post([&done] { done.set_value(); })) reached.wait();
    }
    // Runs on the control thread after what is queued there: a start or a stop asked for before
    // has ended when it returns.
    static void waitForControl(DownloadService& service)
    {
        std::promise<void> done;
        std::future<void> reached = done.get_future();
        if (service.mControlHandler.post([&done] { done.set_value(); })) reached.wait();
    }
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
        long long total = 0;
    };

    void onDownloadState(eHUpdateManagerState const& state, long long received, long long total, float, int,
                         int) override
    {
        if (onState) onState();
        record({state, received, std::this_thread::get_id(), total});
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
