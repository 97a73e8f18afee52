#pragma once

#include "catalogue/CopyFileInfo.h"
#include "core/file/FileUtils.h"
#include "storage/ICopyListener.h"
#include "storage/copy/ICopyPlatform.h"

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// One onFileCopyState call.
struct CopyEvent {
    int state = 0;
    int index = 0;
    long long copied = 0;
    long long total = 0;
    long long speed = 0;
    int progress = 0;
    int remain = 0;
    std::string fileName;
};

// Records what the copy engine reports; a hook may act inside the call (on the engine's thread).
class CopyEvents : public ICopyListener {
public:
    void onFileCopyState(eHUpdateManagerState const& state, int const& index, long long const& copied,
                         long long const& total, long long const& speed, int const& progress, int const& remain,
                         std::string const& fileName) override
    {
        const CopyEvent event{state, index, copied, total, speed, progress, remain, fileName};
        if (mHook) mHook(event);
        std::lock_guard<std::mutex> lock(mLock);
        mEvents.push_back(event);
        mArrived.notify_all();
    }

    // Set before the engine runs.
    void setHook(std::function<void(const CopyEvent&)> hook) { mHook = std::move(hook); }

    // Forgets what was recorded and the hook; the engine must not run.
    void reset()
    {
        std::lock_guard<std::mutex> lock(mLock);
        mEvents.clear();
        mHook = nullptr;
    }
    std::vector<CopyEvent> events()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mEvents;
    }
    int count(int state)
    {
        int n = 0;
        for (const CopyEvent& event : events())
            n += event.state == state;
        return n;
    }
    // Waits until `predicate` holds for the events so far; false when the time ran out.
    bool waitFor(const std::function<bool(const std::vector<CopyEvent>&)>& predicate,
                 std::chrono::milliseconds limit = std::chrono::seconds(60))
    {
        std::unique_lock<std::mutex> lock(mLock);
        return mArrived.wait_for(lock, limit, [&] { return predicate(mEvents); });
    }
    bool waitForState(int state, std::chrono::milliseconds limit = std::chrono::seconds(60))
    {
        return waitFor(
            [state](const std::vector<CopyEvent>& events) {
                for (const CopyEvent& event : events)
                    if (event.state == state) return true;
                return false;
            },
            limit);
    }

private:
    std::function<void(const CopyEvent&)> mHook;
    std::mutex mLock;
    std::condition_variable mArrived;
    std::vector<CopyEvent> mEvents;
};

inline long long fileSize(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

// Stands in for the facade: checks the drive against a list of files as the descriptor's .ver file
// would, and names the download folder's version file. A hook may answer a verification itself.
class FakeCopyPlatform : public ICopyPlatform {
public:
    using VerifyHook = std::function<std::optional<eVerifyCopiedFiles>(CopyBlockInfo& block)>;

    void expect(const std::string& src, const std::string& dst)
    {
        std::lock_guard<std::mutex> lock(mLock);
        mExpected.emplace_back(src, dst);
    }
    // Back to no files, no hook and no verification yet; the engine must not run.
    void reset()
    {
        std::lock_guard<std::mutex> lock(mLock);
        mExpected.clear();
        mHook = nullptr;
        mSizeErrorHook = nullptr;
        mVerifications = 0;
        mDownloadRunningAsked = 0;
        mDownloadRunning = false;
        mSizeErrors.clear();
    }
    // The files of earlier runs are no longer expected.
    void forget()
    {
        std::lock_guard<std::mutex> lock(mLock);
        mExpected.clear();
    }
    void setVerifyHook(VerifyHook hook) { mHook = std::move(hook); }
    // Called on the worker's thread at every record of a wrong size, before it is kept.
    void setSizeErrorHook(std::function<void()> hook) { mSizeErrorHook = std::move(hook); }
    // A download run goes on (none by default).
    void setDownloadRunning(bool running) { mDownloadRunning = running; }
    int verifications() const { return mVerifications; }
    // How often the engine asked whether a download runs.
    int downloadRunningAsked() const { return mDownloadRunningAsked; }
    std::vector<std::string> sizeErrors()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mSizeErrors;
    }

    eVerifyCopiedFiles verifyCopiedFiles(std::string& downloadDir, std::string& destDir, CopyBlockInfo& block,
                                         bool oneBinary) override
    {
        ++mVerifications;
        if (mHook)
            if (std::optional<eVerifyCopiedFiles> answer = mHook(block)) return *answer;
        struct stat info {};
        if (::stat(destDir.c_str(), &info) != 0) return eVerifyCopiedFiles::DestinationMissing;
        block.clearCopyBlockInfo();
        std::lock_guard<std::mutex> lock(mLock);
        for (auto [src, dst] : mExpected)
            if (!(oneBinary && FileUtils::isOneBinaryFile(dst)) && fileSize(dst) != fileSize(src))
                block.pushCopyFileInfo(src, dst, fileSize(src), 0, 0);
        return eVerifyCopiedFiles::Checked;
    }
    bool isDownloadRunning() override
    {
        ++mDownloadRunningAsked;
        return mDownloadRunning;
    }
    void addCopySizeError(long long expected, long long found, std::string const& dstFile) override
    {
        if (mSizeErrorHook) mSizeErrorHook();
        std::lock_guard<std::mutex> lock(mLock);
        mSizeErrors.push_back(dstFile + ":" + std::to_string(expected) + ":" + std::to_string(found));
    }

private:
    std::mutex mLock;
    std::vector<std::pair<std::string, std::string>> mExpected;
    VerifyHook mHook;
    std::function<void()> mSizeErrorHook;
    std::atomic<int> mVerifications{0};
    std::atomic<int> mDownloadRunningAsked{0};
    std::atomic<bool> mDownloadRunning{false};
    std::vector<std::string> mSizeErrors;
};

} // namespace testsupport
