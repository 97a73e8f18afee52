// The frame of the download engine: construction and end, the publish thread, the run control
// (start, stop and restart on the control thread, the run's preparation) and the tokenizer.
#include "download/DownloadService.h"

#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "domain/ApplicationContext.h"
#include "download/IDownloadErrorLog.h"
#include "download/IDownloadListener.h"
#include "download/IUnzipRun.h"
#include "server/errorlog/ErrorLog.h"
#include "storage/drives/IDriveQueries.h"

#include <climits>
#include <future>

namespace {


// Null for a value outside the enumerators; the start then leaves out its log line and still
// starts the workers.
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

// The monitor takes the pool by reference, so the pool reaches back through a callback. It must
// not be called before mMonitor, declared after the pool, is built. The descriptor client is given
// the member mCollaborators, not the parameter, and keeps a reference to it: that is how it sees
// what bindProgram installs later.
DownloadService::DownloadService(IDownloadListener* listener, DownloadCollaborators collaborators,
                                 DownloadTiming timing)
    : mListener(listener), mTiming(timing), mCollaborators(collaborators),
      mDescriptors(mCollaborators, timing.descriptorTimeout), mPlanner(mDescriptors, mRun, mCollaborators, timing),
      mPool(*this, mDescriptors, mRun, mCollaborators, timing,
            [this](std::string const& archivePath) { mMonitor.requestDownloadUnzipCheck(archivePath, false); }),
      mMonitor(*this, mPool, mDescriptors, mPlanner, mRun, mCollaborators, timing)
{
    mControlHandler.create();
    mPublishHandler.create();
}

DownloadService::~DownloadService()
{
    {
        // Waits for a start or stop under way. The block has to end before the wait below, because
        // the stop task takes the same mutex on the control thread and would otherwise never
        // finish.
        std::lock_guard<std::mutex> lock(mStartStopMutex);
        // First the run thread: once it is gone no task can ask for a restart.
        mPool.runThread().release();
        // Listener calls not made yet are dropped; none is made from here on.
        mPublishHandler.release();
        // Pending starts and stops would only delay the end.
        mControlHandler.clear();
        stopDownloadThreadFunction();
    }
    // The stop runs on the control thread; the marker after it says that the pool has stopped.
    std::promise<void> stopped;
    std::future<void> done = stopped.get_future();
    // The task holds a reference to the local promise, so the destructor may not leave before it
    // has run. When the post is refused nobody would set the promise, hence no wait then.
    if (mControlHandler.post([&stopped] { stopped.set_value(); })) done.wait();
    mControlHandler.release();
}

void DownloadService::publish(eHUpdateManagerState const& state, long long received, long long total, float speed,
                              int progress, int remain)
{
    if (!mListener) return;
    // The run number is read when the report is made and compared when it is delivered. A progress
    // report made in run 3 that is still queued when run 4 begins is dropped.
    mPublishHandler.post([this, run = mRunNumber.load(), state, received, total, speed, progress, remain] {
        if (isEarlierRun(run, static_cast<int>(state))) return;
        mListener->onDownloadState(state, received, total, speed, progress, remain);
    });
}

void DownloadService::publish(UpdateError const& error)
{
    if (!mListener) return;
    mPublishHandler.post([this, run = mRunNumber.load(), error] {
        if (isEarlierRun(run, -static_cast<int>(error.type))) return;
        mListener->onDownloadError(error);
    });
}

void DownloadService::publishSpaceShort(double neededSpace, double freeSpace)
{
    if (!mListener) return;
    mPublishHandler.post([this, run = mRunNumber.load(), neededSpace, freeSpace] {
        // The idle state only fills the log line of a dropped report; the listener never gets it
        // from here.
        if (isEarlierRun(run, UpdateStateIdle)) return;
        mListener->onDownloadSpaceShort(neededSpace, freeSpace);
    });
}

bool DownloadService::isEarlierRun(unsigned long long run, int state) const
{
    if (run == mRunNumber) return false;
    __brdebug(LOG_INFO, "publish", "[DOWNLOAD][PUBLISH] state %d of an earlier run dropped", state);
    return true;
}

void DownloadService::setRunPlan(DownloadRunPlan plan)
{
    // The folder is copied out before the plan is moved from. The start task later reads it back
    // from the descriptor client, not from the plan.
    mDescriptors.setDownloadSavePath(plan.downloadFolder);
    mRun.setPlan(std::move(plan));
}

// With "a;b" and ";" the calls give "a" (position 2), then "b" (position -1), then false. The last
// piece still returns true, so a loop has to end on the return value and not on the position. "a;"
// gives "a" and then an empty piece, as a position equal to the length is still accepted. An empty
// delimiter gives the whole rest as one piece.
bool DownloadService::funcTokenizer(std::string& token, std::string const& text, int& position,
                                    std::string const& delimiter)
{
    if (text.empty() || position < 0 || static_cast<size_t>(position) > text.size()) return false;
    const size_t start = static_cast<size_t>(position);
    const size_t found = delimiter.empty() ? std::string::npos : text.find(delimiter, start);
    const size_t next = found == std::string::npos ? std::string::npos : found + delimiter.size();
    // The position is an int, so a next start above INT_MAX cannot be handed back; the rest of the
    // text then becomes the last piece, with its delimiters.
    if (next == std::string::npos || next > static_cast<size_t>(INT_MAX)) {
        token = text.substr(start);
        position = -1;
        return true;
    }
    token = text.substr(start, found - start);
    position = static_cast<int>(next);
    return true;
}

bool DownloadService::funcTokenizeCallback(std::string const& text, std::string const& delimiter,
                                           std::function<bool(int, std::string&)> const& callback)
{
    std::string token;
    // Empty text still makes one call, with index 0 and an empty piece, and the callback's answer
    // is the result.
    if (text.empty()) return callback(0, token);
    int position = 0;
    for (int index = 0;; ++index) {
        if (!funcTokenizer(token, text, position, delimiter)) return index > 0;
        if (!callback(index, token)) return false;
    }
}

void DownloadService::startDownloadThreadFunction(DownloadRunPlan plan)
{
    // Read before the plan is moved away on the next line.
    const eDiskInfo disk = plan.disk;
    setRunPlan(std::move(plan));
    // The count of stops is taken now, on the caller's thread. If it is 2 here and a stop later
    // raises it to 3, restartDownload finds the difference and does not take this run up again.
    postStart(disk, false, mStopRequests);
}

void DownloadService::postStart(eDiskInfo disk, bool restart, unsigned long long stopsSeen)
{
    // Only a pending start is replaced. A pending stop has its own id and keeps its place, so a
    // stop followed by a start still runs in that order.
    mControlHandler.removeMessages(START_MESSAGE);
    mControlHandler.post(
        [this, disk, restart, stopsSeen] { startDownloadThreadFunctionInternal(disk, restart, stopsSeen); },
        START_MESSAGE);
}

void DownloadService::stopDownloadThreadFunction()
{
    // Counted at once, before the stop task gets its turn, so that a restart being decided on
    // meanwhile already sees it. A restart calls postStop directly and so does not count its own
    // stop.
    ++mStopRequests;
    postStop();
}

void DownloadService::postStop()
{
    mControlHandler.removeMessages(STOP_MESSAGE);
    mControlHandler.post([this] { stopDownloadThreadFunctionInternal(); }, STOP_MESSAGE);
    const long long sslErrors = mPool.takeSslErrors();
    if (sslErrors <= 0) return;
    __brdebug(LOG_INFO | LOG_QE_RS_ERR, __func__, "[DOWNLOAD][THREAD][STOP][WIRTE_API_LOG] total SSL Error count :%d ",
              static_cast<int>(sslErrors));
    if (!mCollaborators.errorLog) return;
    errorlog::ErrorLog record(1, 10);
    record.addArgument(
        errorlog::_ErrorDetail("SSL_CONNECT_ERROR (count:" + std::to_string(sslErrors) + "), URL: https"));
    mCollaborators.errorLog->addState(record);
}

void DownloadService::copyEngineFinished()
{
    // The check is moved to the run thread, where the monitor's ticks run too, so the two follow
    // each other instead of overlapping.
    mPool.runThread().post([this] { mMonitor.checkCopyEndNow(); });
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
    // The stop must be queued ahead of the start: a start that finds the pool still running
    // returns without doing anything. The start carries the old count along, so a stop asked for
    // between here and its turn still cancels it.
    postStop();
    if (mCollaborators.unzipRun) mCollaborators.unzipRun->requestUnZipArchivedFinish();
    postStart(mRun.plan().disk, true, stopsSeen);
}

bool DownloadService::isRunning() const
{
    // The mutex is not recursive: nothing that the start or stop task calls while holding it may
    // call this method.
    std::lock_guard<std::mutex> startStop(mStartStopMutex);
    return !mPool.isStopped();
}

void DownloadService::startDownloadThreadFunctionInternal(eDiskInfo disk, bool restart, unsigned long long stopsSeen)
{
    std::lock_guard<std::mutex> startStop(mStartStopMutex);
    if (restart && mStopRequests != stopsSeen) {
        __brdebug(LOG_INFO, __func__, "[DOWNLOAD][THREAD][START] a stop came after the restart: the run stays stopped");
        return;
    }
    if (!mPool.isStopped()) {
        __brdebug(LOG_INFO, __func__, "[DOWNLOAD][THREAD][START] Download thread has already started");
        return;
    }
    // A new run: what the earlier one asked for and has not been reported yet is dropped.
    ++mRunNumber;
    // Kept for restartDownload to compare with. The run number has moved by now even if the
    // preparation fails below, so a refused start also silences the reports of the run before it.
    mRunStopRequests = stopsSeen;
    mMonitor.clearSpeedSamples();
    mRun.downloadSpeedBytes = 0;
    mRun.copySpeedBytes = 0;
    mPool.runThread().create();

    const std::string folder = mDescriptors.getDownloadSavePath();
    // Without drives both sizes stay 0, but the preparation refuses such a run before the free
    // space is compared.
    double totalSize = 0;
    double freeSize = 0;
    if (mCollaborators.drives) mCollaborators.drives->getFreeSize(folder, totalSize, freeSize);
    const std::string shortFolder = logtext::lastFileName(folder);
    __brdebug(LOG_INFO, __func__,
              "[DOWNLOAD][THREAD][START][DISK][HDD][USB][SIZE][FREE][SPACE] folder(%s) totalsize: %f, freesize: %f, "
              "useProxy: %d",
              shortFolder.c_str(), totalSize, freeSize, ApplicationContext::getInstance()->isUsingProxy() ? 1 : 0);
    if (!requestDownloadDataInitial()) {
        __brdebug(LOG_INFO, __func__, "[DOWNLOAD][THREAD][START][ERROR] requestDownloadDataInitial fail");
        return;
    }
    const double neededSpace = mPlanner.getNeededSpace();
    // Both values are in GB, and an exact fit passes: 12.5 needed with 12.0 free is reported and
    // ends the start, 12.0 with 12.0 goes on.
    if (neededSpace > freeSize) {
        __brdebug(LOG_INFO, __func__,
                  "[DOWNLOAD][THREAD][START][DISK][HDD][USB][SIZE][FREE][SPACE] folder(%s) Disk place small Fail!: %f, "
                  "%f",
                  shortFolder.c_str(), neededSpace, freeSize);
        publishSpaceShort(neededSpace, freeSize);
        return;
    }
    // The returns above leave the pool unopened, so a later start is not turned away as already
    // running.
    mPool.open();

    const unsigned processors = std::thread::hardware_concurrency();
    // The disk kind alone is passed to set the number of workers; the processor count is only
    // logged.
    const size_t workers = TransferPool::workerCount(disk);
    if (const char* name = diskName(disk))
        __brdebug(LOG_INFO, __func__,
                  "[DOWNLOAD][THREAD][START][DISK][HDD][USB] folder(%s), SelectredDiskInfoType(%s), "
                  "hardware_concurrency()= [%d], download threads: [%d]",
                  shortFolder.c_str(), name, static_cast<int>(processors), static_cast<int>(workers));
    mPool.startWorkers(workers);
    for (const DownloadFile& file : mPlanner.jobs())
        mPool.postTransfer(file, false, std::chrono::milliseconds(0));
    // The archive's index travels in the parameter for received bytes.
    for (const int index : mPlanner.innerArchivesReady())
        publish(UpdateStateDownloadComplete, index, 0, 0, 0, 0);
    // Taken from the steady clock, so a change of the system time does not distort what the
    // monitor measures from it. The first check comes one tick interval later.
    const int64_t started =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    mPool.runThread().postDelayed([this, started] { mMonitor.loopForCheckingState(started); },
                                  static_cast<unsigned int>(mTiming.tickInterval.count()));
}

void DownloadService::stopDownloadThreadFunctionInternal()
{
    std::lock_guard<std::mutex> startStop(mStartStopMutex);
    __brdebug(LOG_DEBUG, __func__, "[DOWNLOAD][THREAD][STOP]");
    // False when the pool was stopped before, as when a second stop follows the first; there is
    // nothing left to clear then.
    if (!mPool.stop()) {
        __brdebug(LOG_INFO, __func__, "[DOWNLOAD][THREAD][STOP] Download thread has already stopped");
        return;
    }
    mMonitor.clearSpeedSamples();
}

// The start task calls this with mStartStopMutex held. An empty list, an empty folder or missing
// drives are only logged and leave the counters as they were, though for the latter two the queue
// is already cleared. A refusal by planRun comes after the reset and reaches the listener.
bool DownloadService::requestDownloadDataInitial()
{
    const std::vector<INFFileData*>& descriptors = mDescriptors.getINFFileDataList();
    __brdebug(LOG_INFO, __func__, "[DOWNLOAD][REQUEST][DATA][INIT] mINFFileDataList size: %d",
              static_cast<int>(descriptors.size()));
    if (descriptors.empty()) {
        __brdebug(LOG_INFO, __func__, "[DOWNLOAD][REQUEST][DATA][INIT][ERROR] mINFFileDataList empty!!");
        return false;
    }
    __brdebug(LOG_INFO, __func__, "[DOWNLOAD][REQUEST][DATA][INIT] DownloadJobs clear start");
    mPool.clearQueue();
    __brdebug(LOG_INFO, __func__, "[DOWNLOAD][REQUEST][DATA][INIT] DownloadJobs clear done");
    if (mDescriptors.getDownloadSavePath().empty()) {
        __brdebug(LOG_DEBUG, __func__, "[DOWNLOAD][REQUEST][DATA][INIT] mDownloadSavePath Empty!");
        return false;
    }
    if (!mCollaborators.drives) {
        __brdebug(LOG_ERROR, __func__, "[DOWNLOAD][REQUEST][DATA][INIT][ERROR] no download target");
        return false;
    }
    // A copy, because startDownloadThreadFunction sets a new plan on its caller's thread; the
    // drive search and the planning thus work from the same values.
    const DownloadRunPlan plan = mRun.plan();
    if (!mPlanner.findDrive(plan)) return false;

    // The pool is stopped: wake what may still wait and let every worker of an earlier run end.
    mPool.forgetWorkers();
    // Reset between the end of the old workers, whose late bytes would otherwise count for this
    // run, and the planning, after which the received total already holds what is on disk.
    mRun.downloadFinished = false;
    mRun.unzipFinished = false;
    mRun.downloadReceivedBytes = 0;
    mRun.downloadSpeedBytes = 0;
    mRun.downloadTotalBytes = 0;
    mRun.archiveBytes = 0;
    mRun.archiveTotalBytes = 0;
    mRun.calcDatas = true;
    mRun.copySpeedBytes = 0;
    mRun.copyRemainFiles = 0;
    mRun.copyRemainSeconds = 0;
    mMonitor.reset();
    mPlanner.clearJobs();

    UpdateError refusal{};
    if (!mPlanner.planRun(plan, refusal)) {
        publish(refusal);
        return false;
    }
    // What is on disk already counts as received.
    publish(UpdateStateDownloadStart, mRun.downloadReceivedBytes, mRun.downloadTotalBytes, 0, 0, 0);
    return true;
}

void DownloadService::stopWithError(UpdateError const& error)
{
    // The stop does not change the run number, so the error published after it still reaches the
    // listener unless a new run begins first.
    stopDownloadThreadFunction();
    publish(error);
}
