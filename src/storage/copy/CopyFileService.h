#pragma once

#include "catalogue/CopyFileInfo.h"
#include "storage/copy/DriveRoot.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CopyService;

// One of the copy engine's workers: on its own thread it copies the file the dispatcher hands it
// onto the drive, checks the copy's size and tries up to five times; after the fifth failure it
// reports the error once and pauses the engine until the user resumes or stops.
class CopyFileService {
public:
    explicit CopyFileService(CopyService& service);
    // Ends the thread (after the file in hand is abandoned).
    ~CopyFileService();
    CopyFileService(const CopyFileService&) = delete;
    CopyFileService& operator=(const CopyFileService&) = delete;

    // Starts the thread unless it runs (again after endCopyFileService).
    void runCopyFileService();
    // Sets the end and stop flags and, when `file` is given, makes it the file in hand; wakes the
    // thread.
    void changeCopyFileConditionVar(bool end, bool stop, std::unique_ptr<CopyFileInfo> file);
    // Ends the thread and waits for it.
    void endCopyFileService();
    // Without a file in hand and without a stop still to take in.
    bool isFree() const { return !mBusy && !mStopCopyFileService; }
    bool isEnded() const { return mEndCopyFileService; }
    bool isStopped() const { return mStopCopyFileService; }

    // Called by the copy after each piece with the bytes of the file written so far; holds while
    // the engine is paused; true stops the copy.
    bool onBlockCopied(long long totalBytesTransferred);

private:
    enum class Step { Source, Folder, Copy, SizeCheck, Done, Retry };
    using Clock = std::chrono::steady_clock;

    void run();
    // Drops the file in hand and clears the stop flag; the worker is free again.
    void initCopyFileService();
    void copyFile(CopyFileInfo& file);
    Step checkSource(const CopyFileInfo& file, int tries);
    Step makeFolder(const CopyFileInfo& file, const DriveRoot& root, int& tries);
    // The target folder could not be made or found: the drive is gone (reported at once) or the
    // folder is missing (reported at the fifth try).
    Step folderFailed(const CopyFileInfo& file, const DriveRoot& root, int& tries);
    Step copyContents(const CopyFileInfo& file, const DriveRoot& root, int& tries);
    // The part of the copy that writes, one worker at a time, into the folder it looks up as
    // `place` (again when a pause came before this worker's turn or lasted while it looked).
    Step writeContents(const CopyFileInfo& file, const DriveRoot& root, DriveRoot::Place& place, int& tries);
    // The file is larger than the drive's file system takes: reported at once, naming that file
    // system, and not tried again until the user resumes.
    Step tooLarge(const CopyFileInfo& file, const DriveRoot& root, int& tries);
    // The drive has no room left: reported at once.
    Step driveFull(const CopyFileInfo& file, const DriveRoot& root, int& tries);
    void prefetchSource(const CopyFileInfo& file);
    Step checkSize(const CopyFileInfo& file, const DriveRoot& root, int& tries);
    Step retry(const CopyFileInfo& file, const DriveRoot& root, int& tries);
    // Holds while the engine is paused; false when end or stop came first.
    bool waitWhilePaused();
    bool endOrStop() const { return mEndCopyFileService || mStopCopyFileService; }
    void report(int state, const CopyFileInfo& file);

    CopyService& mCopyService;
    long long mFileCopyedBytes = 0; // bytes of the file in hand already counted by the engine
    Clock::time_point mSourceRetryDeadline{};
    std::vector<char> mPrefetchBuffer;
    std::thread mCopyFileThread;

    std::mutex mCopyFileServiceMutex; // guards the hand-over of the file and the end and stop flags
    std::condition_variable mCopyFileServiceCondVar;
    std::unique_ptr<CopyFileInfo> mpCopyFileInfo;
    std::atomic<bool> mBusy{false};
    std::atomic<bool> mEndCopyFileService{false};
    std::atomic<bool> mStopCopyFileService{false};
};

// The progress routine handed to FileUtils::copyFileEx with the worker as `lpData`: counts the
// bytes written, holds while the engine is paused; returns 1 to stop the copy, 0 to go on.
unsigned long copyFileExProgressCallback(long long TotalFileSize, long long TotalBytesTransferred, long long StreamSize,
                                         long long StreamBytesTransferred, unsigned long StreamNumber,
                                         unsigned long CallbackReason, void* SourceFile, void* DestinationFile,
                                         void* lpData);
