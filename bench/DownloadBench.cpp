// Download speed of the engine against aria2c and curl. Makes a split archive of at least 2 GiB in
// parts of 256 MiB, serves it from an nginx instance of its own on 127.0.0.1 (prefix, configuration
// and logs in a temporary folder), and downloads it into the same disk: with the
// engine (with the program's timings), with aria2c using as many parallel connections as the engine
// has workers, and with curl one part after another, in paired rounds (the three one right after
// the other, the order turning each round). It does so twice: once as fast as the server sends,
// once from a server that sends each connection at most 40 MiB/s (nginx's `limit_rate`), as many
// download servers do. Prints the medians and every round's throughput ratios with their goals.
// The engine's log goes to the work folder. Needs nginx, aria2c and curl:
// bench/download_bench_setup.sh installs them.
//
//     download_bench [work folder] [megabytes] [MiB/s per connection of the limited case] [rounds]
#include "core/file/FileUtils.h"
#include "download/DiskKind.h"
#include "download/DownloadService.h"
#include "download/IDownloadListener.h"

#include "BenchFiles.h"
#include "BenchProcess.h"
#include "BenchRounds.h"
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
#include <functional>
#include <mutex>
#include <optional>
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
    // The program's own timings: the end of the download shows on the monitor's next tick.
    DownloadCollaborators collaborators;
    collaborators.drives = &target;
    DownloadService service(&announcement, collaborators, DownloadTiming());
    if (!service.descriptors().requestINFFileParser(reply, vehicle, DescriptorChoices()).loaded) return false;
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

// Paired rounds of the engine, aria2c and curl: seconds[tool][round], empty when a download failed.
std::vector<std::vector<double>> timeCase(const Case& run, const std::string& download, eDiskInfo kind, int rounds)
{
    const std::string engineParts = download + "/BENCH/MAP";
    const auto timed = [&](const std::function<bool()>& fetch) -> std::optional<double> {
        QDir(QString::fromStdString(download)).removeRecursively();
        QDir().mkpath(QString::fromStdString(download));
        runTool("sync", {});
        QElapsedTimer timer;
        timer.start();
        if (!fetch()) return std::nullopt;
        return static_cast<double>(timer.nsecsElapsed()) / 1e9;
    };
    return runPairedRounds(
        rounds,
        {[&] { return timed([&] { return downloadWithEngine(run.reply, download, kind) && sameSizes(run.parts, engineParts); }); },
         [&] { return timed([&] { return runTool("aria2c", run.ariaArguments) && sameSizes(run.parts, download); }); },
         [&] { return timed([&] { return runTool("curl", run.curlArguments) && sameSizes(run.parts, download); }); }});
}

void printCase(const std::vector<std::vector<double>>& seconds, double mebibytes, size_t workers, double ariaGoal,
               double curlGoal)
{
    const std::string engine = "engine, " + std::to_string(workers) + " workers:";
    const std::string aria = "aria2c -j" + std::to_string(workers) + " -x1:";
    const std::string names[] = {engine, aria, "curl, one part at a time:"};
    for (size_t tool = 0; tool < seconds.size(); ++tool) {
        const double median = spreadOf(seconds[tool]).median;
        std::printf("%-27s median %6.2f s  %7.1f MiB/s\n", names[tool].c_str(), median, mebibytes / median);
    }
    const auto goal = [](double value) {
        return value > 0 ? " (goal: at least " + QString::number(value, 'f', 2).toStdString() + ")" : std::string();
    };
    printRoundRatios("engine / aria2c throughput per round" + goal(ariaGoal), seconds[1], seconds[0]);
    printRoundRatios("engine / curl throughput per round" + goal(curlGoal), seconds[2], seconds[0]);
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
    const int rounds = argc > 4 ? std::stoi(argv[4]) : 5;
    // The served package and one download of it at a time, with room to spare.
    if (!prepareServedFolder(work, 2 * megabytes * MIB + 512 * MIB)) return 1;
    const std::string served = work + "/www";
    // The engine's log stays in the work folder, not the user's.
    const QString home = QString::fromStdString(work + "/home");
    QDir().mkpath(home);
    qputenv("HOME", home.toUtf8());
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
    std::printf("downloading %.0f MiB in %zu parts from nginx on 127.0.0.1, %d paired rounds\n", mebibytes,
                parts.size(), rounds);
    for (const long long limit : {0LL, limitMiB * MIB}) {
        Nginx nginx(work + "/nginx", served, freePort(), limit);
        if (!nginx.ready()) {
            std::fprintf(stderr, "nginx did not start (see %s/nginx/logs/error.log)\n", work.c_str());
            status = 1;
            break;
        }
        const std::vector<std::vector<double>> best =
            timeCase(makeCase(parts, total, nginx.url(), work, download, workers), download, kind, rounds);
        if (best.empty()) {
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
    for (const std::string& folder : {download, served, work + "/nginx", work + "/home"})
        QDir(QString::fromStdString(folder)).removeRecursively();
    QFile::remove(QString::fromStdString(work + "/urls.txt"));
    return status;
}
