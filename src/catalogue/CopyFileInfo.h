#pragma once

#include <deque>
#include <memory>
#include <string>

// One file to copy onto the drive.
struct CopyFileInfo {
    long long fileTotalBytes = 0; // never negative in a stored record
    std::string srcFile;
    std::string dstFile; // "/" is its only separator
    long long crc = 0;   // from the descriptor; carried, not checked by the copy
    int idx = -1;        // index of the file's record in the descriptor, -1 when not set

    void clearCopyFileInfo();
    // Stores the five values; a negative size is refused: the record is cleared, an ERROR line
    // written and false returned.
    bool setCopyFileInfo(const std::string& src, const std::string& dst, long long totalBytes, long long fileCrc,
                         int index);
};

// A batch of files submitted to the copy together; it owns the records in its queue.
class CopyBlockInfo {
public:
    CopyBlockInfo() = default;
    CopyBlockInfo(const CopyBlockInfo&) = delete;
    CopyBlockInfo& operator=(const CopyBlockInfo&) = delete;

    long long mBlockTotalBytes = 0;                               // sum of fileTotalBytes of the files pushed
    std::deque<std::unique_ptr<CopyFileInfo>> mCopyFileInfoQueue; // not yet handed to a copy worker, oldest first

    // Adds one file: refuses a negative size (false, nothing logged: the callers name their own
    // failure); otherwise turns every "\" of `dst` into "/" and then every "//" into "/" (in place),
    // queues a new record and adds the size to the block's total.
    bool pushCopyFileInfo(std::string& src, std::string& dst, long long totalBytes, long long fileCrc, int index);
    // Deletes every queued record (each logged) and sets the total to 0; returns 0.
    int clearCopyBlockInfo();
};
