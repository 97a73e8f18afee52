#pragma once

#include "catalogue/INFFileData.h"
#include "domain/VehicleInfo.h"
#include "download/DownloadFile.h"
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

class IAutoDownloadItem;
class IDownloadCodeChange;
class IDownloadListener;
class IOnlineMapSwitches;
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
    // request (not owned). Without them the switches are left alone, no download code is changed,
    // nothing is recorded for the unattended mode and a vehicle is taken as matching its version
    // file (the content check of the .ver file still decides).
    void setOnlineMapSwitches(IOnlineMapSwitches* switches) { mOnlineMapSwitches = switches; }
    void setDownloadCodeChange(IDownloadCodeChange* change) { mDownloadCodeChange = change; }
    void setAutoDownloadItem(IAutoDownloadItem* item) { mAutoDownloadItem = item; }
    void setVehicleMatcher(IVehicleMatcher* matcher) { mVehicleMatcher = matcher; }

    // Reports to the listener on the publish thread; returns at once. Dropped once the service is
    // being destroyed.
    void publish(eHUpdateManagerState const& state, long long received, long long total, float speed, int progress,
                 int remain);
    void publish(UpdateError const& error);

    // The download folder, also handed to every descriptor of the list.
    void setDownloadSavePath(std::string path);
    std::string getDownloadSavePath() const { return mDownloadSavePath; }

    // One step of splitting `text` at `delimiter` from `position` (start at 0): the next piece in
    // `token`; false at the end of the text (then `position` is -1).
    static bool funcTokenizer(std::string& token, std::string const& text, int& position,
                              std::string const& delimiter);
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

    // Asks the control thread to stop the run; returns at once.
    void stopDownloadThreadFunction();

private:
    // Both flags of one pool worker.
    struct WorkerState {
        bool busy = true;   // running a job
        bool retry = false; // its last transfer was handed back for a retry
    };

    // Control message ids.
    static constexpr int START_MESSAGE = 0;
    static constexpr int STOP_MESSAGE = 1;

    // The stop task: refuses new jobs, drops the queued ones and the run's inner thread, and waits
    // for the workers. Runs on the control thread only.
    void stopDownloadThreadFunctionInternal();
    // Queues a job for the pool, at the front or the back; false (the job dropped) once the pool
    // is stopped or stopping. Never throws.
    bool enqueueJob(bool atFront, std::function<void()> job);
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
    std::mutex mStartStopMutex;
    std::mutex mCopyMutex;
    std::atomic<bool> mbStopped{true};
    bool mbDownloadCalcDatas = true;
    bool mbDownloadFinished = false;
    bool mbUnzipFinished = false;
    std::vector<DownloadFile> mDownloadFileList;
    std::string mDownloadSavePath;
    // Start and end of the run's three phases, steady-clock nanoseconds, 0 for not yet.
    int64_t mDownloadStartTime = 0;
    int64_t mArchiveStartTime = 0;
    int64_t mCopyStartTime = 0;
    int64_t mDownloadEndTime = 0;
    int64_t mArchiveEndTime = 0;
    int64_t mCopyEndTime = 0;
    // Remaining-time estimate.
    int64_t mNextSpeedSampleTime = 0;
    int mSpeedSampleInterval = 5; // seconds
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
    double mNeededSpace = 0; // GB
    bool mOneBinary = false;
    IDownloadListener* const mListener;
    const DownloadTiming mTiming;
    IOnlineMapSwitches* mOnlineMapSwitches = nullptr;
    IDownloadCodeChange* mDownloadCodeChange = nullptr;
    IAutoDownloadItem* mAutoDownloadItem = nullptr;
    IVehicleMatcher* mVehicleMatcher = nullptr;
    int mInfReloadCount = 0;
    // Declared last, so they go first: no task of theirs outlives the fields it uses.
    HandlerSlot mControlHandler;
    HandlerSlot mPublishHandler;
    HandlerSlot mInnerHandler;
};
