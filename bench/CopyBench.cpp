// Copying speed of the copy engine against `cp -r` followed by `sync`. Makes a package of about
// 2.2 GB (a few large files and many small ones in nested folders, with its version file), then
// copies it onto a folder of the same disk in paired rounds, the engine (which syncs the drive and
// verifies it before it announces the finish) and cp with sync one right after the other, with the
// package's pages dropped from the cache before every run. Prints every round's ratio, their
// spread, where each run's time went (the engine: copying and the sync before its verification, then
// the verification, the version file and the finish; cp: the copy, then the sync), and the
// processor share the engine takes while it waits after its runs.
//
//     copy_bench [work folder] [megabytes] [rounds]
#include "catalogue/CopyFileInfo.h"
#include "storage/ICopyListener.h"
#include "storage/copy/CopyService.h"
#include "storage/copy/ICopyPlatform.h"

#include "BenchFiles.h"
#include "BenchProcess.h"
#include "BenchRounds.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr long long MB = 1 << 20;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double>(end - start).count();
}

long long fileSize(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

// Four large files take about half of the package, about 10,000 small files the rest; and the
// version file.
std::vector<PackageFile> makePackage(const std::string& folder, long long total)
{
    std::vector<PackageFile> files = makeFileTree(folder, total, 4);
    if (!files.empty()) std::ofstream(folder + "/VEH.ver") << "VEH|1\n";
    return files;
}

// Stands in for the facade: the verification stats every file of the package on the drive, as the
// check against the .ver file does. Notes when the first verification of a run begins: the engine
// has copied and synced everything but the version file by then.
class BenchPlatform : public ICopyPlatform {
public:
    explicit BenchPlatform(const std::vector<PackageFile>& files) : mFiles(files) {}
    eVerifyCopiedFiles verifyCopiedFiles(std::string& downloadDir, std::string& destDir, CopyBlockInfo& block,
                                         bool) override
    {
        if (!mVerified) mVerified = Clock::now();
        block.clearCopyBlockInfo();
        for (const PackageFile& file : mFiles)
            if (fileSize(destDir + "/" + file.name) != file.size) {
                std::string src = downloadDir + "/" + file.name;
                std::string dst = destDir + "/" + file.name;
                block.pushCopyFileInfo(src, dst, file.size, 0, 0);
            }
        return eVerifyCopiedFiles::Checked;
    }
    // The bench's package is complete before the copy starts.
    bool isDownloadRunning() override { return false; }
    void addCopySizeError(long long, long long, std::string const&) override {}
    // A new run: its first verification is still to come.
    void startRun() { mVerified.reset(); }
    std::optional<Clock::time_point> verified() const { return mVerified; }

private:
    const std::vector<PackageFile>& mFiles;
    std::optional<Clock::time_point> mVerified;
};

// Waits for the finish or an error.
class FinishWaiter : public ICopyListener {
public:
    void onFileCopyState(eHUpdateManagerState const& state, int const&, long long const&, long long const&,
                         long long const&, int const&, int const&, std::string const& fileName) override
    {
        if (state == FileCopyStateToSDProgress) return;
        std::lock_guard<std::mutex> lock(mLock);
        mState = state;
        if (state != FileCopyStateFinish) std::fprintf(stderr, "copy error %d %s\n", state, fileName.c_str());
        mDone.notify_all();
    }
    bool wait()
    {
        std::unique_lock<std::mutex> lock(mLock);
        mDone.wait(lock, [this] { return mState != 0; });
        const bool finished = mState == FileCopyStateFinish;
        mState = 0;
        return finished;
    }

private:
    std::mutex mLock;
    std::condition_variable mDone;
    int mState = 0;
};

bool copyWithEngine(CopyService& engine, FinishWaiter& waiter, const std::vector<PackageFile>& files,
                    const std::string& source, const std::string& drive, long long total)
{
    engine.initCopyService(source, drive, total, false, source + "/VEH.ver");
    // Blocks of up to 500 files, as the unpacking hands them over package by package.
    for (size_t first = 0; first < files.size(); first += 500) {
        CopyBlockInfo* block = engine.newCopyBlockInfo();
        for (size_t i = first; i < std::min(files.size(), first + 500); ++i) {
            std::string src = source + "/" + files[i].name;
            std::string dst = drive + "/" + files[i].name;
            engine.pushCopyFileInfo(block, src, dst, files[i].size, 0, static_cast<int>(i));
        }
        engine.requestCopyFiles(block, true);
    }
    engine.setDecompressCompleted(true);
    return waiter.wait();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const std::string work = argc > 1 ? argv[1] : temporary.path().toStdString();
    const long long megabytes = argc > 2 ? std::stoll(argv[2]) : 2200;
    const int rounds = argc > 3 ? std::stoi(argv[3]) : 5;
    const std::string source = work + "/package/VEH";
    // The engine's log goes to the work folder, not the user's.
    const QString home = QString::fromStdString(work + "/home");
    QDir().mkpath(home);
    qputenv("HOME", home.toUtf8());
    const std::string drive = work + "/drive";

    std::printf("making a package of %lld MB...\n", megabytes);
    const std::vector<PackageFile> files = makePackage(source, megabytes * MB);
    if (files.empty()) return 1;
    long long total = 0;
    for (const PackageFile& file : files)
        total += file.size;

    BenchPlatform platform(files);
    FinishWaiter waiter;
    CopyService engine(&waiter, &platform);
    bool dropped = true;
    // The first part of each run: the engine's copy and sync up to its verification, cp's copy.
    std::vector<double> engineCopied;
    std::vector<double> cpCopied;
    // Each run starts on an empty drive folder with the package's pages out of the cache; `copy`
    // answers when its first part ended, or nothing when it failed.
    const auto timed = [&](const std::function<std::optional<Clock::time_point>()>& copy,
                           std::vector<double>& firstPart) -> std::optional<double> {
        QDir(QString::fromStdString(drive)).removeRecursively();
        QDir().mkpath(QString::fromStdString(drive));
        dropped = dropCachedPages(source) && dropped;
        const Clock::time_point start = Clock::now();
        const std::optional<Clock::time_point> partEnd = copy();
        if (!partEnd) return std::nullopt;
        firstPart.push_back(secondsSince(start, *partEnd));
        return secondsSince(start, Clock::now());
    };
    const std::vector<std::vector<double>> seconds = runPairedRounds(
        rounds, {[&] {
                     return timed(
                         [&]() -> std::optional<Clock::time_point> {
                             platform.startRun();
                             if (!copyWithEngine(engine, waiter, files, source, drive, total)) return std::nullopt;
                             return platform.verified();
                         },
                         engineCopied);
                 },
                 [&] {
                     return timed(
                         [&]() -> std::optional<Clock::time_point> {
                             if (!runTool("cp", {"-r", QString::fromStdString(source + "/."),
                                                 QString::fromStdString(drive)}))
                                 return std::nullopt;
                             const Clock::time_point copied = Clock::now();
                             if (!runTool("sync", {})) return std::nullopt;
                             return copied;
                         },
                         cpCopied);
                 }});
    if (seconds.empty()) return 1;
    // After its runs the engine waits for the next one: the processor time it takes meanwhile.
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    QElapsedTimer idle;
    idle.start();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double idleShare = (cpuSeconds(RUSAGE_SELF) - cpuBefore) / (static_cast<double>(idle.nsecsElapsed()) / 1e9);
    QDir(QString::fromStdString(drive)).removeRecursively();
    QDir(QString::fromStdString(work + "/package")).removeRecursively();
    QDir(home).removeRecursively();

    const double size = static_cast<double>(total) / MB;
    const Spread engineTime = spreadOf(seconds[0]);
    const Spread cpTime = spreadOf(seconds[1]);
    std::printf("copied %.0f MiB in %zu files, %d paired rounds (package's pages %s)\n", size, files.size() + 1,
                rounds, dropped ? "dropped before each run" : "NOT all dropped");
    std::printf("copy engine (syncs, verifies): median %6.2f s  %7.1f MiB/s\n", engineTime.median,
                size / engineTime.median);
    std::printf("cp -r + sync:                  median %6.2f s  %7.1f MiB/s\n", cpTime.median, size / cpTime.median);
    std::vector<double> engineRest;
    std::vector<double> cpRest;
    for (size_t round = 0; round < seconds[0].size(); ++round) {
        engineRest.push_back(seconds[0][round] - engineCopied[round]);
        cpRest.push_back(seconds[1][round] - cpCopied[round]);
    }
    std::printf("  engine: copy and sync until the verification median %.2f s, verification, version file "
                "and finish median %.2f s\n",
                spreadOf(engineCopied).median, spreadOf(engineRest).median);
    std::printf("  cp: copy median %.2f s, sync median %.2f s\n", spreadOf(cpCopied).median, spreadOf(cpRest).median);
    printRoundRatios("engine / cp throughput per round (goal: at least 1.00)", seconds[1], seconds[0]);
    std::printf("engine idle after its runs: %.2f %% of a core (goal: under 0.5 %%)\n", idleShare * 100.0);
    return 0;
}
