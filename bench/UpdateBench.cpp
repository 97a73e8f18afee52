// One whole update run against the chain of standard tools. Makes a package of at least 2 GB (three
// or more large files, each in a split archive of parts of 256 MiB, four small ones in archives of
// one part, and a double-compressed MAP.EXE holding about 3,800 small files), serves it and its
// descriptor from an nginx instance of its own on 127.0.0.1, and puts it onto a folder that stands
// for the drive in paired rounds (each way one right after the other, the order turning each
// round): with the update manager over the platform facade (from the
// descriptor request to the completion screen: download, unpacking and copying overlap; the copy
// engine syncs and verifies the drive), in a child process whose peak resident memory is read,
// and with two chains of standard tools run one after another on the same files: curl (one part
// after another), `zip -s 0` joining each split archive (Info-ZIP unzip cannot read split
// archives), unzip, unzip of the inner archive, cp -r and sync; and curl, `7z x` of each archive
// (7-Zip reads split zip archives) and of the inner one, cp -r and sync. Prints the medians, every
// round's ratios of the times and the run's peak memory; without a size it does so for 2200 MiB and,
// where the disk has room, for 8 GiB. The run writes its figures into a file of their own. Needs
// nginx, curl, zip, unzip and 7z: bench/download_bench_setup.sh installs them.
//
//     update_bench [work folder] [megabytes] [rounds]
#include "app/UpdateRun.h"
#include "app/UpdateSceneController.h"
#include "app/scenecontroller/SceneController.h"
#include "core/ini/inihelper.h"
#include "core/settings/ApplicationInfo.h"
#include "domain/ApplicationContext.h"
#include "domain/SceneIds.h"
#include "download/DiskKind.h"
#include "managers/update/IUpdateVehicle.h"
#include "platform/HPlatformInterface.h"
#include "storage/drives/DirectoryDriveBackend.h"

#include "BenchArchive.h"
#include "BenchFiles.h"
#include "BenchProcess.h"
#include "BenchRounds.h"
#include "BenchServer.h"
#include "BenchTarget.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr long long MIB = 1 << 20;
constexpr char PART_SIZE[] = "256m";
constexpr char VEHICLE[] = "BENCH";
// Longest a run may take before it counts as failed.
constexpr int RUN_TIMEOUT_MS = 30 * 60 * 1000;

struct Package {
    std::vector<DescriptorRecord> records;
    long long bytes = 0; // of the files that reach the drive
    int files = 0;
};

// The stem of an archive name ("MAPDATA0" of "MAPDATA0.zip").
std::string stem(const std::string& name)
{
    return name.substr(0, name.rfind('.'));
}

// Packs `fileName` of `folder` into the split archive `served`/<stem>.zip and describes it.
bool packRecord(const std::string& folder, const std::string& fileName, const std::string& destPath,
                const std::string& served, std::vector<DescriptorRecord>& records)
{
    const std::string zipName = stem(fileName) + ".zip";
    if (!runTool(
            "zip",
            {"-q", "-s", PART_SIZE, QString::fromStdString(served + "/" + zipName), QString::fromStdString(fileName)},
            QString::fromStdString(folder)))
        return false;
    std::string entry;
    unz_file_info64 info{};
    if (!firstEntry(served + "/" + zipName, entry, info) || entry != fileName) return false;
    DescriptorRecord record{"files",  destPath, fileName, static_cast<long long>(info.uncompressed_size),
                            info.crc, 0,        zipName,  0};
    const QStringList parts =
        QDir(QString::fromStdString(served)).entryList({QString::fromStdString(stem(fileName)) + ".z*"}, QDir::Files);
    for (const QString& part : parts)
        record.zipSize += QFileInfo(QString::fromStdString(served) + "/" + part).size();
    record.parts = parts.size();
    records.push_back(record);
    return true;
}

// Large files of mixed data (three, or more of at most 600 MiB, so that each compresses to less
// than two parts, as `zip -s 0` drops data of an entry that runs through more than two), four of
// 4 MiB, and MAP.EXE: an archive of at most 400 MiB of small files in nested folders that the run
// unpacks twice (packed, it too fits in two parts).
Package makePackage(const std::string& work, long long megabytes)
{
    const std::string source = work + "/source";
    const std::string served = work + "/www/files";
    QDir().mkpath(QString::fromStdString(source));
    QDir().mkpath(QString::fromStdString(served));
    Package package;
    const long long inner = std::min(megabytes * 2 / 11, 400LL) * MIB;
    const long long small = 4 * MIB;
    const long long largeBytes = megabytes * MIB - inner - 4 * small;
    const long long largeCount = std::max(3LL, (largeBytes + 600 * MIB - 1) / (600 * MIB));
    const long long large = largeBytes / largeCount;
    for (int i = 0; i < largeCount; ++i) {
        const std::string name = "MAPDATA" + std::to_string(i) + ".BIN";
        if (makeData(QString::fromStdString(source + "/" + name), large, i + 1) < 0 ||
            !packRecord(source, name, "MAPDATA", served, package.records))
            return {};
    }
    for (int i = 0; i < 4; ++i) {
        const std::string name = "INFO" + std::to_string(i) + ".DAT";
        if (makeData(QString::fromStdString(source + "/" + name), small, i + 11) < 0 ||
            !packRecord(source, name, "INFO", served, package.records))
            return {};
    }
    package.bytes = largeCount * large + 4 * small + inner;
    const std::vector<PackageFile> tree = makeFileTree(source + "/inner", inner, 0);
    if (tree.empty() || !runTool("zip", {"-q", "-r", QString::fromStdString(source + "/MAP.EXE"), "."},
                                 QString::fromStdString(source + "/inner")))
        return {};
    if (!packRecord(source, "MAP.EXE", "", served, package.records)) return {};
    package.files = static_cast<int>(largeCount) + 4 + static_cast<int>(tree.size());
    QDir(QString::fromStdString(source)).removeRecursively();
    return package;
}

// Every file below `folder` by its relative path, with its size.
std::map<QString, qint64> fileSizes(const QString& folder)
{
    std::map<QString, qint64> sizes;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        sizes[QDir(folder).relativeFilePath(files.filePath())] = files.fileInfo().size();
    }
    return sizes;
}

// Whether every file the chain put on its drive is on the run's drive with the same size; the run
// adds only its version file.
bool sameDrives(const QString& run, const QString& chain)
{
    const std::map<QString, qint64> got = fileSizes(run);
    const std::map<QString, qint64> expected = fileSizes(chain);
    bool same = !expected.empty();
    for (const auto& [name, size] : expected) {
        const auto found = got.find(name);
        if (found == got.end() || found->second != size) {
            std::fprintf(stderr, "%s: %s on the run's drive\n", qPrintable(name),
                         found == got.end() ? "missing" : "another size");
            same = false;
        }
    }
    for (const auto& entry : got)
        if (!expected.count(entry.first) && !entry.first.endsWith(".ver")) {
            std::fprintf(stderr, "%s: only on the run's drive\n", qPrintable(entry.first));
            same = false;
        }
    return same;
}

// The unpacker of a chain: Info-ZIP's unzip after `zip -s 0` has joined each split archive, or
// 7-Zip, which reads the split archives as they are.
enum class Unpacker { InfoZip, SevenZip };

// Seconds of each step of one chain run (no joining with 7-Zip).
struct ChainTimes {
    double download = 0, join = 0, unpack = 0, copy = 0;
    double total() const { return download + join + unpack + copy; }
};

// Unpacks `archive` into `target` with the chain's unpacker.
bool unpack(Unpacker unpacker, const QString& archive, const QString& target)
{
    if (unpacker == Unpacker::InfoZip) return runTool("unzip", {"-q", "-o", archive, "-d", target});
    return runTool("7z", {"x", "-y", "-bd", "-bso0", "-bsp0", "-o" + target, archive});
}

bool runChain(const Package& package, const std::string& url, const std::string& folder, Unpacker unpacker,
              ChainTimes& times)
{
    const QString download = QString::fromStdString(folder + "/download");
    const QString unpacked = QString::fromStdString(folder + "/unpacked");
    const QString drive = QString::fromStdString(folder + "/drive");
    QDir().mkpath(download);
    QDir().mkpath(drive);
    QStringList curlArguments{"-s", "--fail"};
    for (const DescriptorRecord& record : package.records) {
        QStringList parts;
        for (int i = 1; i < record.parts; ++i)
            parts << QString::fromStdString(stem(record.zipName)) + QString::asprintf(".z%02d", i);
        parts << QString::fromStdString(record.zipName);
        for (const QString& part : parts)
            curlArguments << "-o" << download + "/" + part << QString::fromStdString(url + "files/") + part;
    }
    QElapsedTimer timer;
    timer.start();
    const auto lap = [&timer] { return static_cast<double>(timer.nsecsElapsed()) / 1e9; };
    if (!runTool("curl", curlArguments)) return false;
    times.download = lap();
    QStringList archives;
    for (const DescriptorRecord& record : package.records) {
        const QString last = download + "/" + QString::fromStdString(record.zipName);
        if (record.parts < 2 || unpacker == Unpacker::SevenZip) {
            archives << last;
            continue;
        }
        archives << download + "/" + QString::fromStdString(stem(record.zipName)) + "-joined.zip";
        if (!runTool("zip", {"-q", "-s", "0", last, "--out", archives.back()})) return false;
    }
    times.join = lap() - times.download;
    for (size_t i = 0; i < package.records.size(); ++i) {
        const QString target = unpacked + "/" + QString::fromStdString(package.records[i].destPath);
        if (!QDir().mkpath(target)) {
            std::fprintf(stderr, "%s cannot be made\n", qPrintable(target));
            return false;
        }
        if (!unpack(unpacker, archives[static_cast<int>(i)], target)) return false;
    }
    if (!unpack(unpacker, unpacked + "/MAP.EXE", unpacked + "/MAP")) return false;
    if (!QFile::remove(unpacked + "/MAP.EXE")) {
        std::fprintf(stderr, "%s/MAP.EXE cannot be removed\n", qPrintable(unpacked));
        return false;
    }
    times.unpack = lap() - times.download - times.join;
    if (!runTool("cp", {"-r", unpacked + "/.", drive}) || !runTool("sync", {})) return false;
    times.copy = lap() - times.download - times.join - times.unpack;
    return true;
}

// The vehicle side of the run: a multi-binary head unit.
class BenchVehicle : public IUpdateVehicle {
public:
    bool getOneBinary() const override { return false; }
    void setOneBinary(bool) override {}
    void getDataParsing(std::vector<std::string>& out, std::string text) override
    {
        std::stringstream pieces(text);
        for (std::string piece; std::getline(pieces, piece, '|');)
            out.push_back(piece);
    }
    void setUpdateCompleteData() override {}
};

// The peak resident memory of this process in KiB, -1 when unknown.
long long peakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
    return -1;
}

bool isErrorScene(int scene)
{
    return scene == SCENE_UPDATE_ERROR || scene == SCENE_DECOMPRESSION_ERROR3 || scene == SCENE_DECOMPRESSION_ERROR4 ||
           scene == SCENE_PORTABLE_DEVICE_COPY_ERROR || scene == SCENE_PORTABLE_DEVICE_COPY_FILESIZE_ERROR ||
           scene == SCENE_PORTABLE_DEVICE_COPY_CRC_ERROR || scene == SCENE_PORTABLE_DEVICE_COPY_REMOVE_ERROR ||
           scene == SCENE_PORTABLE_DEVICE_LACK_OF_SPACE_INFO;
}

// The child process: one whole run of the package that `url` serves into `folder`, driven like
// the program drives it: the screens hold the chosen vehicle and drive, the update pages raise
// the start, the update manager leads the facade's services to the completion screen. Prints the
// run's seconds and the process's peak resident memory (KiB).
int runUpdate(QCoreApplication& app, const std::string& folder, const std::string& url, const std::string& figures)
{
    const std::string download = folder + "/download";
    const std::string drive = folder + "/drive";
    QDir().mkpath(QString::fromStdString(download));
    QDir().mkpath(QString::fromStdString(drive));
    BenchTarget target(download, diskKindOfFolder(download), drive);
    // The drive folder reaches the run through the facade's drives, as a plugged USB stick.
    auto drives = std::make_unique<DirectoryDriveBackend>(folder);
    drives->insert(target.driveVolume());
    std::unique_ptr<HPlatformInterface> platform = HPlatformInterface::create(std::move(drives));
    const std::string host = url.substr(0, url.size() - 1);
    ApplicationContext::getInstance()->setDeveloperApiHosts(host, host);
    platform->setVtlINI(inihelper::KEY_STORAGE_FOLDER, download, inihelper::SECTION_COMMON);

    VehicleInfo vehicle;
    vehicle.commonInfoName = std::string(VEHICLE) + ".inf";
    vehicle.mcode = VEHICLE;
    vehicle.destPath = VEHICLE;
    vehicle.infDownloadPath = VEHICLE;
    SceneController& scenes = *SceneController::getInstance();
    UpdateSceneController& pages = *UpdateSceneController::getInstance();
    scenes.setSelectedVehicle(vehicle, {{drive, target.driveInfo()}}, 0);
    scenes.setSelectedDiskIndex(1);
    scenes.setSelectedStorageType(1);
    scenes.setStorageFolder(QString::fromStdString(download));
    BenchVehicle vehicleSide;
    UpdateRun run(*platform, scenes, pages, vehicleSide);

    bool completed = false;
    QObject::connect(&scenes, &SceneController::sceneIdChanged, &app, [&] {
        const int scene = scenes.getSceneID();
        completed = scene == SCENE_UPDATE_DOWNLOAD_COMPLETE || scene == SCENE_NO_IDLLING;
        if (completed || isErrorScene(scene)) {
            if (!completed) std::fprintf(stderr, "the run ended on screen %d\n", scene);
            app.quit();
        }
    });
    QTimer::singleShot(RUN_TIMEOUT_MS, &app, [&app] {
        std::fprintf(stderr, "the run did not end in time\n");
        app.quit();
    });
    QElapsedTimer timer;
    timer.start();
    if (scenes.loadDescriptor(*platform, vehicle)) {
        pages.sendDownloadStart(0);
        app.exec();
    } else {
        std::fprintf(stderr, "the descriptor was not read (%s)\n", url.c_str());
    }
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    const long long peak = peakResidentKiB();
    // The services' threads call the run's manager and read the target: they end first.
    platform->release();
    platform.reset();
    if (!completed) return 1;
    std::ofstream(figures) << QString::asprintf("%.3f %lld\n", seconds, peak).toStdString();
    return 0;
}

// Runs the update in a child process: its seconds and peak resident memory (KiB), which it writes
// into a file of their own (whatever the program prints goes elsewhere).
bool runEngine(const std::string& folder, const std::string& url, double& seconds, long long& peakKiB)
{
    const std::string figuresFile = folder + ".figures";
    QFile::remove(QString::fromStdString(figuresFile));
    QByteArray output;
    if (!runTool(QCoreApplication::applicationFilePath(),
                 {"--run", QString::fromStdString(folder), QString::fromStdString(url),
                  QString::fromStdString(figuresFile)},
                 {}, &output))
        return false;
    std::ifstream figures(figuresFile);
    if (figures >> seconds >> peakKiB) return true;
    std::fprintf(stderr, "the run's figures cannot be read from %s\n", figuresFile.c_str());
    return false;
}

// The chain's times of its median round.
ChainTimes medianRound(std::vector<ChainTimes> rounds)
{
    std::sort(rounds.begin(), rounds.end(),
              [](const ChainTimes& a, const ChainTimes& b) { return a.total() < b.total(); });
    return rounds.empty() ? ChainTimes() : rounds[rounds.size() / 2];
}

// One size of package: paired rounds of the run and both chains; 0 when every run succeeded.
int benchSize(const std::string& work, long long megabytes, int rounds)
{
    std::printf("\nmaking a package of %lld MiB...\n", megabytes);
    std::fflush(stdout);
    const Package package = makePackage(work, megabytes);
    if (package.records.empty()) return 1;

    long long peakKiB = 0;
    std::vector<ChainTimes> chainRounds[2];
    std::vector<std::vector<double>> seconds;
    {
        Nginx nginx(work + "/nginx", work + "/www", freePort());
        if (!nginx.ready()) {
            std::fprintf(stderr, "nginx did not start (see %s/nginx/logs/error.log)\n", work.c_str());
            return 1;
        }
        const std::string descriptor = work + "/www/api/v3/car/download";
        QDir().mkpath(QString::fromStdString(descriptor));
        std::ofstream(descriptor + "/" + VEHICLE) << descriptorReply(package.records, nginx.url(), VEHICLE);
        const std::string runFolder = work + "/run";
        const std::string chainFolder = work + "/chain";
        bool compared = false;
        // The run, the Info-ZIP chain, the 7-Zip chain.
        const auto chain = [&](Unpacker unpacker, int index) -> std::optional<double> {
            QDir(QString::fromStdString(chainFolder)).removeRecursively();
            runTool("sync", {});
            ChainTimes times;
            if (!runChain(package, nginx.url(), chainFolder, unpacker, times)) return std::nullopt;
            chainRounds[index].push_back(times);
            // The first chain checks that it and the run put the same files onto their drives.
            if (!compared && QDir(QString::fromStdString(runFolder + "/drive")).exists()) {
                if (!sameDrives(QString::fromStdString(runFolder + "/drive"),
                                QString::fromStdString(chainFolder + "/drive")))
                    return std::nullopt;
                compared = true;
            }
            return times.total();
        };
        seconds = runPairedRounds(rounds, {[&]() -> std::optional<double> {
                                               QDir(QString::fromStdString(runFolder)).removeRecursively();
                                               runTool("sync", {});
                                               double run = 0;
                                               long long peak = 0;
                                               if (!runEngine(runFolder, nginx.url(), run, peak)) return std::nullopt;
                                               peakKiB = std::max(peakKiB, peak);
                                               return run;
                                           },
                                           [&] { return chain(Unpacker::InfoZip, 0); },
                                           [&] { return chain(Unpacker::SevenZip, 1); }});
        for (const std::string& folder : {runFolder, chainFolder})
            QDir(QString::fromStdString(folder)).removeRecursively();
        QFile::remove(QString::fromStdString(runFolder + ".figures"));
    }
    for (const char* folder : {"/www", "/nginx"})
        QDir(QString::fromStdString(work + folder)).removeRecursively();
    if (seconds.empty()) return 1;

    const double size = static_cast<double>(package.bytes) / MIB;
    std::printf("updated %.0f MiB in %d files from %zu archives (one double-compressed) served by nginx on "
                "127.0.0.1 onto a folder drive, %d paired rounds (medians)\n",
                size, package.files, package.records.size(), rounds);
    const char* format = "%-42s %6.2f s  %7.1f MiB/s\n";
    const double run = spreadOf(seconds[0]).median;
    const double infoZip = spreadOf(seconds[1]).median;
    const double sevenZip = spreadOf(seconds[2]).median;
    std::printf(format, "whole run (overlapping; syncs, verifies):", run, size / run);
    const ChainTimes zipTimes = medianRound(chainRounds[0]);
    const ChainTimes sevenTimes = medianRound(chainRounds[1]);
    std::printf(format, "curl, zip -s 0, unzip, cp -r, sync:", infoZip, size / infoZip);
    std::printf("  curl %.2f s, zip -s 0 %.2f s, unzip %.2f s, cp -r + sync %.2f s\n", zipTimes.download,
                zipTimes.join, zipTimes.unpack, zipTimes.copy);
    std::printf(format, "curl, 7z x, cp -r, sync:", sevenZip, size / sevenZip);
    std::printf("  curl %.2f s, 7z x %.2f s, cp -r + sync %.2f s\n", sevenTimes.download, sevenTimes.unpack,
                sevenTimes.copy);
    printRoundRatios("run / Info-ZIP chain time per round (goal: at most 0.70)", seconds[0], seconds[1]);
    printRoundRatios("run / 7-Zip chain time per round (goal: at most 0.70)", seconds[0], seconds[2]);
    std::printf("peak resident memory of the run: %.1f MiB (goal: under 256 MiB)\n",
                static_cast<double>(peakKiB) / 1024);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The run keeps its settings and log where the program keeps them.
    QCoreApplication::setApplicationName(APPLICATION_NAME);
    QCoreApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "--run") == 0) return runUpdate(app, argv[2], argv[3], argv[4]);
    if (!serverToolsPresent({"curl", "zip", "unzip", "7z"})) return 1;
    QTemporaryDir temporary;
    const std::string work = argc > 1 ? argv[1] : temporary.path().toStdString();
    // Without a size: 2200 MiB, then 8 GiB where the disk has room for it.
    const std::vector<long long> sizes = argc > 2 ? std::vector<long long>{std::stoll(argv[2])}
                                                  : std::vector<long long>{2200, 8192};
    const int rounds = argc > 3 ? std::stoi(argv[3]) : 5;
    // The served package, one run's parts, unpacked files and drive, a chain's the same and its
    // joined archives (the chains run one after another in one folder), with room to spare.
    const auto needed = [](long long megabytes) { return 6 * megabytes * MIB + 1024 * MIB; };
    if (!prepareServedFolder(work, needed(sizes.front()))) return 1;
    // The run's settings, log and error log stay in the work folder.
    const QString home = QString::fromStdString(work + "/home");
    QDir().mkpath(home);
    qputenv("HOME", home.toUtf8());

    int status = 0;
    for (const long long megabytes : sizes) {
        if (megabytes != sizes.front() && freeBytes(work) < needed(megabytes)) {
            std::printf("\n%lld MiB left out: the disk has %lld MiB free, the bench needs %lld MiB\n", megabytes,
                        freeBytes(work) / MIB, needed(megabytes) / MIB);
            continue;
        }
        status = benchSize(work, megabytes, rounds);
        if (status != 0) break;
    }
    QDir(home).removeRecursively();
    return status;
}
