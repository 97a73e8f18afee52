/*
 * Drives one copy run from the first counted byte to the finish report as a state machine: run()
 * calls step() over and over, and each state method returns the state to work on next. Progress is
 * published until bytes or files are complete; then the drive is synced and verified, the version
 * file is copied last, and the finish is reported. Counters and flags belong to the CopyService
 * and are changed by other threads too, so waits here are short polls. A failure reports, pauses
 * the engine and repeats its state after a resume; a stop leads back to idle through run().
 */
#include "storage/copy/CopyMonitor.h"

#include "catalogue/CopyFileInfo.h"
#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "storage/ICopyListener.h"
#include "storage/UpdateState.h"
#include "storage/copy/CopyService.h"
#include "storage/copy/ICopyPlatform.h"

#include <thread>

namespace {

// mTries starts at 1, so four failed checks are repeated and the fifth is reported.
constexpr int kMaxVerifyTries = 5;
// Added to the byte count when it is compared with the total, and put into the count itself by
// waitCopyFileFinish. With a total of 1000, a count of 990 is enough to start the verification.
constexpr long long kHeldBackBytes = 10;

// Used for log lines only; a total of zero gives 0.0 instead of a division by zero.
double percentOf(long long copied, long long total)
{
    return total > 0 ? static_cast<double>(copied) * 100.0 / static_cast<double>(total) : 0.0;
}

} // namespace

CopyMonitor::CopyMonitor(CopyService& service) : mService(service), mMeter(service.timings()) {}

// The end of a run is looked for between any two steps, so a state that waits only has to sleep
// one poll and return itself. A state method that notices the end returns idle, and the branch
// below does the rest.
void CopyMonitor::run()
{
    __brdebug(LOG_INFO, "checkCopyProcess",
              "[COPY][FILE][PROCESS] mEndCopyService: %d, mStopCopyService: %d, mCopyTotalBytes: %lld",
              mService.mEndCopyService.load(), mService.mStopCopyService.load(), mService.mCopyTotalBytes.load());
    eCopyProcessState state = CopyProcessIdle;
    while (!mService.mEndCopyService) {
        if (runEnding()) {
            waitForReset(false);
            if (mService.mStopCopyService) continue; // the reset is late: the run is not over yet
            // Taken only once the stop flag is down: this makes runEnding() false again and ties
            // the following steps to the new run. On a late reset the old number stays, so the
            // loop comes back to the wait and no state is worked on. The exchange below clears the
            // request as it reads it, so one abort gives one report.
            mRun = mService.mRunGeneration;
            // Behind every other report of the aborted run: the workers had let go before the reset.
            if (mService.mAbortToReport.exchange(false)) publish(FileCopyStateAborted, 0, 0, 0, 0, 0, 0);
            state = CopyProcessIdle;
        }
        // Stored before the step, so the service holds the state being worked on and not the one
        // it leads to.
        mService.mCopyProcessState = state;
        state = step(state);
    }
}

eCopyProcessState CopyMonitor::step(eCopyProcessState state)
{
    switch (state) {
    case CopyProcessSendCopyStatusMessage: return sendCopyStatusMessage();
    case CopyProcessVerifyCopiedFilesReport:
    case CopyProcessVerifyCopiedFilesNoReport: return verifyCopiedFiles(state);
    case CopyProcessCopyVerFile: return copyVerFile();
    case CopyProcessWaitCopyVerFile: return waitCopyVerFile();
    case CopyProcessWaitCopyFileFinish: return waitCopyFileFinish();
    case CopyProcessSendCopyFinishMessage: return sendCopyFinishMessage();
    case CopyProcessCopyFinish: return copyFinish();
    // Idle has no case of its own, and a state without a case is treated the same way.
    default: return idle();
    }
}

// A total above zero is the sign that a run has begun. Until then each wait returns to run(),
// which looks at the end and stop flags before the next one.
eCopyProcessState CopyMonitor::idle()
{
    if (mService.mCopyTotalBytes <= 0) {
        mService.waitForRun(mRun);
        return CopyProcessIdle;
    }
    __brdebug(LOG_INFO, "checkCopyProcess", "[COPY][FILE][PROCESS] checkCopyProcess state: %s",
              copyProcessStateName(CopyProcessSendCopyStatusMessage));
    mMeter.reset();
    // Zero time points lie in the past, so the first progress report and the first progress log
    // line of a run are not held back by the periods.
    mNextPublishTime = {};
    mNextLogTime = {};
    mLoggedWait = CopyProcessNone;
    mPauseLogged = false;
    return CopyProcessSendCopyStatusMessage;
}

// Leads to the verification in two ways: the bytes are complete, or all requested files are copied
// although the bytes fall short. Both are tested on every poll, ahead of the publish period, so
// the end of the copying is noticed without waiting for the next report.
eCopyProcessState CopyMonitor::sendCopyStatusMessage()
{
    // The counters are read once, so the tests, the report and the log lines of one pass agree
    // while the workers go on counting.
    const long long copied = mService.mCopyedBytes;
    const long long total = mService.mCopyTotalBytes;
    const long long filesCopied = mService.numCopiedFiles;
    const long long filesRequested = mService.numRequestCopy;
    const auto now = Clock::now();
    const std::string source = logtext::lastFileName(mService.sourceDirPath());
    const std::string dest = logtext::lastFileName(mService.driveRoot().path());

    if (copied + kHeldBackBytes >= total) {
        __brdebug(LOG_INFO, "checkCopyProcess",
                  "N, numCopiedFiles: %d, numRequestCopy: %d, copyedBytes: %lld, mSizeRequestCopy: %lld, "
                  "mCopyTotalBytes: %lld",
                  static_cast<int>(filesCopied), static_cast<int>(filesRequested), copied + kHeldBackBytes,
                  mService.mSizeRequestCopy.load(), total);
        // With a total of 0 and a count of 0 the test above holds as well, since 10 >= 0; without
        // this check a run with nothing to copy would be verified.
        if (total > 0) {
            mTries = 1;
            return CopyProcessVerifyCopiedFilesReport;
        }
        __brdebug(LOG_ERROR, "checkCopyProcess", "[COPY][FILE][PROCESS][ERROR]  mCopyTotalBytes is zero(%s -> %s)",
                  source.c_str(), dest.c_str());
        return CopyProcessIdle;
    }
    // The file counts alone prove nothing while files are still being unpacked, as more may be
    // requested. In this case the verification queues what is missing without reporting an error
    // or pausing first.
    if (filesCopied >= filesRequested && mService.mDecompressCompleted) {
        __brdebug(LOG_INFO, "checkCopyProcess",
                  "COPY][FILE][PROCESS] E, numCopiedFiles: %d, numRequestCopy: %d, copyedBytes: %lld, "
                  "mSizeRequestCopy: %lld, mCopyTotalBytes: %lld",
                  static_cast<int>(filesCopied), static_cast<int>(filesRequested), copied,
                  mService.mSizeRequestCopy.load(), total);
        eCopyProcessState next = CopyProcessIdle;
        if (total > 0) {
            mTries = 1;
            next = CopyProcessVerifyCopiedFilesNoReport;
        } else {
            __brdebug(LOG_ERROR, "checkCopyProcess", "[COPY][FILE][PROCESS][ERROR] mCopyTotalBytes is zero(%s -> %s)",
                      source.c_str(), dest.c_str());
        }
        __brdebug(LOG_INFO, "checkCopyProcess", "[COPY][FILE] checkCopyProcess state: %s", copyProcessStateName(next));
        return next;
    }
    if (now < mNextPublishTime) {
        std::this_thread::sleep_for(mService.timings().poll);
        return CopyProcessSendCopyStatusMessage;
    }
    // Moved on before the pause is looked at, so a paused pass is spaced out by the publish period
    // too.
    mNextPublishTime = now + mService.timings().publishPeriod;
    if (mService.mPauseCopyService) {
        // The meter is told of the pause instead of being updated. The cleared log time makes the
        // first report after the resume write its log line at once.
        mMeter.pause(now);
        mNextLogTime = {};
        if (!mPauseLogged)
            __brdebug(LOG_INFO, "checkCopyProcess", "[COPY][FILE][PROCESS] paused: no progress until resumed");
        mPauseLogged = true;
        return CopyProcessSendCopyStatusMessage;
    }
    mPauseLogged = false;
    const long long filesLeft = filesRequested - filesCopied;
    mMeter.update(now, copied, total, filesLeft);
    const int percent = CopyProgressMeter::percent(copied, total);
    // The index argument carries the number of files left here, not the index of a file.
    publish(FileCopyStateToSDProgress, filesLeft, copied, total, static_cast<long long>(mMeter.speed()), percent,
            mMeter.remainSeconds());
    if (now >= mNextLogTime) {
        mNextLogTime = now + mService.timings().logPeriod;
        __brdebug(LOG_INFO, "checkCopyProcess",
                  "[COPY][FILE][PROCESS] mCopyedBytes: %lld / mCopyTotalBytes: %lld (%.1f %%), %lld / %lld, %1.f, %lld",
                  copied, total, percentOf(copied, total), filesCopied, filesRequested, mMeter.speed(),
                  mMeter.remainSeconds());
    }
    return CopyProcessSendCopyStatusMessage;
}

// Has three outcomes: nothing to copy again leads to the version file, files to copy again are
// queued and lead back to the progress state, and a check that cannot be made is an error. Each
// repeat enters by this method again, so it waits for free workers and syncs the drive anew. The
// two states share all of this and differ in whether a mismatch is reported and held for the user.
eCopyProcessState CopyMonitor::verifyCopiedFiles(eCopyProcessState state)
{
    const bool report = state == CopyProcessVerifyCopiedFilesReport;
    // The last bytes are counted before their file takes its name: the check begins once every
    // worker is done, so that the sync below holds every file but the version file. Nothing is
    // checked or written while the run is paused.
    if (!mService.allWorkersFree() || mService.mPauseCopyService) {
        std::this_thread::sleep_for(mService.timings().poll);
        return state;
    }
    __brdebug(LOG_INFO, "checkCopyProcess", "[COPY][FILE][PROCESS] checkCopyProcess state: %s",
              copyProcessStateName(state));
    // Changed by syncDrive only when it fails, to the state that follows the error.
    eCopyProcessState next = state;
    // What is read back must be what the device holds.
    if (!syncDrive(state, next)) return next;

    std::string source = mService.sourceDirPath();
    std::string dest = mService.driveRoot().path();
    auto block = std::make_unique<CopyBlockInfo>();
    // Stays so without a platform: nothing was compared, which counts as a failed try and not as a
    // match.
    auto result = eVerifyCopiedFiles::Retry;
    if (ICopyPlatform* platform = mService.platform()) {
        result = platform->verifyCopiedFiles(source, dest, *block, mService.mOneBinary);
    } else {
        __brdebug(LOG_ERROR, "checkCopyProcess",
                  report ? "[COPY][FILE][PROCESS][VERIFY][ERROR] infFileDataList size is zero(%s -> %s)"
                         : "[COPY][FILE][PROCESS][VERIFY][NO][REPORT][ERROR] infFileDataList size is zero(%s -> %s)",
                  logtext::lastFileName(source).c_str(), logtext::lastFileName(dest).c_str());
    }

    // Another try is not made by itself for these two results; the user is asked at once.
    if (result == eVerifyCopiedFiles::VerFileMissing || result == eVerifyCopiedFiles::DestinationMissing) {
        __brdebug(LOG_ERROR, "checkCopyProcess", "[COPY][FILE][PROCESS][VERIFY][ERROR] %s cannot be verified on %s",
                  logtext::lastFileName(source).c_str(), logtext::lastFileName(dest).c_str());
        return copyError(FileCopyStateError, {}, state);
    }
    if (result == eVerifyCopiedFiles::Retry) {
        if (report)
            __brdebug(LOG_INFO, "checkCopyProcess",
                      "[COPY][FILE][PROCESS][VERIFY] VerifyCopiedFilesReport retry:%d fail", mTries);
        else
            __brdebug(LOG_ERROR, "checkCopyProcess",
                      "[COPY][FILE][PROCESS][VERIFY][NO][REPORT][ERROR] VerifyCopiedFilesNoReport retry:%d fail",
                      mTries);
        // The tries go from 1 to 5: at 1 to 4 the state is repeated after a poll, at 5 the error
        // is reported. copyError sets the count back to 1, so a resume brings five new tries.
        if (mTries < kMaxVerifyTries) {
            ++mTries;
            std::this_thread::sleep_for(mService.timings().poll);
            return state;
        }
        return copyError(FileCopyStateError, {}, state);
    }
    // An empty queue means that the check found no file to copy again.
    if (block->mCopyFileInfoQueue.empty()) {
        __brdebug(LOG_INFO, "checkCopyProcess",
                  report ? "[COPY][FILE][PROCESS][VERIFY] checkCopyProcess state: %s"
                         : "[COPY][FILE][PROCESS][VERIFY][NO][REPORT] checkCopyProcess state: %s",
                  copyProcessStateName(CopyProcessCopyVerFile));
        return CopyProcessCopyVerFile;
    }

    const int files = static_cast<int>(block->mCopyFileInfoQueue.size());
    if (report) {
        __brdebug(LOG_ERROR, "checkCopyProcess", "[COPY][FILE][PROCESS][VERIFY] %s, copy verify error: %d",
                  logtext::lastFileName(source).c_str(), files);
        // A stop that came during the check ends the run, so no verify error is raised for it.
        if (runEnding()) return CopyProcessIdle;
        mService.reportCopyError(FileCopyStateVerifyError, 0, {});
        pause();
        __brdebug(LOG_INFO, "checkCopyProcess",
                  "[COPY][FILE][PROCESS][ERROR] wait for ui event of pause / stop for verify error");
        if (!waitWhilePaused()) return CopyProcessIdle;
    } else {
        __brdebug(LOG_ERROR, "checkCopyProcess",
                  "[COPY][FILE][PROCESS][VERIFY][NO][REPORT][ERROR] copy verify error: %d", files);
    }
    // The workers count these bytes again as they write, so they leave the count first. With a
    // total of 1000, a count of 990 and 200 bytes to copy again, 790 remain and 790 + 10 falls
    // short, so the progress state waits for the copies. Left at 990, the count would lead
    // straight back to the verification.
    mService.mCopyedBytes -= block->mBlockTotalBytes;
    mService.queueBlock(std::move(block), true);
    return CopyProcessSendCopyStatusMessage;
}

// Passes its gates in order: no pause, unpacking ended or download stopped, source file present,
// drive mounted. Only then is the drive touched. An error at a later gate returns to this state
// after a resume, so every gate is passed again and the paths are looked up anew.
eCopyProcessState CopyMonitor::copyVerFile()
{
    // The drive's version file is neither removed nor written while the run is paused.
    if (mService.mPauseCopyService) {
        std::this_thread::sleep_for(mService.timings().poll);
        return CopyProcessCopyVerFile;
    }
    const std::string source = mService.sourceDirPath();
    ICopyPlatform* platform = mService.platform();
    // The download side marks the version file complete just before it declares the unpacking
    // ended; a stopped download no longer writes it.
    if (!mService.mDecompressCompleted && platform && platform->isDownloadRunning()) {
        // mLoggedWait holds the state whose wait was logged last, so a wait of many polls writes
        // one line.
        if (mLoggedWait != CopyProcessCopyVerFile) {
            mLoggedWait = CopyProcessCopyVerFile;
            __brdebug(LOG_INFO, "checkCopyProcess", "[COPY][FILE][PROCESS][VER][WAIT] unpacking not ended: %s",
                      logtext::lastFileName(source).c_str());
        }
        std::this_thread::sleep_for(mService.timings().poll);
        return CopyProcessCopyVerFile;
    }
    const DriveRoot root = mService.driveRoot();
    // The descriptor's own .ver file, named when the run was prepared.
    std::string verPath = mService.verFilePath();
    // A named file that is not there is treated like a missing name, and both end in the error
    // below.
    if (!verPath.empty() && !FileUtils::fileExists(verPath.c_str())) verPath.clear();
    __brdebug(LOG_INFO, "getVersionFilePath", "[SYSTEM][VER][FILE][PATH][GET] versionFilePath: %s", verPath.c_str());
    if (verPath.empty()) {
        __brdebug(LOG_ERROR, "checkCopyProcess", "[COPY][FILE][PROCESS][VER][ERROR] sourceVersionFilePath is empty: %s",
                  logtext::lastFileName(source).c_str());
        return copyError(FileCopyStateError, {}, CopyProcessCopyVerFile);
    }
    if (!root.isMounted()) {
        __brdebug(LOG_ERROR, "checkCopyProcess", "[COPY][FILE][PROCESS][VER][ERROR] removable drive %s is removed",
                  logtext::lastFileName(root.path()).c_str());
        return copyError(FileCopyStateDirectoryExistError, {}, CopyProcessCopyVerFile);
    }
    // The version file goes into the top folder of the drive under its own name: root /a and
    // source /b/c.ver give /a/c.ver.
    std::string target = root.path() + "/" + FileUtils::fileName(verPath.c_str());
    // The drive's earlier version file goes first, so the one on the drive at the finish is this
    // run's, written after every other file.
    root.removeFile(target);

    std::unique_ptr<CopyBlockInfo> block(mService.newCopyBlockInfo());
    const long long size = FileUtils::getStatSize(verPath.c_str());
    if (!mService.pushCopyFileInfo(block.get(), verPath, target, size, 0, -1)) {
        __brdebug(LOG_ERROR, "checkCopyProcess", "[COPY][FILE][PROCESS][VER][ERROR] pushCopyFileInfo() fail: %s",
                  logtext::lastFileName(target).c_str());
        return copyError(FileCopyStateError, FileUtils::fileName(verPath.c_str()), CopyProcessCopyVerFile);
    }
    // The total grows only once the file is in the block, so a failed push followed by a resume
    // does not add the size twice. It grows before the block is queued, because a worker may start
    // counting the file's bytes right after that.
    mService.mCopyTotalBytes += size;
    // Kept for the next two states: waitCopyVerFile compares the file on the drive with this size,
    // and waitCopyFileFinish syncs this path.
    mVerTarget = target;
    mVerSize = size;
    mService.queueBlock(std::move(block), true);
    __brdebug(LOG_INFO, "checkCopyProcess", "[COPY][FILE][PROCESS][VER] checkCopyProcess state: %s",
              copyProcessStateName(CopyProcessWaitCopyVerFile));
    return CopyProcessWaitCopyVerFile;
}

// Has no time limit of its own: run() looks for the end of the run between two polls, and a worker
// that fails on the version file reports and pauses by itself.
eCopyProcessState CopyMonitor::waitCopyVerFile()
{
    if (mLoggedWait != CopyProcessWaitCopyVerFile) {
        mLoggedWait = CopyProcessWaitCopyVerFile;
        __brdebug(LOG_INFO, "checkCopyProcess", "[COPY][FILE][PROCESS] checkCopyProcess state: WaitCopyVerFile");
    }
    // Every file requested, the version file last, is done, and the version file is whole.
    if (mService.numCopiedFiles >= mService.numRequestCopy && mService.driveRoot().fileSize(mVerTarget) == mVerSize) {
        __brdebug(LOG_INFO, "checkCopyProcess", "[COPY][FILE][PROCESS][VER][WAIT] checkCopyProcess state: %s",
                  copyProcessStateName(CopyProcessWaitCopyFileFinish));
        return CopyProcessWaitCopyFileFinish;
    }
    std::this_thread::sleep_for(mService.timings().poll);
    return CopyProcessWaitCopyVerFile;
}

eCopyProcessState CopyMonitor::waitCopyFileFinish()
{
    if (mLoggedWait != CopyProcessWaitCopyFileFinish) {
        mLoggedWait = CopyProcessWaitCopyFileFinish;
        __brdebug(LOG_INFO, "checkCopyProcess", "[COPY][FILE][PROCESS] checkCopyProcess state: WaitCopyFileFinish");
    }
    // A worker counts its file as copied before it lets go of it, so complete file counts do not
    // yet mean that the workers are free.
    if (!mService.allWorkersFree()) {
        std::this_thread::sleep_for(mService.timings().poll);
        return CopyProcessWaitCopyFileFinish;
    }
    // Finished means on the device: a drive pulled at the finish loses nothing. The verification
    // synced every other file; only the version file is new since.
    eCopyProcessState next = CopyProcessWaitCopyFileFinish;
    // After a failed sync and a resume this state is entered again, and the sync is repeated.
    if (!syncDrive(CopyProcessWaitCopyFileFinish, next, mVerTarget)) return next;
    // Placed behind every early return, so repeated polls and failed syncs do not add the bytes
    // more than once.
    mService.mCopyedBytes += kHeldBackBytes;
    __brdebug(LOG_INFO, "checkCopyProcess", "checkCopyProcess state: %s",
              copyProcessStateName(CopyProcessSendCopyFinishMessage));
    return CopyProcessSendCopyFinishMessage;
}

// The last progress report shows no files left and no speed, and goes out before the finish, so
// the listener has the final byte counts when the finish arrives.
eCopyProcessState CopyMonitor::sendCopyFinishMessage()
{
    __brdebug(LOG_INFO, "checkCopyProcess",
              "[COPY][FILE][PROCESS][FINISH][SEND] checkCopyProcess state: SendCopyFinishMessage");
    const long long copied = mService.mCopyedBytes;
    const long long total = mService.mCopyTotalBytes;
    publish(FileCopyStateToSDProgress, 0, copied, total, 0, CopyProgressMeter::percent(copied, total), 0);
    publish(FileCopyStateFinish, 0, 0, 0, 0, 0, 0);
    __brdebug(LOG_INFO, "checkCopyProcess",
              "[COPY][FILE][PROCESS][FINISH][SEND] mCopyedBytes: %lld / mCopyTotalBytes: %lld (%.1f %%), %lld / %lld",
              copied, total, percentOf(copied, total), mService.numCopiedFiles.load(), mService.numRequestCopy.load());
    __brdebug(LOG_INFO, "checkCopyProcess", "[COPY][FILE][PROCESS][FINISH][SEND] checkCopyProcess state: %s",
              copyProcessStateName(CopyProcessCopyFinish));
    return CopyProcessCopyFinish;
}

// A successful run ends through the stop flag too, with the end flag passed on as it stands. When
// the engine itself is ending, no reset is waited for.
eCopyProcessState CopyMonitor::copyFinish()
{
    // The dispatcher ends the run and resets the engine.
    mService.changeCopyConditionVar(mService.mEndCopyService, true);
    __brdebug(LOG_INFO, "checkCopyProcess", "[COPY][FILE][PROCESS] copy is completed");
    if (!mService.mEndCopyService) waitForReset(true);
    return CopyProcessIdle;
}

// Reports, pauses the engine and holds the monitor until the user decides. A resume gives back
// retryState, so the failed state is worked on from its start; an end or stop gives idle.
eCopyProcessState CopyMonitor::copyError(int errorState, const std::string& fileName, eCopyProcessState retryState)
{
    mService.reportCopyError(errorState, 0, fileName);
    pause();
    __brdebug(LOG_ERROR, "checkCopyProcess",
              "[COPY][FILE][PROCESS][ERROR] copy error %d in %s, wait for ui event of pause / stop", errorState,
              copyProcessStateName(retryState));
    if (!waitWhilePaused()) return CopyProcessIdle;
    mTries = 1;
    return retryState;
}

// True leaves next alone and lets the caller go on. False means that the error was already
// reported and waited out, and the caller must return next. Without onlyFile the whole drive is
// synced.
bool CopyMonitor::syncDrive(eCopyProcessState state, eCopyProcessState& next, const std::string& onlyFile)
{
    const DriveRoot root = mService.driveRoot();
    // Tested before the sync, so that a pulled drive is reported as a missing directory and not as
    // a copying error.
    if (!root.isMounted()) {
        __brdebug(LOG_ERROR, "checkCopyProcess", "[COPY][FILE][PROCESS][ERROR] removable drive %s is removed",
                  logtext::lastFileName(root.path()).c_str());
        next = copyError(FileCopyStateDirectoryExistError, {}, state);
        return false;
    }
    if (onlyFile.empty() ? !root.sync() : !root.syncFile(onlyFile)) {
        next = copyError(FileCopyStateCopyingError, {}, state);
        return false;
    }
    return true;
}

// Without a listener the report is dropped. The index and the remaining time are narrowed to int
// for the listener, while byte counts and speed keep their full width.
void CopyMonitor::publish(int state, long long index, long long copied, long long total, long long speed, int progress,
                          long long remain)
{
    if (ICopyListener* listener = mService.mListener)
        listener->onFileCopyState(static_cast<eHUpdateManagerState>(state), static_cast<int>(index), copied, total,
                                  speed, progress, static_cast<int>(remain), {});
}

bool CopyMonitor::waitWhilePaused() const
{
    while (!runEnding() && mService.mPauseCopyService)
        std::this_thread::sleep_for(mService.timings().poll);
    // Asked again after the loop: when the pause was lifted by a stop or an end, the caller must
    // not go on.
    return !runEnding();
}

// The cleared stop flag is the sign that the engine was reset. The wait is limited and returns
// nothing, so a caller that depends on the reset has to look at the flag itself, as run() does;
// finishing only selects the log text.
void CopyMonitor::waitForReset(bool finishing)
{
    const auto deadline = Clock::now() + mService.timings().resetWait;
    while (mService.mStopCopyService && !mService.mEndCopyService && Clock::now() < deadline)
        std::this_thread::sleep_for(mService.timings().poll);
    if (!mService.mStopCopyService || mService.mEndCopyService) return;
    // Whole seconds for the log, cut off: a wait of 1500 ms is written as 1.
    const int seconds =
        static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(mService.timings().resetWait).count());
    if (finishing)
        __brdebug(LOG_ERROR, "checkCopyProcess",
                  "[COPY][FILE][PROCESS][FINISH] timeout(%d seconds) to wait initCopyService", seconds);
    else
        __brdebug(LOG_ERROR, "checkCopyProcess",
                  "[COPY][FILE][PROCESS][ERROR][ERROR] timeout(%d seconds) to wait initCopyService. src:%s", seconds,
                  logtext::lastFileName(mService.sourceDirPath()).c_str());
}

// The run number catches a stop and reset that both happened between two polls: the stop flag is
// down again by then, but the number differs from the one run() took. Without it the monitor would
// carry the old run's state into the new one.
bool CopyMonitor::runEnding() const
{
    return mService.mEndCopyService || mService.mStopCopyService || mService.mRunGeneration != mRun;
}

// The same call a worker makes after its last failed try; it holds the workers as well as the
// monitor.
void CopyMonitor::pause() const
{
    mService.pauseCopyService();
}
