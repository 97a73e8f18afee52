// Download speed of the engine against aria2c and curl. Makes a split archive of at least 2 GiB in
// parts of 256 MiB, serves it from an nginx instance of its own on 127.0.0.1 (prefix, configuration
// and logs in a temporary folder), and downloads it three times each into the same disk: with the
// engine, with aria2c using as many parallel connections as the engine has workers, and with curl
// one part after another. It does so twice: once as fast as the server sends, once from a server
// that sends each connection at most 40 MiB/s (nginx's `limit_rate`), as many download servers do.
// Prints the best of three of each and the throughput ratios with their goals. Needs nginx, aria2c
// and curl: bench/download_bench_setup.sh installs them.
//
//     download_bench [work folder] [megabytes] [MiB/s per connection of the limited case]
#include "core/file/FileUtils.h"
#include "download/DiskKind.h"
#include "download/DownloadService.h"
#include "download/IDownloadListener.h"

#include "BenchFiles.h"
#include "BenchProcess.h"
#include "BenchServer.h"
#include "BenchTarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr long long MIB = 1 << 20;
constexpr long long PART_BYTES = 256 * MIB;

struct Part {
    std::string name;
    long long size;
};

// map.z01, map.z02, ... and last map.zip, of pseudo-random bytes, `total` in all.
std::vector<Part> makeParts(const std::string& folder, long long total)
{
    const int count = static_cast<int>((total + PART_BYTES - 1) / PART_BYTES);
    std::vector<Part> parts;
    for (int i = 1; i <= count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, i < count ? "map.z%02d" : "map.zip", i);
        parts.push_back({name, std::min(PART_BYTES, total - (i - 1) * PART_BYTES)});
    }
    std::mt19937_64 random(11);
    std::vector<char> chunk(4 * MIB);
    QDir().mkpath(QString::fromStdString(folder));
    for (const Part& part : parts) {
        for (char& byte : chunk)
            byte = static_cast<char>(random());
        std::ofstream out(folder + "/" + part.name, std::ios::binary);
        for (long long written = 0; written < part.size; written += static_cast<long long>(chunk.size()))
            out.write(chunk.data(),
                      static_cast<std::streamsize>(std::min<long long>(chunk.size(), part.size - written)));
        if (!out) return {};
    }
    return parts;
}

// Waits until the archive is announced (every part present with its size), an error or the run's
// end without it.
class Announcement : public IDownloadListener {
public:
    void onDownloadState(eHUpdateManagerState const& state, long long, long long, float, int, int) override
    {
        if (state == UpdateStateDownloadComplete) finish(true);
        // The run ended without announcing the archive.
        if (state == DealerthreadFinish) finish(false);
    }
    void onDownloadError(UpdateError const& error) override
    {
        std::fprintf(stderr, "engine error %d %s %s\n", error.type, error.path.c_str(), error.detail.c_str());
        finish(false);
    }
    bool wait()
    {
        std::unique_lock<std::mutex> lock(mLock);
        mDone.wait(lock, [this] { return mEnded; });
        return mAnnounced;
    }

private:
    void finish(bool announced)
    {
        std::lock_guard<std::mutex> lock(mLock);
        mEnded = true;
        mAnnounced = announced;
        mDone.notify_all();
    }
    std::mutex mLock;
    std::condition_variable mDone;
    bool mEnded = false;
    bool mAnnounced = false;
};

bool downloadWithEngine(const std::string& reply, const std::string& folder, eDiskInfo kind)
{
    VehicleInfo vehicle;
    vehicle.commonInfoName = "BENCH.inf";
    vehicle.mcode = "BENCH";
    vehicle.destPath = "BENCH";
    BenchTarget target(folder, kind);
    Announcement announcement;
    DownloadTiming timing;
    // The monitor and the unzip re-check tick often, so the end of the download shows at once.
    timing.tickInterval = std::chrono::milliseconds(20);
    DownloadService service(&announcement, timing);
    service.setDriveQueries(&target);
    if (!service.descriptors().requestINFFileParser(reply, vehicle, DescriptorChoices())) return false;
    service.descriptors().setDownloadSavePath(folder);
    service.startDownloadThreadFunction(target.plan());
    return announcement.wait();
}

bool sameSizes(const std::vector<Part>& parts, const std::string& folder)
{
    for (const Part& part : parts)
        if (FileUtils::getStatSize((folder + "/" + part.name).c_str()) != part.size) {
            std::fprintf(stderr, "%s/%s is not complete\n", folder.c_str(), part.name.c_str());
            return false;
        }
    return true;
}

// What one case downloads and how: the package, the engine's descriptor reply and the tools'
// arguments, all of one nginx instance.
struct Case {
    std::vector<Part> parts;
    std::string reply;
    QStringList ariaArguments;
    QStringList curlArguments;
};

Case makeCase(const std::vector<Part>& parts, long long total, const std::string& url, const std::string& work,
              const std::string& download, size_t workers)
{
    Case run{parts, {}, {}, {"-s", "--fail"}};
    const DescriptorRecord record{"files",   "MAP", "map.bin", total, 0, static_cast<int>(parts.size()),
                                  "map.zip", total};
    run.reply = descriptorReply({record}, url, "BENCH");
    QStringList urls;
    for (const Part& part : parts) {
        const QString address = QString::fromStdString(url + "files/" + part.name);
        run.curlArguments << "-o" << QString::fromStdString(download + "/" + part.name) << address;
        urls << address;
    }
    const QString urlList = QString::fromStdString(work + "/urls.txt");
    QFile list(urlList);
    list.open(QIODevice::WriteOnly);
    list.write(urls.join('\n').toUtf8() + '\n');
    // One connection per part, as many parts at once as the engine has workers.
    run.ariaArguments = QStringList{"-q",
                                    "-j",
                                    QString::number(workers),
                                    "-x1",
                                    "--file-allocation=none",
                                    "--allow-overwrite=true",
                                    "--auto-file-renaming=false",
                                    "-d",
                                    QString::fromStdString(download),
                                    "-i",
                                    urlList};
    return run;
}

// The best of three runs of the engine, aria2c and curl; false when a download failed.
bool timeCase(const Case& run, const std::string& download, eDiskInfo kind, BestRun (&best)[3])
{
    const std::string engineParts = download + "/BENCH/MAP";
    for (int round = 0; round < 3; ++round) {
        for (int tool = 0; tool < 3; ++tool) {
            QDir(QString::fromStdString(download)).removeRecursively();
            QDir().mkpath(QString::fromStdString(download));
            runTool("sync", {});
            // The engine runs in this process, the tools in waited-for children.
            const double cpu = cpuSeconds(RUSAGE_SELF) + cpuSeconds(RUSAGE_CHILDREN);
            QElapsedTimer timer;
            timer.start();
            bool ok = false;
            if (tool == 0) ok = downloadWithEngine(run.reply, download, kind) && sameSizes(run.parts, engineParts);
            if (tool == 1) ok = runTool("aria2c", run.ariaArguments) && sameSizes(run.parts, download);
            if (tool == 2) ok = runTool("curl", run.curlArguments) && sameSizes(run.parts, download);
            const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
            if (!ok) return false;
            best[tool].add(seconds, cpuSeconds(RUSAGE_SELF) + cpuSeconds(RUSAGE_CHILDREN) - cpu);
        }
    }
    return true;
}

void printCase(const BestRun (&best)[3], double mebibytes, size_t workers, double ariaGoal, double curlGoal)
{
    const char* format = "%-27s %6.2f s  %7.1f MiB/s  (processor %5.2f s)\n";
    const std::string engine = "engine, " + std::to_string(workers) + " workers:";
    const std::string aria = "aria2c -j" + std::to_string(workers) + " -x1:";
    std::printf(format, engine.c_str(), best[0].seconds, mebibytes / best[0].seconds, best[0].cpu);
    std::printf(format, aria.c_str(), best[1].seconds, mebibytes / best[1].seconds, best[1].cpu);
    std::printf(format, "curl, one part at a time:", best[2].seconds, mebibytes / best[2].seconds, best[2].cpu);
    std::printf("engine / aria2c throughput: %.2f", best[1].seconds / best[0].seconds);
    if (ariaGoal > 0) std::printf(" (goal: at least %.2f)", ariaGoal);
    std::printf("\nengine / curl throughput:   %.2f (goal: at least %.2f)\n", best[2].seconds / best[0].seconds,
                curlGoal);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!serverToolsPresent({"aria2c", "curl"})) return 1;
    QTemporaryDir temporary;
    const std::string work = argc > 1 ? argv[1] : temporary.path().toStdString();
    const long long megabytes = argc > 2 ? std::stoll(argv[2]) : 2048;
    const long long limitMiB = argc > 3 ? std::stoll(argv[3]) : 40;
    // The served package and one download of it at a time, with room to spare.
    if (!prepareServedFolder(work, 2 * megabytes * MIB + 512 * MIB)) return 1;
    const std::string served = work + "/www";
    const std::string download = work + "/download";

    std::printf("making a package of %lld MiB...\n", megabytes);
    std::fflush(stdout);
    const std::vector<Part> parts = makeParts(served + "/files", megabytes * MIB);
    if (parts.empty()) return 1;
    long long total = 0;
    for (const Part& part : parts)
        total += part.size;
    const double mebibytes = static_cast<double>(total) / MIB;
    const eDiskInfo kind = diskKindOfFolder(work);
    const size_t workers = kind == DiskInfo::HDD ? 3 : std::max<size_t>(3, std::thread::hardware_concurrency());

    int status = 0;
    std::printf("downloading %.0f MiB in %zu parts from nginx on 127.0.0.1 (best of 3)\n", mebibytes, parts.size());
    for (const long long limit : {0LL, limitMiB * MIB}) {
        Nginx nginx(work + "/nginx", served, freePort(), limit);
        if (!nginx.ready()) {
            std::fprintf(stderr, "nginx did not start (see %s/nginx/logs/error.log)\n", work.c_str());
            status = 1;
            break;
        }
        BestRun best[3];
        if (!timeCase(makeCase(parts, total, nginx.url(), work, download, workers), download, kind, best)) {
            status = 1;
            break;
        }
        if (limit == 0) {
            std::printf("\nno rate limit:\n");
            printCase(best, mebibytes, workers, 0, 1.0);
        } else {
            std::printf("\n%lld MiB/s per connection (nginx limit_rate):\n", limitMiB);
            printCase(best, mebibytes, workers, 0.95, 2.5);
        }
    }
    for (const std::string& folder : {download, served, work + "/nginx"})
        QDir(QString::fromStdString(folder)).removeRecursively();
    QFile::remove(QString::fromStdString(work + "/urls.txt"));
    return status;
}
