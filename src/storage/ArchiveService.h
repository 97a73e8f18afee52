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

// Unpacks downloaded package archives one after another on a work thread of its own and reports states and
// failures to its listener on its publish thread. Requests and finishes are carried out in the order made.
class ArchiveService {
public:
    // Neither pointer is owned; `facade` may be null (see Zminizip).
    ArchiveService(IArchiveListener* listener, IArchiveFacade* facade);
    // Ends the run like unZipArChivedFinish and waits for the work thread.
    ~ArchiveService();
    ArchiveService(const ArchiveService&) = delete;
    ArchiveService& operator=(const ArchiveService&) = delete;

    // Queues the unpack of package `nVectorIndex` of the descriptor `data` from `src` (its last part) into `dst`;
    // returns at once. The unpack belongs to the facade's download run at this call: once another run has begun,
    // its states and failures are dropped, also those already queued for the listener.
    void unZipArChivedFile(const std::string& src, const std::string& dst, INFFileData data, int nVectorIndex);
    // Drops the queued packages and stops the running one, which then reports neither an error nor a finish.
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
    void runTask(const UnZipTask& task);
    void unZipArChivedFinishInternal();

    Zminizip mZminizip;
    IArchiveListener* mListener;
    IArchiveFacade* mFacade;
    std::unique_ptr<Handler> mControlHandler;
    std::unique_ptr<Handler> mPublishHandler;
    std::deque<UnZipTask> mUnZipTaskQueue;
    std::mutex mUnZipMutex;
    std::condition_variable mUnZipCondVar;
    std::atomic<bool> mUnZipFinish{false};
    std::vector<std::future<void>> mUnZipFutures;
    std::set<Zminizip*> mRunningZminizips;
};
