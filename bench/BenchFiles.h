#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// Bytes free for an unprivileged writer on the disk of `folder`, -1 when unknown.
inline long long freeBytes(const std::string& folder)
{
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) return -1;
    return static_cast<long long>(info.f_bavail) * static_cast<long long>(info.f_frsize);
}

// One file of a made package: half the bytes random (stored by zip), half text-like (deflated to
// about a quarter), alternating in 4 MiB runs. `total` bytes, or -1 when it could not be written.
inline qint64 makeData(const QString& file, qint64 total, uint64_t seed = 1)
{
    constexpr qint64 RUN = 4 << 20;
    std::mt19937_64 random(seed);
    const char* words[] = {"road ", "tile ", "route ", "north ", "junction ", "speed ", "lane ", "exit "};
    std::vector<char> chunk(RUN);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return -1;
    bool text = false;
    for (qint64 written = 0; written < total; written += static_cast<qint64>(chunk.size()), text = !text) {
        if (!text) {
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
        const qint64 length = std::min<qint64>(static_cast<qint64>(chunk.size()), total - written);
        if (out.write(chunk.data(), length) != length) return -1;
    }
    return total;
}

struct PackageFile {
    std::string name; // below the package folder
    long long size = 0;
};

// A tree of pseudo-random files of `total` bytes below `folder`: `largeFiles` large files
// ("MAP/large<n>.img") take half of it; the rest are small files of 2 KiB to 1 MiB (most of them
// below 48 KiB) in 40 folders two levels deep ("DATA/region<r>/tile<t>/f<n>.dat"). Empty when a
// file could not be written.
inline std::vector<PackageFile> makeFileTree(const std::string& folder, long long total, int largeFiles)
{
    constexpr long long CHUNK = 4 << 20;
    std::vector<PackageFile> files;
    const long long large = largeFiles > 0 ? total / (2 * largeFiles) : 0;
    for (int i = 0; i < largeFiles; ++i)
        files.push_back({"MAP/large" + std::to_string(i) + ".img", large});
    std::mt19937_64 random(7);
    long long left = total - largeFiles * large;
    for (int i = 0; left > 0; ++i) {
        const long long size =
            std::min(left, random() % 100 < 15 ? 131072 + static_cast<long long>(random() % (7 * 131072))
                                               : 2048 + static_cast<long long>(random() % 47104));
        files.push_back({"DATA/region" + std::to_string(i % 8) + "/tile" + std::to_string(i % 5) + "/f" +
                             std::to_string(i) + ".dat",
                         size});
        left -= size;
    }
    std::vector<char> chunk(CHUNK);
    for (char& byte : chunk)
        byte = static_cast<char>(random());
    for (const PackageFile& file : files) {
        const std::string path = folder + "/" + file.name;
        QDir().mkpath(QString::fromStdString(path.substr(0, path.rfind('/'))));
        std::ofstream out(path, std::ios::binary);
        for (long long written = 0; written < file.size; written += static_cast<long long>(chunk.size()))
            out.write(chunk.data(),
                      static_cast<std::streamsize>(std::min<long long>(chunk.size(), file.size - written)));
        if (!out) return {};
    }
    return files;
}

// Writes back and evicts the cached pages of every file below `folder` (the bench's own files only,
// not the whole machine's page cache), so the next run reads them from the disk. False when a file
// could not be opened.
inline bool dropCachedPages(const std::string& folder)
{
    bool dropped = true;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            dropped = false;
            continue;
        }
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
    return dropped;
}
