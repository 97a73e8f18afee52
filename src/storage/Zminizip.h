#pragma once

#include "catalogue/CopyFileInfo.h"
#include "catalogue/INFFileData.h"
#include "storage/UpdateState.h"
#include "storage/zipreader/ZipReader.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Handler;
class IArchiveFacade;

// Unpacks one downloaded package archive (the last part of a split archive) into the download folder,
// checks the package file against the descriptor and reports progress about once a second. A
// double-compressed package takes two runs: the split archive into its inner archive, then the inner
// archive into a folder of its own.
class Zminizip {
public:
    // State callback: an eHUpdateManagerState value (started, progress, finish), the package's index in the
    // descriptor, a byte count and a byte total.
    using StateCallback = std::function<void(int, int, long long, long long)>;

    static constexpr size_t READ_BUFFER_SIZE = 2 * 1024 * 1024;

    // `facade` may be null: the archive total and the unattended report are then left alone.
    explicit Zminizip(IArchiveFacade* facade = nullptr);
    ~Zminizip();
    Zminizip(const Zminizip&) = delete;
    Zminizip& operator=(const Zminizip&) = delete;

    // Unpacks `zipPath` into `unzipDir` (given with a trailing "/") and checks it against record `vectorIndex`
    // of `inf`. The result's type is ArchiveStateNone when the package was unpacked or the run was stopped.
    // An index outside the descriptor throws std::out_of_range.
    UpdateError startUnZip(const std::string& zipPath, const std::string& unzipDir, const StateCallback& onState,
                           int vectorIndex, INFFileData inf);
    // Ends a running unpack after its current chunk; it then returns without checks and without a finish.
    void stop() { mStop = true; }

    bool openUnzipFile(std::string path);
    // Writes every entry of the open archive below `targetPath`, which lies below the run's download
    // folder (or is the root itself outside a run); `overwrite` is only logged, files are always
    // replaced.
    bool unzipFiles(std::string targetPath, bool overwrite);
    bool closeUnZipFile();
    // Sum of the uncompressed sizes of the archive's entries, -1 on any failure (see
    // zipreader::unzOpen for `tolerateEntryCount`).
    static long long getUncompressedSize(std::string zipPath, bool tolerateEntryCount);
    // Lists the files of an inner archive as copy records: sources below `srcDir`, destinations below `dstDir`.
    // False when the archive cannot be read or holds an entry name that leaves its folder or a link.
    bool makeDblDecomCopyFileInfo(const std::string& zipPath, std::string srcDir, std::string dstDir,
                                  std::vector<CopyFileInfo>& out);

    // The inner archive that the first run of a double-compressed package writes beside the parts ending in
    // `zipPath`; empty for a package file of another name.
    static std::string innerArchivePath(const std::string& zipPath, const std::string& fileName);
    // Whether record `vectorIndex` of `inf`, whose parts end in `zipPath`, is up for its second run (its inner
    // archive is there); false for an index outside the descriptor.
    static bool isSecondRun(const std::string& zipPath, const INFFileData& inf, int vectorIndex);

    static bool isEnd(const std::string& text, const std::string& suffix);
    // An entry name (with "/" separators) that keeps its path below `folder`: neither absolute nor with a drive
    // letter, and the joined path strictly below the folder (no ".." leaves it, no 0 byte).
    static bool isSafeEntryName(const std::string& folder, const std::string& name);

private:
    // The current entry's information and its whole name with "/" separators.
    int readEntryInfo(zipreader::unzFile file, unz_file_info64& info, std::string& name);
    bool unzipEntry(const std::string& targetPath, std::vector<char>& buffer);
    void loopForCheckingProgress(Handler& handler, int vectorIndex, const StateCallback& onState);
    void postProgressRound(Handler& handler, int vectorIndex, const StateCallback& onState);
    void endProgress();
    // Whether a stop has come; logs it.
    bool stopped(const std::string& zipPath) const;

    UpdateError failOpen(const std::string& zipPath, const INFFileData& inf, int vectorIndex);
    UpdateError failPass(const std::string& zipPath, const std::string& unzipDir, const INFFileData& inf,
                         int vectorIndex);
    UpdateError failSize(const std::string& zipPath, const std::string& outputFile, long long size,
                         const INFFileData& inf, int vectorIndex);
    UpdateError failCrc(const std::string& zipPath, const std::string& outputFile, uint32_t descriptorCrc,
                        const INFFileData& inf, int vectorIndex);
    // After a failed open or pass of a damaged archive: the inner archive of a second run, else the parts
    // (kept or deleted) and the output.
    void removeFailedArchive(const std::string& zipPath, const INFFileData& inf, int vectorIndex);
    // Moves the parts into the error folder while debug logging is on, else deletes them.
    static void keepOrDeleteParts(const INFFileData& inf, int vectorIndex);
    void recordFailure(const std::string& fileName, const std::string& errorKind, const std::string& reason);

    IArchiveFacade* mFacade;
    zipreader::ArchiveHandle mUnzipFile;
    int mLastError = 0;
    std::atomic<int> mDblDecomState{0};
    long long mDblDecomTotalSize = 0;
    std::atomic<bool> mStop{false};
    // The run's descriptor tolerates an entry count on the last part other than the total.
    std::atomic<bool> mTolerateEntryCount{false};
    std::atomic<long long> mTotalUnCompressdSize{0};
    std::atomic<long long> mReadTotalSize{0};
    std::atomic<long long> mReportedSize{0};
    uint32_t mCrcFromMinizip = 0;
    // The run's package file and where it is written until it is complete and checked (another name for a
    // first run's inner archive, else the same).
    std::string mOutputFile;
    std::string mOutputWritten;
    // The folder everything the run writes or removes lies below, reached without a link.
    std::string mRoot;
    std::mutex mMutex;
    bool mProgressEnded = false; // guarded by mMutex: no progress round is posted any more
    std::unique_ptr<Handler> mHandler;
};
