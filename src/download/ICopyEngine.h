#pragma once

#include <memory>
#include <string>

class CopyBlockInfo;

// What the download engine needs of the copy engine: set it up for a run, make blocks of files,
// fill them and hand them over. The program implements it above this library (the facade, over
// the copy service) and hands it to the service at its construction. Called on the
// service's control and pool threads; the engine does its own locking.
class ICopyEngine {
public:
    virtual ~ICopyEngine() = default;

    // Prepares the engine for a run: it copies from `sourceDir` to `destDir`, `copyTotalBytes` in
    // all, and the descriptor's .ver file `verFilePath` last; its counters and its pause, resume
    // and stop flags are reset.
    virtual void initCopyService(std::string const& sourceDir, std::string const& destDir, long long copyTotalBytes,
                                 bool oneBinary, std::string const& verFilePath) = 0;
    // A new, empty block owned by the caller; null when none can be made.
    virtual std::unique_ptr<CopyBlockInfo> newCopyBlockInfo() = 0;
    // Adds one file to `block`; false (nothing added) for a negative size.
    virtual bool pushCopyFileInfo(CopyBlockInfo& block, std::string& source, std::string& destination, long long size,
                                  long long crc, int index) = 0;
    // Hands `block` over: the engine owns it from now on (an empty block is dropped). With
    // `notify` the copy threads are woken. False for a null block.
    virtual bool requestFileCopy(std::unique_ptr<CopyBlockInfo> block, bool notify) = 0;
    // True unless the engine holds a paused copy or one resumed after a pause.
    virtual bool statusCopyService() = 0;
};
