#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

// Deletes the download folders in the storage folder on a thread of its own: the folders directly
// in it that hold a download (`VehicleFolder::isDownloadFolder`); nothing else is touched, no link
// is followed and nothing outside the storage folder is deleted. At most one run at a time.
class TempFileDeleteWorker {
public:
    // Called on the worker thread when a run ends, finished or stopped, with the number of
    // download folders it deleted and of those it could not delete.
    using Finished = std::function<void(int deleted, int kept)>;

    explicit TempFileDeleteWorker(Finished finished);
    // Stops a running run.
    ~TempFileDeleteWorker();
    TempFileDeleteWorker(const TempFileDeleteWorker&) = delete;
    TempFileDeleteWorker& operator=(const TempFileDeleteWorker&) = delete;

    // Stops a running run, then starts one over `storageFolder`. A thread that cannot be started
    // raises std::system_error.
    void start(std::string storageFolder);
    // Stops a running run: waits for the folder being deleted, then the run reports. Later runs
    // may start again.
    void stop();

private:
    void run(std::string const& storageFolder);

    const Finished mFinished;
    std::thread mThread;
    // Cleared to ask the run to stop; read before each entry and before each deletion.
    std::atomic<bool> mTempFileDeleteEnable{true};
};
