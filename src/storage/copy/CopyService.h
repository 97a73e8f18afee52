#pragma once

#include "storage/copy/CopyTimings.h"
#include "storage/copy/DriveRoot.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CopyBlockInfo;
class CopyFileService;
class ICopyListener;
class ICopyPlatform;
class INFFileData;
struct CopyFileInfo;

// The copy engine: takes blocks of files to copy from the download folder onto the removable
// drive, hands the files one by one to five copy workers (one of them writes at a time), and runs
// the monitor that publishes progress, verifies the drive, copies the version file last and
// announces the finish. Everything is reported to the listener's onFileCopyState.
//
// Ownership: a block built with newCopyBlockInfo belongs to its builder until it is submitted with
// requestCopyFiles, and to the engine from then on. The dispatcher deletes a block once it has
// handed out (or dropped) its last file; a reset deletes the blocks still queued. A worker deletes
// the file it was given when it is done with it.
class CopyService {
public:
    // `listener` and `platform` are not owned and must outlive the engine; either may be null.
    CopyService(ICopyListener* listener, ICopyPlatform* platform, CopyTimings timings = {});
    ~CopyService();
    CopyService(const CopyService&) = delete;
    CopyService& operator=(const CopyService&) = delete;

    // Prepares a run from `sourceDir` (the vehicle folder of the download) to `destDir` (the
    // drive's folder, remembered by its device), starting the threads on first use and the workers
    // again for every later run (they end with each run); `verFilePath`
    // is the descriptor's .ver file, copied last. A reset still pending from a stop or a finish is
    // waited for first, so that it cannot clear this run.
    void initCopyService(std::string sourceDir, std::string destDir, long long copyTotalBytes, bool oneBinary,
                         std::string verFilePath);
    // A new empty block; its caller owns it until it submits it.
    CopyBlockInfo* newCopyBlockInfo();
    // Adds one file to a block; `dst` is rewritten to use "/" only. False for a null block or a
    // negative size.
    bool pushCopyFileInfo(CopyBlockInfo* block, std::string& src, std::string& dst, long long fileTotalBytes,
                          long long crc, int idx);
    // The same with the size and checksum of file `idx` of the descriptor.
    bool pushCopyFileInfo(CopyBlockInfo* block, std::string& src, std::string& dst, INFFileData const& data, int idx);
    // Submits a block, which then belongs to the engine (an empty one is deleted at once). With
    // `notify` a waiting dispatcher is woken; during a run the block is picked up anyway.
    bool requestCopyFiles(CopyBlockInfo* block, bool notify);

    void addCopyTotalBytes(long long delta);
    void setDecompressCompleted(bool completed);

    // Pause and stop do nothing while no run is under way; resume nothing unless paused.
    void pauseCopyService();
    void resumeCopyService();
    // Abandons the run and returns at once. The engine's dispatcher waits (bounded) until no
    // worker holds a file and resets; the monitor then reports FileCopyStateAborted, after every
    // other report of the run.
    long stopCopyService();
    // False once the run has been paused, until the next reset.
    // False while a run is paused or resumed. A stop still waiting for its reset is no pause: the
    // answer waits for the reset, which clears the pause of the run it stopped.
    bool statusCopyService();
    // Ends every thread; the engine cannot run again.
    void closeCopyService();

    void addCopyedBytes(long long bytes) { mCopyedBytes += bytes; }
    void addNumCopiedFiles(long long files) { numCopiedFiles += files; }

    // For the workers and the monitor.
    const CopyTimings& timings() const { return mTimings; }
    ICopyPlatform* platform() const { return mPlatform; }
    std::mutex& fileCopyMutex() { return mFileCopyMutex; }
    bool isPaused() const { return mPauseCopyService; }
    // How many pauses the engine has had: a worker finds out whether one came while it waited.
    unsigned long long pauseCount() const { return mPauseCount; }
    // The run's drive folder, as remembered when the run was prepared.
    DriveRoot driveRoot() const;
    std::string sourceDirPath() const;
    std::string verFilePath() const;
    // Reports an error state with the file's index and name, unless one was reported in this run
    // since the last resume.
    void reportCopyError(int state, int idx, const std::string& fileName);
    // A worker has let go of its file.
    void notifyWorkerFree();

private:
    friend class CopyMonitor;

    void startThreads();
    // Prepares a run; with empty folders and 0 it is the reset at the end of a run.
    void resetCopyRun(std::string sourceDir, std::string destDir, long long copyTotalBytes, bool oneBinary,
                      std::string verFilePath);
    void waitPendingReset();
    // On the dispatcher, after a stop: sends the stop to the workers and waits until none holds a
    // file, sending it again after each period without success; gives up after five.
    void waitForWorkers();
    // Queues a block and counts its files and bytes.
    void queueBlock(std::unique_ptr<CopyBlockInfo> block, bool notify);
    // Sets the end and stop flags (and marks the stop as the user's abort) and wakes the dispatcher.
    void changeCopyConditionVar(bool end, bool stop, bool abort = false);
    void stopWorkers();
    bool allWorkersFree() const;
    // On the monitor: sleeps until a run has bytes to copy, the engine ends or stops a run, or a
    // reset has followed the run numbered `generation`.
    void waitForRun(unsigned long long generation);
    // A run has bytes to copy. Asked of the total itself, not of the monitor's state, which takes
    // up a new run only at its next pass: a pause or stop in between would be lost.
    bool runUnderWay() const { return mCopyTotalBytes > 0; }

    // Dispatcher thread.
    void runDispatcher();
    void dispatchRun();
    void dispatchBlock(CopyBlockInfo& block);
    // The first worker without a file, waiting for one; null when the run ends first.
    CopyFileService* waitForFreeWorker();

    ICopyListener* const mListener;
    ICopyPlatform* const mPlatform;
    const CopyTimings mTimings;

    std::atomic<long long> mSizeRequestCopy{0};
    std::atomic<long long> numRequestCopy{0};
    std::atomic<long long> numCopiedFiles{0};
    std::atomic<long long> mCopyTotalBytes{0};
    // 10 below the bytes really copied until the version file is on the drive and synced.
    std::atomic<long long> mCopyedBytes{-10};

    mutable std::mutex mRunMutex; // guards the run's folders
    std::string mSourceDirPath;
    std::string mVerFilePath;
    DriveRoot mDriveRoot; // the destination folder

    // Guards the block queue and the writes of the end and stop flags and of the run's total; the
    // dispatcher waits on it for blocks, for a free worker and for the end of a run, the idle
    // monitor for the next run.
    std::mutex mCopyServiceMutex;
    std::condition_variable mCopyServiceCondVar;
    std::deque<std::unique_ptr<CopyBlockInfo>> mCopyBlockInfoQueue;

    std::atomic<bool> mEndCopyService{false};
    std::atomic<bool> mStopCopyService{false};
    // The pending stop is an abort; when the reset has ended that run the monitor reports it.
    std::atomic<bool> mAbortRequested{false};
    std::atomic<bool> mAbortToReport{false};
    // Counts the resets, so that the monitor notices one even when it missed the stop before it.
    std::atomic<unsigned long long> mRunGeneration{0};
    std::atomic<bool> mPauseCopyService{false};
    std::atomic<unsigned long long> mPauseCount{0};
    std::atomic<bool> mResumeCopyService{false};
    std::atomic<bool> mCopyErrorReported{false};
    std::atomic<bool> mOneBinary{false};
    std::atomic<bool> mDecompressCompleted{false};

    // Held by a worker while it writes one file, so the drive sees one writer.
    std::mutex mFileCopyMutex;

    std::mutex mThreadsMutex; // guards starting and closing the threads
    const int mNumCopyFileServices = 5;
    std::vector<std::unique_ptr<CopyFileService>> mCopyFileServiceVector;
    std::thread mCopyThread;
    std::thread mMonitorThread;
    std::atomic<int> mCopyProcessState;
};
