/*
 * Runs copy jobs with a dispatcher thread, a monitor thread and a set of workers. initCopyService
 * starts them and sets up a run; callers then fill blocks with files and pass them to
 * requestCopyFiles, which queues them. The dispatcher takes blocks off the queue and gives their
 * files one by one to free workers. The queue and the end and stop flags change under
 * mCopyServiceMutex, whose condition variable wakes the waiting threads. The dispatcher answers a
 * stop by waiting for the workers and resetting the run, and a new run should be set up after that
 * reset.
 */
#include "storage/copy/CopyService.h"

#include "catalogue/CopyFileInfo.h"
#include "catalogue/INFFileData.h"
#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "storage/ICopyListener.h"
#include "storage/copy/CopyFileService.h"
#include "storage/copy/CopyMonitor.h"
#include "storage/copy/CopyProcessState.h"

#include <cstdint>

namespace {

// A stop is sent to the workers again after each period without success; five periods in all.
constexpr int kStopPeriods = 5;

unsigned long long address(const void* object)
{
    return static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(object));
}

const char* boolText(bool value)
{
    return value ? "true" : "false";
}

} // namespace

// Starts no threads; they come with the first initCopyService.
CopyService::CopyService(ICopyListener* listener, ICopyPlatform* platform, CopyTimings timings)
    : mListener(listener), mPlatform(platform), mTimings(timings), mCopyProcessState(CopyProcessIdle)
{
}

CopyService::~CopyService()
{
    closeCopyService();
}

void CopyService::initCopyService(std::string sourceDir, std::string destDir, long long copyTotalBytes, bool oneBinary,
                                  std::string verFilePath)
{
    // Comes first because the dispatcher's reset of a stopped run writes the same fields as the
    // resetCopyRun below and could wipe the new run's paths and total.
    waitPendingReset();
    startThreads();
    resetCopyRun(std::move(sourceDir), std::move(destDir), copyTotalBytes, oneBinary, std::move(verFilePath));
}

void CopyService::startThreads()
{
    std::lock_guard<std::mutex> lock(mThreadsMutex);
    // Once the end flag is up, no workers or threads are started.
    if (mEndCopyService) return;
    if (!mCopyFileServiceVector.empty()) {
        // The workers end with each run (the monitor and the dispatcher wait for the next one).
        for (const auto& worker : mCopyFileServiceVector)
            worker->runCopyFileService();
        return;
    }
    __brdebug(LOG_INFO, "createCopyFileServices", "[COPY][FILE][CREATE] mNumCopyFileServices: %d",
              mNumCopyFileServices);
    // The workers are all in the vector before the two threads start, because the dispatcher walks
    // the vector without taking mThreadsMutex.
    for (int i = 0; i < mNumCopyFileServices; ++i) {
        auto worker = std::make_unique<CopyFileService>(*this);
        __brdebug(LOG_DEBUG, "createCopyFileServices", "[COPY][FILE][CREATE] new CopyFileService: 0x%llX",
                  address(worker.get()));
        worker->runCopyFileService();
        mCopyFileServiceVector.push_back(std::move(worker));
    }
    mMonitorThread = std::thread([this] { CopyMonitor(*this).run(); });
    mCopyThread = std::thread(&CopyService::runDispatcher, this);
    __brdebug(LOG_DEBUG, __func__, "[COPY][FILE][RUN] mCopyThreadId");
}

void CopyService::waitPendingReset()
{
    // A stop (the user's, or the monitor's after a finish) is followed by the dispatcher's reset,
    // once the workers have let go of their files.
    const auto deadline = std::chrono::steady_clock::now() + mTimings.resetWait + kStopPeriods * mTimings.stopPeriod;
    // The bound covers the dispatcher's own wait of up to five stop periods: with a period of 2 s
    // it is 10 s plus resetWait. Past the deadline the caller goes on even if the stop flag is
    // still up.
    while (mStopCopyService && !mEndCopyService && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(mTimings.poll);
}

bool CopyService::statusCopyService()
{
    waitPendingReset();
    // A run that was just resumed still answers false, because resumeCopyService leaves the resume
    // flag up; a later pause or reset lowers it.
    return !mPauseCopyService && !mResumeCopyService;
}

// Serves both ends of a run: initCopyService passes the new run's values, while the dispatcher
// passes empty ones to clear a stopped or ended run. Blocks still queued are dropped in both
// cases, so files must be requested after initCopyService has returned.
void CopyService::resetCopyRun(std::string sourceDir, std::string destDir, long long copyTotalBytes, bool oneBinary,
                               std::string verFilePath)
{
    // The names are taken now because the paths are moved into members below, before the closing
    // log line needs them.
    const std::string logSource = logtext::lastFileName(sourceDir);
    const std::string logDest = logtext::lastFileName(destDir);
    mCopyTotalBytes = 0; // no run while the run is being prepared
    mSizeRequestCopy = 0;
    numRequestCopy = 0;
    numCopiedFiles = 0;
    mCopyedBytes = -10;
    {
        // The paths have a mutex of their own, shared with the getters below, so another thread
        // cannot read a string while it is being replaced.
        std::lock_guard<std::mutex> lock(mRunMutex);
        mSourceDirPath = std::move(sourceDir);
        mVerFilePath = std::move(verFilePath);
        mDriveRoot = DriveRoot(std::move(destDir));
    }
    mPauseCopyService = false;
    mResumeCopyService = false;
    mCopyErrorReported = false;
    mOneBinary = oneBinary;
    mDecompressCompleted = false;
    {
        std::lock_guard<std::mutex> lock(mCopyServiceMutex);
        while (!mCopyBlockInfoQueue.empty()) {
            std::unique_ptr<CopyBlockInfo> block = std::move(mCopyBlockInfoQueue.front());
            mCopyBlockInfoQueue.pop_front();
            if (!block) {
                __brdebug(LOG_ERROR, "initCopyService", "[COPY][FILE][INIT][ERROR] poped CopyBlockInfo is nullptr");
                continue;
            }
            __brdebug(LOG_DEBUG, "initCopyService",
                      "[COPY][FILE][INIT] CopyBlockInfo(0x%llX) is poped from mCopyBlockInfoQueue: %d",
                      address(block.get()), static_cast<int>(mCopyBlockInfoQueue.size()));
            block->clearCopyBlockInfo();
        }
        mCopyTotalBytes = copyTotalBytes;
        // The exchange clears the request while passing it on, so one abort is handed to
        // mAbortToReport by one reset and not again by the next.
        if (mAbortRequested.exchange(false)) mAbortToReport = true;
        // Lets waitForRun notice a reset even when the total is 0 both before and after it.
        // Changing it under the mutex keeps a waiter from missing it between its check and its
        // sleep.
        ++mRunGeneration;
        // waitPendingReset polls this flag without the mutex, so lowering it earlier would let a
        // new run be set up while this reset is still writing.
        mStopCopyService = false; // last: the reset is done
    }
    mCopyServiceCondVar.notify_all();
    __brdebug(LOG_INFO, "initCopyService",
              "[COPY][FILE][INIT]  mSourceDirPath: %s, mDestDirPath: %s, mCopyTotalBytes: %lld, mCopyBlockInfoQueue "
              "size: %d, mOneBinary: %s",
              logSource.c_str(), logDest.c_str(), copyTotalBytes, 0, boolText(oneBinary));
}

std::string CopyService::sourceDirPath() const
{
    // The copy is made while the lock is held, so the caller's string stays valid when the next
    // run replaces the path.
    std::lock_guard<std::mutex> lock(mRunMutex);
    return mSourceDirPath;
}

std::string CopyService::verFilePath() const
{
    std::lock_guard<std::mutex> lock(mRunMutex);
    return mVerFilePath;
}

DriveRoot CopyService::driveRoot() const
{
    std::lock_guard<std::mutex> lock(mRunMutex);
    return mDriveRoot;
}

// The caller owns the block until it is passed to requestCopyFiles; a block that is never
// requested has to be deleted by the caller.
CopyBlockInfo* CopyService::newCopyBlockInfo()
{
    auto* block = new CopyBlockInfo();
    __brdebug(LOG_DEBUG, __func__, "[COPY][FILE][NEW] new CopyBlockInfo: 0x%llX", address(block));
    return block;
}

namespace {

// The log lines of one form of pushCopyFileInfo.
struct PushTexts {
    const char* push;
    const char* noBlock;
    const char* negativeSize;
};
// pushChecked passes the same arguments for both sets of texts, so the placeholders must keep
// their order and types: two strings, a long long and an int for the push line.
constexpr PushTexts kPushTexts{"[COPY][FILE][PUSH] %s -> %s: %lld, %d",
                               "[COPY][FILE][PUSH][ERROR] %s copyBlockInfo is nullptr",
                               "[COPY][FILE][PUSH][ERROR] %s invalid fileTotalBytes: %lld"};
constexpr PushTexts kPushInfoTexts{"[COPY][FILE][PUSH][INFO] %s -> %s: %lld, %d",
                                   "[COPY][FILE][PUSH][INFO][ERROR] %s copyBlockInfo is nullptr",
                                   "[COPY][FILE][PUSH][INFO] %s invalid fileTotalBytes: %lld"};

// Does the work of both pushCopyFileInfo forms. A null block or a negative size is refused before
// the block is touched: -1 returns false, while 0 is passed on to the block. The push line is
// logged before these checks, so it also appears for refused files.
bool pushChecked(const PushTexts& texts, CopyBlockInfo* block, std::string& src, std::string& dst,
                 long long fileTotalBytes, long long crc, int idx)
{
    const std::string source = logtext::lastFileName(src);
    __brdebug(LOG_DEBUG, "pushCopyFileInfo", texts.push, source.c_str(), logtext::lastFileName(dst).c_str(),
              fileTotalBytes, idx);
    if (!block) {
        __brdebug(LOG_ERROR, "pushCopyFileInfo", texts.noBlock, source.c_str());
        return false;
    }
    if (fileTotalBytes < 0) {
        __brdebug(LOG_ERROR, "pushCopyFileInfo", texts.negativeSize, source.c_str(), fileTotalBytes);
        return false;
    }
    return block->pushCopyFileInfo(src, dst, fileTotalBytes, crc, idx);
}

} // namespace

bool CopyService::pushCopyFileInfo(CopyBlockInfo* block, std::string& src, std::string& dst, long long fileTotalBytes,
                                   long long crc, int idx)
{
    return pushChecked(kPushTexts, block, src, dst, fileTotalBytes, crc, idx);
}

// Takes size and CRC from the data's entry at idx instead of from the caller; an entry with a
// negative size is refused like any other.
bool CopyService::pushCopyFileInfo(CopyBlockInfo* block, std::string& src, std::string& dst, INFFileData const& data, int idx)
{
    return pushChecked(kPushInfoTexts, block, src, dst, data.getAgFileSize(idx), data.getAgFileCRC(idx), idx);
}

bool CopyService::requestCopyFiles(CopyBlockInfo* block, bool notify)
{
    if (!block) {
        __brdebug(LOG_ERROR, __func__, "[COPY][FILE][REQUEST][ERROR] copyBlockInfo is nullptr");
        return false;
    }
    // Ownership passes here, so the caller must not use the pointer after the call. An empty block
    // is deleted at once and still counts as success, without waking the dispatcher.
    std::unique_ptr<CopyBlockInfo> owned(block);
    if (owned->mCopyFileInfoQueue.empty()) return true;
    queueBlock(std::move(owned), notify);
    return true;
}

void CopyService::queueBlock(std::unique_ptr<CopyBlockInfo> block, bool notify)
{
    // Address and file count are read before the move, since the dispatcher may already have
    // emptied and deleted the block by the time the last log line is written.
    const unsigned long long blockAddress = address(block.get());
    const int files = static_cast<int>(block->mCopyFileInfoQueue.size());
    {
        // The requested bytes and files are added in the same locked step as the push, so the
        // dispatcher cannot take a block whose files are not yet counted.
        std::lock_guard<std::mutex> lock(mCopyServiceMutex);
        mSizeRequestCopy += block->mBlockTotalBytes;
        numRequestCopy += files;
        mCopyBlockInfoQueue.push_back(std::move(block));
    }
    // Without the wake-up, a dispatcher already inside dispatchRun finds the block within a poll,
    // but one still in runDispatcher's untimed wait needs a later notification.
    if (notify) mCopyServiceCondVar.notify_all();
    __brdebug(LOG_INFO, "changeCopyConditionVar",
              "[COPY][FILE][CHANGE][CONDITION][VAR] end: %d, stop: %d, block: 0x%llX(%d), notofy: %d",
              mEndCopyService.load(), mStopCopyService.load(), blockAddress, files, notify);
}

// Changes the total of the current run. Raising it from 0 to 4096, for example, releases
// waitForRun; a total below 0 keeps runDispatcher from taking up queued blocks.
void CopyService::addCopyTotalBytes(long long delta)
{
    {
        std::lock_guard<std::mutex> lock(mCopyServiceMutex);
        mCopyTotalBytes += delta;
    }
    mCopyServiceCondVar.notify_all();
}

void CopyService::waitForRun(unsigned long long generation)
{
    std::unique_lock<std::mutex> lock(mCopyServiceMutex);
    // Four things end this wait, so the caller has to check which one it was. The generation
    // covers a run that was set up and reset again before the waiter got to look.
    mCopyServiceCondVar.wait(lock, [&] {
        return mCopyTotalBytes > 0 || mEndCopyService || mStopCopyService || mRunGeneration != generation;
    });
}

// Both flags are set to the values given, so a caller that wants to keep one has to pass its
// present value. abort can raise the request but not take it back; resetCopyRun does that.
void CopyService::changeCopyConditionVar(bool end, bool stop, bool abort)
{
    {
        std::lock_guard<std::mutex> lock(mCopyServiceMutex);
        mEndCopyService = end;
        mStopCopyService = stop;
        if (abort) mAbortRequested = true;
    }
    mCopyServiceCondVar.notify_all();
    __brdebug(LOG_INFO, __func__,
              "[COPY][FILE][CHANGE][CONDITION][VAR] end: %d, stop: %d, block: 0x%llX(%d), notofy: %d", end, stop, 0ULL,
              -1, 1);
}

void CopyService::setDecompressCompleted(bool completed)
{
    // resetCopyRun lowers this flag, so it has to be set anew for each run.
    mDecompressCompleted = completed;
    __brdebug(LOG_DEBUG, __func__, "[COPY][FILE][DECOMPRESS] setDecompressCompleted: %s", boolText(completed));
}

void CopyService::pauseCopyService()
{
    if (!runUnderWay()) return;
    ++mPauseCount;
    mPauseCopyService = true;
    mResumeCopyService = false;
    __brdebug(LOG_INFO, __func__, "[COPY][FILE][PAUSE] CopyService paused");
}

void CopyService::resumeCopyService()
{
    if (!mPauseCopyService) return;
    // Allows the next failure to be reported; otherwise an error that comes back after the resume
    // would stay silent.
    mCopyErrorReported = false;
    // Raised before the pause flag is lowered, so there is no moment during a resume when both
    // flags are down.
    mResumeCopyService = true;
    mPauseCopyService = false;
    __brdebug(LOG_INFO, __func__, "[COPY][FILE][RESUME] CopyService resumed");
}

long CopyService::stopCopyService()
{
    if (!runUnderWay()) return 0;
    // The end flag is passed as it stands, so a stop does not cancel a close. The stop flag goes
    // up before the workers are told, which keeps waitForFreeWorker from offering the dispatcher
    // another worker.
    changeCopyConditionVar(mEndCopyService, true, true);
    // The workers drop their files at their next step; the dispatcher waits for them, not the caller.
    stopWorkers();
    return 0;
}

// Returns when the workers are free, the engine ends or the periods run out, so the caller must
// check allWorkersFree itself. With a period of 2 s, the stop is sent at the start and again after
// 2, 4, 6 and 8 s, and the wait is given up at 10 s.
void CopyService::waitForWorkers()
{
    stopWorkers();
    __brdebug(LOG_DEBUG, "stopCopyService", "[COPY][FILE][STOP] wait all CopyFileService is stopped");
    for (int period = 1; !allWorkersFree(); ++period) {
        const auto deadline = std::chrono::steady_clock::now() + mTimings.stopPeriod;
        while (!allWorkersFree() && !mEndCopyService && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(mTimings.poll);
        if (allWorkersFree() || mEndCopyService) break;
        if (period == kStopPeriods) {
            __brdebug(LOG_ERROR, "stopCopyService",
                      "[COPY][FILE][STOP][ERROR] retry:%d, timeout(%d seconds) to wait all CopyFileService is stopped",
                      kStopPeriods + 1,
                      static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(mTimings.stopPeriod).count() *
                                       kStopPeriods));
            break;
        }
        stopWorkers();
    }
    __brdebug(LOG_INFO, "stopCopyService", "[COPY][FILE][STOP] CopyService stopped");
}

void CopyService::stopWorkers()
{
    // Each worker's own end flag is passed back to it, so a stop does not undo an end it was
    // already given.
    for (const auto& worker : mCopyFileServiceVector)
        worker->changeCopyFileConditionVar(worker->isEnded(), true, nullptr);
}

bool CopyService::allWorkersFree() const
{
    for (const auto& worker : mCopyFileServiceVector)
        if (!worker->isFree()) return false;
    return true;
}

// Holds mThreadsMutex throughout, so it cannot overlap startThreads. A second call, such as the
// destructor's after an explicit close, finds no workers and returns. It must not run on the
// dispatcher or monitor thread, because a thread cannot join itself.
void CopyService::closeCopyService()
{
    std::lock_guard<std::mutex> lock(mThreadsMutex);
    if (mCopyFileServiceVector.empty()) return;
    __brdebug(LOG_INFO, __func__, "[COPY][FILE][RELEASE] mCopyFileServiceVector size: %d",
              static_cast<int>(mCopyFileServiceVector.size()));
    // The dispatcher and the monitor end first: they hand files to the workers and look at them.
    __brdebug(LOG_INFO, __func__, "[COPY][FILE][END] mCopyThreadId");
    // The flags must be up before the joins: the dispatcher waits without a timeout and would
    // otherwise never return.
    changeCopyConditionVar(true, true);
    for (const auto& worker : mCopyFileServiceVector)
        worker->changeCopyFileConditionVar(true, true, nullptr);
    if (mCopyThread.joinable()) mCopyThread.join();
    if (mMonitorThread.joinable()) mMonitorThread.join();
    // Workers are destroyed after the joins because the dispatcher uses plain pointers to them.
    for (auto& worker : mCopyFileServiceVector) {
        const unsigned long long workerAddress = address(worker.get());
        worker->endCopyFileService();
        worker.reset();
        __brdebug(LOG_DEBUG, __func__, "[COPY][FILE][RELEASE] CopyFileService(0x%llX) is released", workerAddress);
    }
    mCopyFileServiceVector.clear();
}

void CopyService::reportCopyError(int state, int idx, const std::string& fileName)
{
    // When several workers fail at about the same time, the exchange lets the first one through
    // and drops the rest until a resume or a reset. The listener is called on the reporting
    // thread.
    if (mCopyErrorReported.exchange(true) || !mListener) return;
    mListener->onFileCopyState(static_cast<eHUpdateManagerState>(state), idx, 0, 0, 0, 0, 0, fileName);
}

void CopyService::notifyWorkerFree()
{
    {
        // Taken so that the dispatcher cannot miss the wake-up between its check and its wait.
        std::lock_guard<std::mutex> lock(mCopyServiceMutex);
    }
    // waitForFreeWorker has no timeout, so a worker that becomes free without this call could
    // leave the dispatcher asleep.
    mCopyServiceCondVar.notify_all();
}

// The dispatcher's thread function. After each wake-up it handles an end first, then a stop, then
// queued blocks, and it returns only for an end.
void CopyService::runDispatcher()
{
    for (;;) {
        size_t queued = 0;
        {
            std::unique_lock<std::mutex> lock(mCopyServiceMutex);
            // A total of 0 is enough to start, so files can be copied before the run's size is
            // known through addCopyTotalBytes.
            mCopyServiceCondVar.wait(lock, [this] {
                return mEndCopyService || mStopCopyService || (!mCopyBlockInfoQueue.empty() && mCopyTotalBytes >= 0);
            });
            if (mEndCopyService || mStopCopyService)
                __brdebug(LOG_INFO, __func__,
                          "[COPY][FILE][RUN] (mEndCopyService == true) || (mStopCopyService == true)");
            else
                __brdebug(LOG_INFO, __func__,
                          "[COPY][FILE][RUN] (mCopyBlockInfoQueue.size() > 0) && (mCopyTotalBytes >= 0)");
            queued = mCopyBlockInfoQueue.size();
        }
        __brdebug(LOG_INFO, __func__, "[COPY][FILE][RUN] mCopyServiceCondVar wakeup: %d", static_cast<int>(queued));
        // Tested before the stop because closeCopyService raises both flags and ends the workers
        // itself once this thread has been joined.
        if (mEndCopyService) {
            __brdebug(LOG_INFO, __func__, "[COPY][FILE][RUN] end CopyService");
            resetCopyRun({}, {}, 0, false, {});
            return;
        }
        if (mStopCopyService) {
            __brdebug(LOG_DEBUG, __func__, "[COPY][FILE][RUN] copy stopped, mCopyBlockInfoQueue size: 0x%X",
                      static_cast<unsigned>(queued));
            // No worker may still count into the next run; a file handed over while the stop came
            // is stopped here too.
            waitForWorkers();
            // Idle workers end with the run; the next run starts them again. One that still holds
            // its file is left running rather than waited for.
            if (allWorkersFree())
                for (const auto& worker : mCopyFileServiceVector)
                    worker->endCopyFileService();
            // Lowers the stop flag, which releases callers in waitPendingReset and lets the outer
            // wait sleep again.
            resetCopyRun({}, {}, 0, false, {});
            continue;
        }
        __brdebug(LOG_DEBUG, __func__, "[COPY][FILE][RUN] mCopyBlockInfoQueue size: %d, mCopyTotalBytes: %lld",
                  static_cast<int>(queued), mCopyTotalBytes.load());
        dispatchRun();
    }
}

// Does not return when the queue runs dry, since more blocks may be requested during the run; it
// keeps polling until a stop or an end.
void CopyService::dispatchRun()
{
    // Until the run ends: the next loop of runDispatcher sees the end or the stop and resets.
    while (!mEndCopyService && !mStopCopyService) {
        std::unique_ptr<CopyBlockInfo> block;
        {
            std::unique_lock<std::mutex> lock(mCopyServiceMutex);
            // A block queued without a wake-up is still taken within one poll.
            mCopyServiceCondVar.wait_for(lock, mTimings.poll, [this] {
                return mEndCopyService || mStopCopyService || !mCopyBlockInfoQueue.empty();
            });
            // Also reached when the poll times out with nothing queued; continue goes back to the
            // loop condition, which tests the flags again.
            if (mEndCopyService || mStopCopyService || mCopyBlockInfoQueue.empty()) continue;
            __brdebug(LOG_DEBUG, __func__, "[COPY][FILE][RUN]  mCopyBlockInfoQueue size: %d",
                      static_cast<int>(mCopyBlockInfoQueue.size()));
            block = std::move(mCopyBlockInfoQueue.front());
            mCopyBlockInfoQueue.pop_front();
            __brdebug(LOG_DEBUG, __func__,
                      "[COPY][FILE][RUN] CopyBlockInfo(0x%llX) is poped from mCopyBlockInfoQueue: %d",
                      address(block.get()), static_cast<int>(mCopyBlockInfoQueue.size()));
        }
        if (!block) {
            __brdebug(LOG_ERROR, __func__, "[COPY][FILE][RUN][ERROR] poped CopyBlockInfo is nullptr");
            continue;
        }
        // Runs after the lock is released: waitForFreeWorker locks the same mutex, so calling this
        // with it held would deadlock.
        dispatchBlock(*block);
        // The block is emptied (or its rest dropped by a stop) and deleted here.
        block->clearCopyBlockInfo();
    }
}

void CopyService::dispatchBlock(CopyBlockInfo& block)
{
    auto& files = block.mCopyFileInfoQueue;
    while (!files.empty()) {
        __brdebug(LOG_DEBUG, __func__, "[COPY][FILE][RUN] mCopyFileInfoQueue size: %d", static_cast<int>(files.size()));
        std::unique_ptr<CopyFileInfo> file = std::move(files.front());
        files.pop_front();
        if (!file) {
            __brdebug(LOG_ERROR, __func__, "[COPY][FILE][RUN][ERROR] poped CopyFileInfo is nullptr");
            continue;
        }
        __brdebug(LOG_DEBUG, __func__,
                  "[COPY][FILE][RUN] CopyFileInfo(%d) is poped from mCopyFileInfoQueue of CopyBlockInfo(0x%llX): %d",
                  file->idx, address(&block), static_cast<int>(files.size()));
        // A skipped file still counts as copied with its full size. Of three requested files with
        // one skipped, the count can thus still reach 3 and the bytes the total.
        if (mOneBinary && FileUtils::isOneBinaryFile(file->dstFile)) {
            mCopyedBytes += file->fileTotalBytes;
            ++numCopiedFiles;
            continue;
        }
        CopyFileService* worker = waitForFreeWorker();
        if (!worker) {
            __brdebug(LOG_INFO, __func__, "delete CopyFileInfo: 0x%llX", address(file.get()));
            // No worker means a stop or an end. The file in hand is deleted on return, and
            // dispatchRun clears the rest of the block.
            return;
        }
        // The worker's present flags are passed back unchanged, so handing over a file does not
        // cancel a stop or an end that reached the worker meanwhile.
        worker->changeCopyFileConditionVar(worker->isEnded(), worker->isStopped(), std::move(file));
    }
}

// Returns the first free worker in vector order, or null once the run is stopped or the engine
// ends. The worker is not reserved: this relies on the dispatcher thread alone handing out files.
CopyFileService* CopyService::waitForFreeWorker()
{
    CopyFileService* free = nullptr;
    std::unique_lock<std::mutex> lock(mCopyServiceMutex);
    mCopyServiceCondVar.wait(lock, [&] {
        if (mEndCopyService || mStopCopyService) return true;
        for (const auto& worker : mCopyFileServiceVector)
            if (worker->isFree()) {
                free = worker.get();
                return true;
            }
        return false;
    });
    return mEndCopyService || mStopCopyService ? nullptr : free;
}
