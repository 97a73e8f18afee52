/*
 * Runs archive unpacks on a small pool of threads and passes their outcome to a listener. Public
 * requests are posted to the control handler, which puts tasks into the queue and starts threads
 * as needed; each thread takes a task, unpacks it with a Zminizip of its own and posts reports to
 * the publish handler. There a report is dropped if the download run has changed since the
 * request. The queue, the running sets, the futures and the waiting count are shared under
 * mUnZipMutex. A finish empties the queue, stops the running unpackers and waits for the threads
 * before the next request is handled.
 */
#include "storage/ArchiveService.h"

#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "core/thread/Handler.h"
#include "storage/IArchiveFacade.h"
#include "storage/IArchiveListener.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <system_error>
#include <thread>

namespace {

std::string shortPath(const std::string& path)
{
    return logtext::lastFileName(path);
}

} // namespace

// Keeps an unpacker in the running set while its task runs, however the task ends.
class ArchiveService::RunningEntry {
public:
    RunningEntry(ArchiveService& service, Zminizip& unpacker, const UnZipTask& task)
        : mService(service), mUnpacker(unpacker), mTask(task)
    {
        // Registering and reading the finish flag under one lock leaves no gap: a finish either
        // finds this unpacker in the set and stops it, or has already set the flag read here.
        std::lock_guard<std::mutex> lock(mService.mUnZipMutex);
        mService.mRunningZminizips.insert(&mUnpacker);
        // A finish that came after the task left the queue found no unpacker to stop: the task does not run.
        mCancelled = mService.mUnZipFinish;
        log("start");
    }
    ~RunningEntry()
    {
        std::lock_guard<std::mutex> lock(mService.mUnZipMutex);
        mService.mRunningZminizips.erase(&mUnpacker);
        log("end");
    }
    RunningEntry(const RunningEntry&) = delete;
    RunningEntry& operator=(const RunningEntry&) = delete;

    bool cancelled() const { return mCancelled; }

private:
    // Call with mUnZipMutex held, since it reads the sizes of the futures and the queue.
    void log(const char* step) const
    {
        __brdebug(LOG_INFO, "runTask",
                  "[UNZIP][START] %s vectorIndex: %d thread size: %d, pendingTaskSize: %d, srcPath:%s", step,
                  mTask.nVectorIndex, static_cast<int>(mService.mUnZipFutures.size()),
                  static_cast<int>(mService.mUnZipTaskQueue.size()), shortPath(mTask.src).c_str());
    }

    ArchiveService& mService;
    Zminizip& mUnpacker;
    const UnZipTask& mTask;
    bool mCancelled = false;
};

int ArchiveService::defaultWorkThreads()
{
    // 6 processors give 3 threads and 16 give 8, cut to 4. The library may report 0 for an unknown
    // count; that, like a single processor, is raised to 1.
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency() / 2), 1, 4);
}

// The count is raised to 1 before the cast, as a negative int would turn into a huge size_t. No
// work thread starts here; the first request does that.
ArchiveService::ArchiveService(IArchiveListener* listener, IArchiveFacade* facade, int workThreads)
    : mZminizip(facade), mWorkThreads(static_cast<size_t>(std::max(workThreads, 1))), mListener(listener),
      mFacade(facade), mControlHandler(std::make_unique<Handler>()), mPublishHandler(std::make_unique<Handler>())
{
}

ArchiveService::~ArchiveService()
{
    // Requests not carried out yet are dropped; the ones running now end first.
    mControlHandler->clear();
    // The control handler goes first, so no later request can start a work thread behind the
    // finish below.
    mControlHandler.reset();
    // Called directly, as there is no control handler left to post to. The publish handler must
    // still exist, because running tasks report through it until their threads have ended.
    unZipArChivedFinishInternal();
    mPublishHandler->clear();
    mPublishHandler.reset();
}

void ArchiveService::unZipArChivedFile(const std::string& src, const std::string& dst, INFFileData data,
                                       int nVectorIndex)
{
    __brdebug(LOG_INFO, __func__, "[UNZIP][FILE] nVectorIndex:%d, srcPath:%s, dstPath:%s", nVectorIndex,
              shortPath(src).c_str(), shortPath(dst).c_str());
    if (!mControlHandler) return;
    // Taken at the call, not when the task starts: a package asked for in run 3 that starts in run
    // 4 still carries 3, and its reports are dropped.
    const unsigned long long run = mFacade ? mFacade->downloadRunNumber() : 0;
    mControlHandler->post([this, task = UnZipTask{src, dst, std::move(data), nVectorIndex,
                                                  run}]() mutable { unZipArChivedFileInternal(std::move(task)); },
                          -1);
}

void ArchiveService::unZipArChivedFileInternal(UnZipTask task)
{
    // Clearing the flag cannot revive old threads: finishes run on the same handler and return
    // only after their threads have ended.
    mUnZipFinish = false;
    // The inner archive's run is what the package's copy waits for: it does not wait behind packages not begun.
    task.secondRun = Zminizip::isSecondRun(task.src, task.data, task.nVectorIndex);
    {
        std::lock_guard<std::mutex> lock(mUnZipMutex);
        // A second run goes behind the second runs already at the front and before the first other
        // task: with S1, A, B queued, S2 makes it S1, S2, A, B. Other tasks go to the end.
        const auto at = task.secondRun ? std::find_if(mUnZipTaskQueue.begin(), mUnZipTaskQueue.end(),
                                                      [](const UnZipTask& queued) { return !queued.secondRun; })
                                       : mUnZipTaskQueue.end();
        mUnZipTaskQueue.insert(at, std::move(task));
        // A thread is added only when the waiting ones cannot cover the queue: 2 tasks with 1
        // waiting thread start another, 1 task with 1 waiting does not. Threads count towards the
        // limit until a finish, idle or not.
        if (mUnZipTaskQueue.size() > mWaitingThreads && mUnZipFutures.size() < mWorkThreads) {
            try {
                // The future must be kept: dropping one from std::async waits for its thread,
                // which needs the mutex held here, so both would hang.
                mUnZipFutures.push_back(std::async(std::launch::async, &ArchiveService::unZipArchivedWorkThread, this));
            } catch (const std::system_error& e) {
                __brdebug(LOG_ERROR, __func__, "[UNZIP][THREAD][ERROR] work thread not started: %s", e.what());
                // Without any work thread nothing queued would run: every waiting package is reported.
                if (mUnZipFutures.empty()) {
                    for (const UnZipTask& waiting : mUnZipTaskQueue)
                        publishError(waiting.run, {ArchiveStateError, waiting.src, "ZIP_MODULE_DO", {}, {}});
                    mUnZipTaskQueue.clear();
                }
            }
        }
    }
    mUnZipCondVar.notify_all();
}

void ArchiveService::unZipArchivedWorkThread()
{
    std::unique_lock<std::mutex> lock(mUnZipMutex);
    for (;;) {
        auto next = mUnZipTaskQueue.end();
        ++mWaitingThreads;
        // The predicate runs with the mutex held and leaves its find in next. The iterator stays
        // valid because the lock is not released before the erase; an insert into the deque would
        // invalidate it.
        mUnZipCondVar.wait(lock, [&] { return mUnZipFinish || (next = nextTask()) != mUnZipTaskQueue.end(); });
        --mWaitingThreads;
        // Checked before next is used, since a finish can end the wait with next still at the end
        // of the queue.
        if (mUnZipFinish) return;
        const UnZipTask task = std::move(*next);
        mUnZipTaskQueue.erase(next);
        // Marked before the unlock, so no other thread can pick a second task of the same archive.
        // Inserts by other threads leave this iterator valid for the erase later.
        const auto package = mRunningPackages.insert(task.src);
        lock.unlock();
        runTask(task);
        lock.lock();
        mRunningPackages.erase(package);
        // A task of the same package may wait for this one.
        mUnZipCondVar.notify_all();
    }
}

// With a, a, b queued and a being unpacked, this returns b. It returns the end when each queued
// task waits for its own package, or when the queue is empty.
std::deque<ArchiveService::UnZipTask>::iterator ArchiveService::nextTask()
{
    return std::find_if(mUnZipTaskQueue.begin(), mUnZipTaskQueue.end(),
                        [this](const UnZipTask& task) { return mRunningPackages.count(task.src) == 0; });
}

void ArchiveService::runTask(const UnZipTask& task)
{
    const auto start = std::chrono::steady_clock::now();
    UpdateError result;
    std::string description;
    long long fileSize = 0;
    try {
        Zminizip unpacker(mFacade);
        // Declared after the unpacker and so destroyed before it: a finish can never call stop on
        // an unpacker that is gone.
        const RunningEntry running(*this, unpacker, task);
        if (running.cancelled()) return;
        description = task.data.toString(task.nVectorIndex);
        fileSize = task.data.getAgFileSize(task.nVectorIndex);
        result = unpacker.startUnZip(
            task.src, task.dst,
            [this, run = task.run](int state, int index, long long unzipped, long long total) {
                publish(run, state, index, static_cast<unsigned long long>(unzipped),
                        static_cast<unsigned long long>(total));
            },
            task.nVectorIndex, task.data);
    } catch (const std::exception& e) {
        // A failed task must not end the work thread: the queue behind it goes on.
        __brdebug(LOG_ERROR, __func__, "[UNZIP][START][ERROR] vectorIndex: %d, %s", task.nVectorIndex, e.what());
        result = {ArchiveStateError, task.src, "ZIP_EXCEPTION", {}, {}};
    } catch (...) {
        __brdebug(LOG_ERROR, __func__, "[UNZIP][START][ERROR] vectorIndex: %d, unknown exception", task.nVectorIndex);
        result = {ArchiveStateError, task.src, "ZIP_EXCEPTION", {}, {}};
    }
    if (result.type != ArchiveStateNone) publishError(task.run, result);

    const long long elapsedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    const double seconds = static_cast<double>(elapsedMs) / 1000;
    // Megabytes of 2^20 bytes: 52428800 bytes in 2500 ms are 50 MB in 2.5 s, logged as 20. A task
    // shorter than 1 ms counts as 0 s, and its speed is logged as 0 to avoid the division.
    const double megabytes = static_cast<double>(fileSize) / (1 << 20);
    __brdebug(LOG_INFO, __func__,
              "[UNZIP][START] startUnZip result: %d, vectorIndex: %d elapsedTime_s: %lf, speed_mb/s: %lf , vec:%s, "
              "srcPath:%s",
              result.type == ArchiveStateNone ? 1 : 0, task.nVectorIndex, seconds,
              seconds > 0 ? megabytes / seconds : 0.0, description.c_str(), shortPath(task.src).c_str());
}

void ArchiveService::unZipArChivedFinish()
{
    if (!mControlHandler) return;
    // Posted like the requests, so it drops those made before it and leaves those made after it
    // alone.
    mControlHandler->post([this] { unZipArChivedFinishInternal(); }, -1);
}

void ArchiveService::unZipArChivedFinishInternal()
{
    std::vector<std::future<void>> futures;
    {
        std::lock_guard<std::mutex> lock(mUnZipMutex);
        mUnZipTaskQueue.clear();
        for (Zminizip* unpacker : mRunningZminizips)
            unpacker->stop();
        mUnZipFinish = true;
        // Leaves the member empty, so the next request counts no threads and starts new ones.
        futures.swap(mUnZipFutures);
    }
    mUnZipCondVar.notify_all();
    // Waits without the mutex, which the threads need to wake up and to leave the running sets.
    for (std::future<void>& future : futures)
        future.wait();
}

bool ArchiveService::makeDblDecomCopyFileInfo(const std::string& zipPath, std::string srcDir, std::string dstDir,
                                              std::vector<CopyFileInfo>& out)
{
    // Uses the service's own unpacker, which is never in the running set, so a finish does not
    // stop it.
    return mZminizip.makeDblDecomCopyFileInfo(zipPath, std::move(srcDir), std::move(dstDir), out);
}

void ArchiveService::publish(unsigned long long run, int state, int index, unsigned long long unzippedBytes,
                             unsigned long long totalBytes)
{
    if (!mPublishHandler || !mListener) return;
    mPublishHandler->post(
        [this, run, state, index, unzippedBytes, totalBytes] {
            // A finish of an earlier run would delete the parts that the new run resumes.
            if (isEarlierRun(run, state)) return;
            mListener->onFileArchiveState(static_cast<eHUpdateManagerState>(state), index, unzippedBytes, totalBytes);
        },
        -1);
}

void ArchiveService::publishError(unsigned long long run, const UpdateError& error)
{
    if (!mPublishHandler || !mListener) return;
    mPublishHandler->post(
        [this, run, error] {
            if (!isEarlierRun(run, error.type)) mListener->onFileArchiveError(error);
        },
        -1);
}

bool ArchiveService::isEarlierRun(unsigned long long run, int state) const
{
    // Compared when the report is delivered, so a run that began while it was queued counts. Any
    // different number is treated as earlier; without a facade nothing is dropped.
    if (!mFacade || mFacade->downloadRunNumber() == run) return false;
    __brdebug(LOG_INFO, "publish", "[UNZIP][PUBLISH] state %d of an earlier download run dropped", state);
    return true;
}
