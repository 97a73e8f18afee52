// One file transfer of the pool: HEAD, a ranged GET appended to the local file, the size and
// CRC checks, and the outcome: the file handed on, a retry, or the end of the run.
#include "download/FileTransfer.h"
#include "catalogue/INFFileData.h"
#include "catalogue/VerFileLayout.h"
#include "core/file/FileUtils.h"
#include "core/file/NoFollowPath.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "download/DownloadCollaborators.h"
#include "download/IRunControl.h"
#include "download/RunState.h"
#include "download/TransferPool.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>

namespace {

// Brings one file to disk through a chain of steps that ends at the first one returning false. The
// steps share the session, the writer and three numbers: mRequestSize from the HEAD, mFileLength
// as the resume offset and mTaken as the bytes of this attempt. The GET's callbacks can only cut
// the exchange, so they leave the reason in mCut for get(). A failed step closes the writer and
// hands the file to the pool for a retry or stops the run; a cancelled GET does neither.
// mFile.receivedBytes is this file's share of the run's received total, and both must change
// together.
const char* const FUNCTION = "requestDownloadAndSaveMapDatas";
constexpr long LOW_SPEED_LIMIT = 100000; // bytes per second
constexpr long RECEIVE_BUFFER = 256 * 1024;

// The first byte of a "bytes <first>-<last>/<size>" range; -1 when the text is not one.
long long rangeStart(std::string const& contentRange)
{
    const std::string unit = "bytes ";
    // A missing header arrives here as an empty text and gives -1, which can never equal a resume
    // offset.
    if (contentRange.compare(0, unit.size(), unit) != 0) return -1;
    long long first = -1;
    const char* begin = contentRange.data() + unit.size();
    const auto [last, error] = std::from_chars(begin, contentRange.data() + contentRange.size(), first);
    return error == std::errc() && last != begin && *last == '-' ? first : -1;
}

} // namespace

DownloadFile::CrcCheck DownloadFile::checkCRC() const
{
    // The cast keeps the low 32 bits. A crc of -1 becomes 4294967295 instead of being
    // sign-extended where unsigned long has 64 bits.
    const unsigned long expected = static_cast<std::uint32_t>(agInfo.crc);
    switch (FileUtils::CheckCRC(filePath, expected)) {
    case 1: return CrcCheck::Passed;
    case 0: return CrcCheck::Differs;
    // Any result other than 1 or 0 means that no comparison took place. It is kept apart from
    // Differs because complete() retries the one and ends the run on the other.
    default: return CrcCheck::Unreadable;
    }
}

FileTransfer::FileTransfer(TransferPool& pool, IRunControl& control, RunState& run,
                           DownloadCollaborators const& collaborators, DownloadTiming const& timing, DownloadFile& file)
    : mPool(pool), mControl(control), mRun(run), mCollaborators(collaborators), mTiming(timing), mFile(file),
      mShortUrl(logtext::lastUrl(file.url)), mShortFile(logtext::lastFileName(file.filePath)),
      mDownloadFolder(run.plan().downloadFolder)
{
}

// True means that the file is complete and handed on. After false the caller has nothing left to
// arrange, since the failing step has already dealt with the file.
bool FileTransfer::run()
{
    __brdebug(LOG_INFO, FUNCTION, "[DOWNLOAD][THREAD][FILE][URL] url(%s) file(%s)", mShortUrl.c_str(),
              mShortFile.c_str());
    mSession.setRedirect(true);
    mSession.setMaxRedirects(10);
    mSession.setUrl(mFile.url);
    mSession.setHeader({{"Accept-Encoding", ""}});
    mSession.setFailOnError(true);
    // Returning false cancels the exchange, so stopping the pool also breaks off a transfer that
    // is under way.
    mSession.setProgressCallback([this](int64_t, int64_t, int64_t, int64_t) { return !mPool.isStopped(); });
    // Measured before the HEAD: an attempt that fails there has brought nothing either.
    mStartLength = std::max(0LL, static_cast<long long>(FileUtils::getStatSize(mFile.filePath.c_str())));
    return head() && openLocalFile() && get() && checkSize() && complete();
}

// Learns the file's size on the server, which is the yardstick for the steps that follow: the
// resume decision, the limit in onBody() and the final size check.
bool FileTransfer::head()
{
    mSession.setTimeout(mTiming.headTimeout);
    const http::Response reply = mSession.head();
    const auto length = reply.header.find("Content-Length");
    const std::string lengthText = length == reply.header.end() ? std::string() : length->second;
    const char* errorName = getErrCode(reply.error.code);
    const AgInfo& info = mFile.agInfo;
    if (getDebugLogEnable())
        __brdebug(LOG_DEBUG, FUNCTION,
                  "[DOWNLOAD][THREAD][URL][STATUS] resHead Return Status Code:[ %d ], errCode(%s), errMsg:(%s), Full "
                  "URL:(%s), CDN IP :[%s], Content_length:[%s], zipSize:[%lld], fileSize:[%lld]",
                  static_cast<int>(reply.statusCode), errorName, reply.error.message.c_str(), mFile.url.c_str(),
                  reply.primaryIp.c_str(), lengthText.c_str(), info.zipSize, info.fileSize);
    else if (reply.error)
        __brdebug(LOG_INFO, FUNCTION,
                  "[DOWNLOAD][THREAD][URL][STATUS] Er:Exist, resHead Return Code:[ %d ], errCode(%s), errMsg:(%s), "
                  "url:(%s), CDN IP :[%s], Content_length:[%s], zipSize:[%lld], fileSize:[%lld]",
                  static_cast<int>(reply.statusCode), errorName, reply.error.message.c_str(), mShortUrl.c_str(),
                  reply.primaryIp.c_str(), lengthText.c_str(), info.zipSize, info.fileSize);
    else
        __brdebug(LOG_INFO, FUNCTION,
                  "[DOWNLOAD][THREAD][URL][STATUS] Er:None, resHead Return Code:[ %d ], url(%s), CDN IP :[%s], "
                  "Content_len:[%s], zipSize:[%lld], fileSize:[%lld]",
                  static_cast<int>(reply.statusCode), mShortUrl.c_str(), reply.primaryIp.c_str(), lengthText.c_str(),
                  info.zipSize, info.fileSize);

    const bool failed = reply.error || lengthText.empty();
    // A failed request or a missing length is passed over only when the descriptor gives both
    // sizes as 0. If either one is set, the file is known to have content and the attempt cannot
    // go on without a length.
    if (failed && (info.zipSize != 0 || info.fileSize != 0)) {
        // A 404 or an empty response ends the whole run, not just this file. Other failures are
        // treated as passing and go to the retry below.
        if (reply.statusCode == 404 || reply.error.code == http::ErrorCode::EMPTY_RESPONSE) {
            __brdebug(LOG_INFO, FUNCTION,
                      "[DOWNLOAD][THREAD][URL][STATUS][ERROR][STOP] head_url(%s), errCode(%s), errMsg: (%s)  ",
                      logtext::lastUrl(reply.url).c_str(), errorName, reply.error.message.c_str());
            return stopWithError(UpdateError{UpdateStateDownloadError, reply.url, "404", "", ""}, "404", reply.url,
                                 ", 404: " + reply.url);
        }
        __brdebug(LOG_INFO, FUNCTION,
                  "[DOWNLOAD][THREAD][URL][STATUS][ERROR][RETRY] head_url(%s), errCode(%s), status(%d), errMsg: (%s)",
                  logtext::lastUrl(reply.url).c_str(), errorName, static_cast<int>(reply.statusCode),
                  reply.error.message.c_str());
        // Counted before the retry is requested, so the pool's SSL count already includes this
        // failure when it handles the file.
        if (reply.error.code == http::ErrorCode::SSL_CONNECT_ERROR) mPool.countSslError();
        return retry();
    }
    mRequestSize = INFFileData::readInt64(INFFileData::getOnlyNum(lengthText));
    __brdebug(LOG_DEBUG, FUNCTION,
              "[DOWNLOAD][THREAD][FILE][URL][SIZE] file_name(%s), URL(%s), file_size(%s), req_size(%llu)",
              mShortFile.c_str(), mShortUrl.c_str(), lengthText.c_str(), static_cast<unsigned long long>(mRequestSize));
    return true;
}

// Opens the file for appending and brings the run's count in line with what is on disk. An ELOOP
// or EINVAL failure ends the run; after other failures the file is removed and tried again from
// its start.
bool FileTransfer::openLocalFile()
{
    if (!mWriter.open(mDownloadFolder, mFile.filePath)) {
        const int err = errno;
        __brdebug(LOG_INFO, FUNCTION, "[DOWNLOAD][THREAD][FILE][URL][ERROR] open fail %s, url: %s, file: %s",
                  mWriter.errorText().c_str(), mShortUrl.c_str(), mShortFile.c_str());
        // A link is never written through, and asking again changes nothing: the run ends on it.
        if (err == ELOOP || err == EINVAL) return writeFailed();
        discard();
        return retry();
    }
    // This length is the offset to resume from. The run's total is corrected by the difference
    // only: with 500 bytes counted for the file and 700 on disk it grows by 200, and an unchanged
    // file adds nothing, so a retry does not count the same bytes twice.
    mFileLength = mWriter.storedLength();
    // What the file holds now is what the run has of it.
    mRun.downloadReceivedBytes += mFileLength - mFile.receivedBytes;
    mFile.receivedBytes = mFileLength;
    if (mFileLength >= 1)
        __brdebug(LOG_DEBUG, FUNCTION,
                  "[DOWNLOAD][THREAD][FILE][URL][CONTINUE][SIZE] continue to download, url: %s, name: %s, reqSize: "
                  "%llu, receivedBytes: %llu, remainingBytes: %llu",
                  mShortUrl.c_str(), mShortFile.c_str(), static_cast<unsigned long long>(mRequestSize),
                  static_cast<unsigned long long>(mFileLength),
                  static_cast<unsigned long long>(mRequestSize - mFileLength));
    // A file longer than the server's cannot be the beginning of it, so there is nothing to resume
    // from. It is removed, and the next attempt starts at byte 0.
    if (mFileLength > mRequestSize) {
        __brdebug(LOG_INFO, FUNCTION,
                  "[DOWNLOAD][THREAD][FILE][URL][OVER][SIZE][ERROR] url(%s) file(%s), fileLength: %llu, expected: %llu",
                  mShortUrl.c_str(), mShortFile.c_str(), static_cast<unsigned long long>(mFileLength),
                  static_cast<unsigned long long>(mRequestSize));
        discard();
        return retry();
    }
    return true;
}

bool FileTransfer::get()
{
    // With all 1000 of 1000 bytes present, a range from byte 1000 would ask for nothing. The GET
    // is skipped, but the file still goes through checkSize() and complete().
    if (mFileLength == mRequestSize) {
        __brdebug(LOG_INFO, FUNCTION, "[DOWNLOAD][THREAD][FILE][URL][SAME][SIZE] url(%s) file(%s), size: %llu",
                  mShortUrl.c_str(), mShortFile.c_str(), static_cast<unsigned long long>(mFileLength));
        return true;
    }
    // The range is open-ended: with 700 bytes stored it reads "bytes=700-". onReply() checks that
    // the server really starts there.
    mSession.setHeader({{"Range", INFFileData::stringFormat("bytes=%lld-", mFileLength)}});
    // The session still carries the time limit of the HEAD, which would cut a long download in the
    // middle. Zero lifts it, and the connect timeout and the low-speed rule take over the watch
    // for a dead connection.
    mSession.setTimeout(std::chrono::milliseconds(0));
    mSession.setConnectTimeout(mTiming.connectTimeout);
    mSession.setLowSpeed(LOW_SPEED_LIMIT, mTiming.lowSpeedTime);
    mSession.setBufferSize(RECEIVE_BUFFER);
    // The reply is judged before body bytes are accepted, because a wrong range or a restart from
    // byte 0 decides where these bytes belong.
    mSession.setReplyCallback([this](long status, http::Header const& header) { return onReply(status, header); });
    mSession.setWriteCallback([this](char const* data, size_t size) { return onBody(data, size); });
    mRun.calcDatas = false;
    mControl.publish(UpdateStateDownloadRequest, 0, 0, 0, 0, 0);
    __brdebug(
        LOG_DEBUG, FUNCTION,
        "[DOWNLOAD][THREAD][FILE][URL][REMAIN][SIZE][CONTINUE] url(%s) file(%s), fileLength: %lld < nRequestSize: "
        "%lld",
        mShortUrl.c_str(), mShortFile.c_str(), mFileLength, mRequestSize);

    const http::Response reply = mSession.get();

    // mCut is looked at before reply.error: an exchange cut by a callback would otherwise be
    // handled as an ordinary network error, and a failed write would be retried instead of ending
    // the run.
    if (mCut == Cut::Write) return writeFailed();
    if (mCut == Cut::Overrun) {
        __brdebug(LOG_INFO, FUNCTION,
                  "[DOWNLOAD][THREAD][FILE][SIZE][ERROR][REMOVE] size error, url(%s) file(%s) good(%d), "
                  "calculated(%llu), real(%llu), expected(%llu)",
                  mShortUrl.c_str(), mShortFile.c_str(), 1, static_cast<unsigned long long>(mFileLength + mTaken),
                  static_cast<unsigned long long>(mWriter.takenLength()),
                  static_cast<unsigned long long>(mRequestSize));
        // A server that sends more than it announced leaves the stored part in doubt too, so the
        // whole file goes and not just the surplus.
        discard();
        return retry();
    }
    // What arrived stays, so the next attempt resumes after it.
    if (!mWriter.flush()) return writeFailed();
    if (reply.error) {
        __brdebug(LOG_INFO, FUNCTION,
                  "[DOWNLOAD][THREAD][FILE][URL][ERROR] url(%s) file(%s), err_code: %s, rcv_byte: %lu, pointer: %lu, "
                  "fileLength: %lu, nBeforeReceiveSized: %lu, +:%lu",
                  mShortUrl.c_str(), mShortFile.c_str(), getErrCode(reply.error.code),
                  static_cast<unsigned long>(reply.downloadedBytes), static_cast<unsigned long>(mWriter.storedLength()),
                  static_cast<unsigned long>(mFileLength), static_cast<unsigned long>(mTaken),
                  static_cast<unsigned long>(mFileLength + mTaken));
        // The refused reply has added nothing to the file, so the stored bytes stay and the next
        // attempt asks from the same offset.
        if (mCut == Cut::Range) return retry();
        // The pool has been stopped: neither a retry nor an error is due. The flushed bytes stay
        // on disk for a later run to resume from.
        if (reply.error.code == http::ErrorCode::REQUEST_CANCELLED) {
            mWriter.close();
            return false;
        }
        const std::string name = mFile.filePath;
        if (reply.error.code == http::ErrorCode::EMPTY_RESPONSE || reply.statusCode == 404) {
            __brdebug(LOG_INFO, FUNCTION,
                      "[DOWNLOAD][THREAD][FILE][URL][ERROR][STOP] url(%s) file(%s), Err code = %s, name = %s, "
                      "redirect_cnt = %d",
                      logtext::lastUrl(reply.url).c_str(), mShortFile.c_str(), getErrCode(reply.error.code),
                      name.c_str(), static_cast<int>(reply.redirectCount));
            mWriter.close();
            return stopWithError(UpdateError{UpdateStateDownloadError, reply.url, "404", "", ""}, "404", reply.url,
                                 ",404: " + reply.url);
        }
        __brdebug(LOG_INFO, FUNCTION,
                  "[DOWNLOAD][THREAD][FILE][URL][ERROR][RETRY] url(%s) file(%s), Err code = %s, name = %s, "
                  "redirect_cnt = %d",
                  logtext::lastUrl(reply.url).c_str(), mShortFile.c_str(), getErrCode(reply.error.code), name.c_str(),
                  static_cast<int>(reply.redirectCount));
        return retry();
    }
    // Unlike downloadReceivedBytes, which follows each piece, this total grows only after a GET
    // that ended without error. The bytes of a broken attempt are left out of it.
    mRun.downloadReceivedTotalBytes += mTaken;
    return true;
}

// Accepts a reply only if its body fits at the writer's current position. Returning false ends the
// exchange, with mCut saying whether the reply or the disk was the cause.
bool FileTransfer::onReply(long status, http::Header const& header)
{
    if (status == 206) {
        const auto range = header.find("Content-Range");
        const std::string text = range == header.end() ? std::string() : range->second;
        // Body bytes are appended without looking at their position. If 700 bytes are stored and
        // the answer starts at 600, 100 bytes would stand in the file twice.
        if (rangeStart(text) == mFileLength) return true;
        __brdebug(LOG_ERROR, FUNCTION,
                  "[DOWNLOAD][THREAD][FILE][URL][RANGE][ERROR] url(%s) file(%s), asked from %lld, answered \"%s\"",
                  mShortUrl.c_str(), mShortFile.c_str(), mFileLength, text.c_str());
        mCut = Cut::Range;
        return false;
    }
    if (status == 200) {
        if (mFileLength == 0) return true;
        // The host sends the whole file: it goes in from its first byte.
        __brdebug(LOG_INFO, FUNCTION,
                  "[DOWNLOAD][THREAD][FILE][URL][RANGE] url(%s) file(%s), whole file sent: from byte 0",
                  mShortUrl.c_str(), mShortFile.c_str());
        // The writer is emptied before the counters are touched, so a failed restart leaves them
        // for writeFailed() to settle against the real length.
        if (!mWriter.restart()) {
            mCut = Cut::Write;
            return false;
        }
        mRun.downloadReceivedBytes -= mFile.receivedBytes;
        mFile.receivedBytes = 0;
        // Resetting the offset also widens the limit in onBody(): with 700 of 1000 bytes stored it
        // allowed 300 more, now it allows the full 1000.
        mFileLength = 0;
        return true;
    }
    __brdebug(LOG_ERROR, FUNCTION, "[DOWNLOAD][THREAD][FILE][URL][RANGE][ERROR] url(%s) file(%s), status %d",
              mShortUrl.c_str(), mShortFile.c_str(), static_cast<int>(status));
    // Other statuses carry no part of the file, so their body must not reach the writer.
    mCut = Cut::Range;
    return false;
}

bool FileTransfer::onBody(char const* data, size_t size)
{
    const long long pieceBytes = static_cast<long long>(size);
    // The limit is tested before the write, so surplus bytes never reach the file. With 1000
    // expected, 700 stored and 250 taken, a piece of 60 makes 310 against a limit of 300 and is
    // refused, while one of 50 still fits.
    if (mTaken + pieceBytes > mRequestSize - mFileLength) {
        __brdebug(LOG_INFO, "operator()",
                  "[DOWNLOAD][THREAD][FILE][URL][REMAIN][OVER][SIZE] (downloadNow > (nRequestSize - fileLength)), "
                  "file(%s), downloaded: %llu, expected: %llu",
                  mShortFile.c_str(), static_cast<unsigned long long>(mTaken + pieceBytes),
                  static_cast<unsigned long long>(mRequestSize - mFileLength));
        mCut = Cut::Overrun;
        return false;
    }
    // The counters below move only after a successful append, so a refused piece is not counted as
    // received.
    if (!mWriter.append(data, size)) {
        mCut = Cut::Write;
        return false;
    }
    // Done once per transfer, at the first piece written: data is flowing again, so the pool's
    // retry flag is taken back.
    if (mFirstBytes) {
        mFirstBytes = false;
        mPool.setRetryFlag(false);
    }
    if (pieceBytes <= 99)
        __brdebug(LOG_DEBUG, "operator()",
                  "[DOWNLOAD][THREAD][FILE][URL][REMAIN][SIZE][CONTINUE][SPEED] url(%s) file(%s), low speed(speed < "
                  "100) = %lld",
                  mShortUrl.c_str(), mShortFile.c_str(), pieceBytes);
    // mTaken covers this attempt, mFile.receivedBytes the file over its attempts and the run's
    // counters all files. Leaving one out would upset the limit above or the corrections made in
    // discard() and openLocalFile().
    mTaken += pieceBytes;
    mFile.receivedBytes += pieceBytes;
    mRun.downloadSpeedBytes += pieceBytes;
    mRun.downloadReceivedBytes += pieceBytes;
    return true;
}

// Compares what the writer has stored, not what was counted, with the announced size. Only an
// exact match lets complete() run.
bool FileTransfer::checkSize()
{
    const bool good = mWriter.isOpen() && mWriter.errorText().empty() && mWriter.isLinked();
    // A writer in a bad state reports -1. Cast to unsigned in the log lines below, it appears as
    // 18446744073709551615.
    const long long real = good ? mWriter.storedLength() : -1;
    if (good && real == mRequestSize) {
        __brdebug(LOG_INFO, FUNCTION,
                  "[DOWNLOAD][THREAD][FILE][URL][SIZE][OK] bGood && tellp==nRequestSize, url(%s) file(%s), size(mb): "
                  "%lf, reqsize: %lld",
                  mShortUrl.c_str(), mShortFile.c_str(), static_cast<double>(real) / 1048576.0, mRequestSize);
        mWriter.close();
        return true;
    }
    const long long calculated = mFileLength + mTaken;
    // A file that is too long or whose writer is in a bad state is removed. One that is merely
    // short is kept: with 900 of 1000 bytes the next attempt asks for the last 100.
    if (!good || real > mRequestSize) {
        __brdebug(LOG_INFO, FUNCTION,
                  "[DOWNLOAD][THREAD][FILE][SIZE][ERROR][REMOVE] size error, url(%s) file(%s) good(%d), "
                  "calculated(%llu), real(%llu), expected(%llu)",
                  mShortUrl.c_str(), mShortFile.c_str(), good ? 1 : 0, static_cast<unsigned long long>(calculated),
                  static_cast<unsigned long long>(real), static_cast<unsigned long long>(mRequestSize));
        discard();
    }
    __brdebug(LOG_INFO, FUNCTION,
              "[DOWNLOAD][THREAD][FILE][SIZE][ERROR][CONTINUE] size error, url(%s) file(%s) good: %d, calculated: "
              "%llu, real: %llu, expected: %llu",
              mShortUrl.c_str(), mShortFile.c_str(), good ? 1 : 0, static_cast<unsigned long long>(calculated),
              static_cast<unsigned long long>(real), static_cast<unsigned long long>(mRequestSize));
    mWriter.close();
    return retry();
}

// The sign of numSpan picks the path: a positive value is a part of a split archive, zero a whole
// file that is checked here, and a negative one is refused.
bool FileTransfer::complete()
{
    const int numSpan = mFile.agInfo.numSpan;
    if (numSpan > 0) {
        // With numSpan 3 only the part with spanIndex 3 reports the archive, so it is reported
        // once and not by every part. The parts return without a CRC check of their own.
        if (mFile.spanIndex == numSpan) {
            __brdebug(LOG_INFO, FUNCTION, "[DOWNLOAD][THREAD][FILE][ZIP] url(%s), file(%s), numSpan(%d)",
                      mShortUrl.c_str(), mShortFile.c_str(), numSpan);
            mPool.archiveReceived(mFile.filePath);
        }
        return true;
    }
    if (numSpan < 0) {
        __brdebug(LOG_INFO, FUNCTION, "[DOWNLOAD][THREAD][FILE][ERROR][STOP] numSpan < 0, strUrl: %s file_name: %s",
                  mShortUrl.c_str(), mShortFile.c_str());
        const std::string reason = "numSpan : " + std::to_string(numSpan);
        // The file is removed before the run stops, so a later run does not find it and resume or
        // accept it.
        discard();
        return stopWithError(UpdateError{UpdateStateDownloadNumSpanError, "", "", "", ""}, "numSpan Error", reason,
                             "," + reason + "," + mFile.filePath);
    }
    switch (mFile.checkCRC()) {
    case DownloadFile::CrcCheck::Passed: break;
    case DownloadFile::CrcCheck::Differs: {
        __brdebug(LOG_INFO, FUNCTION,
                  "[DOWNLOAD][THREAD][FILE][URL][CRC][ERROR][STOP] File CRC Error: url(%s) file(%s)", mShortUrl.c_str(),
                  mShortFile.c_str());
        const std::string reason = "inf CRC: " + std::to_string(mFile.agInfo.crc);
        // A file of the right length with the wrong content would pass the size checks of a later
        // run without a new GET. Removing it forces a full download.
        discard();
        return stopWithError(UpdateError{UpdateStateDownloadFileSizeError, mFile.filePath, "FILE_CRC", "", ""},
                             "CRC Error", reason, "," + reason + "," + mFile.filePath);
    }
    case DownloadFile::CrcCheck::Unreadable:
        // Unchecked is not passed: the file is tried again.
        __brdebug(LOG_ERROR, FUNCTION,
                  "[DOWNLOAD][THREAD][FILE][URL][CRC][ERROR][RETRY] url(%s) file(%s) cannot be read for its CRC",
                  mShortUrl.c_str(), mShortFile.c_str());
        return retry();
    }
    // Reached only by a whole file whose CRC has matched. It is flagged first and then, if the
    // plan has a removable target, queued for copying.
    mPool.flagDownloaded(mFile.filePath);
    if (mRun.plan().driveIndex > 0) mPool.requestCopyFile(mFile.filePath);
    return true;
}

// Hands the file back to the pool for another attempt. It returns false so that a step can end
// with "return retry()" and break the chain in run().
bool FileTransfer::retry()
{
    // Closed before the size is measured, so the comparison sees the file as this attempt leaves
    // it.
    mWriter.close();
    // Progress means that the file is longer than before the HEAD: from 700 to 900 bytes counts,
    // while an unchanged or a removed file does not. After a restart from byte 0, new bytes count
    // only once they exceed the old length.
    const bool progressed =
        std::max(0LL, static_cast<long long>(FileUtils::getStatSize(mFile.filePath.c_str()))) > mStartLength;
    mPool.retryTransfer(mFile, progressed);
    return false;
}

// The failure is recorded before the control is told to stop, so the record exists by the time the
// run winds down.
bool FileTransfer::stopWithError(UpdateError const& error, std::string const& errorKind, std::string const& reason,
                                 std::string const& tail)
{
    mWriter.close();
    mCollaborators.recordTransferFailure(mFile.filePath, errorKind, reason, tail);
    mControl.stopWithError(error);
    return false;
}

// Ends the run because of the local disk. Unlike discard(), it keeps the file and corrects only
// the counts.
bool FileTransfer::writeFailed()
{
    __brdebug(LOG_ERROR, FUNCTION, "[DOWNLOAD][THREAD][FILE][WRITE][ERROR] url(%s) file(%s), %s", mShortUrl.c_str(),
              mShortFile.c_str(), mWriter.errorText().c_str());
    // Only what reached the disk counts; the file resumes from there in a later run.
    const long long stored = mWriter.isLinked() ? mWriter.storedLength() : 0;
    mRun.downloadReceivedBytes += stored - mFile.receivedBytes;
    // The correction is again a difference: with 1000 bytes counted and 940 stored, the run's
    // total drops by 60.
    mFile.receivedBytes = stored;
    return stopWithError(UpdateError{UpdateStateDownloadError, mFile.filePath, "FILE_WRITE", "", ""}, "Write Error",
                         mWriter.errorText(), "," + mWriter.errorText() + "," + mFile.filePath);
}

// Forgets the file on disk and in the counts. The writer is closed first, so that no open handle
// is left on the removed file.
void FileTransfer::discard()
{
    mWriter.close();
    nofollow::removeFile(mDownloadFolder, mFile.filePath);
    mRun.downloadReceivedBytes -= mFile.receivedBytes;
    // With the share at zero a second call subtracts nothing. Should the file still be there at
    // the next attempt, openLocalFile() adds its length back.
    mFile.receivedBytes = 0;
}
