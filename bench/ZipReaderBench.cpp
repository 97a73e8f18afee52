// Unpacking speed of the zip reader and of the archive service against 7-Zip and Info-ZIP. Makes a
// package file of about 1 GB of mixed compressible and incompressible data, packs it with `zip -s`
// into a split archive, then unpacks that archive in paired rounds through the reader, through the
// archive service (checks and reports included), with `7z x`, and with `zip -s 0` and `unzip`,
// the archive's pages dropped from the cache before each run. Prints the median throughputs and
// every round's ratios. `bench/download_bench_setup.sh` installs 7-Zip.
//
//     zipreader_bench [work folder] [megabytes] [rounds]
#include "storage/ArchiveService.h"
#include "storage/IArchiveListener.h"
#include "storage/zipreader/ZipReader.h"

#include "BenchArchive.h"
#include "BenchFiles.h"
#include "BenchProcess.h"
#include "BenchRounds.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr qint64 MB = 1 << 20;

// The descriptor of the package, its one record made from the archive's one entry (name, size, CRC).
bool describePackage(const QString& archive, INFFileData& descriptor)
{
    std::string name;
    unz_file_info64 info{};
    if (!firstEntry(archive.toStdString(), name, info)) return false;
    descriptor.addFileRecord({{"AG_FILENAME", name},
                              {"AG_FILESIZE", std::to_string(info.uncompressed_size)},
                              {"AG_FILECRC", std::to_string(info.crc)}},
                             false);
    return true;
}

// Waits for the end of one unpack: its finish or its failure.
class UnpackWaiter : public IArchiveListener {
public:
    void onFileArchiveState(eHUpdateManagerState const& state, int const&, unsigned long long const&,
                            unsigned long long const&) override
    {
        if (state == ArchiveStateFinish) end(true);
    }
    void onFileArchiveError(UpdateError const& error) override
    {
        std::fprintf(stderr, "archive service: %s %s\n", error.detail.c_str(), error.path.c_str());
        end(false);
    }
    bool wait()
    {
        std::unique_lock<std::mutex> lock(mLock);
        mEnded.wait(lock, [this] { return mDone; });
        return mSucceeded;
    }

private:
    void end(bool succeeded)
    {
        std::lock_guard<std::mutex> lock(mLock);
        mDone = true;
        mSucceeded = succeeded;
        mEnded.notify_all();
    }

    std::mutex mLock;
    std::condition_variable mEnded;
    bool mDone = false;
    bool mSucceeded = false;
};

bool unpackWithService(const QString& archive, const QString& folder, const INFFileData& descriptor)
{
    UnpackWaiter waiter;
    ArchiveService service(&waiter, nullptr);
    service.unZipArChivedFile(archive.toStdString(), folder.toStdString() + "/", descriptor, 0);
    return waiter.wait();
}

// Unpacks every entry into `folder` the way the unpacker does: 2 MiB chunks, one write each.
bool unpackWithReader(const QString& archive, const QString& folder)
{
    const zipreader::ArchiveHandle handle(zipreader::unzOpen(archive.toStdString().c_str()));
    zipreader::unzFile file = handle.get();
    if (!file) return false;
    std::vector<char> buffer(2 * MB);
    bool ok = zipreader::unzGoToFirstFile(file) == UNZ_OK;
    for (int step = UNZ_OK; ok && step == UNZ_OK; step = zipreader::unzGoToNextFile(file)) {
        char name[256] = {};
        unz_file_info64 info{};
        ok = zipreader::unzOpenCurrentFile(file) == UNZ_OK &&
             zipreader::unzGetCurrentFileInfo64(file, &info, name, sizeof(name), nullptr, 0, nullptr, 0) == UNZ_OK;
        const QString path = folder + "/" + name;
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        if (ok && !path.endsWith('/') && out.open(QIODevice::WriteOnly)) {
            int read = 0;
            while ((read = zipreader::unzReadCurrentFile(file, buffer.data(), static_cast<unsigned>(buffer.size()))) >
                   0)
                ok = out.write(buffer.data(), read) == read && ok;
            ok = ok && read == 0;
        }
        ok = zipreader::unzCloseCurrentFile(file) == UNZ_OK && ok;
    }
    return ok;
}

// One run of an unpacking way into an empty `folder`, after the previous run's output is on the disk
// and the archive's pages are out of the cache; its seconds, nothing when it failed.
std::optional<double> timedUnpack(const QString& work, const QString& folder, const std::function<bool()>& unpack)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    ::sync();
    dropCachedPages((work + "/archive").toStdString());
    QElapsedTimer timer;
    timer.start();
    if (!unpack()) return std::nullopt;
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString work = argc > 1 ? QString(argv[1]) : temporary.path();
    const qint64 megabytes = argc > 2 ? QString(argv[2]).toLongLong() : 1100;
    const int rounds = argc > 3 ? QString(argv[3]).toInt() : 5;
    QByteArray ignored; // 7z's listing of what it unpacked
    QDir().mkpath(work);

    std::printf("making %lld MB of data and packing it...\n", static_cast<long long>(megabytes));
    QDir().mkpath(work + "/data");
    const qint64 bytes = makeData(work + "/data/MAPDATA.BIN", megabytes * MB);
    const QString archive = work + "/archive/split.zip";
    QDir().mkpath(work + "/archive");
    // Two parts: `zip -s 0` loses data of an entry that runs through more than two.
    const QString partSize = QString::number(megabytes / 2 + 1) + "m";
    if (bytes < 0 || !runTool("zip", {"-q", "-s", partSize, archive, "MAPDATA.BIN"}, work + "/data")) return 1;
    QDir(work + "/data").removeRecursively();
    INFFileData descriptor;
    if (!describePackage(archive, descriptor)) return 1;

    // Every way reads the same split archive; Info-ZIP's unzip reads only one file, so its way joins
    // the parts first (`zip -s 0`) and counts the join.
    const QString out = work + "/out";
    const QString joined = work + "/joined.zip";
    const std::vector<std::vector<double>> seconds = runPairedRounds(
        rounds,
        {[&] { return timedUnpack(work, out, [&] { return unpackWithReader(archive, out); }); },
         [&] { return timedUnpack(work, out, [&] { return unpackWithService(archive, out, descriptor); }); },
         [&] { return timedUnpack(work, out, [&] { return runTool("7z", {"x", "-y", "-bd", "-o" + out, archive}, {}, &ignored); }); },
         [&] {
             return timedUnpack(work, out, [&] {
                 QFile::remove(joined);
                 return runTool("zip", {"-q", "-s", "0", archive, "--out", joined}) &&
                        runTool("unzip", {"-q", "-o", joined, "-d", out});
             });
         }});
    QDir(work + "/archive").removeRecursively();
    QDir(out).removeRecursively();
    QFile::remove(joined);
    if (seconds.empty()) return 1;

    const double size = static_cast<double>(bytes) / MB;
    const char* const names[] = {"zip reader:", "archive service:", "7z x:", "zip -s 0 + unzip:"};
    std::printf("unpacked %.0f MiB from one split archive, %d paired rounds (medians)\n", size, rounds);
    for (size_t way = 0; way < seconds.size(); ++way) {
        const double median = spreadOf(seconds[way]).median;
        std::printf("%-18s %6.2f s  %7.1f MiB/s\n", names[way], median, size / median);
    }
    printRoundRatios("reader / 7z x throughput per round", seconds[2], seconds[0]);
    printRoundRatios("service / 7z x throughput per round", seconds[2], seconds[1]);
    printRoundRatios("service / (zip -s 0 + unzip) throughput per round", seconds[3], seconds[1]);
    return 0;
}
