#pragma once

#include "download/DownloadTiming.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class DescriptorClient;
class IRunControl;
class ResumePlanner;
class RunState;
class TransferPool;
struct DownloadCollaborators;

// The run monitor: one tick per interval on the run thread turns the byte counters of the
// download, unpacking and copy phases into phase changes, progress, speed and remaining time; it
// notices network loss and transfers that ended short of the total (a restart), and announces
// each split archive for unpacking once all its parts are there. Also the network and address
// checks. Ticks and checks run on the run thread only.
class RunMonitor {
public:
    // Each argument (not owned) outlives the monitor.
    RunMonitor(IRunControl& control, TransferPool& pool, DescriptorClient& descriptors, ResumePlanner& planner,
               RunState& run, DownloadCollaborators const& collaborators, DownloadTiming timing);

    // One tick: phase changes, network loss, missing bytes, progress, speed and remaining time;
    // then the next tick. `previousTick` is when the previous one was posted (steady clock, ms).
    void loopForCheckingState(int64_t previousTick);
    // Announces the split archive whose last part is `archivePath` for unpacking (state 10 with
    // its record index) once all its parts are present with the archive's size; otherwise looks
    // again after a tick, and ends the run when the download has ended without the archive (a
    // second look with nothing left to fetch).
    void requestDownloadUnzipCheck(std::string archivePath, bool isLastCheck);
    // The copy engine has finished: a run in its copy phase with every byte copied ends now, not on the next
    // tick (whose message is dropped). On the run thread.
    void checkCopyEndNow();
    // Forgets the timing and the estimate of an earlier run (the counts of restarts and network
    // failures are kept across runs).
    void reset();
    void clearSpeedSamples() { mSpeedSamples.clear(); }

    // Whether the internet can be reached (the connectivity check, logged).
    bool requestNetworkState();
    // Whether `url` answers a HEAD request: false for every transport error and for a status from
    // 1 to 199 or from 400 up. A reply without a content length takes the developer setting's
    // status in place of its own when one is set (setHttpResponseCode).
    bool requestUrlResposeStatus(std::string const& url);
    // The developer configuration's HttpResponseCode text (empty for none); set at start-up.
    void setHttpResponseCode(std::string code) { mHttpResponseCode = std::move(code); }
    std::string const& httpResponseCode() const { return mHttpResponseCode; }

private:
    // The run restarts when its transfers have ended short of the total; this many restarts in a
    // row that brought no new bytes end the run.
    static constexpr int MAX_RESTARTS_WITHOUT_PROGRESS = 8;
    // The message kind of the ticks on the run thread.
    static constexpr int TICK_MESSAGE = 1;

    // The parts of a tick.
    // Go: the tick goes on; Stop: it asked for a stop or a restart and ends without a next tick.
    enum class TickEnd { Go, Stop };
    TickEnd checkDownloadPhase();
    TickEnd checkUnzipEnd();
    TickEnd checkCopyEnd();
    void publishProgress(int64_t now, int64_t previousTick);
    // Missing bytes at the end of the transfers: a restart, or the end of the run once the
    // restarts bring nothing.
    TickEnd restartForMissingBytes();
    // The elapsed-time reports of a run without and with a copy to a drive.
    void logUnzipReport() const;
    void logCopyReport() const;
    std::string savePath() const;

    IRunControl& mControl;
    TransferPool& mPool;
    DescriptorClient& mDescriptors;
    ResumePlanner& mPlanner;
    RunState& mRun;
    DownloadCollaborators const& mCollaborators;
    const DownloadTiming mTiming;
    // Start and end of the run's three phases, steady-clock nanoseconds, 0 for not yet.
    int64_t mDownloadStartTime = 0;
    int64_t mArchiveStartTime = 0;
    int64_t mCopyStartTime = 0;
    int64_t mDownloadEndTime = 0;
    int64_t mArchiveEndTime = 0;
    int64_t mCopyEndTime = 0;
    // When the unpacking's end began to wait for the .ver file's last flags, 0 for not yet.
    int64_t mVerFlagWaitStart = 0;
    // Remaining-time estimate.
    int64_t mNextSpeedSampleTime = 0;
    std::chrono::milliseconds mSpeedSampleInterval;
    int64_t mLastSampleBytes = 0;
    int64_t mLastSampleTime = 0;
    double mAverageSpeed = 0; // bytes per second
    int mRemainSeconds = 0;
    std::vector<float> mSpeedSamples;
    std::string mHttpResponseCode;
    // Kept across ticks and runs: failed network checks in a row, restarts for missing bytes, and
    // restarts in a row that brought no new bytes with the received bytes of the last one (-1 for
    // none).
    int mNetworkErrorCount = 0;
    int mSizeErrorCount = 0;
    int mRestartsWithoutProgress = 0;
    long long mRestartReceivedBytes = -1;
};
