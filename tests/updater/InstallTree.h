#pragma once

#include "updater/PackageWriter.h"

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace quillontest {

// What a folder holds: every file and folder below it by relative path, with its kind, its
// permission bits and a file's content.
struct TreeEntry {
    char kind = 'f'; // 'f' file, 'd' folder, 'l' link
    unsigned mode = 0;
    std::string content;
    bool operator==(TreeEntry const& other) const
    {
        return kind == other.kind && mode == other.mode && content == other.content;
    }
};
using Tree = std::map<std::string, TreeEntry>;

inline Tree snapshot(std::filesystem::path const& folder)
{
    Tree tree;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        struct stat info {};
        if (::lstat(it->path().c_str(), &info) != 0) continue;
        TreeEntry entry;
        entry.mode = info.st_mode & 07777;
        if (S_ISLNK(info.st_mode)) {
            entry.kind = 'l';
            entry.content = std::filesystem::read_symlink(it->path()).string();
        } else if (S_ISDIR(info.st_mode)) {
            entry.kind = 'd';
        } else {
            entry.content = testsupport::readFile(it->path().string());
        }
        tree[std::filesystem::relative(it->path(), folder).string()] = entry;
    }
    return tree;
}

inline std::string randomBytes(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// An installed program of version 1.0.0 whose main program is `mainProgram` (the stand-in's bytes)
// and the package of version 2.0.0 that updates it; the package brings no Quillon and leaves
// "keep.txt" alone.
struct ProgramVersions {
    std::string mainProgram;

    std::vector<PackageEntry> oldFiles() const
    {
        return {{"vantello", mainProgram, 0755},
                {"version.txt", "1.0.0", 0644},
                {"keep.txt", "kept", 0644},
                {"data/readme.txt", "old readme", 0644},
                {"data/old.bin", randomBytes(1 << 20, 1), 0644}};
    }
    std::vector<PackageEntry> packageEntries() const
    {
        return {{"vantello", mainProgram, 0700},
                {"version.txt", "2.0.0", 0644},
                {"data/", "", 0755},
                {"data/readme.txt", "new readme", 0600},
                {"data/new.bin", randomBytes(4 << 20, 2), 0644},
                {"tools\\run.sh", "#!/bin/sh\n", 0750}};
    }

    // The installed tree after the update: the package over the old files; the main program takes
    // the install entry's permissions (0755).
    Tree expectedNewTree(Tree old) const
    {
        for (const PackageEntry& entry : packageEntries()) {
            std::string name = entry.name;
            for (char& c : name)
                if (c == '\\') c = '/';
            if (name.back() == '/') {
                name.pop_back();
                old[name] = {'d', 0755, ""};
                continue;
            }
            const size_t slash = name.rfind('/');
            if (slash != std::string::npos && !old.count(name.substr(0, slash)))
                old[name.substr(0, slash)] = {'d', 0755, ""};
            old[name] = {'f', entry.mode, entry.data};
        }
        old["vantello"].mode = 0755;
        return old;
    }
};

// Writes `files` below `folder`, folders 0755.
inline bool writeTree(std::filesystem::path const& folder, std::vector<PackageEntry> const& files)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const PackageEntry& file : files) {
        const std::filesystem::path path = folder / file.name;
        std::filesystem::create_directories(path.parent_path(), error);
        QFile out(QString::fromStdString(path.string()));
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(file.data.data(), static_cast<qint64>(file.data.size())) != static_cast<qint64>(file.data.size()))
            return false;
        out.close();
        if (::chmod(path.c_str(), file.mode) != 0) return false;
    }
    return !error;
}

} // namespace quillontest
