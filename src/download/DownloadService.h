#pragma once

#include "catalogue/INFFileData.h"
#include "domain/VehicleInfo.h"
#include "download/DiskKind.h"
#include "download/DownloadFile.h"
#include "download/DownloadRunPlan.h"
#include "download/DownloadTiming.h"
#include "download/HandlerSlot.h"
#include "storage/UpdateState.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CopyBlockInfo;
class IAutoDownloadItem;
class ICopyEngine;
class ICopyListener;
class IDownloadCodeChange;
class IDownloadErrorLog;
class IDownloadListener;
class IDriveQueries;
class IOnlineMapSwitches;
class IRunScreens;
class IUnzipRun;
class IVehicleMatcher;

// The download engine: the package descriptor of the chosen vehicle, the download folder, the
// worker pool and its job queue, the run's flags and byte counters, and three message threads: the
// control thread (start, stop and restart of a run), the publish thread (every call of the
// listener, one at a time, in posting order) and the inner thread of a run (queueing, re-checks
// and the run monitor), which exists only while a run is started.
//
// The descriptor operations run on the caller's thread (the GUI thread through the facade).
class DownloadService {
public:
    // `listener` (not owned) must outlive the service.
    explicit DownloadService(IDownloadListener* listener, DownloadTiming timing = DownloadTiming());
    // Stops the pool, drops every pending message and returns without calling the listener again.
    ~DownloadService();
    DownloadService(const DownloadService&) = delete;
    DownloadService& operator=(const DownloadService&) = delete;

    // What the service reads and sets of upper code, installed once at start-up before the first
    // request (not owned; each outlives the service). Without them the switches are left alone, no
    // download code is changed, nothing is recorded for the unattended mode and a vehicle is taken
    // as matching its version file (the content check of the .ver file still decides).
    void setOnlineMapSwitches(IOnlineMapSwitches* switches) { mOnlineMapSwitches = switches; }
    void setDownloadCodeChange(IDownloadCodeChange* change) { mDownloadCodeChange = change; }
    void setAutoDownloadItem(IAutoDownloadItem* item) { mAutoDownloadItem = item; }
    void setVehicleMatcher(IVehicleMatcher* matcher) { mVehicleMatcher = matcher; }
    // What a download run needs, installed the same way. Without the drives no run starts;
    // without the others a run copies nothing to a drive, shows no screen, records no error-log
    // line and ends no unpacking.
    void setDriveQueries(IDriveQueries* drives) { mDrives = drives; }
    void setCopyEngine(ICopyEngine* engine) { mCopyEngine = engine; }
    void setCopyListener(ICopyListener* listener) { mCopyListener = listener; }
    void setRunScreens(IRunScreens* screens) { mRunScreens = screens; }
    void setErrorLog(IDownloadErrorLog* errorLog) { mErrorLog = errorLog; }
    void setUnzipRun(IUnzipRun* unzipRun) { mUnzipRun = unzipRun; }

    // Reports to the listener on the publish thread; returns at once. Dropped once the service is
    // being destroyed, and when another run has begun before the listener is called.
    void publish(eHUpdateManagerState const& state, long long received, long long total, float speed, int progress,
                 int remain);
    void publish(UpdateError const& error);

    // The download folder, also handed to every descriptor of the list.
    void setDownloadSavePath(std::string path);
    std::string getDownloadSavePath() const { return mDownloadSavePath; }

    // One step of splitting `text` at `delimiter` from `position` (start at 0): the next piece in
    // `token`; false at the end of the text (then `position` is -1).
    static bool funcTokenizer(std::string& token, std::string const& text, int& position, std::string const& delimiter);
    // Hands every piece of `text` with its index to `callback`; false when the callback refused one.
    static bool funcTokenizeCallback(std::string const& text, std::string const& delimiter,
                                     std::function<bool(int, std::string&)> const& callback);

    // The descriptor of `vehicle` from the update server, parsed into the process-wide INFFileData;
    // the result code goes to the session state (ApplicationContext::getInfResultCode).
    bool requestINFFileDownload(VehicleInfo const& vehicle);
    bool requestINFFileParser(std::string text, VehicleInfo const& vehicle);
    // Follows a moved descriptor (respCode 9004) to `path` within the reload budget; the body of the
    // last reply, empty on failure.
    std::string InfReload(std::string mcode, std::string path);
    // The descriptor that the dealer downloader kept for `vehicle`; `size` is the sum of its file
    // sizes on success.
    bool requestDealerINFFileParser(std::string unused, VehicleInfo const& vehicle, long long& size);
    // The descriptors of the current vehicle (the process-wide one after a fetch).
    const std::vector<INFFileData*>& getINFFileDataList() const { return mINFFileDataList; }

    // Checks against what an earlier download left in the download folder.
    // The .ver file at `verFilePath` describes `descriptor` exactly.
    bool checkDownloadArchiveLast(INFFileData& descriptor, std::string& verFilePath);
    // The vehicle's .ver file in `downloadDir` belongs to the vehicle and passes the check above.
    bool doDownloadedMapVersionMatching(INFFileData& descriptor, std::string& downloadDir);
    // Deletes the vehicle's folder in `downloadDir` when its .ver file belongs to another package.
    void removeOldDownladedData(INFFileData& descriptor, std::string& downloadDir);
    // True when every file the vehicle's .ver file flags as downloaded is present; the flags of the
    // missing ones are reset.
    bool verifyVerfile(INFFileData& descriptor);
    // Brings the flags of the plain lines of the .ver file in line with the files present and their
    // sizes; true when every such file is present with its size.
    bool checkStorageMapData(std::string& verFilePath);
    // Orders two file records by their number of archive parts.
    static bool compareSortSpan(INFFileData::Record& a, INFFileData::Record& b);

    // Run control. Each asks the control thread and returns at once; a later request of the same
    // kind replaces one that has not run yet. The pool has 3 workers on a rotating disk, else as
    // many as the machine has processors (at least 3).
    // A start takes the run's plan: its download folder becomes the service's at once, and the run
    // and its restarts follow the plan until the next start.
    void startDownloadThreadFunction(DownloadRunPlan plan);
    // Also reports the TLS connection failures counted since the last stop request.
    void stopDownloadThreadFunction();
    // A stop, the end of the unpacking run and a start of the same plan. A stop asked
    // for since the run's start was asked for wins over the restart: the restart does nothing, and
    // its start is dropped when such a stop comes before the start has run.
    void restartDownload();
    // True from a successful start until its stop; a start or stop under way is waited for.
    bool isRunning() const;
    // The number of the run: it changes when a start begins a new run (a restart too). What an
    // earlier run asked for reports nothing once it has changed.
    unsigned long long getRunNumber() const { return mRunNumber; }
    void setOneBinary(bool oneBinary) { mOneBinary = oneBinary; }
    // Whether the chosen target is an external drive; kept for the facade, no run reads it.
    void setExternalStorageState(bool external) { mbExternalStorage = external; }

    // Measures what the run still has to do for `data` from the vehicle's .ver file: the totals
    // (bytes), the space needed in the download folder (GB), the jobs of every file not done yet
    // (appended to the run's list), and what is done already queued for the drive. A
    // double-compressed package whose first pass an earlier run finished (its inner archive is
    // there) counts as downloaded and is announced for its second pass when the run starts. False
    // when the .ver file is missing or unreadable or no copy block could be made.
    bool checkDownloadArchiveStatus(INFFileData& data, long long& nDownloadTotalBytes, long long& nArchiveTotalBytes,
                                    long long& nCopyTotalBytes, double& neededSpace, bool& copyServiceInitialized);
    // One job, run to its end on a pool worker: HEAD, a ranged GET appended to the local file,
    // the size and CRC checks; then a retry, a stop of the run or the file's hand-over. True when
    // the file or part is stored and passed its checks.
    bool requestDownloadAndSaveMapDatas(DownloadFile&& file, bool unused);
    // Queues a downloaded plain file for the chosen drive as a block of its own. False when no
    // block could be made or filled (a path of no record gives true).
    bool requestCopyFile(std::string filePath);

    // Whether the internet can be reached (the connectivity check, logged).
    bool requestNetworkState();
    // Whether `url` answers a HEAD request: false for every transport error and for a status from
    // 1 to 199 or from 400 up. A reply without a content length takes the developer setting's
    // status in place of its own when one is set (setHttpResponseCode).
    bool requestUrlResposeStatus(std::string const& url);
    // The developer configuration's HttpResponseCode text (empty for none); set at start-up.
    void setHttpResponseCode(std::string code) { mHttpResponseCode = std::move(code); }
    // Space the first descriptor's run needs (GB), its size in whole GB and in GB (10^9 bytes);
    // -1 without a descriptor.
    double calculateNeededSpaceInf();
    long long getDataCapacity();
    double getDataCapacityDouble();
    // Downloading and unpacking are done: the run copies.
    bool isCopyState() const { return mbDownloadFinished && mbUnzipFinished; }

    // The run's counters as the facade reads and writes them for the copy engine and the
    // unpacking.
    void initCopyBytes(long long bytes) { mCopyBytes = bytes; }
    void setCopyBytes(long long bytes) { mCopyBytes += bytes; }
    void setCopySpeed(long long bytes) { mCopySpeedBytes += bytes; }
    void setCopyRemainFiles(long long files) { mCopyRemainFiles = files; }
    void setCopyRemainSeconds(long long seconds) { mCopyRemainSeconds = seconds; }
    long long getCopyRemainSeconds() const { return mCopyRemainSeconds; }
    // Adds to the copy total; returns the new total.
    long long addCopyTotalBytes(long long bytes) { return mCopyTotalBytes += bytes; }
    void setArchiveBytes(long long bytes) { mArchiveBytes += bytes; }
    void setArchiveTotalBytes(long long bytes) { mArchiveTotalBytes = bytes; }
    long long getArchiveBytes() const { return mArchiveBytes; }
    long long getArchiveTotalBytes() const { return mArchiveTotalBytes; }
    long long getDownloadTotalBytes() const { return mDownloadTotalBytes; }
    long long getDownloadReceivedTotalBytes() const { return mDownloadReceivedTotalBytes; }
    double getNeededSpace() const { return mNeededSpace; }

private:
    // Both flags of one pool worker.
    struct WorkerState {
        bool busy = true;   // running a job
        bool retry = false; // its last transfer was handed back for a retry
    };

    // Control message ids.
    static constexpr int START_MESSAGE = 0;
    static constexpr int STOP_MESSAGE = 1;

    // A failed transfer may be queued again this many times in a row without its file growing;
    // the next such failure ends the run.
    static constexpr int MAX_ATTEMPTS_WITHOUT_PROGRESS = 8;
    // The run restarts when its transfers have ended short of the total; this many restarts in a
    // row that brought no new bytes end the run.
    static constexpr int MAX_RESTARTS_WITHOUT_PROGRESS = 8;

    class FileTransfer;

    // The plan of the current run (a copy: workers and ticks read it while a start sets it).
    DownloadRunPlan runPlan() const;
    void setRunPlan(DownloadRunPlan plan);

    // Posts the start task; `stopsSeen` is the count of stop requests when the start was asked for.
    void postStart(eDiskInfo disk, bool restart, unsigned long long stopsSeen);
    // Posts the stop task in place of a pending one and reports the counted TLS failures.
    void postStop();
    // The start task: prepares the run, checks the free space and starts the pool and the jobs.
    // A restart's start does nothing when a stop was asked for after `stopsSeen`. Runs on the
    // control thread only.
    void startDownloadThreadFunctionInternal(eDiskInfo disk, bool restart, unsigned long long stopsSeen);
    // The stop task: refuses new jobs, drops the queued ones and the run's inner thread, and waits
    // for the workers. Runs on the control thread only.
    void stopDownloadThreadFunctionInternal();
    // The body of each pool worker.
    void downloadWorkThread();
    // Queues a job for the pool, at the front or the back; false (the job dropped) once the pool
    // is stopped or stopping. Never throws.
    bool enqueueJob(bool atFront, std::function<void()> job);
    // Queues a transfer job for `file` (on the inner thread, after `delay`).
    void postTransfer(DownloadFile file, bool atFront, std::chrono::milliseconds delay);
    // A failed transfer of `file`: queued again, after a pause that grows while the file gets no
    // further, or, once the attempts are used up, the end of the run.
    void retryTransfer(DownloadFile file, bool progressed);
    // Whether a report made in run `run` comes too late: another run has begun (logged with
    // `state`, an error as its negative type).
    bool isEarlierRun(unsigned long long run, int state) const;
    // Stops the run and reports `error` to the listener.
    void stopWithError(UpdateError const& error);
    // A worker runs a job or a transfer waits for its retry: the run has not run out of work.
    // Called with mJobMutex held.
    bool isPoolBusy() const;
    // Sets or clears the retry flag of the calling worker.
    void setRetryFlag(bool retry);
    // Records a failure on the unattended mode's current item (once per item unless `always`) and
    // prints its line: the item's summary and `tail`.
    void recordTransferFailure(std::string const& filePath, std::string const& errorKind, std::string const& reason,
                               std::string const& tail, bool always = false);
    // Sets the .ver flag of a downloaded plain file to '1'.
    void flagDownloaded(std::string const& filePath);

    // Announces the split archive whose last part is `archivePath` for unpacking (state 10 with
    // its record index) once all its parts are present with the archive's size; otherwise looks
    // again after a tick, and ends the run when the download has ended without the archive (a
    // second look with nothing left to fetch). Runs on the inner thread.
    void requestDownloadUnzipCheck(std::string archivePath, bool isLastCheck);
    // One tick of the run monitor: phase changes, network loss, missing bytes, progress, speed
    // and remaining time; then the next tick. `previousTick` is when the previous one was posted
    // (steady clock, ms). Runs on the inner thread.
    void loopForCheckingState(int64_t previousTick);
    // The parts of a tick.
    // Go: the tick goes on; Stop: it asked for a stop or a restart and ends without a next tick.
    enum class TickEnd { Go, Stop };
    TickEnd checkDownloadPhase();
    TickEnd checkUnzipEnd();
    TickEnd checkCopyEnd();
    void publishProgress(int64_t now, int64_t previousTick);
    // Missing bytes at the end of the transfers: a restart, or the end of the run once the
    // restarts bring nothing. Called with mJobMutex held.
    TickEnd restartForMissingBytes();
    // The elapsed-time reports of a run without and with a copy to a drive.
    void logUnzipReport() const;
    void logCopyReport() const;

    // Prepares a run: checks, counters reset, the descriptors' lists and .ver files brought in line
    // and the jobs built. False when the run must not start. Runs on the control thread.
    bool requestDownloadDataInitial();
    // The online-map part of the preparation for one descriptor: its all list rebuilt from the
    // user's choice, and an earlier download's .ver file rewritten or else an outdated download
    // removed. False when the rewritten .ver file could not be written (nothing was removed).
    void prepareOnlineMapList(INFFileData& data);
    bool reconcileEarlierDownload(INFFileData& data, std::string const& verFilePath);
    // Records a refused descriptor on the unattended mode's current item and prints its line.
    void recordDescriptorFailure(std::string const& errorKind, std::string const& reason, char const* marker);

    friend class DownloadServiceProbe; // tests reach the Handlers and the pool state

    std::vector<INFFileData*> mINFFileDataList;
    size_t mThreadCount = 3;
    std::vector<std::future<void>> mDownloadThreads;
    std::map<std::thread::id, WorkerState> mThreadState;
    std::deque<std::function<void()>> mDownloadJobs;
    std::condition_variable mJobCondition;
    std::mutex mJobMutex;
    mutable std::mutex mStartStopMutex;
    std::mutex mCopyMutex;
    std::atomic<bool> mbStopped{true};
    std::atomic<bool> mbDownloadCalcDatas{true};
    std::atomic<bool> mbDownloadFinished{false};
    std::atomic<bool> mbUnzipFinished{false};
    std::vector<DownloadFile> mDownloadFileList;
    // Records of double-compressed packages whose inner archive an earlier run made, announced for
    // their second pass when the run starts.
    std::vector<int> mInnerArchivesReady;
    std::string mDownloadSavePath;
    std::atomic<bool> mbExternalStorage{false};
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
    // Byte counters of the run's three phases; the facade reads and writes some of them too.
    std::atomic<int64_t> mDownloadTotalBytes{0};
    std::atomic<int64_t> mDownloadReceivedBytes{0};
    std::atomic<int64_t> mDownloadReceivedTotalBytes{0};
    std::atomic<int64_t> mDownloadSpeedBytes{0};
    std::atomic<int64_t> mArchiveTotalBytes{0};
    std::atomic<int64_t> mArchiveBytes{0};
    std::atomic<int64_t> mCopyTotalBytes{0};
    std::atomic<int64_t> mCopyBytes{0};
    std::atomic<int64_t> mCopySpeedBytes{0};
    std::atomic<int64_t> mCopyRemainFiles{0};
    std::atomic<int64_t> mCopyRemainSeconds{0};
    std::atomic<int64_t> mSslConnectErrorCount{0};
    // Stop requests so far (a restart's own stop is not one), the count the running run's start
    // request saw, and the run's number.
    std::atomic<unsigned long long> mStopRequests{0};
    std::atomic<unsigned long long> mRunStopRequests{0};
    std::atomic<unsigned long long> mRunNumber{0};
    // Transfers whose retry waits for its pause on the inner thread.
    std::atomic<int> mDelayedTransfers{0};
    double mNeededSpace = 0; // GB
    mutable std::mutex mPlanMutex;
    DownloadRunPlan mPlan;
    bool mOneBinary = false;
    IDownloadListener* const mListener;
    const DownloadTiming mTiming;
    IOnlineMapSwitches* mOnlineMapSwitches = nullptr;
    IDownloadCodeChange* mDownloadCodeChange = nullptr;
    IAutoDownloadItem* mAutoDownloadItem = nullptr;
    IVehicleMatcher* mVehicleMatcher = nullptr;
    IDriveQueries* mDrives = nullptr;
    ICopyEngine* mCopyEngine = nullptr;
    ICopyListener* mCopyListener = nullptr;
    IRunScreens* mRunScreens = nullptr;
    IDownloadErrorLog* mErrorLog = nullptr;
    IUnzipRun* mUnzipRun = nullptr;
    int mInfReloadCount = 0;
    std::string mHttpResponseCode;
    // The monitor's counts, kept across ticks and runs: failed network checks in a row, restarts
    // for missing bytes, and restarts in a row that brought no new bytes with the received bytes
    // of the last one (-1 for none). Touched by ticks only.
    int mNetworkErrorCount = 0;
    int mSizeErrorCount = 0;
    int mRestartsWithoutProgress = 0;
    long long mRestartReceivedBytes = -1;
    // Declared last, so they go first: no task of theirs outlives the fields it uses.
    HandlerSlot mControlHandler;
    HandlerSlot mPublishHandler;
    HandlerSlot mInnerHandler;
};
