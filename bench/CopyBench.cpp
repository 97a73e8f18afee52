// Copying speed of the copy engine against `cp -r` followed by `sync`. Makes a package of about
// 2.2 GB (a few large files and many small ones in nested folders, with its version file), then
// copies it onto a folder of the same disk three times with the engine (which syncs the drive and
// verifies it before it announces the finish) and three times with cp and sync, dropping the page
// cache before every run where the machine allows it, and prints the best times and their ratio.
//
//     copy_bench [work folder] [megabytes]
#include "catalogue/CopyFileInfo.h"
#include "storage/ICopyListener.h"
#include "storage/copy/CopyService.h"
#include "storage/copy/ICopyPlatform.h"

#include "BenchFiles.h"
#include "BenchProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr long long MB = 1 << 20;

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
// check against the .ver file does.
class BenchPlatform : public ICopyPlatform {
public:
    explicit BenchPlatform(const std::vector<PackageFile>& files) : mFiles(files) {}
    eVerifyCopiedFiles verifyCopiedFiles(std::string& downloadDir, std::string& destDir, CopyBlockInfo& block,
                                         bool) override
    {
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

private:
    const std::vector<PackageFile>& mFiles;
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

// Writes back what is dirty and empties the page cache, so every run reads from the disk.
bool dropPageCache()
{
    if (!runTool("sync", {})) return false;
    QFile control("/proc/sys/vm/drop_caches");
    return control.open(QIODevice::WriteOnly) && control.write("3\n") == 2;
}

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
    const std::string source = work + "/package/VEH";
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
    double best[2] = {-1, -1};
    for (int round = 0; round < 3; ++round) {
        for (int tool = 0; tool < 2; ++tool) {
            QDir(QString::fromStdString(drive)).removeRecursively();
            QDir().mkpath(QString::fromStdString(drive));
            dropped = dropPageCache() && dropped;
            QElapsedTimer timer;
            timer.start();
            const bool ok =
                tool == 0
                    ? copyWithEngine(engine, waiter, files, source, drive, total)
                    : runTool("cp", {"-r", QString::fromStdString(source + "/."), QString::fromStdString(drive)}) &&
                          runTool("sync", {});
            if (!ok) return 1;
            const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
            best[tool] = best[tool] < 0 ? seconds : std::min(best[tool], seconds);
        }
    }
    QDir(QString::fromStdString(drive)).removeRecursively();
    QDir(QString::fromStdString(work + "/package")).removeRecursively();

    const double size = static_cast<double>(total) / MB;
    std::printf("copied %.0f MiB in %zu files (best of 3, page cache %s)\n", size, files.size() + 1,
                dropped ? "dropped before each run" : "NOT dropped: no permission");
    std::printf("copy engine (syncs, verifies): %6.2f s  %7.1f MiB/s\n", best[0], size / best[0]);
    std::printf("cp -r + sync:                  %6.2f s  %7.1f MiB/s\n", best[1], size / best[1]);
    std::printf("engine / cp throughput: %.2f\n", best[1] / best[0]);
    return 0;
}
