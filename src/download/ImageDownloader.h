#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace http {
struct Response;
}

// One queued transfer of the image downloader.
struct ImageDownloadTask {
    // 0 means that there is no task.
    int32_t id = 0;
    std::string url;
    // The file name below the folder; for a descriptor, the key under which its text is kept.
    std::string fileName;
    // How often a failed host-name lookup put the task back.
    int32_t retryCount = 0;
    // How often a time-out put the task back.
    int32_t timeoutCount = 0;
    // The name ends in ".inf": a package descriptor, kept in memory instead of a file.
    bool isInf = false;
};

// Fetches vehicle pictures into one folder, and dealer package descriptors into the session, in
// the background: a queue of tasks taken by up to five workers, one transfer at a time. File
// names come from the server and must be plain names; anything else is refused. A failed
// transfer is retried (time-outs and failed host-name lookups, a bounded number of times) or
// recorded; only interrupt() stops the downloader early.
class ImageDownloader {
public:
    struct Timeouts {
        std::chrono::milliseconds descriptor{15000};
        std::chrono::milliseconds imageConnect{10000};
        std::chrono::milliseconds image{60000};
    };

    static constexpr int MAX_WORKERS = 5;
    // A failed host-name lookup is tried at most six times, a time-out at most three times.
    static constexpr int MAX_HOST_RETRIES = 5;
    static constexpr int MAX_TIMEOUT_RETRIES = 2;
    // An existing picture of at most this many bytes is fetched again.
    static constexpr long long SMALL_IMAGE_BYTES = 5000;

    // Creates `folder` with its parents. With `replaceExisting` false a picture already in the
    // folder with more than SMALL_IMAGE_BYTES is kept instead of fetched.
    ImageDownloader(std::string folder, bool replaceExisting);
    // Waits for the workers as requestDone does; call interrupt() first to stop them at once.
    ~ImageDownloader();
    ImageDownloader(const ImageDownloader&) = delete;
    ImageDownloader& operator=(const ImageDownloader&) = delete;

    // Limits of the transfers; set before the first download.
    void setTimeouts(Timeouts timeouts) { mTimeouts = timeouts; }

    // Queues `url` into `fileName`; a non-empty `folder` replaces the downloader's folder.
    void download(std::string url, std::string fileName, std::string folder);
    // Marks the queue complete and returns when every worker has ended: all queued tasks are
    // handled, or the downloader was interrupted.
    void requestDone();
    // Workers take no further task and a running transfer is aborted. Any thread.
    void interrupt();
    bool isInterrupted() const { return mInterrupted; }
    // Whether a transfer failed; the details list each failed address followed by ";".
    bool error() const;
    std::string errorDetails() const;

    // Whether `name` is a plain file name: not empty, not "." or "..", no path separator.
    static bool isPlainFileName(const std::string& name);

private:
    enum class Outcome { Done, Failed };

    void run();
    Outcome fetchDescriptor(const ImageDownloadTask& task, http::Response& response);
    Outcome fetchImage(const ImageDownloadTask& task, const std::string& folder, http::Response& response);
    // Puts a failed task back or records it; called with mMutex held.
    void onFailure(ImageDownloadTask& task, const http::Response& response);

    int32_t mTaskCount = 0;
    std::string mFolder;
    std::atomic<bool> mDone{false};
    std::atomic<bool> mInterrupted{false};
    std::vector<std::string> mErrors;
    std::vector<std::future<void>> mWorkers;
    std::deque<ImageDownloadTask> mTasks;
    // Guards the queue, the errors and the folder.
    mutable std::mutex mMutex;
    // Held by the worker whose transfer runs.
    std::mutex mTransferMutex;
    std::condition_variable mCondition;
    const bool mOverwrite;
    Timeouts mTimeouts;
};
