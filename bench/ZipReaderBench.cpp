// Unpacking speed of the zip reader and of the archive service against Info-ZIP unzip. Makes a package
// file of about 1 GB of mixed compressible and incompressible data, packs it with `zip -s` into a split
// archive and once more into one file, then unpacks the split archive through the reader and
// through the archive service (checks and reports included) and the one-file copy with `unzip`, three
// times each, and prints the best throughputs and their ratios.
//
//     zipreader_bench [work folder] [megabytes]
#include "storage/ArchiveService.h"
#include "storage/IArchiveListener.h"
#include "storage/zipreader/ZipReader.h"

#include "BenchArchive.h"
#include "BenchFiles.h"
#include "BenchProcess.h"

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

// The best of three runs of each way of unpacking, in seconds (negative when a run failed). The ways take
// turns, so the page cache treats them alike.
std::vector<double> bestOfThree(const QString& folder, const std::vector<std::function<bool()>>& ways)
{
    std::vector<double> best(ways.size(), -1);
    for (int round = 0; round < 3; ++round) {
        for (size_t way = 0; way < ways.size(); ++way) {
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            ::sync(); // the previous run's output is on disk before this run starts
            QElapsedTimer timer;
            timer.start();
            if (!ways[way]()) return std::vector<double>(ways.size(), -1);
            const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
            best[way] = best[way] < 0 ? seconds : std::min(best[way], seconds);
        }
    }
    QDir(folder).removeRecursively();
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString work = argc > 1 ? QString(argv[1]) : temporary.path();
    const qint64 megabytes = argc > 2 ? QString(argv[2]).toLongLong() : 1100;
    QDir().mkpath(work);

    std::printf("making %lld MB of data and packing it...\n", static_cast<long long>(megabytes));
    QDir().mkpath(work + "/data");
    const qint64 bytes = makeData(work + "/data/MAPDATA.BIN", megabytes * MB);
    // `zip -s 0` drops data of an entry that runs through more than two parts: the one-file copy is packed
    // from the same file with the same options instead.
    if (bytes < 0 || !runTool("zip", {"-q", "-s", "200m", work + "/split.zip", "MAPDATA.BIN"}, work + "/data") ||
        !runTool("zip", {"-q", work + "/joined.zip", "MAPDATA.BIN"}, work + "/data"))
        return 1;
    QDir(work + "/data").removeRecursively();
    INFFileData descriptor;
    if (!describePackage(work + "/split.zip", descriptor)) return 1;

    const QString out = work + "/out";
    const std::vector<double> seconds =
        bestOfThree(out, {[&] { return unpackWithReader(work + "/split.zip", out); },
                          [&] { return unpackWithService(work + "/split.zip", out, descriptor); },
                          [&] {
                              return runTool("unzip", {"-q", "-o", work + "/joined.zip", "-d", out});
                          }});
    for (const QString& archive : QDir(work).entryList({"split.z*", "joined.zip"}, QDir::Files))
        QFile::remove(work + "/" + archive);
    const double reader = seconds[0];
    const double service = seconds[1];
    const double unzip = seconds[2];
    if (reader < 0 || service < 0 || unzip < 0) return 1;

    const double size = static_cast<double>(bytes) / MB;
    std::printf("unpacked %.0f MiB (best of 3)\n", size);
    std::printf("zip reader, split archive:      %6.2f s  %7.1f MiB/s\n", reader, size / reader);
    std::printf("archive service, split archive: %6.2f s  %7.1f MiB/s\n", service, size / service);
    std::printf("unzip, one-file archive:        %6.2f s  %7.1f MiB/s\n", unzip, size / unzip);
    std::printf("reader / unzip throughput:  %.2f\n", unzip / reader);
    std::printf("service / unzip throughput: %.2f\n", unzip / service);
    return 0;
}
