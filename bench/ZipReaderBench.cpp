// Unpacking speed of the zip reader against Info-ZIP unzip. Makes about 1 GB of mixed compressible and
// incompressible files, packs them with `zip -s` into a split archive and with `zip -s 0` into one
// file, then unpacks the split archive through the reader and the joined one with `unzip`, three
// times each, and prints the best throughputs and their ratio.
//
//     zipreader_bench [work folder] [megabytes]
#include "storage/zipreader/ZipReader.h"

#include "BenchProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr qint64 MB = 1 << 20;

// Half the bytes are random (stored by zip), half are text-like (deflated to about a quarter).
qint64 makeData(const QString& folder, qint64 total)
{
    QDir().mkpath(folder + "/maps");
    std::mt19937_64 random(1);
    const char* words[] = {"road ", "tile ", "route ", "north ", "junction ", "speed ", "lane ", "exit "};
    const int files = 8;
    const qint64 fileSize = total / files;
    std::vector<char> chunk(4 * MB);
    for (int i = 0; i < files; ++i) {
        QFile file(QString("%1/maps/part%2.%3").arg(folder).arg(i).arg(i % 2 ? "bin" : "txt"));
        if (!file.open(QIODevice::WriteOnly)) return -1;
        for (qint64 written = 0; written < fileSize; written += static_cast<qint64>(chunk.size())) {
            if (i % 2) {
                for (size_t at = 0; at + 8 <= chunk.size(); at += 8) {
                    const uint64_t value = random();
                    std::copy_n(reinterpret_cast<const char*>(&value), 8, chunk.data() + at);
                }
            } else {
                for (size_t at = 0; at < chunk.size();) {
                    for (const char* w = words[random() % 8]; *w && at < chunk.size(); ++w)
                        chunk[at++] = *w;
                }
            }
            file.write(chunk.data(), static_cast<qint64>(std::min<size_t>(chunk.size(), fileSize - written)));
        }
    }
    return fileSize * files;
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

// Best of three runs, in seconds; negative when a run failed.
template <class Unpack>
double bestOfThree(const QString& folder, Unpack unpack)
{
    double best = -1;
    for (int round = 0; round < 3; ++round) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QElapsedTimer timer;
        timer.start();
        if (!unpack()) return -1;
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        best = best < 0 ? seconds : std::min(best, seconds);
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
    const qint64 bytes = makeData(work + "/data", megabytes * MB);
    if (bytes < 0 || !runTool("zip", {"-q", "-r", "-s", "200m", work + "/split.zip", "maps"}, work + "/data") ||
        !runTool("zip", {"-q", "-s", "0", work + "/split.zip", "--out", work + "/joined.zip"}))
        return 1;
    QDir(work + "/data").removeRecursively();

    const QString out = work + "/out";
    const double reader = bestOfThree(out, [&] { return unpackWithReader(work + "/split.zip", out); });
    const double unzip = bestOfThree(out, [&] {
        return runTool("unzip", {"-q", "-o", work + "/joined.zip", "-d", out});
    });
    for (const QString& archive : QDir(work).entryList({"split.z*", "joined.zip"}, QDir::Files))
        QFile::remove(work + "/" + archive);
    if (reader < 0 || unzip < 0) return 1;

    const double size = static_cast<double>(bytes) / MB;
    std::printf("unpacked %.0f MiB (best of 3)\n", size);
    std::printf("zip reader, split archive: %6.2f s  %7.1f MiB/s\n", reader, size / reader);
    std::printf("unzip, joined archive:     %6.2f s  %7.1f MiB/s\n", unzip, size / unzip);
    std::printf("reader / unzip throughput: %.2f\n", unzip / reader);
    return 0;
}
