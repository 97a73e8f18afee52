// The unpack states of a run, the .ver flags of unpacked files, the copy blocks handed to the
// copy engine (two passes for a double-compressed package) and the copy states.
#include "managers/update/UpdateManager.h"

#include "catalogue/INFFileData.h"
#include "catalogue/VerFileLayout.h"
#include "core/file/FileUtils.h"
#include "core/file/NoFollowPath.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "domain/SceneIds.h"
#include "platform/IUpdatePlatform.h"
#include "managers/update/IUpdatePages.h"
#include "managers/update/IUpdateScreen.h"
#include "managers/update/UpdateNames.h"

#include <algorithm>

namespace {

// Takes unpacked packages to the copy engine and follows the copy. onArchiveFinished marks a plain
// package in the .ver data and queues its copy; a double-compressed one is listed in a first pass,
// reported as downloaded again, and recorded and copied in a second. The file lists wait between
// the passes in mDblDecomCopyFileInfos under mLock. Downloaded parts are deleted after the state
// they would be needed to rebuild is secured, so a failed step can be taken up by a later run.
// onFileCopyState then feeds progress to the screen and sends errors to showCopyError.
constexpr long long BYTES_PER_MIB = 1LL << 20;

std::string logPath(const std::string& path)
{
    return logtext::lastFileName(path);
}

// `path` with "/" as its only separator and no doubled ones.
std::string folded(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    INFFileData::replaceAll(path, "//", "/");
    return path;
}

} // namespace

// Start and progress just log and pass on byte counts; the work is done at the finish. The phase
// is not moved here but in onDownloadState, which receives the unpack progress too.
void UpdateManager::onFileArchiveState(eHUpdateManagerState const& state, int const& index,
                                       unsigned long long const& unzipped, unsigned long long const& total)
{
    switch (state) {
    case ArchiveStateStarted: {
        const std::shared_ptr<const INFFileData> run = runDescriptor();
        const INFFileData& descriptor = *run;
        __brdebug(LOG_INFO, __func__,
                  "[UNZIP][STATE][MANAGER][START] State[%s], index[%d], unZiped[%lld], totalUnZip[%lld], name[%s]",
                  updateStateName(state).c_str(), index, static_cast<long long>(unzipped),
                  static_cast<long long>(total), logPath(descriptor.getAgFileName(index)).c_str());
        break;
    }
    case ArchiveStateProgress:
        __brdebug(LOG_DEBUG, __func__,
                  "[UNZIP][STATE][MANAGER][PROGRESS] State[%s], index[%d], unZiped[%lld], totalUnZip[%lld]",
                  updateStateName(state).c_str(), index, static_cast<long long>(unzipped),
                  static_cast<long long>(total));
        mPlatform.setArchiveBytes(static_cast<long long>(unzipped));
        break;
    case ArchiveStateFinish: onArchiveFinished(index, unzipped, total); break;
    default: __brdebug(LOG_INFO, __func__, "[UNZIP][STATE][MANAGER][DEFAULT] :default onFileArchiveState"); break;
    }
}

// Chooses the path for a finished unpacking. A plain package is flagged, copied if a drive is
// selected, and its parts deleted. For a double-compressed one, the downloaded first part tells
// the passes apart: while it exists, what was unpacked is the inner archive itself, and once it is
// gone, the second pass is due.
void UpdateManager::onArchiveFinished(int index, unsigned long long unzipped, unsigned long long total)
{
    const std::shared_ptr<const INFFileData> run = runDescriptor();
    const INFFileData& descriptor = *run;
    const std::string downloadDir = descriptor.getPathToDownloadFiles();
    const std::string fileName = descriptor.getAgFileName(index);
    // The package's folder below the download folder, as the unpacking target was built.
    const std::string folder = descriptor.extractValue(descriptor.getDestPath(index), 1) + "/";
    // The unpacked file, which is the source of a plain copy or the inner archive of a
    // double-compressed package. It must match the target that handOverArchive built, so both take
    // value 1 of the destination path as the folder.
    const std::string unpacked = folded(downloadDir + folder + fileName);
    const std::string onDrive =
        folded(mScreen.getSelectDrivePath() + "/" + descriptor.getMapDataDirPath(index) + "/" + fileName);
    const std::string firstPart = folded(downloadDir + folder + descriptor.getAgZIPName(index));
    const int disk = mScreen.getSelectedDiskIndex();
    __brdebug(LOG_INFO, __func__,
              "[UNZIP][STATE][MANAGER][FINISH] State[%s], index[%d], unZiped[%lld], totalUnZip[%lld], diskIdx[%d], "
              "path[%s%s], file[%s]",
              updateStateName(ArchiveStateFinish).c_str(), index, static_cast<long long>(unzipped),
              static_cast<long long>(total), disk, ("/" + descriptor.getVehicleName()).c_str(),
              descriptor.getMapDataDirPath(index).c_str(), logPath(fileName).c_str());

    // The flag is written before the copy is requested and the parts are deleted. On failure the
    // early return skips both, which leaves the parts in place.
    if (!mPlatform.isDoubleCompressedFile(fileName)) {
        // A state that cannot be recorded ends the run; the parts stay for the next one.
        if (!mPlatform.setVerFileVectorFlag(
                downloadDir, verfile::destinationItem(descriptor.extractValue(descriptor.getDestPath(index), 0)),
                fileName, '1'))
            return endWithVerWriteError(descriptor.vehicleFolder(downloadDir).verFile());
        if (disk >= 1) copyPlainPackage(descriptor, index, unpacked, onDrive);
        // The copy reads the unpacked file and not the parts, so these can go although the copy
        // has just been requested.
        descriptor.deleteZippedFiles(index);
        return;
    }
    __brdebug(LOG_INFO, __func__, "[UNZIP][STATE][MANAGER][FINISH][AFTER][DOUBLE] :isDoubleCompressedFile %s",
              fileName.c_str());
    // listDoubleCompressed deletes the parts at the end of the first pass, and that makes this
    // test turn out differently for the second.
    if (FileUtils::fileExists(firstPart.c_str()))
        listDoubleCompressed(descriptor, index, downloadDir, unpacked);
    else
        copyDoubleCompressed(descriptor, index, downloadDir, unpacked);
}

// Builds a block with a single file and gives its ownership to the copy engine. If the block can't
// be made or filled, the failure is logged and the run goes on; a block that was not handed over
// is freed on return.
void UpdateManager::copyPlainPackage(INFFileData const& data, int index, std::string const& unpacked,
                                     std::string const& onDrive)
{
    __brdebug(LOG_INFO, __func__, "[UNZIP][STATE][MANAGER][FINISH][AFTER][SINGLE] :getSelectedDiskIndex() >= 1");
    std::unique_ptr<CopyBlockInfo> block = mPlatform.newCopyBlockInfo();
    if (!block) {
        __brdebug(LOG_ERROR, __func__,
                  "[UNZIP][STATE][MANAGER][FINISH][AFTER][SINGLE][ERROR] :copyBlockInfo is nullptr: %s",
                  logPath(unpacked).c_str());
        return;
    }
    std::string src = unpacked;
    std::string dst = onDrive;
    if (mPlatform.pushCopyFileInfo(*block, src, dst, data, index)) {
        mPlatform.requestFileCopy(std::move(block), true);
        return;
    }
    block->clearCopyBlockInfo();
    __brdebug(LOG_ERROR, __func__,
              "[UNZIP][STATE][MANAGER][FINISH][AFTER][SINGLE][ERROR] :pushCopyFileInfo(%s) fail: %d",
              logPath(unpacked).c_str(), index);
}

// First pass: reads the list of the inner files, keeps it for copyDoubleCompressed and reports the
// archive as downloaded again. A failed listing has already been reported by listInnerArchive and
// returns before the parts are deleted.
void UpdateManager::listDoubleCompressed(INFFileData const& data, int index, std::string const& downloadDir,
                                         std::string const& unpacked)
{
    std::vector<CopyFileInfo> files;
    if (!listInnerArchive(data, index, downloadDir, unpacked, files)) return;
    {
        // The list must be in place before the state is reported below, since the second pass
        // looks it up by index. The lock ends here so that it isn't held during the platform
        // calls.
        std::lock_guard<std::mutex> lock(mLock);
        mDblDecomCopyFileInfos[index] = std::move(files);
    }
    data.deleteZippedFiles(index);
    // The index travels in the place of the received bytes, which is how onDownloadState reads
    // this state. The parts are gone by now, so the next finish of this index takes the second
    // pass.
    mPlatform.onDownloadState(UpdateStateDownloadComplete, index, 0, 0.0F, 0, 0);
}

// Fills `files` with pairs of source and target: sources lie below the vehicle's download folder,
// targets below the selected drive, both in the same inner folder. On false the error has been
// reported and the run is being ended, so callers simply return.
bool UpdateManager::listInnerArchive(INFFileData const& data, int index, std::string const& downloadDir,
                                     std::string const& unpacked, std::vector<CopyFileInfo>& files)
{
    const std::string inner = "/" + mPlatform.getDoubleCompressFolder(data.getAgFileName(index));
    const std::string sourceDir = data.vehicleFolder(downloadDir).file(inner);
    const std::string targetDir = folded(mScreen.getSelectDrivePath() + inner);
    if (mPlatform.makeDblDecomCopyFileInfo(unpacked, sourceDir, targetDir, files)) return true;
    __brdebug(LOG_ERROR, "listDoubleCompressed",
              "[UNZIP][STATE][MANAGER][FINISH][AFTER][DOUBLE][ERROR] makeDblDecomCopyFileInfo(%s) fail",
              logPath(unpacked).c_str());
    // A broken inner archive would be unpacked again by every later run: it goes, the
    // downloaded parts stay for the next attempt and the file stays marked not unpacked.
    nofollow::removeFile(downloadDir, unpacked);
    // Reported after the removal, so the broken file is already gone when the error handling stops
    // the run.
    UpdateError error;
    error.type = ArchiveStateError;
    error.path = unpacked;
    error.detail = "inner archive unreadable";
    mPlatform.onFileArchiveError(error);
    return false;
}

// Second pass: takes the kept list or makes it anew, records the inner files and the package flag,
// queues the copy if a drive is selected, and finally removes the inner archive.
void UpdateManager::copyDoubleCompressed(INFFileData const& data, int index, std::string const& downloadDir,
                                         std::string const& unpacked)
{
    const std::string fileName = data.getAgFileName(index);
    __brdebug(LOG_INFO, __func__, "[UNZIP][STATE][MANAGER][FINISH][AFTER][DOUBLE] fileExists not %s", fileName.c_str());
    std::vector<CopyFileInfo> files;
    // A separate flag is needed because a kept list may be empty, which is not the same as having
    // no list.
    bool listed = false;
    {
        std::lock_guard<std::mutex> lock(mLock);
        const auto kept = mDblDecomCopyFileInfos.find(index);
        if (kept != mDblDecomCopyFileInfos.end()) {
            // Taken out and erased under one lock, so a list is used once and a later run of the
            // same index can't pick up old entries.
            files.swap(kept->second);
            mDblDecomCopyFileInfos.erase(kept);
            listed = true;
        }
    }
    // A run that took up the package after its first pass (an earlier run ended in between) lists the inner
    // archive now.
    if (!listed && !listInnerArchive(data, index, downloadDir, unpacked, files)) return;
    // The inner files' lines first, the flag last: a package marked unpacked always has its lines. A state
    // that cannot be recorded ends the run; the inner archive stays for the next one.
    const bool online = mScreen.isSupportOnlineMap();
    // The two writes are joined by a short-circuit: if the lines can't be added, the flag isn't
    // attempted. Region and subregion stay empty when online maps are not supported.
    if (!mPlatform.addVerFileDblDecomVector(downloadDir, files, online ? data.getAgRegion(index) : std::string(),
                                            online ? data.getAgSubRegion(index) : std::string()) ||
        !mPlatform.setVerFileVectorFlag(
            downloadDir, verfile::destinationItem(data.extractValue(data.getDestPath(index), 0)), fileName, '1'))
        return endWithVerWriteError(data.vehicleFolder(downloadDir).verFile());
    // Without a selected drive the copy is left out, but the package has been recorded and its
    // inner archive is still removed below.
    if (mScreen.getSelectedDiskIndex() >= 1) {
        __brdebug(LOG_INFO, __func__, "[UNZIP][STATE][MANAGER][FINISH][AFTER][DOUBLE] :getSelectedDiskIndex() >= 1");
        std::unique_ptr<CopyBlockInfo> block = mPlatform.newCopyBlockInfo();
        if (!block) {
            __brdebug(LOG_ERROR, __func__,
                      "[UNZIP][STATE][MANAGER][FINISH][AFTER][DOUBLE][ERROR] copyBlockInfo is nullptr: %s",
                      logPath(unpacked).c_str());
        } else {
            // A file that can't be added is logged and left out while the rest of the block is
            // still copied. copyPlainPackage drops its block in that case, as it holds a single
            // file.
            for (CopyFileInfo& file : files)
                if (!mPlatform.pushCopyFileInfo(*block, file.srcFile, file.dstFile, file.fileTotalBytes, file.crc,
                                                file.idx))
                    __brdebug(LOG_ERROR, __func__,
                              "[UNZIP][STATE][MANAGER][FINISH][AFTER][DOUBLE][ERROR] pushCopyFileInfo() fail: %s",
                              logPath(file.srcFile).c_str());
            // Read before the block is moved into requestFileCopy, because the pointer is empty
            // after that.
            const long long blockTotal = block->mBlockTotalBytes;
            const long long packageSize = data.getAgFileSize(index);
            // Replaces the package's size in the copy total with that of its inner files: a
            // package of 700 MB with 1000 MB of inner files adds 300 MB. The difference may be
            // negative.
            mPlatform.addCopyTotalBytes(blockTotal - packageSize);
            mPlatform.requestFileCopy(std::move(block), true);
            __brdebug(LOG_INFO, __func__,
                      "[UNZIP][STATE][MANAGER][FINISH][AFTER][DOUBLE] dblDecomFileName: %s, dblDecomFileSize: %lld, "
                      "dblDecomTotalBytes: %lld",
                      fileName.c_str(), packageSize, blockTotal);
        }
    }
    // The copy reads the files in the inner folder, so the archive they came from is no longer
    // needed at this point.
    nofollow::removeFile(downloadDir, unpacked);
}

// Uses the download-error path, so an attended run stops with error code 6 and the update error
// page, and an automatic one finishes its item. The expected and actual values stay empty because
// the record for this type doesn't include them.
void UpdateManager::endWithVerWriteError(std::string const& verFilePath)
{
    __brdebug(LOG_ERROR, __func__, "[UNZIP][STATE][MANAGER][FINISH][VER][ERROR] %s not written",
              logPath(verFilePath).c_str());
    onDownloadError(UpdateError{UpdateStateDownloadError, verFilePath, "FILE_WRITE", "", ""});
}

// Limits the log, then reacts to the state. Errors go to showCopyError or onDriveFull, and
// progress to the drive updates the figures and the bar. The completion page is not shown here but
// from onCopyFinished, which onDownloadState calls.
void UpdateManager::onFileCopyState(eHUpdateManagerState const& state, int const& index, long long const& copied,
                                    long long const& total, long long const& speed, int const& progress,
                                    int const& remain, std::string const& fileName)
{
    const int scene = mScreen.getSceneID();
    bool logLine = true;
    // Progress comes often, so its lines are spaced by copyLogSpan. Progress to the drive moves
    // the next log time on; the other progress state obeys that time without moving it. States
    // other than these two are always logged.
    if (state == FileCopyStateProgress || state == FileCopyStateToSDProgress) {
        std::lock_guard<std::mutex> lock(mLock);
        const Clock::time_point now = Clock::now();
        logLine = now >= mNextCopyLogTime;
        if (logLine && state == FileCopyStateToSDProgress) mNextCopyLogTime = now + mTimings.copyLogSpan;
    }
    if (logLine) {
        // Depends on the order of the enumeration: a state inserted between the two limits is
        // logged as an error too. The drive-full state is named separately.
        const bool error = (state >= FileCopyStateError && state <= FileCopyStateVerifyError) ||
                           state == FileCopyStateDriveFullError;
        __brdebug(error ? LOG_ERROR : LOG_INFO, __func__,
                  "%sscene[%d], State[%s], index[%d], Copyed[%lld], Total[%lld], Speed[%lld], progress[%d], "
                  "remain[%d], fileName[%s] ",
                  error ? "[DOWNLOAD][FILE][COPY][STATE][ERROR] " : "[DOWNLOAD][FILE][COPY][STATE] ", scene,
                  updateStateName(state).c_str(), index, copied, total, speed, progress, remain,
                  logPath(fileName).c_str());
    }
    switch (state) {
    case FileCopyStateRequestDownload:
    case FileCopyStateProgress:
    case FileCopyStateAborted: break;
    case FileCopyStateStarted: moveToPhase(PHASE_COPYING); break;
    case FileCopyStateError:
    case FileCopyStateCopyingError:
    case FileCopyStateDirectoryExistError:
    case FileCopyStateFileExistError:
    case FileCopyStateVerifyError: {
        // A copy that failed because the drive is gone says that the drive was removed.
        showCopyError(selectedDriveAttached() ? SCENE_PORTABLE_DEVICE_COPY_ERROR
                                              : SCENE_PORTABLE_DEVICE_COPY_REMOVE_ERROR,
                      fileName);
        break;
    }
    case FileCopyStateSizeError: showCopyError(SCENE_PORTABLE_DEVICE_COPY_FILESIZE_ERROR, fileName); break;
    case FileCopyStateCRCError: showCopyError(SCENE_PORTABLE_DEVICE_COPY_CRC_ERROR, fileName); break;
    case FileCopyStateDriveFullError: onDriveFull(); break;
    case FileCopyStateFinish:
        // Only the pages' completion data is set; the phase is left to onCopyFinished.
        if (scene != SCENE_VEHICLE_LIST_MULTI_SELECTION && !isAutomaticRun())
            onPages([](IUpdatePages& pages) { pages.setUpdateCompleteData(); });
        break;
    case FileCopyStateToSDProgress: {
        mPlatform.initCopyBytes(copied);
        mFigures.report(RunProgress::COPY, copied, total, mTimings.clock());
        mPlatform.setCopySpeed(speed);
        // For this state the index argument carries the number of files still to copy, not a
        // position in the descriptor.
        mPlatform.setCopyRemainFiles(index);
        mPlatform.setCopyRemainSeconds(remain);
        // Keeps the bar from running backwards when reports arrive out of order or from several
        // threads. With 40 shown, a report of 38 changes nothing. A report of 45 is stored unless
        // another thread has raised the value meanwhile; a failed exchange reloads `shown`, and
        // the loop tries again while it is still below 45.
        int shown = mCopyProgressShown.load();
        while (shown < progress && !mCopyProgressShown.compare_exchange_weak(shown, progress)) {
        }
        // After a successful exchange `shown` still holds the old value, so the larger of the two
        // is taken: 40 and 45 give 45, and a 50 stored by another thread stays 50.
        const int bar = std::max(shown, progress);
        // The values are captured by copy, because the parameters are references that may not
        // outlive this call. Sizes are cut to whole MiB, so 5767168 bytes show as 5.
        onScreen([=](IUpdateScreen& screen) {
            screen.emitPortableFileCopyProgressBar(copied / BYTES_PER_MIB, total / BYTES_PER_MIB,
                                                   static_cast<float>(speed), bar, remain);
        });
        break;
    }
    default: __brdebug(LOG_INFO, __func__, ":default onFileCopyState"); break;
    }
}

// The flag is tested and set in one atomic step, so of two errors arriving together just one goes
// on to stop the run and open a page.
void UpdateManager::showCopyError(int sceneId, std::string const& fileName)
{
    // One page per failure: later errors, also those that arrive before the page is shown, are
    // only logged. The page's action opens the way for the next one: a retry that fails again
    // shows its page again, even before the closed page has left the scene.
    if (mCopyErrorShown.exchange(true)) return;
    // Cancelled before the threads are stopped, so onDownloadState ignores what still arrives
    // during the stop.
    setPhase(PHASE_CANCELLED);
    stopDownloadThreadFunctionManager();
    // The name is captured by value so that the call doesn't depend on the caller's string, and it
    // is handed over before the page is requested.
    onPages([fileName](IUpdatePages& pages) { pages.setCopyMessaeState(QString::fromStdString(fileName)); });
    show(sceneId);
}
