#pragma once

#include "catalogue/CopyFileInfo.h"
#include "catalogue/INFFileData.h"
#include "storage/UpdateState.h"
#include "storage/Zminizip.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class Handler;
class IArchiveFacade;
class IArchiveListener;

// Unpacks downloaded package archives side by side on up to a given number of work threads and reports
// states and failures to its listener on its publish thread. Packages start in the order asked for, except
// that the second run of a double-compressed package goes before packages not begun; the runs of one package
// never overlap. Requests and finishes are carried out in the order made.
class ArchiveService {
public:
    // The work threads for this machine: half its processors, at least 1 and at most 4.
    static int defaultWorkThreads();

    // Neither pointer is owned; `facade` may be null (see Zminizip). At most `workThreads` packages are
    // unpacked at once (at least 1).
    ArchiveService(IArchiveListener* listener, IArchiveFacade* facade, int workThreads = defaultWorkThreads());
    // Ends the run like unZipArChivedFinish and waits for the work thread.
    ~ArchiveService();
    ArchiveService(const ArchiveService&) = delete;
    ArchiveService& operator=(const ArchiveService&) = delete;

    // Queues the unpack of package `nVectorIndex` of the descriptor `data` from `src` (its last part) into `dst`;
    // returns at once. The unpack belongs to the facade's download run at this call: once another run has begun,
    // its states and failures are dropped, also those already queued for the listener.
    void unZipArChivedFile(const std::string& src, const std::string& dst, INFFileData data, int nVectorIndex);
    // Drops the queued packages and stops the running ones, which then report neither an error nor a finish.
    void unZipArChivedFinish();

    // The copy list of an inner archive (see Zminizip); safe from any thread.
    bool makeDblDecomCopyFileInfo(const std::string& zipPath, std::string srcDir, std::string dstDir,
                                  std::vector<CopyFileInfo>& out);

private:
    struct UnZipTask {
        std::string src;
        std::string dst;
        INFFileData data;
        int nVectorIndex = 0;
        unsigned long long run = 0; // the download run that asked for it
        bool secondRun = false;     // of a double-compressed package, whose inner archive is there
    };

    // Report to the listener on the publish thread, unless download run `run` has ended by then.
    void publish(unsigned long long run, int state, int index, unsigned long long unzippedBytes,
                 unsigned long long totalBytes);
    void publishError(unsigned long long run, const UpdateError& error);
    // Whether a report of `run` comes too late (logged with `state`); on the publish thread.
    bool isEarlierRun(unsigned long long run, int state) const;
    class RunningEntry;

    void unZipArChivedFileInternal(UnZipTask task);
    void unZipArchivedWorkThread();
    // The first queued task whose package is not being unpacked; under mUnZipMutex.
    std::deque<UnZipTask>::iterator nextTask();
    void runTask(const UnZipTask& task);
    void unZipArChivedFinishInternal();

    Zminizip mZminizip;
    const size_t mWorkThreads;
    IArchiveListener* mListener;
    IArchiveFacade* mFacade;
    std::unique_ptr<Handler> mControlHandler;
    std::unique_ptr<Handler> mPublishHandler;
    std::deque<UnZipTask> mUnZipTaskQueue;
    std::mutex mUnZipMutex;
    std::condition_variable mUnZipCondVar;
    std::atomic<bool> mUnZipFinish{false};
    std::vector<std::future<void>> mUnZipFutures;
    size_t mWaitingThreads = 0; // work threads waiting for a task
    std::set<Zminizip*> mRunningZminizips;
    // The archives (last parts) of the packages taken off the queue and not done yet.
    std::multiset<std::string> mRunningPackages;
};
