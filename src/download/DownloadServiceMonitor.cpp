// The run monitor: one tick per interval on the run's inner thread turns the byte counters of
// the download, unpacking and copy phases into phase changes, progress, speed and remaining
// time; it notices network loss and missing bytes. Also the network, URL and capacity queries.
#include "core/http/Session.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "download/DownloadService.h"
#include "download/InternetService.h"

#include <algorithm>
#include <numeric>

namespace {

// Drives a run from download through unpacking to copying by comparing byte counters with their
// totals once per tick. Each tick runs the phase checks in order, and a check that returns Go lets
// the next one run in the same tick; if all agree, progress is published and the next tick is
// posted. Stop ends the chain of ticks, after a stop or restart has been requested through the
// control thread. The phase flags, start and end times and speed samples are members shared by
// these steps, so a phase change also resets the sampling times. The remaining functions answer
// single questions about network, address and size.
constexpr double MIB = 1048576.0;
constexpr long long MIB_BYTES = 1048576;
constexpr size_t SPEED_SAMPLES = 20;
constexpr auto URL_STATUS_TIMEOUT = std::chrono::milliseconds(10000);

// The steady clock does not follow changes of the system time, so differences stay valid when the
// clock is set during a run. The values only have meaning relative to each other.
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
    // The integer division drops what is below a millisecond: 1234567890 ns become 1234 ms and
    // then 1.234 seconds.
    return static_cast<double>((to - from) / 1000000) / 1000.0;
}

// One line of an elapsed-time report: start and end relative to the run's start, the duration
// in seconds and in minutes and seconds, the size in MiB and the speed.
void logPhase(char const* prefix, char const* phase, int64_t runStart, int64_t start, int64_t end, long long bytes)
{
    // An elapsed time of 125.5 seconds is written as 2 min 5.500 sec. A phase with no measurable
    // time reports speed 0 instead of dividing by zero.
    const double elapsed = seconds(start, end);
    const int minutes = static_cast<int>(elapsed / 60);
    const double size = static_cast<double>(bytes) / MIB;
    __brdebug(LOG_INFO, "loopForCheckingState",
              "%s >>> %s -> start: %.3f seconds, end: %.3f seconds, elapsed: %.3f seconds(%d min %.3f sec), size: %.3f "
              "Mbytes, speed: %.3f Mbytes/sec",
              prefix, phase, seconds(runStart, start), seconds(runStart, end), elapsed, minutes,
              elapsed - minutes * 60.0, size, elapsed > 0 ? size / elapsed : 0.0);
}

// Measures from the first start to the last end, so pauses between phases count and overlapping
// phases count once; it need not equal the sum of the phase lines.
void logTotal(char const* prefix, int64_t start, int64_t end)
{
    const double elapsed = seconds(start, end);
    const int minutes = static_cast<int>(elapsed / 60);
    __brdebug(LOG_INFO, "loopForCheckingState", "%s >>> Total    -> elapsed: %.3f seconds(%d min %.3f sec)", prefix,
              elapsed, minutes, elapsed - minutes * 60.0);
}

} // namespace

// previousTick is in milliseconds and is used for the speed calculation, while the phase times are
// kept in nanoseconds. The two must not be mixed.
void DownloadService::loopForCheckingState(int64_t previousTick)
{
    const int64_t now = nowNs();
    // Zero means that the phase has not started. The start is the first tick that sees bytes, so
    // it can lie up to about one interval after the first byte.
    if (mDownloadStartTime == 0 && mDownloadReceivedBytes > 0) mDownloadStartTime = now;
    if (mArchiveStartTime == 0 && mArchiveBytes > 0) mArchiveStartTime = now;
    if (mCopyStartTime == 0 && mCopyBytes > 0) mCopyStartTime = now;

    TickEnd end = checkDownloadPhase();
    if (end == TickEnd::Go && !mbUnzipFinished) end = checkUnzipEnd();
    // Tested again rather than as an else branch, because checkUnzipEnd may have just set the
    // flag; a copy that is already complete then ends in this same tick.
    if (end == TickEnd::Go && mbUnzipFinished) end = checkCopyEnd();
    if (end == TickEnd::Go) {
        publishProgress(now, previousTick);
        // These two counters hold the bytes since the last tick, unlike the received and copied
        // totals, and start again from zero once the tick has used them.
        mDownloadSpeedBytes = 0;
        mCopySpeedBytes = 0;
    }
    // A tick that asked for a stop or a restart posts no further tick: the next start posts its own.
    if (end == TickEnd::Stop) return;
    // Taken when the next tick is posted, so the elapsed time that tick computes covers the delay
    // and any wait in the queue, but not the work done above.
    const int64_t tick = nowMs();
    mInnerHandler.postDelayed([this, tick] { loopForCheckingState(tick); },
                              static_cast<unsigned int>(mTiming.tickInterval.count()));
}

// Decides whether the download goes on, has ended, must be restarted or has lost the network. Once
// it has ended, the network is no longer asked, so a lost connection does not disturb unpacking or
// copying.
DownloadService::TickEnd DownloadService::checkDownloadPhase()
{
    if (mbDownloadFinished) {
        mNetworkErrorCount = 0;
        return TickEnd::Go;
    }
    {
        // Held until the end of this block, calls included. Nothing called from here may lock
        // mJobMutex again; the stop and restart requests only post to the control thread, where
        // the mutex is taken later.
        std::lock_guard<std::mutex> jobs(mJobMutex);
        // std::all_of is true for an empty range, so without the first test a pool whose workers
        // have not registered yet would look as if all were retrying.
        const bool allRetrying =
            !mThreadState.empty() && std::all_of(mThreadState.begin(), mThreadState.end(),
                                                 [](auto const& worker) { return worker.second.retry; });
        if (allRetrying && !requestNetworkState()) {
            recordTransferFailure("", "download empty", "mThreadState error", ",mThreadState error");
            publish(UpdateError{UpdateStateNetworkError, "", "1000", "", ""});
            stopDownloadThreadFunction();
            return TickEnd::Stop;
        }
        // An empty queue alone does not end the download: a worker may still be transferring, or a
        // delayed retry may be waiting. isPoolBusy covers both.
        if (mDownloadJobs.empty()) {
            __brdebug(LOG_DEBUG, "loopForCheckingState", "[DOWNLOAD][THREAD] DownloadJobs empty");
            mbDownloadCalcDatas = false;
            const bool busy = isPoolBusy();
            if (!busy) {
                // Any difference counts, too many bytes as well as too few.
                if (mDownloadReceivedBytes != mDownloadTotalBytes) return restartForMissingBytes();
                mSizeErrorCount = 0;
                mRestartsWithoutProgress = 0;
                mRestartReceivedBytes = -1;
                if (mDownloadEndTime == 0) {
                    mDownloadEndTime = nowNs();
                    __brdebug(LOG_INFO | LOG_QE_RS_DETAIL, "loopForCheckingState",
                              "[DOWNLOAD][THREAD][DONE] savePath(%s), Download done, receivedBytes: %llu, "
                              "expectedBytes: %llu",
                              logtext::lastFileName(mDownloadSavePath).c_str(),
                              static_cast<unsigned long long>(mDownloadReceivedBytes.load()),
                              static_cast<unsigned long long>(mDownloadTotalBytes.load()));
                }
                publish(UpdateStateAllDownloadComplete, 0, 0, 0, 0, 0);
                mbDownloadFinished = true;
                // Zero makes the next publishProgress take a sample at once, and a zero last time
                // makes that sample a mere baseline. Otherwise a rate would be computed between
                // the counters of two different phases.
                mNextSpeedSampleTime = 0;
                mLastSampleTime = 0;
            }
        }
    }
    if (mbDownloadFinished || requestNetworkState()) {
        mNetworkErrorCount = 0;
        return TickEnd::Go;
    }
    __brdebug(LOG_INFO, "loopForCheckingState",
              "[DOWNLOAD][THREAD][NETWORK][WARNING][COUNT] Network Error from DownloadService::requestNetworkState: "
              "countOfNetworkError(%d)",
              mNetworkErrorCount);
    // The count is tested before it is raised: the first and second failure in a row (0 and 1) let
    // the tick go on, the third (2) stops the run. One successful check sets it back to 0.
    if (mNetworkErrorCount++ < 2) return TickEnd::Go;
    // The last argument has this failure recorded even when an earlier one was already recorded.
    recordTransferFailure("", "Network Error", "countOfNetworkError over 3 counts",
                          ",countOfNetworkError over 3 counts", true);
    publish(UpdateError{UpdateStateNetworkError, "", "1000", "", ""});
    stopDownloadThreadFunction();
    mNetworkErrorCount = 0;
    return TickEnd::Stop;
}

// Runs with mJobMutex held by checkDownloadPhase, so it must not lock it. It returns Stop in both
// cases, because the start that follows a restart posts its own tick.
DownloadService::TickEnd DownloadService::restartForMissingBytes()
{
    ++mSizeErrorCount;
    const long long received = mDownloadReceivedBytes;
    __brdebug(LOG_INFO | LOG_QE_RS_ERR, "loopForCheckingState",
              "[DOWNLOAD][THREAD][MISS][FILE][ERROR] savePath(%s), getDownloadReceivedBytes() != "
              "getDownloadTotalBytes(). Re-examine files to download, cntSizeError:%d",
              logtext::lastFileName(mDownloadSavePath).c_str(), mSizeErrorCount);
    // Drops what is still waiting on the inner thread, so that no task of this round runs while
    // the restart is prepared.
    mInnerHandler.clear();
    // A restart that brought no new bytes counts; enough of them in a row end the run.
    mRestartsWithoutProgress = received > mRestartReceivedBytes ? 0 : mRestartsWithoutProgress + 1;
    mRestartReceivedBytes = received;
    if (mRestartsWithoutProgress >= MAX_RESTARTS_WITHOUT_PROGRESS) {
        __brdebug(LOG_ERROR | LOG_QE_RS_ERR, "loopForCheckingState",
                  "[DOWNLOAD][THREAD][MISS][FILE][ERROR][STOP] savePath(%s), %d restarts in a row brought no bytes: "
                  "received %lld of %lld",
                  logtext::lastFileName(mDownloadSavePath).c_str(), mRestartsWithoutProgress, received,
                  static_cast<long long>(mDownloadTotalBytes));
        const std::string reason = "received: " + std::to_string(received) +
                                   ", total: " + std::to_string(static_cast<long long>(mDownloadTotalBytes));
        recordTransferFailure("", "FILE_SIZE", reason, "," + reason);
        // Cleared before the run ends, so that a later start has its full allowance of restarts.
        mRestartsWithoutProgress = 0;
        mRestartReceivedBytes = -1;
        stopWithError(UpdateError{UpdateStateDownloadError, mDownloadSavePath, "RESTART_LIMIT",
                                  std::to_string(static_cast<long long>(mDownloadTotalBytes)),
                                  std::to_string(received)});
        return TickEnd::Stop;
    }
    restartDownload();
    return TickEnd::Stop;
}

// Ends the unpacking once the bytes are complete, the version files are verified and the first
// package's header is settled. Returning Go with mbUnzipFinished still false means that the whole
// check is repeated at the next tick.
DownloadService::TickEnd DownloadService::checkUnzipEnd()
{
    __brdebug(LOG_INFO | LOG_QE_RS_DETAIL, "loopForCheckingState",
              "[DOWNLOAD][THREAD][UNZIP][FINISH] savePath(%s), mbDownloadFinished: %d, ArchiveBytes: %lld, "
              "ArchiveTotalBytes: %lld",
              logtext::lastFileName(mDownloadSavePath).c_str(), mbDownloadFinished ? 1 : 0,
              static_cast<long long>(mArchiveBytes), static_cast<long long>(mArchiveTotalBytes));
    // With an archive total of 0 the second test is false at once, so a run with nothing to unpack
    // passes on in the tick that ends its download.
    if (!mbDownloadFinished || mArchiveBytes < mArchiveTotalBytes) return TickEnd::Go;

    bool verified = true;
    std::string failedVerFile;
    // The loop does not stop at a mismatch: every package is verified, and the last one that fails
    // gives the path for the error.
    for (INFFileData* data : mINFFileDataList)
        if (!verifyVerfile(*data)) {
            verified = false;
            failedVerFile = data->getVerFilePath(mDownloadSavePath);
        }
    if (!verified) {
        const std::string reason = "get_size: " + std::to_string(static_cast<long long>(mArchiveBytes)) +
                                   ", total_size: " + std::to_string(static_cast<long long>(mArchiveTotalBytes));
        recordTransferFailure("", "FILE_SIZE", reason, "," + reason);
        __brdebug(LOG_ERROR | LOG_QE_RS_ERR, "loopForCheckingState",
                  "[DOWNLOAD][THREAD][UNZIP][FINISH][VER][CHECK] savePath(%s), The contents of the verFile not matched",
                  logtext::lastFileName(mDownloadSavePath).c_str());
        stopWithError(UpdateError{UpdateStateDownloadFileSizeError, failedVerFile, "VER_FILE_CHK", "", ""});
        return TickEnd::Stop;
    }
    if (!mINFFileDataList.empty()) {
        const INFFileData& first = *mINFFileDataList.front();
        if (first.getVerFileHeaderFlag(mDownloadSavePath) != '1') {
            // The update manager flags a package once it has handled the package's unpack finish,
            // which can come after the last unpacked bytes: the unpacking ends with every line
            // flagged, so the copy takes a complete version file.
            // A damaged line never becomes complete: the wait is bounded.
            const std::string verFile = first.getVerFilePath(mDownloadSavePath);
            // A result of 0 means that no line is left unflagged, and only then is the header set
            // to '1'.
            if (first.checkVerFileVectorFlagStatus(verFile) == 0) {
                first.setVerFileHeaderFlag(mDownloadSavePath, '1');
            } else {
                const int64_t now = nowNs();
                // Set once, at the first tick that finds unflagged lines; later ticks measure
                // against it. When the wait is over the run goes on and the header is left as it
                // is.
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
    mbUnzipFinished = true;
    mNextSpeedSampleTime = 0;
    mLastSampleTime = 0;

    // The drive index selects the ending. 0 publishes the full unpack progress and ends the run
    // here; a positive index only announces the copy; a negative one does both and goes on to the
    // copy.
    const int diskIndex = runPlan().driveIndex;
    if (diskIndex < 1)
        publish(ArchiveStateProgress, mArchiveBytes / MIB_BYTES, mArchiveTotalBytes / MIB_BYTES, 0, 100, 0);
    if (diskIndex != 0) {
        publish(FileCopyStateStarted, 0, mCopyTotalBytes / MIB_BYTES, 0, 0, 0);
        return TickEnd::Go;
    }
    // This only requests the stop; the control thread carries it out, so the final states and the
    // report below still come from this tick.
    stopDownloadThreadFunction();
    publish(UpdateStateAllUnZipComplete, 0, 0, 0, 0, 0);
    publish(FileCopyStateFinish, 0, 0, 0, 0, 0);
    publish(DealerthreadFinish, 0, 0, 0, 0, 0);
    logUnzipReport();
    return TickEnd::Stop;
}

DownloadService::TickEnd DownloadService::checkCopyEnd()
{
    // A copy total of 0 is not taken as finished. Without the first test, 0 copied of 0 would end
    // the run as soon as the unpacking is done.
    if (mCopyTotalBytes <= 0 || mCopyBytes < mCopyTotalBytes) return TickEnd::Go;
    if (mCopyEndTime == 0) {
        mCopyEndTime = nowNs();
        __brdebug(LOG_INFO | LOG_QE_RS_DETAIL, "loopForCheckingState",
                  "[DOWNLOAD][THREAD][UNZIP][COPY][ALL][FINISH] copy ended, savePath(%s)",
                  logtext::lastFileName(mDownloadSavePath).c_str());
    }
    publish(FileCopyStateFinish, 0, 0, 0, 0, 0);
    stopDownloadThreadFunction();
    logCopyReport();
    return TickEnd::Stop;
}

// Publishes one state for the current phase and then updates the estimate of the remaining time.
// The published mRemainSeconds is therefore the value computed at an earlier tick.
void DownloadService::publishProgress(int64_t now, int64_t previousTick)
{
    if (mbDownloadCalcDatas) {
        publish(UpdateStateDownloadCalcDatas, 0, 0, 0, 0, 0);
        return;
    }
    // The percentage spans all three phases. With 100 of 100 MiB downloaded, 50 of 100 unpacked
    // and 0 of 200 copied it is 150 / 4 = 37.5, cut to 37.
    const float total = static_cast<float>(mDownloadTotalBytes + mArchiveTotalBytes + mCopyTotalBytes);
    const float done = static_cast<float>(mDownloadReceivedBytes + mArchiveBytes + mCopyBytes);
    const int progress =
        total > 0 ? static_cast<int>(static_cast<double>(done) / (static_cast<double>(total) / 100)) : 0;
    // Multiplies the measured rate of the phase: a larger weight means a higher assumed rate and a
    // shorter remaining time.
    double weight = 1.0;
    long long phaseBytes = 0;
    if (!mbDownloadFinished) {
        weight = 1.5;
        phaseBytes = mDownloadReceivedBytes;
        const float elapsed = static_cast<float>(nowMs() - previousTick) / 1000.0f;
        const float tick = static_cast<float>(mTiming.tickInterval.count()) / 1000.0f;
        // A tick that came early gives no sample, and nothing is published for the download in
        // that tick.
        if (elapsed >= tick && elapsed > 0) {
            mSpeedSamples.push_back(static_cast<float>(mDownloadSpeedBytes / MIB / elapsed));
            // Averages the latest samples, 20 at most: with 3 samples the divisor is 3, with 25
            // the oldest 5 are left out.
            const size_t count = std::min(mSpeedSamples.size(), SPEED_SAMPLES);
            const float speed =
                std::accumulate(mSpeedSamples.end() - static_cast<long>(count), mSpeedSamples.end(), 0.0f) /
                static_cast<float>(count);
            // The average is zero only when none of the averaged samples saw a byte. A stalled
            // download then publishes nothing instead of a speed of 0.
            if (speed != 0 && total != 0)
                publish(UpdateStateDownloading, mDownloadReceivedBytes / MIB_BYTES, 0, speed, progress, mRemainSeconds);
        }
    } else if (!mbUnzipFinished) {
        weight = 1.2;
        phaseBytes = mArchiveBytes;
        if (total != 0)
            publish(ArchiveStateProgress, mArchiveBytes / MIB_BYTES, mArchiveTotalBytes / MIB_BYTES,
                    static_cast<float>(mArchiveBytes / MIB_BYTES), progress, mRemainSeconds);
    } else {
        phaseBytes = mCopyBytes;
        if (mCopySpeedBytes < 2)
            __brdebug(LOG_DEBUG | LOG_QE_RS_DETAIL, "loopForCheckingState",
                      "[DOWNLOAD][THREAD][CALC] low copy speed, savePath(%s)",
                      logtext::lastFileName(mDownloadSavePath).c_str());
        // Progress is published only while bytes are missing; checkCopyEnd publishes the finish.
        if (total == 0)
            __brdebug(LOG_ERROR | LOG_QE_RS_ERR, "loopForCheckingState",
                      "[DOWNLOAD][THREAD][CALC][SIZE] getTotalBytes==0, Please Check Ver file !!!, savePath(%s)",
                      logtext::lastFileName(mDownloadSavePath).c_str());
        else if (mCopyTotalBytes > 0 && mCopyBytes < mCopyTotalBytes)
            publish(FileCopyStateProgress, mCopyBytes / MIB_BYTES, 0, static_cast<float>(mCopySpeedBytes / MIB),
                    progress, mRemainSeconds);
    }

    // The remaining time, from rate samples taken at growing intervals.
    if (now >= mNextSpeedSampleTime) {
        // Uses the interval before it grows. Starting at 2 s with a growth of 1 s and a limit of 5
        // s, the gaps would be 2, 3, 4, 5, 5.
        mNextSpeedSampleTime = now + std::chrono::duration_cast<std::chrono::nanoseconds>(mSpeedSampleInterval).count();
        if (mSpeedSampleInterval < mTiming.longestSpeedSampleInterval)
            mSpeedSampleInterval =
                std::min(mSpeedSampleInterval + mTiming.speedSampleGrowth, mTiming.longestSpeedSampleInterval);
        const int64_t sinceSample = (now - mLastSampleTime) / 1000000;
        // The first sample of a phase only sets the baseline, so the previous average stays in use
        // until the second. 30 MiB in 5 s of download give 6 MiB/s, times 1.5 = 9 MiB/s.
        if (mLastSampleTime != 0 && sinceSample > 0)
            mAverageSpeed = weight * static_cast<double>(phaseBytes - mLastSampleBytes) /
                            (static_cast<double>(sinceSample) / 1000.0);
        mLastSampleBytes = phaseBytes;
        mLastSampleTime = now;
    }
    // Adds 0.15 s for each file left to copy, and 0.5 to round to the nearest second. 100 files
    // and 900 MiB at 9 MiB/s give 15 + 100 + 0.5, stored as 115. Without a positive rate the last
    // value stays.
    if (mAverageSpeed > 0)
        mRemainSeconds = static_cast<int>(static_cast<double>(mCopyRemainFiles) * 0.15 +
                                          static_cast<double>(total - done) / mAverageSpeed + 0.5);
}

// Relies on checkUnzipEnd having set mArchiveEndTime. All times are relative to the start of the
// download, so the download line begins at 0.000.
void DownloadService::logUnzipReport() const
{
    const char* prefix = "[DOWNLOAD][THREAD][UNZIP][FINISH][REPORT]";
    __brdebug(LOG_INFO, "loopForCheckingState", "%s >>>>>>>>>> Elapsed Time Report <<<<<<<<<< savePath(%s)", prefix,
              logtext::lastFileName(mDownloadSavePath).c_str());
    logPhase(prefix, "Download", mDownloadStartTime, mDownloadStartTime, mDownloadEndTime, mDownloadTotalBytes);
    logPhase(prefix, "Archive ", mDownloadStartTime, mArchiveStartTime, mArchiveEndTime, mArchiveTotalBytes);
    logTotal(prefix, mDownloadStartTime, mArchiveEndTime);
    __brdebug(LOG_INFO, "loopForCheckingState", "%s >>>", prefix);
}

void DownloadService::logCopyReport() const
{
    const char* prefix = "[DOWNLOAD][THREAD][UNZIP][COPY][ALL][FINISH][REPORT]";
    const double copySize = static_cast<double>(mCopyTotalBytes) / MIB;
    // The download counts only if unpacking began at least 10 ms after it. When neither has
    // started both times are 0, the difference is 0 and the report starts at the copy.
    const bool withDownload = seconds(mDownloadStartTime, mArchiveStartTime) >= 0.01;
    const int64_t start = withDownload ? mDownloadStartTime : mCopyStartTime;
    if (withDownload) {
        __brdebug(LOG_INFO, "loopForCheckingState", "%s >>>>>>>>>> Elapsed Time Report <<<<<<<<<< savePath(%s)", prefix,
                  logtext::lastFileName(mDownloadSavePath).c_str());
        logPhase(prefix, "Download", start, mDownloadStartTime, mDownloadEndTime, mDownloadTotalBytes);
        logPhase(prefix, "Archive ", start, mArchiveStartTime, mArchiveEndTime, mArchiveTotalBytes);
    } else {
        __brdebug(LOG_INFO, "loopForCheckingState",
                  "%s >>>>>>>>>> Elapsed Time Report <<<<<<<<<< (archiveStartTime < 0.01), savePath(%s)", prefix,
                  logtext::lastFileName(mDownloadSavePath).c_str());
    }
    // Expects mCopyEndTime to be set, which checkCopyEnd does before it calls this report.
    logPhase(prefix, "Copy    ", start, mCopyStartTime, mCopyEndTime, mCopyTotalBytes);
    const double elapsed = seconds(start, mCopyEndTime);
    const int minutes = static_cast<int>(elapsed / 60);
    __brdebug(LOG_INFO, "loopForCheckingState",
              "%s >>> Total    -> elapsed: %.3f seconds(%d min %.3f sec), size: %.3f Mbytes, speed: %.3f Mbytes/sec",
              prefix, elapsed, minutes, elapsed - minutes * 60.0, copySize, elapsed > 0 ? copySize / elapsed : 0.0);
    __brdebug(LOG_INFO, "loopForCheckingState", "%s >>>", prefix);
}

// Asks anew at each call and keeps no result. checkDownloadPhase may call it with mJobMutex held,
// so it must not lock that mutex.
bool DownloadService::requestNetworkState()
{
    const bool connected = InternetService::getInstance().requestInternetConnectedStateCheck();
    __brdebug(LOG_INFO | LOG_QE_RS, __func__, "[DOWNLOAD][NETWORK][STATE] Result:[%s]", connected ? "TRUE" : "FALSE");
    return connected;
}

// Asks for the headers only and judges in two steps: a good status with a content length is
// accepted at once, anything else is weighed again together with mHttpResponseCode.
bool DownloadService::requestUrlResposeStatus(std::string const& url)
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
    // A stored code that reads as non-zero replaces the status of the reply: a 404 with "200"
    // stored counts as an answer, a 200 without a length but with "500" stored does not.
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

// Looks at the first package only. The result is -1 when there is none, so callers must test for a
// negative value before comparing it with free space.
double DownloadService::calculateNeededSpaceInf()
{
    const int count = static_cast<int>(mINFFileDataList.size());
    if (mINFFileDataList.empty()) {
        __brdebug(LOG_ERROR | LOG_QE_RS_ERR, __func__, "[DOWNLOAD][CALC][NEED][SPACE][ERROR] mINFFileDataList %d empty",
                  count);
        return -1;
    }
    const double needed = mINFFileDataList.front()->calculateNeededSpace();
    __brdebug(LOG_INFO | LOG_QE_RS, __func__, "[DOWNLOAD][CALC][NEED][SPACE] mINFFileDataList_size(%d) needSpace(%f)",
              count, needed);
    return needed;
}

long long DownloadService::getDataCapacity()
{
    const int count = static_cast<int>(mINFFileDataList.size());
    if (mINFFileDataList.empty()) {
        __brdebug(LOG_ERROR, __func__, "[DOWNLOAD][CALC][DATA][SPACE][ERROR] mINFFileDataList %d empty", count);
        return -1;
    }
    // Decimal gigabytes with the fraction cut off: 15.9e9 bytes give 15, and anything below 1e9
    // gives 0. The -1 for an empty list stays distinct from that 0.
    const long long size = static_cast<long long>(static_cast<double>(mINFFileDataList.front()->getTotalSize()) / 1e9);
    __brdebug(LOG_INFO | LOG_QE_RS, __func__, "[DOWNLOAD][CALC][DATA][SPACE] mINFFileDataList_size(%d) dataSpace(%lld)",
              count, size);
    return size;
}

// The same figure as getDataCapacity with its fraction kept: 15.9e9 bytes give 15.9.
double DownloadService::getDataCapacityDouble()
{
    const int count = static_cast<int>(mINFFileDataList.size());
    if (mINFFileDataList.empty()) {
        __brdebug(LOG_ERROR, __func__, "[DOWNLOAD][CALC][DATA][SPACE][ERROR] mINFFileDataList %d empty", count);
        return -1;
    }
    const double size = static_cast<double>(mINFFileDataList.front()->getTotalSize()) / 1e9;
    __brdebug(LOG_INFO | LOG_QE_RS, __func__, "[DOWNLOAD][CALC][DATA][SPACE] mINFFileDataList_size(%d) dataSpace(%f)",
              count, size);
    return size;
}
