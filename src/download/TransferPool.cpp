// The worker pool: its workers and job queue, the re-queueing of failed transfers, and the hand-on
// of a finished plain file: its .ver flag and its copy to the drive as a block of its own.
#include "download/TransferPool.h"

#include "catalogue/CopyFileInfo.h"
#include "catalogue/INFFileData.h"
#include "catalogue/PathRule.h"
#include "catalogue/VerFileLayout.h"
#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "download/DescriptorClient.h"
#include "download/DownloadCollaborators.h"
#include "download/FileTransfer.h"
#include "download/ICopyEngine.h"
#include "download/IRunControl.h"
#include "download/RunState.h"

#include <algorithm>
#include <memory>

namespace {

// The log lines of the stop name the control thread's task.
const char* const STOP_FUNCTION = "stopDownloadThreadFunctionInternal";
constexpr int LOG_PROGRESS = LOG_DEBUG | LOG_QE_RS_DETAIL;
constexpr int LOG_FAILURE = LOG_ERROR | LOG_QE_RS_ERR;
// Workers of a run on a rotating disk, and the least on any other.
constexpr size_t ROTATING_DISK_WORKERS = 3;

// The file of record `index` on the drive: the root, a backslash, DEST_PATH, "/" and the name,
// with doubled separators folded.
std::string driveFile(std::string const& driveRoot, INFFileData const& data, int index)
{
    std::string path = driveRoot + "\\" + data.getMapDataDirPath(index) + "/" + data.getAgFileName(index);
    INFFileData::replaceAll(path, "//", "/");
    INFFileData::replaceAll(path, "\\/", "/");
    const size_t doubled = path.find("//");
    if (doubled != std::string::npos) path.replace(doubled, 2, "/");
    return path;
}

} // namespace

// The pool starts out stopped: enqueueJob() refuses jobs until open() is called.
TransferPool::TransferPool(IRunControl& control, DescriptorClient& descriptors, RunState& run,
                           DownloadCollaborators const& collaborators, DownloadTiming timing,
                           ArchiveReceived archiveReceived)
    : mControl(control), mDescriptors(descriptors), mRun(run), mCollaborators(collaborators), mTiming(timing),
      mArchiveReceived(std::move(archiveReceived))
{
}

void TransferPool::archiveReceived(std::string archivePath)
{
    // Posted instead of called, so that mArchiveReceived runs on the run thread and not on the
    // worker that stored the last part. The task owns its copy of the path.
    mInnerHandler.post([this, path = std::move(archivePath)] { mArchiveReceived(path); });
}

TransferPool::~TransferPool()
{
    stop();
}

size_t TransferPool::workerCount(eDiskInfo disk)
{
    // The standard lets this be 0 when the number is unknown; the maximum below then still gives 3
    // workers. With 8 processors a rotating disk gets 3 workers and any other disk 8.
    const size_t processors = std::thread::hardware_concurrency();
    return disk == DiskInfo::HDD ? ROTATING_DISK_WORKERS : std::max(ROTATING_DISK_WORKERS, processors);
}

void TransferPool::startWorkers(size_t count)
{
    // Held over the whole loop: a new worker first takes this mutex to register itself, so none
    // enters mThreadState before all `count` futures are in the list.
    std::lock_guard<std::mutex> jobs(mJobMutex);
    for (size_t i = 0; i < count; ++i)
        mDownloadThreads.push_back(std::async(std::launch::async, [this] { downloadWorkThread(); }));
}

bool TransferPool::stop()
{
    // The exchange lets one caller do the work. A second caller gets false at once, possibly while
    // the first is still waiting for the workers.
    if (mbStopped.exchange(true)) return false;
    {
        // Under the job mutex, so that no worker misses the wake-up between its test and its wait.
        std::lock_guard<std::mutex> jobs(mJobMutex);
        mJobCondition.notify_all();
    }
    __brdebug(LOG_INFO, STOP_FUNCTION, "[DOWNLOAD][THREAD][STOP] InnerHandler clear");
    // Done without holding mJobMutex, since a task on the run thread may need it in enqueueJob().
    mInnerHandler.release();
    __brdebug(LOG_INFO, STOP_FUNCTION, "[DOWNLOAD][THREAD][STOP] InnerHandler clear-list");
    {
        std::lock_guard<std::mutex> jobs(mJobMutex);
        __brdebug(LOG_INFO, STOP_FUNCTION, "[DOWNLOAD][THREAD][STOP] DownloadJobs clear start");
        // Nothing can refill the queue after this, because enqueueJob() tests mbStopped under the
        // same mutex.
        mDownloadJobs.clear();
        __brdebug(LOG_INFO, STOP_FUNCTION, "[DOWNLOAD][THREAD][STOP] DownloadJobs clear done");
    }
    __brdebug(LOG_INFO, STOP_FUNCTION, "[DOWNLOAD][THREAD][STOP] mDownloadThreads clear");
    std::vector<std::future<void>> workers;
    {
        std::lock_guard<std::mutex> jobs(mJobMutex);
        // The futures are moved out so that the wait below runs without the mutex, which each
        // worker needs to leave its loop.
        workers.swap(mDownloadThreads);
    }
    // A job that is already running is waited for, not cut off. For that reason stop() must not be
    // called from a pool worker, which would wait for itself.
    for (std::future<void>& worker : workers)
        worker.wait();
    __brdebug(LOG_INFO, STOP_FUNCTION, "[DOWNLOAD][THREAD][STOP] mDownloadThreads size: %d",
              static_cast<int>(workers.size()));
    std::lock_guard<std::mutex> jobs(mJobMutex);
    mThreadState.clear();
    return true;
}

void TransferPool::forgetWorkers()
{
    // Expects stop() to have emptied mDownloadThreads. A future from std::async waits for its
    // thread when destroyed, and here that would happen with the mutex held that a worker needs to
    // end.
    std::lock_guard<std::mutex> jobs(mJobMutex);
    mJobCondition.notify_all();
    mDownloadThreads.clear();
    mThreadState.clear();
    // Retries of an earlier run went with its run thread.
    mDelayedTransfers = 0;
}

void TransferPool::clearQueue()
{
    std::lock_guard<std::mutex> jobs(mJobMutex);
    // Only waiting jobs go; running ones carry on, and a retry still in its pause is queued later.
    mDownloadJobs.clear();
}

void TransferPool::downloadWorkThread()
{
    const std::thread::id self = std::this_thread::get_id();
    {
        std::lock_guard<std::mutex> jobs(mJobMutex);
        // A new entry starts as busy, so the pool does not count as idle until this worker has
        // reached its loop.
        mThreadState[self] = WorkerState();
    }
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> jobs(mJobMutex);
            // The flag is cleared here and set again below under one lock when a job is waiting.
            // activity() therefore cannot see a job gone from the queue while its worker still
            // looks free.
            mThreadState[self].busy = false;
            mJobCondition.wait(jobs, [this] { return mbStopped || !mDownloadJobs.empty(); });
            // The stop is tested before the queue, so jobs still waiting at that moment are not
            // begun.
            if (mbStopped) break;
            job = std::move(mDownloadJobs.front());
            mDownloadJobs.pop_front();
            mThreadState[self].busy = true;
        }
        // The job runs without the mutex, so other workers and callers can use the queue
        // meanwhile. A standard exception costs only this job; if it left the loop, the worker
        // would end with its busy flag still set.
        try {
            job();
        } catch (const std::exception& e) {
            __brdebug(LOG_ERROR, __func__, "[DOWNLOAD][THREAD][JOB][ERROR] %s", e.what());
        }
    }
    __brdebug(LOG_DEBUG, __func__, "[DOWNLOAD][THREAD][END]");
}

bool TransferPool::enqueueJob(bool atFront, std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(mJobMutex);
        // Test and push share one lock. stop() sets the flag before it takes the mutex to clear
        // the queue, so a job is either refused here or dropped there.
        if (mbStopped) {
            __brdebug(LOG_DEBUG, __func__, "[DOWNLOAD][THREAD][QUEUE] ThreadPool Stop: job not queued");
            return false;
        }
        if (atFront)
            mDownloadJobs.push_front(std::move(job));
        else
            mDownloadJobs.push_back(std::move(job));
    }
    // One job needs one worker. Notifying after the lock is released spares the woken worker a
    // wait for the mutex.
    mJobCondition.notify_one();
    return true;
}

void TransferPool::postTransfer(DownloadFile file, bool atFront, std::chrono::milliseconds delay)
{
    const bool delayed = delay.count() > 0;
    // Takes two hops: this task runs on the run thread and only queues the job, which then runs
    // the transfer on a worker.
    auto queue = [this, atFront, delayed, file = std::move(file)] {
        if (delayed) --mDelayedTransfers;
        enqueueJob(atFront, [this, file]() mutable { requestDownloadAndSaveMapDatas(std::move(file), false); });
    };
    if (!delayed) {
        mInnerHandler.post(std::move(queue));
        return;
    }
    // Counted before posting, so the task cannot count down first. If the post is refused, the
    // count is taken back, as otherwise the pool would look busy for good.
    ++mDelayedTransfers;
    if (!mInnerHandler.postDelayed(std::move(queue), static_cast<unsigned int>(delay.count()))) --mDelayedTransfers;
}

bool TransferPool::isPoolBusy() const
{
    // A file in its retry pause is neither in the queue nor on a worker; without this count the
    // download would seem to have ended.
    return mDelayedTransfers > 0 ||
           std::any_of(mThreadState.begin(), mThreadState.end(), [](auto const& worker) { return worker.second.busy; });
}

TransferPool::Activity TransferPool::activity()
{
    std::lock_guard<std::mutex> jobs(mJobMutex);
    Activity now;
    now.queueEmpty = mDownloadJobs.empty();
    now.busy = isPoolBusy();
    // all_of is true for an empty map, so a pool without registered workers is ruled out first.
    now.allRetrying = !mThreadState.empty() && std::all_of(mThreadState.begin(), mThreadState.end(),
                                                           [](auto const& worker) { return worker.second.retry; });
    return now;
}

size_t TransferPool::queuedJobs()
{
    std::lock_guard<std::mutex> jobs(mJobMutex);
    return mDownloadJobs.size();
}

size_t TransferPool::workers()
{
    std::lock_guard<std::mutex> jobs(mJobMutex);
    return mDownloadThreads.size();
}

bool TransferPool::isIdle()
{
    std::lock_guard<std::mutex> jobs(mJobMutex);
    // The sizes differ while a started worker has not registered yet: with 3 started and 2
    // registered the pool is not idle. Queued jobs and pending retries are not looked at here.
    return mThreadState.size() == mDownloadThreads.size() &&
           std::none_of(mThreadState.begin(), mThreadState.end(),
                        [](auto const& worker) { return worker.second.busy; });
}

void TransferPool::retryTransfer(DownloadFile file, bool progressed)
{
    // A run that stops takes nothing up again.
    if (mbStopped) return;
    setRetryFlag(true);
    // Any progress starts the count afresh, so a slow file that keeps growing is never given up.
    file.attemptsWithoutProgress = progressed ? 0 : file.attemptsWithoutProgress + 1;
    // Counting from 0, failures 1 to 7 in a row are queued again and the 8th ends the run.
    if (file.attemptsWithoutProgress >= MAX_ATTEMPTS_WITHOUT_PROGRESS) {
        __brdebug(LOG_ERROR, __func__,
                  "[DOWNLOAD][THREAD][FILE][URL][ERROR][STOP] url(%s) file(%s), %d attempts in a row without progress",
                  logtext::lastUrl(file.url).c_str(), logtext::lastFileName(file.filePath).c_str(),
                  file.attemptsWithoutProgress);
        mCollaborators.recordTransferFailure(
            file.filePath, "Retry Error", "attempts : " + std::to_string(file.attemptsWithoutProgress), "," + file.url);
        mControl.stopWithError(UpdateError{UpdateStateDownloadError, file.url, "RETRY_LIMIT", "", ""});
        return;
    }
    // The first retry goes at once; a file that keeps failing waits longer each time.
    std::chrono::milliseconds delay(0);
    // The pause doubles from the third failure in a row. With a pause of 1 s and a longest pause
    // of 10 s, failures 2 to 5 wait 1, 2, 4 and 8 s; the sixth reaches 16 s and is cut to 10 s.
    // The loop stops doubling once the limit is reached.
    if (file.attemptsWithoutProgress >= 2) {
        delay = mTiming.retryPause;
        for (int i = 2; i < file.attemptsWithoutProgress && delay < mTiming.longestRetryPause; ++i)
            delay *= 2;
        delay = std::min(delay, mTiming.longestRetryPause);
    }
    // Goes to the front, so once its pause is over the file comes before transfers that have not
    // begun.
    postTransfer(std::move(file), true, delay);
}

void TransferPool::setRetryFlag(bool retry)
{
    std::lock_guard<std::mutex> jobs(mJobMutex);
    // Must run on a pool worker: the lookup would add an entry for any other thread, and that
    // entry would stay busy because nothing clears it.
    mThreadState[std::this_thread::get_id()].retry = retry;
}

bool TransferPool::requestDownloadAndSaveMapDatas(DownloadFile&& file, bool)
{
    DownloadFile job = std::move(file);
    return FileTransfer(*this, mControl, mRun, mCollaborators, mTiming, job).run();
}

void TransferPool::flagDownloaded(std::string const& filePath)
{
    const std::string savePath = mDescriptors.getDownloadSavePath();
    std::string relative = FileUtils::dirname(filePath.c_str());
    // Cuts as many characters as the save path has, without comparing them, so the file must lie
    // below that path. From "D:/maps/EU" and the save path "D:/maps" it leaves "/EU".
    relative.erase(0, std::min(relative.size(), savePath.size()));
    const std::string folder = verfile::destinationItem(relative);
    const std::string name = FileUtils::fileName(filePath.c_str());
    // The first descriptor whose .ver file has a line for this folder and name takes the flag; -1
    // stands for no such line.
    for (INFFileData* data : mDescriptors.getINFFileDataList())
        if (data->getVerFileVectorFlagIndex(folder, name) != -1) {
            data->setVerFileVectorFlag(savePath, folder, name, '1');
            return;
        }
    __brdebug(LOG_ERROR, __func__, "[DOWNLOAD][THREAD][FILE][VER][ERROR] %s has no line in the .ver file",
              logtext::lastFileName(filePath).c_str());
}

bool TransferPool::requestCopyFile(std::string filePath)
{
    const char* function = "requestCopyFile";
    __brdebug(LOG_PROGRESS, function, "[DOWNLOAD][REQUEST][COPY][FILE] requestCopyFile: %s", filePath.c_str());
    if (mbStopped) return false;
    // Lets one hand-over run at a time. It is a mutex apart from mJobMutex, so the job queue stays
    // usable meanwhile.
    std::lock_guard<std::mutex> copyLock(mCopyMutex);
    bool result = true;
    const std::vector<INFFileData*>& descriptors = mDescriptors.getINFFileDataList();
    const std::string storage = mDescriptors.getDownloadSavePath();
    const std::string driveRoot = mRun.plan().drivePath;
    for (size_t n = 0; n < descriptors.size(); ++n) {
        INFFileData& data = *descriptors[n];
        const VehicleFolder vehicle = data.vehicleFolder(storage);
        const auto sourceOf = [&](int i) {
            return vehicle.file(data.getMapDataDirPath(i) + "/" + data.getAgFileName(i));
        };
        const int records = static_cast<int>(data.getVectorDownloadInfo().size());
        int match = -1;
        // Rebuilds each record's local path and compares it without regard to case; the first
        // match ends the loop.
        for (int i = 0; i < records && match < 0; ++i)
            if (FileUtils::compareNoCase(sourceOf(i), filePath)) match = i;
        if (match < 0) {
            // Logged for each descriptor searched in vain, even if a later one holds the file. The
            // search goes on and `result` stays true.
            __brdebug(LOG_FAILURE, function,
                      "[DOWNLOAD][REQUEST][COPY][FILE][ERROR] %s not found on mINFFileDataList[%d]", filePath.c_str(),
                      static_cast<int>(n));
            continue;
        }
        std::string source = sourceOf(match);
        std::string destination = driveFile(driveRoot, data, match);
        // A destination made from the server's texts stays on the drive.
        if (!pathrule::isBelow(driveRoot, destination, function)) {
            result = false;
            break;
        }
        // The block is owned here until the copy engine takes it; a block not handed over goes.
        std::unique_ptr<CopyBlockInfo> block =
            mCollaborators.copyEngine ? mCollaborators.copyEngine->newCopyBlockInfo() : nullptr;
        // Null when there is no copy engine or it gave no block, so the branches below can use the
        // engine without another test.
        if (!block) {
            __brdebug(LOG_FAILURE, function, "[DOWNLOAD][REQUEST][COPY][FILE][ERROR] newCopyBlockInfo() fail: %s",
                      destination.c_str());
            result = false;
        } else if (mCollaborators.copyEngine->pushCopyFileInfo(*block, source, destination, data.getAgFileSize(match),
                                                               data.getAgFileCRC(match), match)) {
            __brdebug(LOG_PROGRESS, function, "[DOWNLOAD][REQUEST][COPY][FILE] requestFileCopy: %s",
                      destination.c_str());
            mCollaborators.copyEngine->requestFileCopy(std::move(block), true);
        } else {
            __brdebug(LOG_FAILURE, function, "[DOWNLOAD][REQUEST][COPY][FILE][ERROR] pushCopyFileInfo() fail: %s",
                      destination.c_str());
            result = false;
        }
        // The first descriptor with a matching record settles the file, whether the hand-over
        // worked or not, so it is not queued twice.
        break;
    }
    return result;
}
