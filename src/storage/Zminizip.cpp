/*
 * Unpacks a downloaded package archive, checks the result against the descriptor and tells the
 * caller how far it got. startUnZip drives a run: it picks the kind of run, opens the archive,
 * lets unzipFiles write the entries one by one through unzipEntry, then compares size and CRC,
 * puts the file under its final name and sends the finish. Meanwhile a timed loop on mHandler
 * reports the byte counters that unzipEntry raises; mMutex keeps the two apart, and endProgress
 * has to come before the results are judged. A double-compressed package needs two calls on one
 * object, because the first hands its total to the second in mDblDecomTotalSize.
 */
#include "storage/Zminizip.h"

#include "catalogue/DoubleCompressedTable.h"
#include "catalogue/PathRule.h"
#include "core/file/FilePtr.h"
#include "core/file/FileUtils.h"
#include "core/file/NoFollowPath.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "core/thread/Handler.h"
#include "storage/IArchiveFacade.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <thread>

namespace {

// A 50 ms pause follows each failed try, the last one too, so giving up takes at least 150 ms.
constexpr int OPEN_ATTEMPTS = 3;
constexpr unsigned int PROGRESS_INTERVAL_MS = 1000;
// Added to the name of an inner archive while a first run writes it.
constexpr char UNFINISHED_SUFFIX[] = ".unpacking";
// Unpacked files: no write permission for the group or others.
constexpr mode_t kFileMode = 0644;

// Log lines carry this shortened form, while recorded failures and returned errors get the full
// path.
std::string shortPath(const std::string& path)
{
    return logtext::lastFileName(path);
}

// The low bits of an archive handle, as the log lines show it.
unsigned handleText(const void* handle)
{
    // On a 64-bit platform the upper half is dropped, so the number helps to match log lines but
    // does not identify a handle for certain.
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(handle));
}

// Callers pass the archive as `path` even when the output file is what failed. `expected` and
// `actual` stay empty except for a size or CRC mismatch.
UpdateError archiveError(int type, const std::string& path, const char* detail, std::string expected = {},
                         std::string actual = {})
{
    return {type, path, detail, std::move(expected), std::move(actual)};
}

// Why an entry is not unpacked below each of `folders`: a name that leaves one of them, or a link (written
// out, it would be a file holding the link's target); null when nothing stands against it.
const char* entryRefusal(const unz_file_info64& info, const std::string& name,
                         std::initializer_list<std::string> folders)
{
    // A listing appends the same name to a source and a destination folder, so the name has to
    // hold for both; the first folder it leaves decides.
    for (const std::string& folder : folders)
        if (!Zminizip::isSafeEntryName(folder, name)) return "entry name leaves the folder";
    return zipreader::isLinkEntry(info) ? "entry is a link" : nullptr;
}

} // namespace

// This handler serves the first run. endProgress gives it up, and startUnZip makes another for a
// later run.
Zminizip::Zminizip(IArchiveFacade* facade) : mFacade(facade), mHandler(std::make_unique<Handler>()) {}

Zminizip::~Zminizip()
{
    // A posted round holds `this` and a reference to the handler, so the loop has to be over
    // before the members go.
    endProgress();
}

// Calling this twice with the same arguments takes a double-compressed package through both runs:
// the first call leaves the inner archive on disk, and the second finds it there and unpacks it
// instead of the parts. Failures after the opening name check go through one of the fail methods
// or the rename branch, which clean up, record the failure and build the result.
UpdateError Zminizip::startUnZip(const std::string& packagePath, const std::string& packageDir,
                                 const StateCallback& onState, int vectorIndex, INFFileData inf)
{
    std::string zipPath = packagePath;
    std::string unzipDir = packageDir;
    // readEntryInfo converts entry names in the same way; unzipEntry compares the two as plain
    // text, so both need the same separators.
    const std::string fileName = FileUtils::toUnixPathSeparators(inf.getAgFileName(vectorIndex));
    if (!isSafeEntryName(unzipDir, fileName)) {
        // The descriptor's name builds the paths that are checked and removed below: it must stay in the folder.
        __brdebug(LOG_ERROR, __func__, "[UNZIP][FILE][NAME][ERROR] %s, package file name leaves the folder",
                  shortPath(fileName).c_str());
        // No progress round is posted and no file touched yet, so leaving here needs no clean-up.
        return archiveError(ArchiveStateError, zipPath, "ZIP_MODULE_DO");
    }
    // Everything the run writes or removes lies below the download folder and is reached without a
    // link; a descriptor without one (a package unpacked on its own) has its target as the root.
    mRoot = inf.getPathToDownloadFiles().empty() ? packageDir : inf.getPathToDownloadFiles();
    // The counters have to be set before the first round is posted, because a round compares them
    // to decide whether the loop goes on.
    mTotalUnCompressdSize = inf.getAgFileSize(vectorIndex);
    mReadTotalSize = 0;
    mReportedSize = 0;
    mTolerateEntryCount = inf.isAgZipNameExt();
    if (!mHandler) {
        // A run on an unpacker that served one before gets a progress loop of its own.
        std::lock_guard<std::mutex> lock(mMutex);
        mHandler = std::make_unique<Handler>();
        // The earlier run's endProgress left this true, and with it the new loop would end at its
        // first round.
        mProgressEnded = false;
    }
    // The first round comes a full interval later, so a run shorter than one second reports its
    // bytes only in the progress call before the finish.
    postProgressRound(*mHandler, vectorIndex, onState);

    // The inner archive is looked for beside the parts but written into `packageDir`, so the
    // second run finds it only when both are the same folder.
    const std::string innerArchive = innerArchivePath(zipPath, fileName);
    if (!innerArchive.empty()) {
        if (!FileUtils::fileExists(innerArchive.c_str())) {
            mDblDecomState = 1;
            __brdebug(LOG_INFO, __func__,
                      "[UNZIP][FILE][START][DOUBLE][CHECK] %s, 1st unzip double compressed file(%s)",
                      shortPath(zipPath).c_str(), fileName.c_str());
        } else {
            mDblDecomState = 2;
            __brdebug(LOG_INFO, __func__,
                      "[UNZIP][FILE][START][DOUBLE][CHECK] %s, 2st unzip double compressed file(%s)",
                      shortPath(zipPath).c_str(), fileName.c_str());
            zipPath = innerArchive;
            unzipDir += doublecompressed::getDoubleCompressFolder(fileName);
            // The descriptor's size describes the inner archive, not its contents. This run
            // therefore counts against the sum the first run worked out, which is then zeroed so
            // that it serves one run.
            mTotalUnCompressdSize = mDblDecomTotalSize;
            mDblDecomTotalSize = 0;
        }
    } else {
        mDblDecomState = 0;
    }
    const std::string outputFile = unzipDir + fileName;
    // The inner archive's presence says that the first run is done: it is written under a temporary name and
    // takes its own only once it is complete and checked.
    mOutputFile = outputFile;
    // Only a first run writes under the temporary name. In the other runs both paths are equal,
    // which also makes the later rename step fall away.
    mOutputWritten = mDblDecomState == 1 ? outputFile + UNFINISHED_SUFFIX : outputFile;

    __brdebug(LOG_INFO, __func__,
              "[UNZIP][FILE][DIR][START] zipFilePath[%s], tot[%lld], idx[%d], unzipDirectoryPath[%s]",
              shortPath(zipPath).c_str(), mTotalUnCompressdSize.load(), vectorIndex, shortPath(unzipDir).c_str());
    onState(ArchiveStateStarted, vectorIndex, 0, 0);

    bool opened = false;
    // `left` includes the current try, so the log counts 3, 2, 1.
    for (int left = OPEN_ATTEMPTS; left > 0 && !opened; --left) {
        opened = openUnzipFile(zipPath);
        if (!opened) {
            __brdebug(LOG_INFO, __func__, "[UNZIP][FILE][START][OPEN][ERROR] openUnzipFile(%s) retry(%d)",
                      shortPath(zipPath).c_str(), left);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    if (!opened) {
        // The loop ends before the failure is handled, so no progress call reaches the caller
        // after the error is returned.
        endProgress();
        return failOpen(zipPath, inf, vectorIndex);
    }
    const bool unpacked = unzipFiles(unzipDir, false);
    // From here on both byte counters stand still, which the calculation of the unreported rest
    // relies on.
    endProgress();
    if (!unpacked) return failPass(zipPath, unzipDir, inf, vectorIndex);
    closeUnZipFile();
    // unzipFiles also returns true when it was stopped, so this has to be asked before the output
    // is judged. The removal covers a stop that came just after the inner archive was written
    // whole: it has not been checked yet.
    if (stopped(zipPath)) {
        if (mDblDecomState == 1) nofollow::removeFile(mRoot, mOutputWritten);
        return {ArchiveStateNone, {}, {}, {}, {}};
    }

    // The descriptor's size and CRC belong to the package file, which for a double-compressed
    // package is the inner archive. The first run has checked that, so the second has nothing to
    // compare.
    if (mDblDecomState != 2) {
        const long long size = FileUtils::getStatSize(mOutputWritten.c_str());
        if (size != mTotalUnCompressdSize) return failSize(zipPath, outputFile, size, inf, vectorIndex);
        // The cast brings the descriptor's value to the unsigned 32 bits of a zip CRC; a value of
        // -1, for instance, becomes 4294967295.
        const uint32_t descriptorCrc = static_cast<uint32_t>(inf.getAgFileCRC(vectorIndex));
        __brdebug(LOG_INFO, __func__, "[UNZIP][FILE][CRC][CHECK] dst[%s] zip_crc[%lld], inf_crc[%lld]",
                  shortPath(outputFile).c_str(), static_cast<long long>(mCrcFromMinizip),
                  static_cast<long long>(descriptorCrc));
        // The archive's side of the comparison is the CRC stated in the information of the last
        // entry read, not one computed here from the written bytes.
        if (descriptorCrc != mCrcFromMinizip) return failCrc(zipPath, outputFile, descriptorCrc, inf, vectorIndex);
    }
    // The final name is given only after both checks, since the next call takes a file of that
    // name as proof of a finished first run. If the rename fails, the parts stay and the temporary
    // file goes.
    if (mOutputWritten != outputFile && !nofollow::rename(mRoot, mOutputWritten, outputFile)) {
        __brdebug(LOG_ERROR, __func__, "[UNZIP][FILE][RENAME][ERROR] %s, %s", shortPath(outputFile).c_str(),
                  std::strerror(errno));
        nofollow::removeFile(mRoot, mOutputWritten);
        recordFailure(outputFile, "ZIP_MODULE Error", "rename failed");
        return archiveError(ArchiveStateError, zipPath, "ZIP_MODULE_DO");
    }

    // The checked file already has its final name, so a stop from here on leaves it in place, and
    // a later call can go on with the inner archive.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // A stop during the wait drops the finish as well: the run that asked for the package has
    // ended, and a later run must not take the finish for its own request.
    if (stopped(zipPath)) return {ArchiveStateNone, {}, {}, {}, {}};
    // Progress calls carry increments, not a running total. If 5000000 bytes were read and the
    // rounds reported 4194304, the remaining 805696 go out now, and the increments add up to the
    // bytes read.
    const long long unreported = mReadTotalSize - mReportedSize;
    if (mDblDecomState == 1) {
        // The inner archive's contents are bytes still to be unpacked, so they join the overall
        // total before the second run starts. A failed count (-1) or an empty one is not added.
        mDblDecomTotalSize = getUncompressedSize(outputFile, mTolerateEntryCount);
        if (mFacade && mDblDecomTotalSize > 0) mFacade->addArchiveTotalBytes(mDblDecomTotalSize);
        onState(ArchiveStateProgress, vectorIndex, unreported, mTotalUnCompressdSize);
        onState(ArchiveStateFinish, vectorIndex, 0, 0);
    } else {
        onState(ArchiveStateProgress, vectorIndex, unreported, mTotalUnCompressdSize);
        // The byte counts come with the finish of the run that completes the package; a first run
        // finishes with 0 and 0.
        onState(ArchiveStateFinish, vectorIndex, mReadTotalSize, mTotalUnCompressdSize);
    }
    // Failed and stopped runs leave the value as it is; the next run sets it again before reading
    // it.
    mDblDecomState = 0;
    return {ArchiveStateNone, {}, {}, {}, {}};
}

std::string Zminizip::innerArchivePath(const std::string& zipPath, const std::string& fileName)
{
    if (!doublecompressed::isDoubleCompressedFile(fileName)) return {};
    // Nothing is put between the two parts, so the folder from dirname has to end with its
    // separator.
    return FileUtils::dirname(zipPath.c_str()) + fileName;
}

bool Zminizip::isSecondRun(const std::string& zipPath, const INFFileData& inf, int vectorIndex)
{
    // The index is tested first because the name lookup below throws for one outside the
    // descriptor.
    if (vectorIndex < 0 || vectorIndex >= static_cast<int>(inf.getVectorDownloadInfo().size())) return false;
    // Name conversion and file test are the same as in startUnZip, so both come to the same answer
    // about which run is next.
    const std::string fileName = FileUtils::toUnixPathSeparators(inf.getAgFileName(vectorIndex));
    const std::string innerArchive = innerArchivePath(zipPath, fileName);
    return !innerArchive.empty() && FileUtils::fileExists(innerArchive.c_str());
}

// No method sets mStop back to false, so a stop holds for later runs of the same object too. The
// log line names startUnZip because that is where the question is asked.
bool Zminizip::stopped(const std::string& zipPath) const
{
    if (mStop)
        __brdebug(LOG_INFO, "startUnZip", "[UNZIP][FILE][STOP][ERROR] %s, minizip break", shortPath(zipPath).c_str());
    return mStop;
}

// Each round posts at most one successor, so rounds do not pile up when a callback is slow.
// `onState` is copied into the task, and the handler is passed along so that a round need not read
// mHandler, which endProgress resets on another thread.
void Zminizip::postProgressRound(Handler& handler, int vectorIndex, const StateCallback& onState)
{
    handler.postDelayed(
        [this, &handler, vectorIndex, onState] { loopForCheckingProgress(handler, vectorIndex, onState); },
        PROGRESS_INTERVAL_MS, -1);
}

void Zminizip::loopForCheckingProgress(Handler& handler, int vectorIndex, const StateCallback& onState)
{
    // Once everything is read, the loop ends by not posting again, and startUnZip reports the
    // rest. A total of 0 or less ends it at the first round.
    if (mReadTotalSize >= mTotalUnCompressdSize) return;
    std::lock_guard<std::mutex> lock(mMutex);
    // endProgress may have taken the lock first, in which case the caller must hear no more
    // progress.
    if (mProgressEnded) return;
    __brdebug(LOG_DEBUG, __func__,
              "[UNZIP][FILE][START][PROGRESS] vectorIndex[%d], mReadTotalSize[%lld], mTotalUnCompressdSize[%lld]",
              vectorIndex, mReadTotalSize.load(), mTotalUnCompressdSize.load());
    // The difference is taken once, and the same figure is reported and added to mReportedSize, so
    // no byte is counted twice or lost.
    const long long published = mReadTotalSize - mReportedSize;
    // The callback runs with mMutex held: while it works, unzipEntry waits to add its next chunk.
    // It may call stop, which takes no lock, but must not destroy this object, because endProgress
    // would wait for the same mutex.
    onState(ArchiveStateProgress, vectorIndex, published, mTotalUnCompressdSize);
    mReportedSize += published;
    // Posting before the lock is released keeps endProgress from getting in between the check of
    // the flag and the post.
    postProgressRound(handler, vectorIndex, onState);
}

// Calling this again is harmless, as the missing handler ends it at once; the destructor relies on
// that after a completed run.
void Zminizip::endProgress()
{
    if (!mHandler) return;
    {
        // A round running now either posted its successor already (dropped by clear) or posts none.
        std::lock_guard<std::mutex> lock(mMutex);
        mProgressEnded = true;
    }
    // The lock is released by now, so a round waiting for it can get in, see the flag and return.
    mHandler->clear();
    mHandler.reset();
}

bool Zminizip::openUnzipFile(std::string path)
{
    // A handle from an earlier try or run is given up before the path is opened again.
    mUnzipFile.reset();
    mUnzipFile.reset(zipreader::unzOpen(path.c_str(), mTolerateEntryCount));
    if (!mUnzipFile) {
        __brdebug(LOG_ERROR, __func__, "[UNZIP][FILE][OPEN][ERROR] %s, num : %d unzOpen Fail", shortPath(path).c_str(),
                  static_cast<int>(getErrAgZipNameExt()));
        return false;
    }
    __brdebug(LOG_DEBUG, __func__, "[UNZIP][FILE][OPEN] %s, unzOpen success", shortPath(path).c_str());
    return true;
}

bool Zminizip::closeUnZipFile()
{
    if (!mUnzipFile) {
        __brdebug(LOG_ERROR, __func__, "[UNZIP][FILE][CLOSE] closeUnZipFile is null");
        return false;
    }
    // The handle is released rather than reset so that the result of closing can be returned. The
    // member is null afterwards, and a second call returns false instead of closing twice.
    return zipreader::unzClose(mUnzipFile.release()) == UNZ_OK;
}

// Stops at the first entry that fails and leaves the files written before it in place. After a
// false result, mLastError tells the cause: UNZ_OK means the output could not be written, other
// values come from the archive.
bool Zminizip::unzipFiles(std::string targetPath, bool overwrite)
{
    __brdebug(LOG_DEBUG, __func__, "[UNZIP][FILE] targetPath[%s], overwrite[%d]", shortPath(targetPath).c_str(),
              overwrite ? 1 : 0);
    if (targetPath.empty() || !mUnzipFile) {
        __brdebug(LOG_ERROR, __func__, "[UNZIP][FILE][NULL][ERROR] targetPath[%s], size: %d, mUnzipFile: 0x%X",
                  shortPath(targetPath).c_str(), static_cast<int>(targetPath.size()), handleText(mUnzipFile.get()));
        return false;
    }
    // Entry names are appended without a separator, so the folder needs one at its end.
    if (!isEnd(targetPath, "/")) targetPath += "/";
    // Without a run before it, mRoot is still empty; the folder taken here then stays the root for
    // later calls until startUnZip sets another.
    if (mRoot.empty()) mRoot = targetPath;
    // One buffer of 2 MiB serves all the entries, which saves an allocation for each.
    std::vector<char> buffer(READ_BUFFER_SIZE);

    mLastError = zipreader::unzGoToFirstFile(mUnzipFile.get());
    if (mLastError != UNZ_OK) {
        __brdebug(LOG_ERROR, __func__, "[UNZIP][FILE][GO][FIRST][ERROR] %s, targetPath false",
                  shortPath(targetPath).c_str());
        return false;
    }
    bool ok = true;
    do {
        // The result and the stop flag are looked at before moving on, so a failed or stopped pass
        // opens no further entry.
        ok = unzipEntry(targetPath, buffer);
    } while (ok && !mStop && zipreader::unzGoToNextFile(mUnzipFile.get()) == UNZ_OK);
    __brdebug(LOG_DEBUG, __func__, "[UNZIP][FILE] %s unzipFiles %s", shortPath(targetPath).c_str(),
              ok ? "success" : "fail");
    return ok;
}

// Asks twice: the first call gives the length of the name, the second fills a string of exactly
// that length. `name` is usable only when the result is UNZ_OK.
int Zminizip::readEntryInfo(zipreader::unzFile file, unz_file_info64& info, std::string& name)
{
    // Entry names are read whole, whatever their length.
    int result = zipreader::unzGetCurrentFileInfo64(file, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    if (result != UNZ_OK) return result;
    name.assign(info.size_filename, '\0');
    result = zipreader::unzGetCurrentFileInfo64(file, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0,
                                                nullptr, 0);
    name = FileUtils::toUnixPathSeparators(name);
    return result;
}

// Once the entry is open, every way out closes it again. Archive faults are put into mLastError
// while write faults leave it at UNZ_OK, and failPass decides by that what to delete.
bool Zminizip::unzipEntry(const std::string& targetPath, std::vector<char>& buffer)
{
    zipreader::unzFile file = mUnzipFile.get();
    mLastError = zipreader::unzOpenCurrentFile(file);
    if (mLastError != UNZ_OK) {
        __brdebug(LOG_ERROR, __func__, "[UNZIP][FILE][OPEN][ERROR] %s, unzOpenCurrentFile() fail",
                  shortPath(targetPath).c_str());
        return false;
    }
    unz_file_info64 info{};
    std::string name;
    mLastError = readEntryInfo(file, info, name);
    if (mLastError != UNZ_OK) {
        __brdebug(LOG_ERROR, __func__, "[UNZIP][FILE][GET][INFO][ERROR] %s, unzGetCurrentFileInfo64() fail",
                  shortPath(targetPath).c_str());
        zipreader::unzCloseCurrentFile(file);
        return false;
    }
    // The entry is judged before any path is made from its name, so a refused one leaves nothing
    // on disk.
    if (const char* refusal = entryRefusal(info, name, {targetPath})) {
        __brdebug(LOG_ERROR, __func__, "[UNZIP][FILE][ENTRY][ERROR] %s, %s", shortPath(name).c_str(), refusal);
        // A refused entry counts as a damaged archive, so failPass removes the source as it would
        // after a read error.
        mLastError = UNZ_BADZIPFILE;
        zipreader::unzCloseCurrentFile(file);
        return false;
    }
    // Sends the inner archive of a first run to its temporary name: with the target "/d/" and the
    // entry "p.zip", the path equals mOutputFile "/d/p.zip" and "/d/p.zip.unpacking" is written.
    const std::string outPath = targetPath + name == mOutputFile ? mOutputWritten : targetPath + name;
    // Each entry overwrites this value, so the CRC check in startUnZip sees that of the last one.
    mCrcFromMinizip = static_cast<uint32_t>(info.crc);

    // No folder from the download folder down is passed through a link (the target's own among
    // them), and a file of the entry's name is replaced, never written through.
    bool ok = true;
    // A trailing "/" marks a folder entry, which has no data to write. Failing to make the folder
    // is logged but does not fail the entry.
    if (isEnd(name, "/")) {
        if (!nofollow::makeFolders(mRoot, outPath))
            __brdebug(LOG_ERROR, __func__, "[UNZIP][FILE][MAKE][DIR][ERROR] Unable to create directory %s",
                      shortPath(outPath).c_str());
    } else {
        FilePtr out = streamOf(nofollow::createFile(mRoot, outPath, kFileMode), "wb");
        if (!out) {
            __brdebug(LOG_ERROR, __func__, "[UNZIP][FILE][READ][OPEN][ERROR] opening file: %s",
                      shortPath(outPath).c_str());
            ok = false;
        }
        // Becomes true when the reader reports the end of the entry, so an empty file counts as
        // complete after its first read. Without a stream there is nothing to remove, hence the
        // start value.
        bool complete = !out;
        // The flag is read once per chunk, so a stop waits for at most one buffer of data.
        while (out && ok && !mStop) {
            const int read = zipreader::unzReadCurrentFile(file, buffer.data(), static_cast<unsigned>(buffer.size()));
            if (read == 0) {
                complete = true;
                break;
            }
            if (read < 0) {
                mLastError = read;
                __brdebug(LOG_ERROR, __func__, "[UNZIP][FILE][READ][ERROR] unzReadCurrentFile() < 0, %d, file: %s",
                          read, shortPath(outPath).c_str());
                ok = false;
            } else if (std::fwrite(buffer.data(), 1, static_cast<size_t>(read), out.get()) !=
                       static_cast<size_t>(read)) {
                // mLastError stays UNZ_OK here: a full disk, for example, is no fault of the
                // archive, and the parts must survive for another try.
                __brdebug(LOG_ERROR, __func__, "[UNZIP][FILE][READ][ERROR] %s in writing extracted file",
                          shortPath(outPath).c_str());
                ok = false;
            } else {
                // The lock holds the count still while a progress round works out and reports its
                // share.
                std::lock_guard<std::mutex> lock(mMutex);
                mReadTotalSize += read;
            }
        }
        // Buffered data may fail to reach the disk only at closing, so that result counts as well.
        // The stream is closed even after an earlier error, but that error is not logged a second
        // time.
        if (out && !closeFile(out) && ok) {
            __brdebug(LOG_ERROR, __func__, "[UNZIP][FILE][READ][ERROR] %s in writing extracted file",
                      shortPath(outPath).c_str());
            ok = false;
        }
        // A stop leaves no cut-short file behind: a later run must not take it for a whole one.
        if (!complete && ok) nofollow::removeFile(mRoot, outPath);
    }

    // In minizip, a CRC mismatch in fully read data shows up as the result of this call, so it can
    // fail although each read succeeded.
    const int closed = zipreader::unzCloseCurrentFile(file);
    if (closed != UNZ_OK) {
        mLastError = closed;
        __brdebug(LOG_ERROR, __func__, "[UNZIP][FILE][CLOSE][ERROR] unzCloseCurrentFile() fail, err: %d, file:%s",
                  closed, shortPath(outPath).c_str());
        return false;
    }
    return ok;
}

// Adds up the sizes stated in the entries' information without unpacking any data: entries of 100,
// 0 and 250 bytes give 350. It uses a handle of its own and leaves an archive opened by
// openUnzipFile alone.
long long Zminizip::getUncompressedSize(std::string zipPath, bool tolerateEntryCount)
{
    const zipreader::ArchiveHandle archive(zipPath.empty() ? nullptr
                                                           : zipreader::unzOpen(zipPath.c_str(), tolerateEntryCount));
    zipreader::unzFile file = archive.get();
    if (zipPath.empty()) {
        __brdebug(LOG_ERROR, __func__, "[UNZIP][FILE][EMPTY][ERROR] zipFilePath: %s, mUnzipFile: 0x%X",
                  shortPath(zipPath).c_str(), handleText(file));
        return -1;
    }
    if (!file) {
        __brdebug(LOG_ERROR, __func__, "[UNZIP][FILE][OPEN][ERROR] getUncompressedSize file:%s",
                  shortPath(zipPath).c_str());
        return -1;
    }
    if (zipreader::unzGoToFirstFile(file) != UNZ_OK) {
        __brdebug(LOG_ERROR, __func__, "[UNZIP][FILE][GO][FITST][ERROR] unzGoToFirstFile(%s, 0x%X) fail",
                  shortPath(zipPath).c_str(), handleText(file));
        return -1;
    }
    // Opening the first entry is a trial: an archive that can be listed but not opened for reading
    // gives -1 rather than a total.
    if (zipreader::unzOpenCurrentFile(file) != UNZ_OK) {
        __brdebug(LOG_ERROR, __func__, "[UNZIP][FILE][OPEN][ERROR] unzOpenCurrentFile(%s, 0x%X) fail, fileNum :%d",
                  shortPath(zipPath).c_str(), handleText(file), static_cast<int>(getErrAgZipNameExt()));
        return -1;
    }
    zipreader::unzCloseCurrentFile(file);
    long long total = 0;
    do {
        unz_file_info64 info{};
        if (zipreader::unzGetCurrentFileInfo64(file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            __brdebug(LOG_ERROR, __func__,
                      "[UNZIP][FILE][INFO][GET][ERROR] unzGetCurrentFileInfo64(%s, 0x%X) fail, fileNum :%d",
                      shortPath(zipPath).c_str(), handleText(file), static_cast<int>(getErrAgZipNameExt()));
            // The sum so far is dropped, so a caller does not get a partial total.
            return -1;
        }
        total += static_cast<long long>(info.uncompressed_size);
    } while (zipreader::unzGoToNextFile(file) == UNZ_OK);
    __brdebug(LOG_INFO, __func__, "[UNZIP][FILE][UNCOMPRESSED][SIZE] %s uncompressed size: %lld",
              shortPath(zipPath).c_str(), total);
    return total;
}

bool Zminizip::makeDblDecomCopyFileInfo(const std::string& zipPath, std::string srcDir, std::string dstDir,
                                        std::vector<CopyFileInfo>& out)
{
    // A handle of its own: the archive service's listing unpacker is called from several threads.
    const zipreader::ArchiveHandle archive(zipPath.empty() ? nullptr
                                                           : zipreader::unzOpen(zipPath.c_str(), mTolerateEntryCount));
    zipreader::unzFile file = archive.get();
    if (zipPath.empty()) {
        __brdebug(LOG_ERROR, __func__, "[UNZIP][FILE][DOUBLE][EMPTY][ERROR] zipFilePath: %s, mUnzipFile: 0x%X",
                  shortPath(zipPath).c_str(), handleText(file));
        return false;
    }
    if (!file) {
        __brdebug(LOG_ERROR, __func__, "[UNZIP][FILE][DOUBLE][OPEN][ERROR] openUnzipFile:%s",
                  shortPath(zipPath).c_str());
        return false;
    }
    // Cleared only once the archive is open: an earlier failure leaves the caller's list
    // untouched, and a later one leaves the records gathered so far, so the result has to be
    // checked first.
    out.clear();
    if (zipreader::unzGoToFirstFile(file) != UNZ_OK) {
        __brdebug(LOG_ERROR, __func__, "[UNZIP][FILE][DOUBLE][GO][FIRST][ERROR] unzGoToFirstFile(0x%X) fail, %s",
                  handleText(file), shortPath(zipPath).c_str());
        return false;
    }
    bool ok = true;
    do {
        // No data is read; opening each entry shows that it can be unpacked before a record for it
        // is made.
        if (zipreader::unzOpenCurrentFile(file) != UNZ_OK) {
            __brdebug(LOG_ERROR, __func__,
                      "[UNZIP][FILE][DOUBLE][OPEN][ERROR] unzOpenCurrentFile(0x%X) zipFilePath: %s", handleText(file),
                      shortPath(zipPath).c_str());
            ok = false;
            break;
        }
        unz_file_info64 info{};
        std::string name;
        ok = readEntryInfo(file, info, name) == UNZ_OK;
        // When the information could not be read, the name means nothing, so it is not judged.
        if (const char* refusal = ok ? entryRefusal(info, name, {srcDir, dstDir}) : nullptr) {
            __brdebug(LOG_ERROR, __func__, "[UNZIP][FILE][DOUBLE][ENTRY][ERROR] %s, %s", shortPath(name).c_str(),
                      refusal);
            ok = false;
        }
        if (ok && !isEnd(name, "/")) {
            // The slash is added after the check, which refuses names that begin with one. With
            // `dstDir` "/sd/" and the entry "map/a.bin", the join gives "/sd//map/a.bin", which
            // the replacement turns into "/sd/map/a.bin". The source path is not collapsed in this
            // way.
            name = "/" + name;
            std::string destination = FileUtils::toUnixPathSeparators(dstDir + name);
            INFFileData::replaceAll(destination, "//", "/");
            CopyFileInfo record;
            record.setCopyFileInfo(srcDir + name, destination, static_cast<long long>(info.uncompressed_size), 0, 0);
            out.push_back(record);
        }
        // Reached after a refusal too, so the opened entry is closed before the loop ends.
        zipreader::unzCloseCurrentFile(file);
    } while (ok && zipreader::unzGoToNextFile(file) == UNZ_OK);

    if (ok)
        __brdebug(LOG_INFO, __func__,
                  "[UNZIP][FILE][DOUBLE][SUCC][INFO] succ[%d], file[%s], vectorDblDecomCopyFileInfo size[%d]", 1,
                  shortPath(zipPath).c_str(), static_cast<int>(out.size()));
    else
        __brdebug(
            LOG_ERROR, __func__,
            "[UNZIP][FILE][DOUBLE][SUCC][INFO] succ[%d], fileNum : %d, file[%s], vectorDblDecomCopyFileInfo size[%d]",
            0, static_cast<int>(getErrAgZipNameExt()), shortPath(zipPath).c_str(), static_cast<int>(out.size()));
    return ok;
}

bool Zminizip::isEnd(const std::string& text, const std::string& suffix)
{
    // The length is compared first because the subtraction would wrap around for a text shorter
    // than the suffix.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool Zminizip::isSafeEntryName(const std::string& folder, const std::string& name)
{
    // With the folder "/d", the name "../x" joins to "/d/../x", which is "/x" and thus refused.
    // Backslashes have to be converted beforehand, as the test for an absolute name looks for "/"
    // alone.
    return !name.empty() && name.front() != '/' && !startsWithDriveLetter(name.c_str()) &&
           pathrule::isBelow(folder, folder + "/" + name, __func__);
}

UpdateError Zminizip::failOpen(const std::string& zipPath, const INFFileData& inf, int vectorIndex)
{
    __brdebug(LOG_ERROR, __func__, "[UNZIP][FILE][START][OPEN][ERROR] openUnzipFile(%s)", shortPath(zipPath).c_str());
    // No archive is open at this point, so its files can be removed without closing anything.
    removeFailedArchive(zipPath, inf, vectorIndex);
    recordFailure(zipPath, "openUnzipFile Error", "ZIP ArchiveStateError Error");
    return archiveError(ArchiveStateError, zipPath, "ZIP_MODULE_OPEN");
}

UpdateError Zminizip::failPass(const std::string& zipPath, const std::string& unzipDir, const INFFileData& inf,
                               int vectorIndex)
{
    __brdebug(LOG_ERROR, __func__,
              "[UNZIP][FILE][DIR][PATH][ERROR] unzipFiles(%s) fail, last error: %d, errAgFile : %d",
              shortPath(zipPath).c_str(), mLastError, static_cast<int>(getErrAgZipNameExt()));
    // The archive is closed before its files are moved or deleted.
    closeUnZipFile();
    // Kept in a local because the member is cleared below while the record still needs the number.
    const int lastError = mLastError;
    if (lastError != 0) {
        removeFailedArchive(zipPath, inf, vectorIndex);
        mLastError = 0;
    } else if (mDblDecomState == 1) {
        // Not the archive's fault (a write failed): the parts stay, the unfinished inner archive goes.
        nofollow::removeFile(mRoot, mOutputWritten);
    }
    recordFailure(unzipDir, "ZIP_MODULE Error", "mLastError: " + std::to_string(lastError));
    return archiveError(ArchiveStateError, zipPath, "ZIP_MODULE_DO");
}

UpdateError Zminizip::failSize(const std::string& zipPath, const std::string& outputFile, long long size,
                               const INFFileData& inf, int vectorIndex)
{
    // One copy of the atomic total keeps the log line, the record and the result in agreement.
    const long long expected = mTotalUnCompressdSize;
    __brdebug(LOG_ERROR, __func__, "[UNZIP][FILE][SIZE][ERROR] file[%s] totSize[%lld] dstSize[%lld]",
              shortPath(outputFile).c_str(), expected, size);
    // A second run skips this check, so the source here is the downloaded parts. They are deleted
    // even while debug logging is on, unlike after a failed open or pass.
    inf.deleteZippedFiles(vectorIndex);
    nofollow::removeFile(mRoot, mOutputWritten);
    recordFailure(outputFile, "unzip Error",
                  "mTotalUnCompressdSize: " + std::to_string(expected) + "destFileSize: " + std::to_string(size));
    return archiveError(ArChvieStateFileSizeError, zipPath, "ZIP_FILE_SIZE", std::to_string(expected),
                        std::to_string(size));
}

UpdateError Zminizip::failCrc(const std::string& zipPath, const std::string& outputFile, uint32_t descriptorCrc,
                              const INFFileData& inf, int vectorIndex)
{
    __brdebug(LOG_ERROR, __func__, "[UNZIP][FILE][CRC][CHECK][ERROR] dst[%s] zip_crc[%lu] != inf_crc[%lu]",
              shortPath(outputFile).c_str(), static_cast<unsigned long>(mCrcFromMinizip),
              static_cast<unsigned long>(descriptorCrc));
    inf.deleteZippedFiles(vectorIndex);
    nofollow::removeFile(mRoot, mOutputWritten);
    recordFailure(outputFile, "crcError",
                  "mCrcFromMinizip: " + std::to_string(mCrcFromMinizip) +
                      ", crcFromINF: " + std::to_string(descriptorCrc));
    // The descriptor's CRC is given as the expected figure and the archive's as the actual one.
    return archiveError(ArchvieStateCRCError, zipPath, "ZIP_CRC", std::to_string(descriptorCrc),
                        std::to_string(mCrcFromMinizip));
}

void Zminizip::removeFailedArchive(const std::string& zipPath, const INFFileData& inf, int vectorIndex)
{
    if (mDblDecomState == 2) {
        // A second run reads the inner archive, not the parts: it goes, so the next run makes it again from the
        // parts (where they are still there).
        nofollow::removeFile(mRoot, zipPath);
        return;
    }
    keepOrDeleteParts(inf, vectorIndex);
    // After a failed open this run has written nothing, so what goes here is a file left under
    // that name before it.
    nofollow::removeFile(mRoot, mOutputWritten);
}

void Zminizip::keepOrDeleteParts(const INFFileData& inf, int vectorIndex)
{
    // Either way the parts are meant to leave their place, so that the next run does not meet the
    // same damaged archive.
    if (getDebugLogEnable())
        inf.moveUnZipErrorFilesToTemp(vectorIndex, 0);
    else
        inf.deleteZippedFiles(vectorIndex);
}

void Zminizip::recordFailure(const std::string& fileName, const std::string& errorKind, const std::string& reason)
{
    // Without a facade the failure still reaches the caller through the returned UpdateError.
    if (mFacade) mFacade->recordAutoDownloadFailure(fileName, errorKind, reason);
}
