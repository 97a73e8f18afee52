/*
 * Replaces a folder by way of a copy beside it. The calls go in order: prepare() makes the stage,
 * the caller changes files there, exchange() swaps the two folders, and removeBackup() deletes the
 * old one. Until the swap the live folder is only read, so a failure costs no more than the stage.
 * After the swap the stage's path names the old program until it is renamed to the backup.
 */
#include "updater/StagedInstall.h"

#include "platform_shims/FileDescriptor.h"
#include "updater/QuillonLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace quillon {

namespace {

constexpr const char* kFunction = "StagedInstall";

bool syncPath(fs::path const& path, int flags)
{
    const FileDescriptor file(::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW));
    return file.isOpen() && ::fsync(file.get()) == 0;
}

// Every file and folder of the tree on disk (links are written with their folder).
bool syncTree(std::string const& root)
{
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        // Looks at the link itself, so a symbolic link counts as neither file nor folder and its
        // target is not synced.
        const fs::file_status status = it->symlink_status(error);
        if (error) return false;
        if (fs::is_regular_file(status) && !syncPath(it->path(), O_RDONLY)) return false;
        if (fs::is_directory(status) && !syncPath(it->path(), O_RDONLY | O_DIRECTORY)) return false;
    }
    // The iterator does not visit the root itself, so it is synced here. A failed step also ends
    // the loop, which is why the error is tested again.
    return !error && syncPath(root, O_RDONLY | O_DIRECTORY);
}

} // namespace

// "/opt/app" gives "/opt/app.new" and "/opt/app.bak". A trailing slash would put both inside the
// folder.
StagedInstall::StagedInstall(std::string folder)
    : mFolder(std::move(folder)), mStage(mFolder + ".new"), mBackup(mFolder + ".bak")
{
}

bool StagedInstall::removeTree(std::string const& path)
{
    std::error_code error;
    fs::remove_all(path, error);
    if (error) writeLog(LOG_LEVEL_ERROR, kFunction, "cannot remove %s: %s", path.c_str(), error.message().c_str());
    return !error;
}

bool StagedInstall::prepare()
{
    if (!removeTree(mStage) || !removeTree(mBackup)) return false;
    writeLog(LOG_LEVEL_INFO, kFunction, "copy %s -> %s", mFolder.c_str(), mStage.c_str());
    std::error_code error;
    // Links are copied as links. The stage must not exist yet, as an existing file would make the
    // copy fail.
    fs::copy(mFolder, mStage, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error) {
        writeLog(LOG_LEVEL_ERROR, kFunction, "cannot copy %s: %s", mFolder.c_str(), error.message().c_str());
        discard();
        return false;
    }
    return true;
}

void StagedInstall::discard()
{
    removeTree(mStage);
}

bool StagedInstall::exchange()
{
    // Written to disk before the exchange, so that a power cut leaves no half-written new folder.
    if (!syncTree(mStage)) {
        writeLog(LOG_LEVEL_ERROR, kFunction, "cannot write %s to disk: %s", mStage.c_str(), std::strerror(errno));
        discard();
        return false;
    }
    writeLog(LOG_LEVEL_INFO, kFunction, "exchange %s <-> %s", mStage.c_str(), mFolder.c_str());
    // Both paths must exist on one file system for the swap.
    if (::renameat2(AT_FDCWD, mStage.c_str(), AT_FDCWD, mFolder.c_str(), RENAME_EXCHANGE) != 0) {
        writeLog(LOG_LEVEL_ERROR, kFunction, "cannot exchange %s and %s: %s", mStage.c_str(), mFolder.c_str(),
                 std::strerror(errno));
        discard();
        return false;
    }
    // The new program is already in place, so a failure here is only logged.
    if (::rename(mStage.c_str(), mBackup.c_str()) != 0)
        writeLog(LOG_LEVEL_ERROR, kFunction, "the old program stays as %s: %s", mStage.c_str(), std::strerror(errno));
    // The exchange itself on disk.
    syncPath(fs::path(mFolder).parent_path(), O_RDONLY | O_DIRECTORY);
    return true;
}

bool StagedInstall::removeBackup()
{
    writeLog(LOG_LEVEL_INFO, kFunction, "remove file: %s", mBackup.c_str());
    // The stage's path is removed too, because it still holds the old program when the rename to
    // the backup failed.
    return removeTree(mBackup) && removeTree(mStage);
}

} // namespace quillon
