#pragma once

#include "core/thread/Locked.h"
#include "download/DownloadRunPlan.h"

#include <atomic>
#include <cstdint>
#include <utility>

// What the parts of a download run share: the run's plan, the byte counters of its three phases
// (the facade reads and writes some of them for the copy engine and the unpacking) and its phase
// flags. Every counter and flag is read and written from several threads.
class RunState {
public:
    // The plan of the current run (a copy: workers and ticks read it while a start sets it).
    DownloadRunPlan plan() const { return mPlan.get(); }
    void setPlan(DownloadRunPlan plan) { mPlan.set(std::move(plan)); }

    // Downloading and unpacking are done: the run copies.
    bool isCopyState() const { return downloadFinished && unzipFinished; }
    // The counters as the facade reads and writes them.
    void initCopyBytes(long long bytes) { copyBytes = bytes; }
    void setCopyBytes(long long bytes) { copyBytes += bytes; }
    void setCopySpeed(long long bytes) { copySpeedBytes += bytes; }
    void setCopyRemainFiles(long long files) { copyRemainFiles = files; }
    void setCopyRemainSeconds(long long seconds) { copyRemainSeconds = seconds; }
    long long getCopyRemainSeconds() const { return copyRemainSeconds; }
    // Adds to the copy total; returns the new total.
    long long addCopyTotalBytes(long long bytes) { return copyTotalBytes += bytes; }
    void setArchiveBytes(long long bytes) { archiveBytes += bytes; }
    void setArchiveTotalBytes(long long bytes) { archiveTotalBytes = bytes; }
    // Unpacks that run side by side may add at the same time.
    void addArchiveTotalBytes(long long bytes) { archiveTotalBytes += bytes; }
    long long getArchiveBytes() const { return archiveBytes; }
    long long getArchiveTotalBytes() const { return archiveTotalBytes; }
    long long getDownloadTotalBytes() const { return downloadTotalBytes; }
    long long getDownloadReceivedTotalBytes() const { return downloadReceivedTotalBytes; }

    std::atomic<int64_t> downloadTotalBytes{0};
    std::atomic<int64_t> downloadReceivedBytes{0};
    std::atomic<int64_t> downloadReceivedTotalBytes{0};
    std::atomic<int64_t> downloadSpeedBytes{0};
    std::atomic<int64_t> archiveTotalBytes{0};
    std::atomic<int64_t> archiveBytes{0};
    std::atomic<int64_t> copyTotalBytes{0};
    std::atomic<int64_t> copyBytes{0};
    std::atomic<int64_t> copySpeedBytes{0};
    std::atomic<int64_t> copyRemainFiles{0};
    std::atomic<int64_t> copyRemainSeconds{0};
    // The run still measures what it has to do (no transfer has begun).
    std::atomic<bool> calcDatas{true};
    std::atomic<bool> downloadFinished{false};
    std::atomic<bool> unzipFinished{false};

private:
    Locked<DownloadRunPlan> mPlan;
};
