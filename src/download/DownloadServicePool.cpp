// The worker pool and the run control: start, stop and restart on the control thread, the
// workers and their job queue, and the re-queueing of failed transfers.
#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "core/thread/GuiThread.h"
#include "domain/ApplicationContext.h"
#include "domain/SceneIds.h"
#include "download/DownloadService.h"
#include "download/IAutoDownloadItem.h"
#include "download/IDownloadErrorLog.h"
#include "download/IRunScreens.h"
#include "download/IUnzipRun.h"
#include "server/errorlog/ErrorLog.h"
#include "storage/drives/IDriveQueries.h"

#include <algorithm>

namespace {

// Starts, stops and restarts a run and feeds its workers. Requests are posted to the control
// handler, whose tasks build up or tear down the pool under mStartStopMutex. Transfers pass
// through the inner handler into mDownloadJobs, from which the workers take them, and a failed
// transfer goes back the same way. mJobMutex guards the queue and the worker states. The stop
// counter lets a requested stop win over a restart that is already under way.
const char* diskName(eDiskInfo disk)
{
    switch (disk) {
    case DiskInfo::HDD: return "HDD";
    case DiskInfo::SSD: return "SSD";
    case DiskInfo::NO_DISK: return "NO_DISK";
    }
    return nullptr;
}

} // namespace

void DownloadService::startDownloadThreadFunction(DownloadRunPlan plan)
{
    // Read before the plan is moved away on the next line.
    const eDiskInfo disk = plan.disk;
    setRunPlan(std::move(plan));
    postStart(disk, false, mStopRequests);
}

void DownloadService::postStart(eDiskInfo disk, bool restart, unsigned long long stopsSeen)
{
    // At most one start is pending: a newer request replaces an older one, whether it is a start
    // or a restart.
    mControlHandler.removeMessages(START_MESSAGE);
    mControlHandler.post(
        [this, disk, restart, stopsSeen] { startDownloadThreadFunctionInternal(disk, restart, stopsSeen); },
        START_MESSAGE);
}

void DownloadService::stopDownloadThreadFunction()
{
    // Counted before the stop is posted, so a restart being decided on another thread can notice
    // it at once. restartDownload uses postStop directly, as counting its own stop would cancel
    // its own start.
    ++mStopRequests;
    postStop();
}

void DownloadService::postStop()
{
    mControlHandler.removeMessages(STOP_MESSAGE);
    mControlHandler.post([this] { stopDownloadThreadFunctionInternal(); }, STOP_MESSAGE);
    // Reads and clears in one step, so an error counted meanwhile goes into the next report and
    // none is reported twice.
    const long long sslErrors = mSslConnectErrorCount.exchange(0);
    if (sslErrors <= 0) return;
    __brdebug(LOG_INFO | LOG_QE_RS_ERR, __func__, "[DOWNLOAD][THREAD][STOP][WIRTE_API_LOG] total SSL Error count :%d ",
              static_cast<int>(sslErrors));
    if (!mErrorLog) return;
    errorlog::ErrorLog record(1, 10);
    record.addArgument(
        errorlog::_ErrorDetail("SSL_CONNECT_ERROR (count:" + std::to_string(sslErrors) + "), URL: https"));
    mErrorLog->addState(record);
}

void DownloadService::restartDownload()
{
    // The run's stop, by its user or by its own error, may come while a tick decides on a restart:
    // the stop wins, and the run is not taken up again behind it.
    const unsigned long long stopsSeen = mRunStopRequests;
    if (mStopRequests != stopsSeen) {
        __brdebug(LOG_INFO, __func__, "[DOWNLOAD][THREAD][RESTART] the run's stop was asked for: no restart");
        return;
    }
    // The stop must be queued ahead of the start: a start that finds the run still active returns
    // without doing anything.
    postStop();
    if (mUnzipRun) mUnzipRun->requestUnZipArchivedFinish();
    postStart(runPlan().disk, true, stopsSeen);
}

// Waits for a start or stop in progress. A worker's job must not call it, because the stop holds
// this mutex while it waits for the workers to end.
bool DownloadService::isRunning() const
{
    std::lock_guard<std::mutex> startStop(mStartStopMutex);
    return !mbStopped;
}

void DownloadService::startDownloadThreadFunctionInternal(eDiskInfo disk, bool restart, unsigned long long stopsSeen)
{
    std::lock_guard<std::mutex> startStop(mStartStopMutex);
    // Only a restart is dropped. A plain start still runs, and the stop posted after it then ends
    // it.
    if (restart && mStopRequests != stopsSeen) {
        __brdebug(LOG_INFO, __func__, "[DOWNLOAD][THREAD][START] a stop came after the restart: the run stays stopped");
        return;
    }
    if (!mbStopped) {
        __brdebug(LOG_INFO, __func__, "[DOWNLOAD][THREAD][START] Download thread has already started");
        return;
    }
    // A new run: what the earlier one asked for and has not been reported yet is dropped.
    ++mRunNumber;
    mRunStopRequests = stopsSeen;
    mSpeedSamples.clear();
    mDownloadSpeedBytes = 0;
    mCopySpeedBytes = 0;
    mInnerHandler.create();

    const std::string folder = mDownloadSavePath;
    double totalSize = 0;
    double freeSize = 0;
    // Without mDrives the free size stays 0, so any positive need is refused below.
    if (mDrives) mDrives->getFreeSize(folder, totalSize, freeSize);
    const std::string shortFolder = logtext::lastFileName(folder);
    __brdebug(LOG_INFO, __func__,
              "[DOWNLOAD][THREAD][START][DISK][HDD][USB][SIZE][FREE][SPACE] folder(%s) totalsize: %f, freesize: %f, "
              "useProxy: %d",
              shortFolder.c_str(), totalSize, freeSize, ApplicationContext::getInstance()->isUsingProxy() ? 1 : 0);
    // A failure here or in the space test returns with mbStopped still true, so no worker and no
    // tick is started.
    if (!requestDownloadDataInitial()) {
        __brdebug(LOG_INFO, __func__, "[DOWNLOAD][THREAD][START][ERROR] requestDownloadDataInitial fail");
        return;
    }
    if (mNeededSpace > freeSize) {
        __brdebug(LOG_INFO, __func__,
                  "[DOWNLOAD][THREAD][START][DISK][HDD][USB][SIZE][FREE][SPACE] folder(%s) Disk place small Fail!: %f, "
                  "%f",
                  shortFolder.c_str(), mNeededSpace, freeSize);
        if (IRunScreens* screens = mRunScreens)
            runOnGuiThread([screens] { screens->sendCurrentViewMode(SCENE_HARDDISK_FREESIZE_ERROR); });
        return;
    }
    // Must come before the workers and the transfers: a worker that sees mbStopped ends at once,
    // and enqueueJob refuses jobs while it is set.
    mbStopped = false;

    const unsigned processors = std::thread::hardware_concurrency();
    // An HDD gets the configured count, other disks at least one worker per processor. With 4
    // configured and 8 processors that is 4 or 8. hardware_concurrency may return 0, and the
    // maximum then keeps the 4.
    const size_t workers = disk == DiskInfo::HDD ? mThreadCount : std::max<size_t>(mThreadCount, processors);
    {
        std::lock_guard<std::mutex> jobs(mJobMutex);
        if (const char* name = diskName(disk))
            __brdebug(LOG_INFO, __func__,
                      "[DOWNLOAD][THREAD][START][DISK][HDD][USB] folder(%s), SelectredDiskInfoType(%s), "
                      "hardware_concurrency()= [%d], download threads: [%d]",
                      shortFolder.c_str(), name, static_cast<int>(processors), static_cast<int>(workers));
        for (size_t i = 0; i < workers; ++i)
            mDownloadThreads.push_back(std::async(std::launch::async, [this] { downloadWorkThread(); }));
    }
    // Posted ahead of the first tick on the same handler, so that tick does not find a queue that
    // has yet to be filled.
    for (const DownloadFile& file : mDownloadFileList)
        postTransfer(file, false, std::chrono::milliseconds(0));
    for (const int index : mInnerArchivesReady)
        publish(UpdateStateDownloadComplete, index, 0, 0, 0, 0);
    const int64_t started =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    mInnerHandler.postDelayed([this, started] { loopForCheckingState(started); },
                              static_cast<unsigned int>(mTiming.tickInterval.count()));
}

// Ends the run in a fixed order: flag, wake-up, inner handler, queue, workers, states. It returns
// only after a transfer in progress has come back from its job.
void DownloadService::stopDownloadThreadFunctionInternal()
{
    std::lock_guard<std::mutex> startStop(mStartStopMutex);
    __brdebug(LOG_DEBUG, __func__, "[DOWNLOAD][THREAD][STOP]");
    if (mbStopped.exchange(true)) {
        __brdebug(LOG_INFO, __func__, "[DOWNLOAD][THREAD][STOP] Download thread has already stopped");
        return;
    }
    {
        // Under the job mutex, so that no worker misses the wake-up between its test and its wait.
        std::lock_guard<std::mutex> jobs(mJobMutex);
        mJobCondition.notify_all();
    }
    __brdebug(LOG_INFO, __func__, "[DOWNLOAD][THREAD][STOP] InnerHandler clear");
    // mJobMutex is free at this point, because the tick and the queueing tasks on the inner thread
    // lock it themselves.
    mInnerHandler.release();
    __brdebug(LOG_INFO, __func__, "[DOWNLOAD][THREAD][STOP] InnerHandler clear-list");
    {
        std::lock_guard<std::mutex> jobs(mJobMutex);
        __brdebug(LOG_INFO, __func__, "[DOWNLOAD][THREAD][STOP] DownloadJobs clear start");
        mDownloadJobs.clear();
        __brdebug(LOG_INFO, __func__, "[DOWNLOAD][THREAD][STOP] DownloadJobs clear done");
    }
    __brdebug(LOG_INFO, __func__, "[DOWNLOAD][THREAD][STOP] mDownloadThreads clear");
    // Waits without mJobMutex, since each worker needs it once more to see the stop and leave its
    // loop.
    for (std::future<void>& worker : mDownloadThreads)
        worker.wait();
    __brdebug(LOG_INFO, __func__, "[DOWNLOAD][THREAD][STOP] mDownloadThreads size: %d",
              static_cast<int>(mDownloadThreads.size()));
    while (!mDownloadThreads.empty())
        mDownloadThreads.pop_back();
    {
        std::lock_guard<std::mutex> jobs(mJobMutex);
        // Only after the workers have ended, as they write to this map. Old entries would
        // otherwise count as workers in the next run's busy and retry tests.
        mThreadState.clear();
    }
    mSpeedSamples.clear();
}

void DownloadService::downloadWorkThread()
{
    const std::thread::id self = std::this_thread::get_id();
    {
        std::lock_guard<std::mutex> jobs(mJobMutex);
        mThreadState[self] = WorkerState();
    }
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> jobs(mJobMutex);
            // Cleared under the same lock that tests the queue, so the monitor cannot see the
            // worker idle before its job has returned.
            mThreadState[self].busy = false;
            mJobCondition.wait(jobs, [this] { return mbStopped || !mDownloadJobs.empty(); });
            // A stop goes before queued jobs: what is still in the queue is left to be cleared.
            if (mbStopped) break;
            // Taking the job and setting busy happen under one lock. Otherwise the monitor could
            // find the queue empty and no worker busy, and take the download as ended.
            job = std::move(mDownloadJobs.front());
            mDownloadJobs.pop_front();
            mThreadState[self].busy = true;
        }
        // The job runs without the mutex, so the others can go on taking work. An exception that
        // escaped would end this worker and leave it marked busy.
        try {
            job();
        } catch (const std::exception& e) {
            __brdebug(LOG_ERROR, __func__, "[DOWNLOAD][THREAD][JOB][ERROR] %s", e.what());
        }
    }
    __brdebug(LOG_DEBUG, __func__, "[DOWNLOAD][THREAD][END]");
}

// mbStopped is tested under the mutex that the stop takes to clear the queue, so no job slips in
// after the clearing. The result is false when the job was refused.
bool DownloadService::enqueueJob(bool atFront, std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(mJobMutex);
        if (mbStopped) {
            __brdebug(LOG_DEBUG, __func__, "[DOWNLOAD][THREAD][QUEUE] ThreadPool Stop: job not queued");
            return false;
        }
        if (atFront)
            mDownloadJobs.push_front(std::move(job));
        else
            mDownloadJobs.push_back(std::move(job));
    }
    mJobCondition.notify_one();
    return true;
}

// Queues a transfer by way of the inner handler, at once or after a delay. Delayed ones are
// counted, because until they reach the queue nothing else shows that work is pending.
void DownloadService::postTransfer(DownloadFile file, bool atFront, std::chrono::milliseconds delay)
{
    const bool delayed = delay.count() > 0;
    auto queue = [this, atFront, delayed, file = std::move(file)] {
        // This runs on the inner thread, as the tick does, so no tick can fall between lowering
        // the count and queueing the job.
        if (delayed) --mDelayedTransfers;
        enqueueJob(atFront, [this, file]() mutable { requestDownloadAndSaveMapDatas(std::move(file), false); });
    };
    if (!delayed) {
        mInnerHandler.post(std::move(queue));
        return;
    }
    // Raised before posting, since the task could otherwise run first and take the count below
    // zero. A refused post takes the increase back.
    ++mDelayedTransfers;
    if (!mInnerHandler.postDelayed(std::move(queue), static_cast<unsigned int>(delay.count()))) --mDelayedTransfers;
}

// The caller must hold mJobMutex, which guards mThreadState; it is not locked here because
// checkDownloadPhase already holds it.
bool DownloadService::isPoolBusy() const
{
    return mDelayedTransfers > 0 ||
           std::any_of(mThreadState.begin(), mThreadState.end(), [](auto const& worker) { return worker.second.busy; });
}

// Meant for the worker whose transfer failed, as the retry flag is set for the calling thread.
// Progress clears the file's count of failures, so only attempts in a row without progress lead to
// the limit.
void DownloadService::retryTransfer(DownloadFile file, bool progressed)
{
    // A run that stops takes nothing up again.
    if (mbStopped) return;
    setRetryFlag(true);
    file.attemptsWithoutProgress = progressed ? 0 : file.attemptsWithoutProgress + 1;
    if (file.attemptsWithoutProgress >= MAX_ATTEMPTS_WITHOUT_PROGRESS) {
        __brdebug(LOG_ERROR, __func__,
                  "[DOWNLOAD][THREAD][FILE][URL][ERROR][STOP] url(%s) file(%s), %d attempts in a row without progress",
                  logtext::lastUrl(file.url).c_str(), logtext::lastFileName(file.filePath).c_str(),
                  file.attemptsWithoutProgress);
        recordTransferFailure(file.filePath, "Retry Error",
                              "attempts : " + std::to_string(file.attemptsWithoutProgress), "," + file.url);
        stopWithError(UpdateError{UpdateStateDownloadError, file.url, "RETRY_LIMIT", "", ""});
        return;
    }
    // The first retry goes at once; a file that keeps failing waits longer each time.
    std::chrono::milliseconds delay(0);
    // The count 1 goes at once, 2 waits one pause, and each further one doubles it up to the
    // limit. With a pause of 1 s and a limit of 5 s: 1, 2, 4, 5.
    if (file.attemptsWithoutProgress >= 2) {
        delay = mTiming.retryPause;
        for (int i = 2; i < file.attemptsWithoutProgress && delay < mTiming.longestRetryPause; ++i)
            delay *= 2;
        delay = std::min(delay, mTiming.longestRetryPause);
    }
    // Goes to the front of the queue, ahead of files not yet begun.
    postTransfer(std::move(file), true, delay);
}

void DownloadService::stopWithError(UpdateError const& error)
{
    // The stop is counted before the error is published, so a restart decided meanwhile already
    // finds it.
    stopDownloadThreadFunction();
    publish(error);
}

void DownloadService::setRetryFlag(bool retry)
{
    std::lock_guard<std::mutex> jobs(mJobMutex);
    // Creates an entry if the thread has none, which the monitor would then count as a worker;
    // call it from workers only, and without holding mJobMutex.
    mThreadState[std::this_thread::get_id()].retry = retry;
}

void DownloadService::recordTransferFailure(std::string const& filePath, std::string const& errorKind,
                                            std::string const& reason, std::string const& tail, bool always)
{
    // Nothing is recorded outside an automatic download. Within one, a later failure is skipped
    // once one is recorded, unless always is set.
    if (!mAutoDownloadItem || !mAutoDownloadItem->isAutoDownloadStarted()) return;
    if (!always && mAutoDownloadItem->isFailureRecorded()) return;
    recordUnattendedFailure(*mAutoDownloadItem, filePath, errorKind, reason, tail);
}
