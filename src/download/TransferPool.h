#pragma once

#include "download/DiskKind.h"
#include "download/DownloadFile.h"
#include "download/DownloadTiming.h"
#include "download/HandlerSlot.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class DescriptorClient;
class IRunControl;
class RunState;
struct DownloadCollaborators;

// The worker pool of a download run: its workers and their job queue, the run thread that queues
// transfers (and carries the run monitor's ticks), the re-queueing of failed transfers, and what a
// finished transfer hands on: its .ver flag and its copy to the drive. Workers end in stop(),
// which the owner calls before the pool goes.
class TransferPool {
public:
    // What the workers do, read at once under the pool's lock.
    struct Activity {
        bool queueEmpty = true;   // no job waits for a worker
        bool busy = false;        // a worker runs a job or a transfer waits for its retry
        bool allRetrying = false; // every worker's last transfer was handed back for a retry
    };

    // What the run thread does with a split archive whose last part is stored.
    using ArchiveReceived = std::function<void(std::string const& archivePath)>;

    // Each argument (not owned) outlives the pool.
    TransferPool(IRunControl& control, DescriptorClient& descriptors, RunState& run,
                 DownloadCollaborators const& collaborators, DownloadTiming timing, ArchiveReceived archiveReceived);
    ~TransferPool();
    TransferPool(const TransferPool&) = delete;
    TransferPool& operator=(const TransferPool&) = delete;

    // 3 workers on a rotating disk, else as many as the machine has processors (at least 3).
    static size_t workerCount(eDiskInfo disk);
    // The thread of the run: it exists from a start until the stop.
    HandlerSlot& runThread() { return mInnerHandler; }
    // Hands the split archive whose last part `archivePath` is stored to the run thread.
    void archiveReceived(std::string archivePath);
    // The pool takes jobs from now on.
    void open() { mbStopped = false; }
    // Adds `count` workers that take jobs until the stop.
    void startWorkers(size_t count);
    // Refuses new jobs, drops the queued ones and the run thread, and waits for the workers. False
    // when the pool was stopped already.
    bool stop();
    // Drops the queued jobs.
    void clearQueue();
    // Wakes what may still wait and forgets the workers of an earlier run and its pending retries.
    void forgetWorkers();
    bool isStopped() const { return mbStopped; }

    // Queues a job for the pool, at the front or the back; false (the job dropped) once the pool
    // is stopped or stopping. Never throws.
    bool enqueueJob(bool atFront, std::function<void()> job);
    // Queues a transfer job for `file` (on the run thread, after `delay`).
    void postTransfer(DownloadFile file, bool atFront, std::chrono::milliseconds delay);
    // A failed transfer of `file`: queued again, after a pause that grows while the file gets no
    // further, or, once the attempts are used up, the end of the run.
    void retryTransfer(DownloadFile file, bool progressed);
    // Sets or clears the retry flag of the calling worker.
    void setRetryFlag(bool retry);
    Activity activity();
    size_t queuedJobs();
    size_t workers();
    // Every worker waits for a job.
    bool isIdle();
    // A TLS connection failure of a transfer; the count since the last call is taken by the stop.
    void countSslError() { ++mSslConnectErrorCount; }
    long long takeSslErrors() { return mSslConnectErrorCount.exchange(0); }

    // One job, run to its end on a pool worker: HEAD, a ranged GET appended to the local file,
    // the size and CRC checks; then a retry, a stop of the run or the file's hand-over. True when
    // the file or part is stored and passed its checks.
    bool requestDownloadAndSaveMapDatas(DownloadFile&& file, bool unused);
    // Sets the .ver flag of a downloaded plain file to '1'.
    void flagDownloaded(std::string const& filePath);
    // Queues a downloaded plain file for the chosen drive as a block of its own. False when no
    // block could be made or filled (a path of no record gives true).
    bool requestCopyFile(std::string filePath);

private:
    // Both flags of one pool worker.
    struct WorkerState {
        bool busy = true;   // running a job
        bool retry = false; // its last transfer was handed back for a retry
    };

    // A failed transfer may be queued again this many times in a row without its file growing;
    // the next such failure ends the run.
    static constexpr int MAX_ATTEMPTS_WITHOUT_PROGRESS = 8;

    // The body of each worker.
    void downloadWorkThread();
    // A worker runs a job or a transfer waits for its retry. Called with mJobMutex held.
    bool isPoolBusy() const;

    IRunControl& mControl;
    DescriptorClient& mDescriptors;
    RunState& mRun;
    DownloadCollaborators const& mCollaborators;
    const DownloadTiming mTiming;
    const ArchiveReceived mArchiveReceived;
    std::vector<std::future<void>> mDownloadThreads;
    std::map<std::thread::id, WorkerState> mThreadState;
    std::deque<std::function<void()>> mDownloadJobs;
    std::condition_variable mJobCondition;
    std::mutex mJobMutex;
    std::mutex mCopyMutex;
    std::atomic<bool> mbStopped{true};
    // Transfers whose retry waits for its pause on the run thread.
    std::atomic<int> mDelayedTransfers{0};
    std::atomic<int64_t> mSslConnectErrorCount{0};
    // Declared last, so it goes first: no task of its own outlives the fields it uses.
    HandlerSlot mInnerHandler;
};
