/*
 * Runs the deletion on a worker thread. start() ends an earlier run and hands its own copy of the
 * path to run(), which lists the folder once and removes the matching directories one by one. The
 * two sides signal through the atomic flag: stop() clears it, joins the thread and sets it again.
 * The thread handle itself has no lock, so start() and stop() must not be called from two threads
 * at once.
 */
#include "managers/setting/TempFileDeleteWorker.h"

#include "catalogue/VehicleFolder.h"
#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// lstat() describes a link itself, so a symbolic link to a directory fails the S_IFDIR test. A
// path that cannot be read matches no type.
bool isA(std::string const& path, mode_t type)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == type;
}

} // namespace

TempFileDeleteWorker::TempFileDeleteWorker(Finished finished) : mFinished(std::move(finished)) {}

TempFileDeleteWorker::~TempFileDeleteWorker()
{
    // Destroying a joinable std::thread ends the program, and run() uses the members until it
    // returns.
    stop();
}

void TempFileDeleteWorker::start(std::string storageFolder)
{
    stop();
    mTempFileDeleteEnable = true;
    mThread = std::thread([this, folder = std::move(storageFolder)] { run(folder); });
}

void TempFileDeleteWorker::stop()
{
    // A run that ended by itself stays joinable until it is joined here. The finished callback
    // must not call stop(), as the thread would then join itself.
    if (mThread.joinable()) {
        mTempFileDeleteEnable = false;
        mThread.join();
        __brdebug(LOG_DEBUG, "stopPlatformTempFileDelete",
                  "[SETTING][PLATFORM][FILE][DELETE] mTempFileDeleteThreadId stopped");
    } else {
        __brdebug(LOG_DEBUG, "stopPlatformTempFileDelete",
                  "[SETTING][PLATFORM][FILE][DELETE] mTempFileDeleteThreadId stopped already");
    }
    // Set only after the join; earlier, the old run could miss the request and carry on.
    mTempFileDeleteEnable = true;
}

void TempFileDeleteWorker::run(std::string const& storageFolder)
{
    constexpr char kFunction[] = "requestTempFileDelete";
    int deleted = 0;
    int kept = 0;
    // An empty path would name the working folder.
    const QFileInfoList entries =
        storageFolder.empty()
            ? QFileInfoList()
            : QDir(QString::fromStdString(storageFolder))
                  .entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (int n = 0; n < entries.size(); ++n) {
        if (!mTempFileDeleteEnable) {
            __brdebug(LOG_INFO, kFunction, "[SETTING][FILE][DELETE] mTempFileDeleteEnable is false: %d", n);
            break;
        }
        // The path is made from the storage folder and the entry's own name: never a link's target.
        const std::string path = storageFolder + "/" + entries[n].fileName().toStdString();
        if (!isA(path, S_IFDIR)) continue;
        __brdebug(LOG_INFO, kFunction, "[SETTING][FILE][DELETE] nCnt : [%d],fileInfo.absoluteFilePath() : [%s]", n,
                  logtext::lastFileName(path).c_str());
        if (!VehicleFolder::isDownloadFolder(path)) continue;
        // A stop requested while the folder was being examined still spares it.
        if (!mTempFileDeleteEnable) {
            __brdebug(LOG_INFO, kFunction, "[SETTING][FILE][DELETE] mTempFileDeleteEnable is false: %d, %s", n,
                      logtext::lastFileName(path).c_str());
            break;
        }
        const bool removed =
            FileUtils::removeTempDir(QString::fromStdString(storageFolder), QString::fromStdString(path));
        __brdebug(LOG_INFO, kFunction, "[SETTING][FILE][DELETE] Remove directory result : [%d]", removed ? 1 : 0);
        ++(removed ? deleted : kept);
    }
    __brdebug(LOG_INFO, kFunction, "[SETTING][FILE][DELETE] deleted temp files: %d, not deleted: %d", deleted, kept);
    // Also reached after a stop and for an empty path, which reports 0 and 0.
    mFinished(deleted, kept);
}
