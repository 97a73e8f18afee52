#pragma once

#include "core/http/Session.h"
#include "download/DownloadFile.h"
#include "download/DownloadTiming.h"
#include "download/PartFileWriter.h"
#include "storage/UpdateState.h"

#include <string>

class IRunControl;
class RunState;
class TransferPool;
struct DownloadCollaborators;

// One attempt of one job, from the HEAD to its outcome.
class FileTransfer {
public:
    // Each argument (not owned) outlives the transfer.
    FileTransfer(TransferPool& pool, IRunControl& control, RunState& run,
                 DownloadCollaborators const& collaborators, DownloadTiming const& timing, DownloadFile& file);
    FileTransfer(const FileTransfer&) = delete;
    FileTransfer& operator=(const FileTransfer&) = delete;

    // The attempt; true when the file or part is stored and passed its checks.
    bool run();

private:
    // Why the transfer's own callbacks cut the GET.
    enum class Cut { None, Range, Overrun, Write };

    bool head();
    bool openLocalFile();
    bool get();
    bool checkSize();
    bool complete();

    bool onReply(long status, http::Header const& header);
    bool onBody(char const* data, size_t size);

    // The outcomes that end the attempt.
    bool retry();
    bool stopWithError(UpdateError const& error, std::string const& errorKind, std::string const& reason,
                       std::string const& tail);
    bool writeFailed();
    // Deletes the local file and takes its bytes out of the run's received total.
    void discard();

    TransferPool& mPool;
    IRunControl& mControl;
    RunState& mRun;
    DownloadCollaborators const& mCollaborators;
    DownloadTiming const& mTiming;
    DownloadFile& mFile;
    const std::string mShortUrl;
    const std::string mShortFile;
    // The run's download folder: the local file lies below it and is reached without a link.
    const std::string mDownloadFolder;
    http::Session mSession;
    PartFileWriter mWriter;
    long long mRequestSize = 0; // the host's size of the file
    long long mStartLength = 0; // the local file's length when the attempt began
    long long mFileLength = 0;  // where this GET's body goes in the file
    long long mTaken = 0;       // body bytes of this GET taken into the file
    bool mFirstBytes = true;
    Cut mCut = Cut::None;
};
