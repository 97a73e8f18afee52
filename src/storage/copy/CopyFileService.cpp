#include "storage/copy/CopyFileService.h"

#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "platform_shims/FileDescriptor.h"
#include "storage/UpdateState.h"
#include "storage/copy/CopyService.h"
#include "storage/copy/DriveRoot.h"
#include "storage/copy/ICopyPlatform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace {

constexpr int kMaxTries = 5;
// The part of a source read before the worker waits for its turn to write (the whole of most
// files), in pieces of this size.
constexpr long long kPrefetchBytes = 8 * 1048576;
constexpr size_t kPrefetchPiece = 1048576;

unsigned long long address(const void* object)
{
    return static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(object));
}

std::string logPath(const std::string& path)
{
    return logtext::lastFileName(path);
}

} // namespace

CopyFileService::CopyFileService(CopyService& service) : mCopyService(service) {}

CopyFileService::~CopyFileService()
{
    endCopyFileService();
}

void CopyFileService::runCopyFileService()
{
    if (mCopyFileThread.joinable()) return;
    // A worker ended with the last run starts again.
    mEndCopyFileService = false;
    __brdebug(LOG_INFO, __func__, "[COPY][FILE][THREAD] mEndCopyFileService: %d", mEndCopyFileService.load());
    mCopyFileThread = std::thread(&CopyFileService::run, this);
}

void CopyFileService::changeCopyFileConditionVar(bool end, bool stop, std::unique_ptr<CopyFileInfo> file)
{
    const unsigned long long fileAddress = address(file.get());
    const int idx = file ? file->idx : -1;
    {
        std::lock_guard<std::mutex> lock(mCopyFileServiceMutex);
        mEndCopyFileService = end;
        mStopCopyFileService = stop;
        if (file) {
            mpCopyFileInfo = std::move(file);
            mBusy = true;
        }
    }
    mCopyFileServiceCondVar.notify_one();
    // Written once per file copied: handing over is chatter for the debug log, end and stop are not.
    __brdebug(fileAddress ? LOG_DEBUG : LOG_INFO, __func__, "[COPY][FILE][CHANGE] end: %d, stop: %d, file: 0x%llX(%d)",
              end, stop, fileAddress, idx);
}

void CopyFileService::endCopyFileService()
{
    changeCopyFileConditionVar(true, true, nullptr);
    if (mCopyFileThread.joinable()) mCopyFileThread.join();
}

void CopyFileService::initCopyFileService()
{
    std::unique_ptr<CopyFileInfo> file;
    {
        std::lock_guard<std::mutex> lock(mCopyFileServiceMutex);
        file = std::move(mpCopyFileInfo);
        mStopCopyFileService = false;
    }
    if (file)
        __brdebug(LOG_DEBUG, __func__, "[FILE][INIT][COPY][SERVICE] delete CopyFileInfo: 0x%llX", address(file.get()));
    else
        __brdebug(LOG_DEBUG, __func__, "[FILE][INIT][COPY][SERVICE][WARNING] mpCopyFileInfo is nullptr");
    file.reset();
    mFileCopyedBytes = 0;
    mBusy = false;
    mCopyService.notifyWorkerFree();
}

void CopyFileService::run()
{
    for (;;) {
        CopyFileInfo* file = nullptr;
        {
            std::unique_lock<std::mutex> lock(mCopyFileServiceMutex);
            if (!mEndCopyFileService && !mStopCopyFileService && !mpCopyFileInfo)
                __brdebug(LOG_DEBUG, __func__, "[COPY][FILE][THREAD] mpCopyFileInfo is nullptr");
            mCopyFileServiceCondVar.wait(
                lock, [this] { return mEndCopyFileService || mStopCopyFileService || mpCopyFileInfo; });
            if (mEndCopyFileService || mStopCopyFileService)
                __brdebug(LOG_INFO, __func__, "[COPY][FILE][THREAD] mEndCopyFileService: %d, mStopCopyFileService: %d",
                          mEndCopyFileService.load(), mStopCopyFileService.load());
            else
                __brdebug(LOG_DEBUG, __func__, "[COPY][FILE][THREAD] mpCopyFileInfo != null");
            file = mpCopyFileInfo.get();
        }
        __brdebug(LOG_DEBUG, __func__, "mCopyFileServiceCondVar wakeup: 0x%llX", address(file));
        if (mEndCopyFileService) {
            __brdebug(LOG_INFO, __func__, "[COPY][FILE][THREAD] end CopyFileService");
            initCopyFileService();
            return;
        }
        if (mStopCopyFileService) {
            __brdebug(LOG_DEBUG, __func__, "[COPY][FILE][THREAD] copy file stopped, mpCopyFileInfo: 0x%llX",
                      address(file));
        } else if (!file) {
            __brdebug(LOG_DEBUG, __func__, "[COPY][FILE][THREAD] invalid mpCopyFileInfo: 0x%llX", address(file));
        } else {
            // Only this thread lets go of the file in hand, so it stays valid while it is copied.
            copyFile(*file);
        }
        initCopyFileService();
    }
}

void CopyFileService::copyFile(CopyFileInfo& file)
{
    __brdebug(LOG_DEBUG, __func__, "[COPY][FILE][THREAD] %s -> %s: %lld, %d", logPath(file.srcFile).c_str(),
              logPath(file.dstFile).c_str(), file.fileTotalBytes, file.idx);
    const DriveRoot root = mCopyService.driveRoot();
    mSourceRetryDeadline = Clock::now() + mCopyService.timings().sourceRetry;
    int tries = 1;
    Step step = Step::Source;
    for (;;) {
        if (mEndCopyFileService) {
            __brdebug(LOG_INFO, __func__, "[COPY][FILE][THREAD][END] %s, end CopyFileService",
                      logPath(file.dstFile).c_str());
            return;
        }
        if (mStopCopyFileService) {
            __brdebug(LOG_INFO, __func__, "[COPY][FILE][THREAD][STOP] %s is stopped_idx: %d, %lld / %lld",
                      logPath(file.dstFile).c_str(), file.idx, root.fileSize(file.dstFile), file.fileTotalBytes);
            return;
        }
        switch (step) {
        case Step::Source: step = checkSource(file, tries); break;
        case Step::Folder: step = makeFolder(file, root, tries); break;
        case Step::Copy: step = copyContents(file, root, tries); break;
        case Step::SizeCheck: step = checkSize(file, root, tries); break;
        case Step::Retry: step = retry(file, root, tries); break;
        case Step::Done:
            // The size found on the drive is the one counted.
            __brdebug(LOG_INFO, __func__, "[COPY][FILE][THREAD][FINISH] %s is copied: %d, %lld / %lld",
                      logPath(file.dstFile).c_str(), file.idx, mFileCopyedBytes, file.fileTotalBytes);
            mCopyService.addNumCopiedFiles(1);
            return;
        }
    }
}

CopyFileService::Step CopyFileService::checkSource(const CopyFileInfo& file, int tries)
{
    if (FileUtils::fileExists(file.srcFile.c_str())) return Step::Folder;
    const auto now = Clock::now();
    if (now < mSourceRetryDeadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return Step::Source;
    }
    mSourceRetryDeadline = now + mCopyService.timings().sourceRetry;
    __brdebug(LOG_ERROR, __func__, "[COPY][FILE][THREAD][SRC][ERROR] check source file(%s) retry:%d fail",
              logPath(file.srcFile).c_str(), tries);
    if (tries == kMaxTries) report(FileCopyStateFileExistError, file);
    return Step::Retry;
}

CopyFileService::Step CopyFileService::makeFolder(const CopyFileInfo& file, const DriveRoot& root, int& tries)
{
    // Nothing is made on the drive while the run is paused.
    if (!waitWhilePaused()) return Step::Folder; // the flags end the file
    if (!root.makeFolders(FileUtils::dirname(file.dstFile.c_str()))) return folderFailed(file, root, tries);
    // What a killed copy of this file left beside it goes before the file is written.
    root.removeLeftoverCopies(file.dstFile);
    return Step::Copy;
}

CopyFileService::Step CopyFileService::folderFailed(const CopyFileInfo& file, const DriveRoot& root, int& tries)
{
    // A drive pulled or a folder deleted is never recreated: the copy would go on elsewhere.
    if (!root.isMounted()) {
        __brdebug(LOG_ERROR, "makeFolder", "[COPY][FILE][THREAD][ERROR]  removable drive %s is removed",
                  logPath(root.path()).c_str());
        tries = kMaxTries;
        report(FileCopyStateDirectoryExistError, file);
        return Step::Retry;
    }
    __brdebug(LOG_ERROR, "makeFolder", "[COPY][FILE][THREAD][ERROR]  mkpath(%s) retry:%d fail",
              logPath(FileUtils::dirname(file.dstFile.c_str())).c_str(), tries);
    if (tries == kMaxTries) report(FileCopyStateDirectoryExistError, file);
    return Step::Retry;
}

CopyFileService::Step CopyFileService::copyContents(const CopyFileInfo& file, const DriveRoot& root, int& tries)
{
    prefetchSource(file);
    DriveRoot::Place place;
    const Step written = writeContents(file, root, place, tries);
    if (written != Step::SizeCheck) return written;
    // After the turn: reading the copy back and removing companions write no file.
    root.clearCompanions(file.dstFile);
    struct stat copied {};
    if (::fstatat(place.folder.get(), place.name.c_str(), &copied, AT_SYMLINK_NOFOLLOW) != 0) {
        __brdebug(LOG_ERROR, __func__, "[COPY][FILE][THREAD][ERROR] copyFileEx dstPath(%s) retry:%d is not exist",
                  logPath(file.dstFile).c_str(), tries);
        if (tries == kMaxTries) report(FileCopyStateCopyingError, file);
        return Step::Retry;
    }
    const long long size = copied.st_size;
    if (size != mFileCopyedBytes) {
        __brdebug(LOG_ERROR, __func__,
                  "[COPY][FILE][THREAD][ERROR] dstFile:%s, copy file callback copied bytes error: %lld, %lld",
                  logPath(file.dstFile).c_str(), size, mFileCopyedBytes);
        mCopyService.addCopyedBytes(size - mFileCopyedBytes);
        mFileCopyedBytes = size;
    }
    return Step::SizeCheck;
}

CopyFileService::Step CopyFileService::writeContents(const CopyFileInfo& file, const DriveRoot& root,
                                                     DriveRoot::Place& place, int& tries)
{
    // Looked up before this worker's turn to write: only the writing waits for it. The count first,
    // then whether a pause lasts: a lookup made during a pause or with one coming after it is made
    // again once this worker has the writer.
    const unsigned long long pauses = mCopyService.pauseCount();
    const bool pausedBefore = mCopyService.isPaused();
    place = root.locate(file.dstFile);
    // One file is written at a time; a paused worker keeps the others waiting here.
    std::lock_guard<std::mutex> writer(mCopyService.fileCopyMutex());
    const bool pausedNow = mCopyService.isPaused();
    if (!waitWhilePaused() || endOrStop()) {
        __brdebug(LOG_INFO, __func__, "[COPY][FILE][THREAD] copyFileService is stopped");
        return Step::Copy; // the flags end the file
    }
    // Looked up again after a pause: a drive pulled or replaced meanwhile gets nothing, and the
    // copy goes into the folder found here whatever comes to its path later.
    if (pausedBefore || pausedNow || mCopyService.pauseCount() != pauses) place = root.locate(file.dstFile);
    if (!place.found()) return folderFailed(file, root, tries);
    struct stat existing {};
    // A link at the name is no copy: it is replaced, never written through.
    if (::fstatat(place.folder.get(), place.name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(existing.st_mode)) {
        __brdebug(LOG_DEBUG, __func__, "[COPY][FILE][THREAD][RUN][WARNING] %s is exist already: %lld",
                  logPath(file.dstFile).c_str(), static_cast<long long>(existing.st_size));
        if (existing.st_size == file.fileTotalBytes) {
            mCopyService.addCopyedBytes(existing.st_size);
            mFileCopyedBytes = existing.st_size;
            return Step::Done;
        }
    }
    const long long largest = root.largestFileSize();
    if (largest >= 0 && file.fileTotalBytes > largest) return tooLarge(file, root, tries);

    mFileCopyedBytes = 0;
    // Every file is written piece by piece: its bytes count as they are written, and a pause holds
    // the copy after the piece under way, also before the copy takes its name.
    const int result =
        FileUtils::copyFileAt(file.srcFile.c_str(), place.folder.get(), place.name.c_str(), copyFileExProgressCallback,
                              this, [this, &root] { return waitWhilePaused() && root.isMounted(); });
    const int error = errno;
    // A stopped copy leaves the destination as it was.
    if (endOrStop()) return Step::Copy; // the flags end the file
    if (result != 0) {
        if (!root.isMounted()) return folderFailed(file, root, tries);
        if (error == EFBIG) return tooLarge(file, root, tries);
        if (error == ENOSPC) return driveFull(file, root, tries);
        __brdebug(LOG_ERROR, __func__, "[COPY][FILE][THREAD][ERROR] copyFileEx(%s) retry:%d fail: exception error",
                  logPath(file.dstFile).c_str(), tries);
        if (tries == kMaxTries) report(FileCopyStateCopyingError, file);
        return Step::Retry;
    }
    return Step::SizeCheck;
}

CopyFileService::Step CopyFileService::tooLarge(const CopyFileInfo& file, const DriveRoot& root, int& tries)
{
    const std::string fileSystem = root.fileSystemName();
    __brdebug(LOG_ERROR, __func__,
              "[COPY][FILE][THREAD][ERROR][TOO][LARGE] %s: %lld bytes are too large for the file system %s of the "
              "drive %s",
              logPath(file.dstFile).c_str(), file.fileTotalBytes, fileSystem.empty() ? "?" : fileSystem.c_str(),
              logPath(root.path()).c_str());
    // Another try would write as much again to no avail: the user decides at once.
    tries = kMaxTries;
    const std::string name = FileUtils::fileName(file.dstFile.c_str());
    mCopyService.reportCopyError(FileCopyStateSizeError, file.idx,
                                 fileSystem.empty() ? name : name + " (" + fileSystem + ")");
    return Step::Retry;
}

CopyFileService::Step CopyFileService::driveFull(const CopyFileInfo& file, const DriveRoot& root, int& tries)
{
    __brdebug(LOG_ERROR, __func__, "[COPY][FILE][THREAD][ERROR][FULL] %s: no space left on the drive %s",
              logPath(file.dstFile).c_str(), logPath(root.path()).c_str());
    // The drive stays full until the user frees it: the user decides at once.
    tries = kMaxTries;
    report(FileCopyStateDriveFullError, file);
    return Step::Retry;
}

void CopyFileService::prefetchSource(const CopyFileInfo& file)
{
    // Read here, by every worker at once, the start of the source is in memory when this worker's
    // turn to write comes: the one writer never waits for the source's disk.
    const FileDescriptor source(::open(file.srcFile.c_str(), O_RDONLY | O_CLOEXEC));
    if (!source.isOpen()) return;
    const long long wanted = std::min(file.fileTotalBytes, kPrefetchBytes);
    ::posix_fadvise(source.get(), 0, wanted, POSIX_FADV_WILLNEED);
    mPrefetchBuffer.resize(kPrefetchPiece);
    for (long long done = 0; done < wanted;) {
        const ssize_t got = ::pread(source.get(), mPrefetchBuffer.data(),
                                    static_cast<size_t>(std::min<long long>(wanted - done, kPrefetchPiece)), done);
        if (got <= 0) return; // the copy finds out
        done += got;
    }
}

CopyFileService::Step CopyFileService::checkSize(const CopyFileInfo& file, const DriveRoot& root, int& tries)
{
    const long long size = root.fileSize(file.dstFile);
    if (size == file.fileTotalBytes) return Step::Done;
    if (!root.isMounted()) return folderFailed(file, root, tries);
    __brdebug(LOG_ERROR, __func__,
              "[COPY][FILE][THREAD][ERROR][SIZE][CHK] file:%s fail, retry:%d, srcSize:%lld, dstSize:%lld",
              logPath(file.dstFile).c_str(), tries, file.fileTotalBytes, size);
    if (tries >= kMaxTries) report(FileCopyStateSizeError, file);
    if (ICopyPlatform* platform = mCopyService.platform())
        platform->addCopySizeError(file.fileTotalBytes, size, file.dstFile);
    return Step::Retry;
}

CopyFileService::Step CopyFileService::retry(const CopyFileInfo& file, const DriveRoot& root, int& tries)
{
    if (tries < kMaxTries) {
        ++tries;
        // The partial copy is removed only once the run goes on.
        if (!waitWhilePaused()) return Step::Retry; // the flags end the file
    } else {
        mCopyService.pauseCopyService();
        __brdebug(LOG_ERROR, __func__, "[COPY][FILE][THREAD][ERROR][RETRY] %s, wait for ui event of pause / stop",
                  logPath(file.dstFile).c_str());
        if (!waitWhilePaused()) return Step::Retry; // the flags end the file
        tries = 1;
    }
    // The partial copy goes, and its bytes leave the progress count; on a drive that is gone
    // nothing is removed where it was.
    root.removeFile(file.dstFile);
    mCopyService.addCopyedBytes(-mFileCopyedBytes);
    mFileCopyedBytes = 0;
    std::this_thread::sleep_for(mCopyService.timings().poll);
    return Step::Source;
}

bool CopyFileService::waitWhilePaused()
{
    if (!mCopyService.isPaused()) return true;
    __brdebug(LOG_INFO, __func__, "[COPY][FILE][THREAD] copyFileService is paused");
    while (!endOrStop() && mCopyService.isPaused())
        std::this_thread::sleep_for(mCopyService.timings().poll);
    __brdebug(LOG_INFO, __func__, "[COPY][FILE][THREAD] copyFileService is resumed");
    return !endOrStop();
}

bool CopyFileService::onBlockCopied(long long totalBytesTransferred)
{
    mCopyService.addCopyedBytes(totalBytesTransferred - mFileCopyedBytes);
    mFileCopyedBytes = totalBytesTransferred;
    if (endOrStop()) {
        __brdebug(LOG_INFO, __func__, "[COPY][FILE][STOP] TotalFileSize:%lld is stopped", totalBytesTransferred);
        return true;
    }
    if (mCopyService.isPaused()) {
        __brdebug(LOG_INFO, __func__, "[COPY][FILE][PAUSE] TotalFileSize:%lld is paused", totalBytesTransferred);
        while (!endOrStop() && mCopyService.isPaused())
            std::this_thread::sleep_for(mCopyService.timings().poll);
        __brdebug(LOG_INFO, __func__, "[COPY][FILE][RERSUME] TotalFileSize:%lld is resumed", totalBytesTransferred);
        if (endOrStop()) {
            __brdebug(LOG_INFO, __func__, "[COPY][FILE][STOP] TotalFileSize:%lld is stopped", totalBytesTransferred);
            return true;
        }
    }
    return false;
}

void CopyFileService::report(int state, const CopyFileInfo& file)
{
    mCopyService.reportCopyError(state, file.idx, FileUtils::fileName(file.dstFile.c_str()));
}

unsigned long copyFileExProgressCallback(long long TotalFileSize, long long TotalBytesTransferred, long long, long long,
                                         unsigned long, unsigned long, void*, void*, void* lpData)
{
    if (!lpData) {
        __brdebug(LOG_ERROR, __func__,
                  "[COPY][FILE][ERROR][NULL] TotalFileSize:%lld, TotalBytesTransferred:%lld, lpData is nullptr",
                  TotalFileSize, TotalBytesTransferred);
        return 1;
    }
    return static_cast<CopyFileService*>(lpData)->onBlockCopied(TotalBytesTransferred) ? 1 : 0;
}
