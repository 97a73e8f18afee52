#pragma once

#include "download/DescriptorClient.h"
#include "download/DiskKind.h"
#include "download/DownloadCollaborators.h"
#include "download/DownloadRunPlan.h"
#include "download/DownloadTiming.h"
#include "download/HandlerSlot.h"
#include "download/IRunControl.h"
#include "download/ResumePlanner.h"
#include "download/RunMonitor.h"
#include "download/RunState.h"
#include "download/TransferPool.h"
#include "storage/UpdateState.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

class IDownloadListener;

// The download engine: it owns the descriptor client, the resume planner, the transfer pool and
// the run monitor with what they share (the run's plan and counters, the collaborators), and runs
// two message threads: the control thread (start, stop and restart of a run) and the publish
// thread (every call of the listener, one at a time, in posting order). The pool's run thread
// exists only while a run is started.
class DownloadService : public IRunControl {
public:
    // `listener` and the collaborators (not owned) must outlive the service.
    explicit DownloadService(IDownloadListener* listener, DownloadCollaborators collaborators = DownloadCollaborators(),
                             DownloadTiming timing = DownloadTiming());
    // Stops the pool, drops every pending message and returns without calling the listener again.
    ~DownloadService();
    DownloadService(const DownloadService&) = delete;
    DownloadService& operator=(const DownloadService&) = delete;

    // The program's side of the collaborators, made after the service (the program's managers are
    // made on the facade that owns it): installed once at start-up before the first request.
    void bindProgram(IAutoDownloadItem* autoDownloadItem, IVehicleMatcher* vehicleMatcher)
    {
        mCollaborators.autoDownloadItem = autoDownloadItem;
        mCollaborators.vehicleMatcher = vehicleMatcher;
    }
    DownloadCollaborators const& collaborators() const { return mCollaborators; }

    // The parts, for the facade's calls.
    DescriptorClient& descriptors() { return mDescriptors; }
    ResumePlanner& planner() { return mPlanner; }
    TransferPool& pool() { return mPool; }
    RunMonitor& monitor() { return mMonitor; }
    RunState& run() { return mRun; }
    // The two message threads: a task queued there runs after every task asked for before it.
    HandlerSlot& controlThread() { return mControlHandler; }
    HandlerSlot& publishThread() { return mPublishHandler; }

    // Reports to the listener on the publish thread; returns at once. Dropped once the service is
    // being destroyed, and when another run has begun before the listener is called.
    void publish(eHUpdateManagerState const& state, long long received, long long total, float speed, int progress,
                 int remain) override;
    void publish(UpdateError const& error) override;

    // One step of splitting `text` at `delimiter` from `position` (start at 0): the next piece in
    // `token`; false at the end of the text (then `position` is -1).
    static bool funcTokenizer(std::string& token, std::string const& text, int& position, std::string const& delimiter);
    // Hands every piece of `text` with its index to `callback`; false when the callback refused one.
    static bool funcTokenizeCallback(std::string const& text, std::string const& delimiter,
                                     std::function<bool(int, std::string&)> const& callback);

    // Run control. Each asks the control thread and returns at once; a later request of the same
    // kind replaces one that has not run yet.
    // A start takes the run's plan: its download folder becomes the descriptors' at once, and the
    // run and its restarts follow the plan until the next start.
    void startDownloadThreadFunction(DownloadRunPlan plan);
    // Also reports the TLS connection failures counted since the last stop request.
    void stopDownloadThreadFunction() override;
    // A stop, the end of the unpacking run and a start of the same plan. A stop asked
    // for since the run's start was asked for wins over the restart: the restart does nothing, and
    // its start is dropped when such a stop comes before the start has run.
    void restartDownload() override;
    // Stops the run and reports `error` to the listener.
    void stopWithError(UpdateError const& error) override;
    // The copy engine has finished: the run's end, once every byte is copied, is announced at once rather
    // than on the next tick. Returns at once.
    void copyEngineFinished();
    // True from a successful start until its stop; a start or stop under way is waited for.
    bool isRunning() const;
    // The number of the run: it changes when a start begins a new run (a restart too). What an
    // earlier run asked for reports nothing once it has changed.
    unsigned long long getRunNumber() const { return mRunNumber; }
    // Whether the chosen target is an external drive; kept for the facade, no run reads it.
    void setExternalStorageState(bool external) { mbExternalStorage = external; }
    // Prepares a run: checks, counters reset, the descriptors' lists and .ver files brought in line
    // and the jobs built. False when the run must not start. Runs on the control
    // thread while no run is started.
    bool requestDownloadDataInitial();

private:
    // Control message ids.
    static constexpr int START_MESSAGE = 0;
    static constexpr int STOP_MESSAGE = 1;

    void setRunPlan(DownloadRunPlan plan);
    // Posts the start task; `stopsSeen` is the count of stop requests when the start was asked for.
    void postStart(eDiskInfo disk, bool restart, unsigned long long stopsSeen);
    // Posts the stop task in place of a pending one and reports the counted TLS failures.
    void postStop();
    // The start task: prepares the run, checks the free space and starts the pool and the jobs.
    // A restart's start does nothing when a stop was asked for after `stopsSeen`. Runs on the
    // control thread only.
    void startDownloadThreadFunctionInternal(eDiskInfo disk, bool restart, unsigned long long stopsSeen);
    // The stop task: the pool's stop. Runs on the control thread only.
    void stopDownloadThreadFunctionInternal();
    // Reports that the run's folder has less free space than the run needs (both in GB).
    void publishSpaceShort(double neededSpace, double freeSpace);
    // Whether a report made in run `run` comes too late: another run has begun (logged with
    // `state`, an error as its negative type).
    bool isEarlierRun(unsigned long long run, int state) const;

    IDownloadListener* const mListener;
    const DownloadTiming mTiming;
    DownloadCollaborators mCollaborators;
    RunState mRun;
    DescriptorClient mDescriptors;
    ResumePlanner mPlanner;
    TransferPool mPool;
    RunMonitor mMonitor;
    mutable std::mutex mStartStopMutex;
    std::atomic<bool> mbExternalStorage{false};
    // Stop requests so far (a restart's own stop is not one), the count the running run's start
    // request saw, and the run's number.
    std::atomic<unsigned long long> mStopRequests{0};
    std::atomic<unsigned long long> mRunStopRequests{0};
    std::atomic<unsigned long long> mRunNumber{0};
    // Declared last, so they go first: no task of theirs outlives the fields it uses.
    HandlerSlot mControlHandler;
    HandlerSlot mPublishHandler;
};
