// The run monitor: one tick per interval on the run thread turns the byte counters of the
// download, unpacking and copy phases into phase changes, progress, speed and remaining time; it
// notices network loss and missing bytes, and hands each complete split archive to unpacking.
// Also the network and URL queries.
#include "download/RunMonitor.h"
#include "core/file/FileUtils.h"
#include "core/http/Session.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "download/DescriptorClient.h"
#include "download/DownloadCollaborators.h"
#include "download/IRunControl.h"
#include "download/InternetService.h"
#include "download/ResumePlanner.h"
#include "download/RunState.h"
#include "download/TransferPool.h"

#include <algorithm>
#include <numeric>

namespace {

// A floating-point divisor, so sizes and speeds keep their fraction: 1,572,864 bytes come out as
// 1.5.
constexpr double MIB = 1048576.0;
// The same amount as an integer, for a division that drops the fraction: 3,670,016 bytes give 3.
// The unpacking report shows its amount this way, in whole MiB.
constexpr long long MIB_BYTES = 1048576;
// The shown download speed is the mean of at most this many of the latest samples.
constexpr size_t SPEED_SAMPLES = 20;
constexpr auto URL_STATUS_TIMEOUT = std::chrono::milliseconds(10000);

// The steady clock does not jump when the system time is set. Its zero point is arbitrary, so
// these values make sense as differences from one another, and the time members can use 0 for "not
// happened yet".
int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t nowMs()
{
    return nowNs() / 1000000;
}

// Seconds between two steady-clock times (ns), with millisecond resolution.
double seconds(int64_t from, int64_t to)
{
    // The integer division comes first and cuts to whole milliseconds: 1,999,999 ns become 1 ms
    // and then 0.001 s. The result is negative when `to` lies before `from`.
    return static_cast<double>((to - from) / 1000000) / 1000.0;
}

// One line of an elapsed-time report: start and end relative to the run's start, the duration
// in seconds and in minutes and seconds, the size in MiB and the speed.
void logPhase(char const* prefix, char const* phase, int64_t runStart, int64_t start, int64_t end, long long bytes)
{
    const double elapsed = seconds(start, end);
    // Whole minutes; the log line prints the rest as seconds, so 125.5 s reads as 2 min 5.500 sec.
    const int minutes = static_cast<int>(elapsed / 60);
    const double size = static_cast<double>(bytes) / MIB;
    __brdebug(LOG_INFO, "loopForCheckingState",
              "%s >>> %s -> start: %.3f seconds, end: %.3f seconds, elapsed: %.3f seconds(%d min %.3f sec), size: %.3f "
              "Mbytes, speed: %.3f Mbytes/sec",
              prefix, phase, seconds(runStart, start), seconds(runStart, end), elapsed, minutes,
              elapsed - minutes * 60.0, size, elapsed > 0 ? size / elapsed : 0.0);
}

void logTotal(char const* prefix, int64_t start, int64_t end)
{
    const double elapsed = seconds(start, end);
    const int minutes = static_cast<int>(elapsed / 60);
    __brdebug(LOG_INFO, "loopForCheckingState", "%s >>> Total    -> elapsed: %.3f seconds(%d min %.3f sec)", prefix,
              elapsed, minutes, elapsed - minutes * 60.0);
}

// Paths are put together from pieces that may each bring their own slash. Doubled slashes are
// folded before a path is compared or looked up, and the caller's string stays as it was because
// the path is taken by value.
std::string folded(std::string path)
{
    return INFFileData::replaceAll(path, "//", "/");
}

} // namespace

RunMonitor::RunMonitor(IRunControl& control, TransferPool& pool, DescriptorClient& descriptors,
                       ResumePlanner& planner, RunState& run, DownloadCollaborators const& collaborators,
                       DownloadTiming timing)
    : mControl(control), mPool(pool), mDescriptors(descriptors), mPlanner(planner), mRun(run),
      mCollaborators(collaborators), mTiming(timing), mSpeedSampleInterval(timing.speedSampleInterval)
{
}

// Prepares the timers and speed samples for a new start. The counters for network errors, size
// errors and restarts without progress are left alone, so a reset between two restarts does not
// lose the count that ends a run making no headway.
void RunMonitor::reset()
{
    mDownloadStartTime = mArchiveStartTime = mCopyStartTime = 0;
    mDownloadEndTime = mArchiveEndTime = mCopyEndTime = 0;
    mVerFlagWaitStart = 0;
    // With 0 here the next progress report takes a rate sample at once, and 0 in the last sample
    // time marks that sample as a baseline without a rate.
    mNextSpeedSampleTime = 0;
    mSpeedSampleInterval = mTiming.speedSampleInterval;
    mLastSampleBytes = 0;
    mLastSampleTime = 0;
    mAverageSpeed = 0;
    mRemainSeconds = 0;
    mSpeedSamples.clear();
}

std::string RunMonitor::savePath() const
{
    return mDescriptors.getDownloadSavePath();
}

// One tick: the phase checks run in order, then progress is published, then the next tick is
// posted. `previousTick` is in milliseconds, while `now` and the start and end times are in
// nanoseconds.
void RunMonitor::loopForCheckingState(int64_t previousTick)
{
    const int64_t now = nowNs();
    // A phase starts, for the reports, at the first tick that sees bytes for it, so the start
    // times are as coarse as the tick interval. Phases first seen in the same tick get the
    // identical time.
    if (mDownloadStartTime == 0 && mRun.downloadReceivedBytes > 0) mDownloadStartTime = now;
    if (mArchiveStartTime == 0 && mRun.archiveBytes > 0) mArchiveStartTime = now;
    if (mCopyStartTime == 0 && mRun.copyBytes > 0) mCopyStartTime = now;

    // The checks hand over through the flags in the run state: the first sets `downloadFinished`,
    // the second `unzipFinished`. Each flag is read again after the check that sets it, so one
    // tick can pass from the end of the download to the copy check.
    TickEnd end = checkDownloadPhase();
    if (end == TickEnd::Go && !mRun.unzipFinished) end = checkUnzipEnd();
    if (end == TickEnd::Go && mRun.unzipFinished) end = checkCopyEnd();
    if (end == TickEnd::Go) {
        publishProgress(now, previousTick);
        // These two counters gather the bytes of one tick. They are zeroed after the progress
        // report has read them, otherwise the next speed would count the same bytes again.
        mRun.downloadSpeedBytes = 0;
        mRun.copySpeedBytes = 0;
    }
    // A tick that asked for a stop or a restart posts no further tick: the next start posts its own.
    if (end == TickEnd::Stop) return;
    // The time is taken after this tick's work, so the next tick measures from the moment of
    // posting. The message carries TICK_MESSAGE so that a pending tick can be removed without
    // touching other messages on the thread.
    const int64_t tick = nowMs();
    mPool.runThread().postDelayed([this, tick] { loopForCheckingState(tick); },
                                  static_cast<unsigned int>(mTiming.tickInterval.count()), TICK_MESSAGE);
}

// Lets the end of the copy be handled between two ticks rather than at the next one.
void RunMonitor::checkCopyEndNow()
{
    // Before the copy phase, or once its end has been announced, the ticks go on as they are.
    if (!mRun.unzipFinished || mCopyEndTime != 0) return;
    // A tick still waiting would find the copy complete as well and announce the finish and stop
    // the run a second time, so it is removed once the end has been handled here.
    if (checkCopyEnd() == TickEnd::Stop) mPool.runThread().removeMessages(TICK_MESSAGE);
}

// Decides whether the download goes on, has ended, or must stop. Once `downloadFinished` is set it
// returns at once, so losing the network while unpacking or copying does not end the run from
// here.
RunMonitor::TickEnd RunMonitor::checkDownloadPhase()
{
    if (mRun.downloadFinished) {
        mNetworkErrorCount = 0;
        return TickEnd::Go;
    }
    {
        const TransferPool::Activity workers = mPool.activity();
        // When all workers are retrying and the network is gone, the run stops on this tick. The
        // slower count of failed queries further down covers the case where the workers have not
        // all reached that state.
        if (workers.allRetrying && !requestNetworkState()) {
            mCollaborators.recordTransferFailure("", "download empty", "mThreadState error", ",mThreadState error");
            mControl.publish(UpdateError{UpdateStateNetworkError, "", "1000", "", ""});
            mControl.stopDownloadThreadFunction();
            return TickEnd::Stop;
        }
        // An empty queue alone does not end the download, since a worker may still be on its last
        // job. The totals are compared once no worker is busy.
        if (workers.queueEmpty) {
            __brdebug(LOG_DEBUG, "loopForCheckingState", "[DOWNLOAD][THREAD] DownloadJobs empty");
            // Switches the progress reports from the preparation state to those of the running
            // phase.
            mRun.calcDatas = false;
            if (!workers.busy) {
                // The amounts must be equal: too many bytes lead to a restart just as missing ones
                // do.
                if (mRun.downloadReceivedBytes != mRun.downloadTotalBytes) return restartForMissingBytes();
                mSizeErrorCount = 0;
                mRestartsWithoutProgress = 0;
                mRestartReceivedBytes = -1;
                if (mDownloadEndTime == 0) {
                    mDownloadEndTime = nowNs();
                    __brdebug(LOG_INFO | LOG_QE_RS_DETAIL, "loopForCheckingState",
                              "[DOWNLOAD][THREAD][DONE] savePath(%s), Download done, receivedBytes: %llu, "
                              "expectedBytes: %llu",
                              logtext::lastFileName(savePath()).c_str(),
                              static_cast<unsigned long long>(mRun.downloadReceivedBytes.load()),
                              static_cast<unsigned long long>(mRun.downloadTotalBytes.load()));
                }
                // The phase ends at its whole amount before the next one begins.
                mControl.publish(UpdateStateDownloading, mRun.downloadReceivedBytes, mRun.downloadTotalBytes, 0, 100,
                                 0);
                mControl.publish(UpdateStateAllDownloadComplete, 0, 0, 0, 0, 0);
                mRun.downloadFinished = true;
                // The next phase counts its own bytes, which cannot be subtracted from the
                // download's last sample. Clearing both times makes the next report store a new
                // baseline, and the earlier average rate serves until the sample after it.
                mNextSpeedSampleTime = 0;
                mLastSampleTime = 0;
            }
        }
    }
    // The network is not queried when the download ended in this same tick.
    if (mRun.downloadFinished || requestNetworkState()) {
        mNetworkErrorCount = 0;
        return TickEnd::Go;
    }
    __brdebug(LOG_INFO, "loopForCheckingState",
              "[DOWNLOAD][THREAD][NETWORK][WARNING][COUNT] Network Error from DownloadService::requestNetworkState: "
              "countOfNetworkError(%d)",
              mNetworkErrorCount);
    // The count is compared before it is raised: failures one and two see 0 and 1 and let the tick
    // go on, the third sees 2 and ends the run. A successful query sets it back to 0, so the
    // failures must come in a row.
    if (mNetworkErrorCount++ < 2) return TickEnd::Go;
    mCollaborators.recordTransferFailure("", "Network Error", "countOfNetworkError over 3 counts",
                                         ",countOfNetworkError over 3 counts", true);
    mControl.publish(UpdateError{UpdateStateNetworkError, "", "1000", "", ""});
    mControl.stopDownloadThreadFunction();
    mNetworkErrorCount = 0;
    return TickEnd::Stop;
}

// Called when the queue is empty, no worker is busy and the received bytes differ from the total.
// It either restarts the download or, after too many restarts without new bytes, ends the run with
// an error. Both ways return Stop, so the caller posts no tick.
RunMonitor::TickEnd RunMonitor::restartForMissingBytes()
{
    ++mSizeErrorCount;
    // Read once, so the comparison, the log and the error all speak of the same amount.
    const long long received = mRun.downloadReceivedBytes;
    __brdebug(LOG_INFO | LOG_QE_RS_ERR, "loopForCheckingState",
              "[DOWNLOAD][THREAD][MISS][FILE][ERROR] savePath(%s), getDownloadReceivedBytes() != "
              "getDownloadTotalBytes(). Re-examine files to download, cntSizeError:%d",
              logtext::lastFileName(savePath()).c_str(), mSizeErrorCount);
    // Drops what still waits on the run thread, such as delayed archive checks, before the run is
    // restarted or ended.
    mPool.runThread().clear();
    // A restart that brought no new bytes counts; enough of them in a row end the run.
    mRestartsWithoutProgress = received > mRestartReceivedBytes ? 0 : mRestartsWithoutProgress + 1;
    // Stored after the comparison above. The start value of -1 makes the first restart count as
    // progress even with 0 bytes; if 500 bytes are then received three times running, the counter
    // goes 0, 1, 2.
    mRestartReceivedBytes = received;
    if (mRestartsWithoutProgress >= MAX_RESTARTS_WITHOUT_PROGRESS) {
        __brdebug(LOG_ERROR | LOG_QE_RS_ERR, "loopForCheckingState",
                  "[DOWNLOAD][THREAD][MISS][FILE][ERROR][STOP] savePath(%s), %d restarts in a row brought no bytes: "
                  "received %lld of %lld",
                  logtext::lastFileName(savePath()).c_str(), mRestartsWithoutProgress, received,
                  static_cast<long long>(mRun.downloadTotalBytes));
        const std::string reason = "received: " + std::to_string(received) +
                                   ", total: " + std::to_string(static_cast<long long>(mRun.downloadTotalBytes));
        mCollaborators.recordTransferFailure("", "FILE_SIZE", reason, "," + reason);
        // Both values return to their start state, so a later run gets its full number of
        // restarts.
        mRestartsWithoutProgress = 0;
        mRestartReceivedBytes = -1;
        mControl.stopWithError(UpdateError{UpdateStateDownloadError, savePath(), "RESTART_LIMIT",
                                           std::to_string(static_cast<long long>(mRun.downloadTotalBytes)),
                                           std::to_string(received)});
        return TickEnd::Stop;
    }
    mControl.restartDownload();
    return TickEnd::Stop;
}

// Ends the unpacking when its bytes are complete, the files named in the .ver files are present
// and the first descriptor's header is complete or the wait for it is over. Go without
// `unzipFinished` set means that the next tick checks again.
RunMonitor::TickEnd RunMonitor::checkUnzipEnd()
{
    __brdebug(LOG_INFO | LOG_QE_RS_DETAIL, "loopForCheckingState",
              "[DOWNLOAD][THREAD][UNZIP][FINISH] savePath(%s), mRun.downloadFinished: %d, ArchiveBytes: %lld, "
              "ArchiveTotalBytes: %lld",
              logtext::lastFileName(savePath()).c_str(), mRun.downloadFinished ? 1 : 0,
              static_cast<long long>(mRun.archiveBytes), static_cast<long long>(mRun.archiveTotalBytes));
    // With nothing to unpack both amounts are 0 and the check goes straight on to the .ver files.
    if (!mRun.downloadFinished || mRun.archiveBytes < mRun.archiveTotalBytes) return TickEnd::Go;

    // The loop does not stop at the first failure, because verifyVerfile also resets the flags of
    // missing files and that has to happen for every descriptor. The error then names the last
    // .ver file that failed.
    bool verified = true;
    std::string failedVerFile;
    for (INFFileData* data : mDescriptors.getINFFileDataList())
        if (!mPlanner.verifyVerfile(*data)) {
            verified = false;
            failedVerFile = data->vehicleFolder(savePath()).verFile();
        }
    if (!verified) {
        const std::string reason = "get_size: " + std::to_string(static_cast<long long>(mRun.archiveBytes)) +
                                   ", total_size: " + std::to_string(static_cast<long long>(mRun.archiveTotalBytes));
        mCollaborators.recordTransferFailure("", "FILE_SIZE", reason, "," + reason);
        __brdebug(LOG_ERROR | LOG_QE_RS_ERR, "loopForCheckingState",
                  "[DOWNLOAD][THREAD][UNZIP][FINISH][VER][CHECK] savePath(%s), The contents of the verFile not matched",
                  logtext::lastFileName(savePath()).c_str());
        mControl.stopWithError(UpdateError{UpdateStateDownloadFileSizeError, failedVerFile, "VER_FILE_CHK", "", ""});
        return TickEnd::Stop;
    }
    // Guards the access to the first element. The header check below looks at the first descriptor
    // alone.
    if (!mDescriptors.getINFFileDataList().empty()) {
        const INFFileData& first = *mDescriptors.getINFFileDataList().front();
        if (first.getVerFileHeaderFlag(savePath()) != '1') {
            // The update manager flags a package once it has handled the package's unpack finish,
            // which can come after the last unpacked bytes: the unpacking ends with every line
            // flagged, so the copy takes a complete version file.
            // A damaged line never becomes complete: the wait is bounded.
            const std::string verFile = first.vehicleFolder(savePath()).verFile();
            // A count of 0 means that no line is left unflagged, so the header may be marked
            // complete.
            if (first.checkVerFileVectorFlagStatus(verFile) == 0) {
                first.setVerFileHeaderFlag(savePath(), '1');
            } else {
                const int64_t now = nowNs();
                // The start of the wait is kept across ticks, so the limit covers the whole wait
                // and not a single tick. Once it has passed, the code goes on with the header
                // still incomplete.
                if (mVerFlagWaitStart == 0) mVerFlagWaitStart = now;
                const bool waiting = now - mVerFlagWaitStart <
                                     std::chrono::duration_cast<std::chrono::nanoseconds>(mTiming.verFlagWait).count();
                __brdebug(waiting ? LOG_INFO : LOG_WARN, "loopForCheckingState",
                          "[DOWNLOAD][THREAD][UNZIP][FINISH][VER][WAIT] %s has lines not flagged%s",
                          logtext::lastFileName(verFile).c_str(), waiting ? " yet" : ", its header stays incomplete");
                if (waiting) return TickEnd::Go;
            }
        }
    }
    if (mArchiveEndTime == 0) mArchiveEndTime = nowNs();
    // Set before returning, so the same tick goes on to the copy check and the progress report
    // takes the copy branch.
    mRun.unzipFinished = true;
    mNextSpeedSampleTime = 0;
    mLastSampleTime = 0;

    // Index 0 means that there is no drive to copy to: the run then ends here with the unpacking.
    // With another index it stays alive for the copy.
    const int diskIndex = mRun.plan().driveIndex;
    // The phase ends at its whole amount before the next one begins.
    mControl.publish(ArchiveStateProgress, mRun.archiveBytes, mRun.archiveTotalBytes, 0, 100, 0);
    if (diskIndex != 0) {
        mControl.publish(FileCopyStateStarted, 0, mRun.copyTotalBytes, 0, 0, 0);
        return TickEnd::Go;
    }
    mControl.stopDownloadThreadFunction();
    mControl.publish(UpdateStateAllUnZipComplete, 0, 0, 0, 0, 0);
    mControl.publish(FileCopyStateFinish, 0, 0, 0, 0, 0);
    mControl.publish(DealerthreadFinish, 0, 0, 0, 0, 0);
    // Logged last, since the report needs the end time of the unpacking set above.
    logUnzipReport();
    return TickEnd::Stop;
}

// Ends the run once the copied bytes reach their total. A total of 0 is not taken as finished,
// although 0 copied bytes would equal it.
RunMonitor::TickEnd RunMonitor::checkCopyEnd()
{
    if (mRun.copyTotalBytes <= 0 || mRun.copyBytes < mRun.copyTotalBytes) return TickEnd::Go;
    if (mCopyEndTime == 0) {
        mCopyEndTime = nowNs();
        __brdebug(LOG_INFO | LOG_QE_RS_DETAIL, "loopForCheckingState",
                  "[DOWNLOAD][THREAD][UNZIP][COPY][ALL][FINISH] copy ended, savePath(%s)",
                  logtext::lastFileName(savePath()).c_str());
    }
    mControl.publish(FileCopyStateFinish, 0, 0, 0, 0, 0);
    mControl.stopDownloadThreadFunction();
    logCopyReport();
    return TickEnd::Stop;
}

// Publishes one report for the running phase and then updates the estimate of the remaining time.
// The report goes out first, so it carries the estimate made on an earlier tick, or 0 before there
// is one.
void RunMonitor::publishProgress(int64_t now, int64_t previousTick)
{
    // Each report carries its phase's amounts in bytes and the percentage of the same two; while the
    // run is prepared, what is on disk already.
    const auto percentOf = [](long long bytes, long long whole) {
        // Multiplying before dividing keeps the integer result useful: 750 of 1000 gives 75, where
        // 750 / 1000 would give 0. The fraction is cut, so 999 of 1000 is still 99. A total of 0
        // gives 0, and the clamp holds odd amounts within 0 to 100.
        return whole > 0 ? static_cast<int>(std::clamp<long long>(bytes * 100 / whole, 0, 100)) : 0;
    };
    if (mRun.calcDatas) {
        mControl.publish(UpdateStateDownloadCalcDatas, mRun.downloadReceivedBytes, mRun.downloadTotalBytes, 0,
                         percentOf(mRun.downloadReceivedBytes, mRun.downloadTotalBytes), 0);
        return;
    }
    // The remaining time covers the whole run.
    const float total = static_cast<float>(mRun.downloadTotalBytes + mRun.archiveTotalBytes + mRun.copyTotalBytes);
    const float done = static_cast<float>(mRun.downloadReceivedBytes + mRun.archiveBytes + mRun.copyBytes);
    // Scales the measured rate before it is applied to all the bytes left in the run. A download
    // at 10 MiB/s counts as 15, so 300 MiB left are estimated at 20 seconds instead of 30.
    double weight = 1.0;
    long long phaseBytes = 0;
    if (!mRun.downloadFinished) {
        weight = 1.5;
        phaseBytes = mRun.downloadReceivedBytes;
        const float elapsed = static_cast<float>(nowMs() - previousTick) / 1000.0f;
        const float tick = static_cast<float>(mTiming.tickInterval.count()) / 1000.0f;
        // A tick that came early gives no sample and no report, since a short time span would
        // distort the speed. The second condition keeps the division below from running on 0 when
        // the interval itself is 0.
        if (elapsed >= tick && elapsed > 0) {
            mSpeedSamples.push_back(static_cast<float>(mRun.downloadSpeedBytes / MIB / elapsed));
            // Early in a run there are fewer samples than the window holds, so the mean uses what
            // exists: 3 samples are divided by 3, not by 20.
            const size_t count = std::min(mSpeedSamples.size(), SPEED_SAMPLES);
            const float speed =
                std::accumulate(mSpeedSamples.end() - static_cast<long>(count), mSpeedSamples.end(), 0.0f) /
                static_cast<float>(count);
            // Also while nothing comes: the amounts stay on the page.
            if (total != 0)
                mControl.publish(UpdateStateDownloading, mRun.downloadReceivedBytes, mRun.downloadTotalBytes, speed,
                                 percentOf(mRun.downloadReceivedBytes, mRun.downloadTotalBytes), mRemainSeconds);
        }
    } else if (!mRun.unzipFinished) {
        weight = 1.2;
        phaseBytes = mRun.archiveBytes;
        if (total != 0)
            mControl.publish(ArchiveStateProgress, mRun.archiveBytes, mRun.archiveTotalBytes,
                             static_cast<float>(mRun.archiveBytes / MIB_BYTES),
                             percentOf(mRun.archiveBytes, mRun.archiveTotalBytes), mRemainSeconds);
    } else {
        // The copy keeps the weight of 1.0, so its measured rate is used as it is.
        phaseBytes = mRun.copyBytes;
        if (mRun.copySpeedBytes < 2)
            __brdebug(LOG_DEBUG | LOG_QE_RS_DETAIL, "loopForCheckingState",
                      "[DOWNLOAD][THREAD][CALC] low copy speed, savePath(%s)",
                      logtext::lastFileName(savePath()).c_str());
        if (total == 0)
            __brdebug(LOG_ERROR | LOG_QE_RS_ERR, "loopForCheckingState",
                      "[DOWNLOAD][THREAD][CALC][SIZE] getTotalBytes==0, Please Check Ver file !!!, savePath(%s)",
                      logtext::lastFileName(savePath()).c_str());
        else if (mRun.copyTotalBytes > 0 && mRun.copyBytes < mRun.copyTotalBytes)
            mControl.publish(FileCopyStateProgress, mRun.copyBytes, mRun.copyTotalBytes,
                             static_cast<float>(mRun.copySpeedBytes / MIB),
                             percentOf(mRun.copyBytes, mRun.copyTotalBytes), mRemainSeconds);
    }

    // The remaining time, from rate samples taken at growing intervals.
    if (now >= mNextSpeedSampleTime) {
        // The deadline uses the current interval, which grows afterwards up to its longest value.
        // With 2 s, a growth of 1 s and a limit of 4 s, the gaps would be 2, 3, 4, 4. Early
        // estimates come quickly, later ones are steadier.
        mNextSpeedSampleTime = now + std::chrono::duration_cast<std::chrono::nanoseconds>(mSpeedSampleInterval).count();
        if (mSpeedSampleInterval < mTiming.longestSpeedSampleInterval)
            mSpeedSampleInterval =
                std::min(mSpeedSampleInterval + mTiming.speedSampleGrowth, mTiming.longestSpeedSampleInterval);
        const int64_t sinceSample = (now - mLastSampleTime) / 1000000;
        if (mLastSampleTime != 0 && sinceSample > 0)
            mAverageSpeed = weight * static_cast<double>(phaseBytes - mLastSampleBytes) /
                            (static_cast<double>(sinceSample) / 1000.0);
        // Stored even when no rate was computed: this is how the first sample of a phase becomes
        // the baseline for the second.
        mLastSampleBytes = phaseBytes;
        mLastSampleTime = now;
    }
    // Without a positive rate the last estimate stands, which also avoids dividing by 0. Each file
    // left to copy adds 0.15 s, and 0.5 rounds to the nearest second: 20 files and 90 MiB at 10
    // MiB/s give 3 + 9 + 0.5, cut to 12.
    if (mAverageSpeed > 0)
        mRemainSeconds = static_cast<int>(static_cast<double>(mRun.copyRemainFiles) * 0.15 +
                                          static_cast<double>(total - done) / mAverageSpeed + 0.5);
}

// Times are given relative to the start of the download, and the total runs from there to the end
// of the unpacking.
void RunMonitor::logUnzipReport() const
{
    const char* prefix = "[DOWNLOAD][THREAD][UNZIP][FINISH][REPORT]";
    __brdebug(LOG_INFO, "loopForCheckingState", "%s >>>>>>>>>> Elapsed Time Report <<<<<<<<<< savePath(%s)", prefix,
              logtext::lastFileName(savePath()).c_str());
    logPhase(prefix, "Download", mDownloadStartTime, mDownloadStartTime, mDownloadEndTime, mRun.downloadTotalBytes);
    logPhase(prefix, "Archive ", mDownloadStartTime, mArchiveStartTime, mArchiveEndTime, mRun.archiveTotalBytes);
    logTotal(prefix, mDownloadStartTime, mArchiveEndTime);
    __brdebug(LOG_INFO, "loopForCheckingState", "%s >>>", prefix);
}

void RunMonitor::logCopyReport() const
{
    const char* prefix = "[DOWNLOAD][THREAD][UNZIP][COPY][ALL][FINISH][REPORT]";
    const double copySize = static_cast<double>(mRun.copyTotalBytes) / MIB;
    // If the download and the unpacking were first seen in the same tick, or neither was, the
    // difference is 0 and the report covers the copy alone, measured from its own start.
    const bool withDownload = seconds(mDownloadStartTime, mArchiveStartTime) >= 0.01;
    const int64_t start = withDownload ? mDownloadStartTime : mCopyStartTime;
    if (withDownload) {
        __brdebug(LOG_INFO, "loopForCheckingState", "%s >>>>>>>>>> Elapsed Time Report <<<<<<<<<< savePath(%s)", prefix,
                  logtext::lastFileName(savePath()).c_str());
        logPhase(prefix, "Download", start, mDownloadStartTime, mDownloadEndTime, mRun.downloadTotalBytes);
        logPhase(prefix, "Archive ", start, mArchiveStartTime, mArchiveEndTime, mRun.archiveTotalBytes);
    } else {
        __brdebug(LOG_INFO, "loopForCheckingState",
                  "%s >>>>>>>>>> Elapsed Time Report <<<<<<<<<< (archiveStartTime < 0.01), savePath(%s)", prefix,
                  logtext::lastFileName(savePath()).c_str());
    }
    logPhase(prefix, "Copy    ", start, mCopyStartTime, mCopyEndTime, mRun.copyTotalBytes);
    const double elapsed = seconds(start, mCopyEndTime);
    const int minutes = static_cast<int>(elapsed / 60);
    __brdebug(LOG_INFO, "loopForCheckingState",
              "%s >>> Total    -> elapsed: %.3f seconds(%d min %.3f sec), size: %.3f Mbytes, speed: %.3f Mbytes/sec",
              prefix, elapsed, minutes, elapsed - minutes * 60.0, copySize, elapsed > 0 ? copySize / elapsed : 0.0);
    __brdebug(LOG_INFO, "loopForCheckingState", "%s >>>", prefix);
}

bool RunMonitor::requestNetworkState()
{
    const bool connected = InternetService::getInstance().requestInternetConnectedStateCheck();
    __brdebug(LOG_INFO | LOG_QE_RS, __func__, "[DOWNLOAD][NETWORK][STATE] Result:[%s]", connected ? "TRUE" : "FALSE");
    return connected;
}

// Asks for the headers alone and follows up to 10 redirects. A good status with a content length
// is accepted at once; other replies go through the looser test below.
bool RunMonitor::requestUrlResposeStatus(std::string const& url)
{
    http::Session session;
    session.setUrl(url);
    session.setRedirect(true);
    session.setMaxRedirects(10);
    session.setTimeout(URL_STATUS_TIMEOUT);
    const http::Response reply = session.head();
    const auto length = reply.header.find("content-length");
    const bool good = reply.statusCode >= 200 && reply.statusCode <= 399;
    if (!reply.error && good && length != reply.header.end() && !length->second.empty()) return true;

    long status = reply.statusCode;
    // A stored response code, if it reads as a number other than 0, takes the place of the reply's
    // status. A 404 reply would thus pass with a stored 200, and a 200 without a content length
    // would fail with a stored 404. Without a stored code, that 200 passes.
    if (!mHttpResponseCode.empty() && mHttpResponseCode != "0") {
        const long long replacement = INFFileData::readInt64(mHttpResponseCode);
        if (replacement != 0) status = static_cast<long>(replacement);
    }
    // Any transport failure (refused, reset, TLS, time-out...) means the address does not answer.
    const bool answers = !reply.error && (status < 1 || (status >= 200 && status <= 399));
    __brdebug(answers ? LOG_INFO | LOG_QE_RS : LOG_INFO, __func__,
              answers ? "[DOWNLOAD][REQUEST][URL][STATUS] twice url(%s) err_code(%s), status_code(%d)"
                      : "[DOWNLOAD][REQUEST][URL][STATUS][ERROR] url(%s) err_code(%s), status_code(%d)",
              logtext::lastUrl(url).c_str(), getErrCode(reply.error.code), static_cast<int>(reply.statusCode));
    return answers;
}

// Checks whether all parts of one split archive are on disk. If so, it announces the record for
// unpacking; if not, it posts itself again until the parts are there or the idle pool shows that
// no more will come.
void RunMonitor::requestDownloadUnzipCheck(std::string archivePath, bool isLastCheck)
{
    __brdebug(LOG_DEBUG, __func__,
              "[DOWNLOAD][THREAD][REQUEST][UNZIP][CHECK] requestDownloadUnzipCheck : zipname: %s, isLastCheck:%s",
              archivePath.c_str(), isLastCheck ? "true" : "false");
    const InternetService& names = InternetService::getInstance();
    for (INFFileData* data : mDescriptors.getINFFileDataList()) {
        const int records = static_cast<int>(data->getVectorDownloadInfo().size());
        for (int d = 0; d < records; ++d) {
            const std::string folder = savePath() + data->extractValue(data->getDestPath(d), 1);
            const std::string zipName = data->getAgZIPName(d);
            // The record is found by its path, ignoring case. The path built here is folded, so
            // `archivePath` has to come without doubled slashes to match.
            if (!FileUtils::compareNoCase(folded(folder + "/" + zipName), archivePath)) continue;
            const int numSpan = data->getAgFileNumSpan(d);
            int count = 0;
            long long sum = 0;
            for (int i = 0; i < numSpan; ++i) {
                const std::string part = folded(folder + "/" + names.makeZIPFileSpanSavePath(zipName, i, numSpan));
                if (!FileUtils::fileExists(part.c_str())) continue;
                sum += FileUtils::getStatSize(part.c_str());
                ++count;
            }
            __brdebug(LOG_INFO | LOG_QE_RS_DETAIL, __func__,
                      "[DOWNLOAD][THREAD][REQUEST][UNZIP][CHECK] zip file down finished %s, count:%d, maxspawn: %d",
                      archivePath.c_str(), count, std::max(numSpan, 0));
            // Both tests are needed: with 3 of 3 parts present, one may still be growing, and then
            // the sum is short of the archive's size. A negative part count is treated as 0.
            if (count == std::max(numSpan, 0) && sum == data->getAgZIPSize(d)) {
                // The record's index within its descriptor's list travels in the first amount
                // field, in place of a byte count.
                mControl.publish(UpdateStateDownloadComplete, d, 0, 0, 0, 0);
                return;
            }
            // Leaves the records of this descriptor; the search still goes on with the next one.
            break;
        }
    }

    {
        const TransferPool::Activity workers = mPool.activity();
        if (!workers.queueEmpty) {
            // Work is queued again, so an earlier last-check mark no longer holds and the two idle
            // findings must start over.
            isLastCheck = false;
        } else {
            __brdebug(LOG_DEBUG | LOG_QE_RS_DETAIL, __func__,
                      "[DOWNLOAD][THREAD][EMPTY][REQUEST][UNZIP][CHECK] file: %s, DownloadJobs empty",
                      archivePath.c_str());
            const bool busy = workers.busy;
            // Two idle findings are needed before giving up. The first just marks the next round
            // as the last one, which leaves time for files still being finished; the second ends
            // the run. While a worker is busy the mark stays as it is.
            if (!busy && !isLastCheck) {
                isLastCheck = true;
                __brdebug(LOG_ERROR | LOG_QE_RS_DETAIL, __func__,
                          "[DOWNLOAD][THREAD][EMPTY][REQUEST][UNZIP][CHECK][ERROR] file: %s, Checking files to unzip "
                          "will be performed once again",
                          archivePath.c_str());
            } else if (!busy) {
                const std::string reason = "Files to unzip were not formed but downloads has been done";
                mCollaborators.recordTransferFailure(archivePath, "DownloadJobs empty", reason,
                                                     "," + reason + "," + archivePath);
                __brdebug(LOG_ERROR | LOG_QE_RS_DETAIL, __func__,
                          "[DOWNLOAD][THREAD][EMPTY][REQUEST][UNZIP][CHECK][ERROR] file: %s, Files to unzip were not "
                          "formed but downloads has been done",
                          archivePath.c_str());
                // Removes the waiting tick and other archive checks, so that none of them acts on
                // a run that is ending.
                mPool.runThread().clear();
                mControl.stopWithError(UpdateError{UpdateStateDownloadRenameError, archivePath, "ZIP_DIFF", "", ""});
                return;
            }
        }
    }
    __brdebug(LOG_QE_RS_DETAIL, __func__,
              "[DOWNLOAD][THREAD][EMPTY][REQUEST][UNZIP][CHECK][LOOP] file: %s, lsLastCheck: %d, "
              "requestDownloadUnzipCheck",
              archivePath.c_str(), isLastCheck ? 1 : 0);
    // Ordinary rounds use the shorter of the two intervals, so a complete archive is noticed soon.
    // The last round waits a full tick.
    const std::chrono::milliseconds pause =
        isLastCheck ? mTiming.tickInterval : std::min(mTiming.tickInterval, mTiming.partCheckInterval);
    // The path is captured by copy because the parameter is gone when the message runs. The
    // message is posted without TICK_MESSAGE, so removing a pending tick leaves this check in
    // place.
    mPool.runThread().postDelayed(
        [this, archivePath, isLastCheck] { requestDownloadUnzipCheck(archivePath, isLastCheck); },
        static_cast<unsigned int>(pause.count()));
}
