#pragma once

#include "storage/copy/CopyProcessState.h"
#include "storage/copy/CopyProgressMeter.h"

#include <chrono>
#include <string>

class CopyService;

// The copy engine's monitor, run on its own thread from the engine's first run to its close. For
// every run it publishes the progress, notices when everything is copied, syncs the drive and
// verifies it (files missing or of the wrong size are copied again), copies the version file last,
// syncs again and announces the finish. Whatever keeps the run from being verified or finished
// (the drive gone, no version file, a failed sync) is a copy error: reported once, the engine is
// paused, and the step is tried again when the user resumes, or the run ends when they stop. A run
// the user stopped ends with FileCopyStateAborted once the engine is reset.
class CopyMonitor {
public:
    explicit CopyMonitor(CopyService& service);
    // Returns when the engine ends.
    void run();

private:
    using Clock = std::chrono::steady_clock;

    eCopyProcessState step(eCopyProcessState state);
    eCopyProcessState idle();
    eCopyProcessState sendCopyStatusMessage();
    eCopyProcessState verifyCopiedFiles(eCopyProcessState state);
    eCopyProcessState copyVerFile();
    eCopyProcessState waitCopyVerFile();
    eCopyProcessState waitCopyFileFinish();
    eCopyProcessState sendCopyFinishMessage();
    eCopyProcessState copyFinish();
    eCopyProcessState copyError(int errorState, const std::string& fileName, eCopyProcessState retryState);
    // The drive is still the one chosen and its file system (or only `onlyFile` on it) is on the
    // device; else a copy error.
    bool syncDrive(eCopyProcessState state, eCopyProcessState& next, const std::string& onlyFile = {});

    void publish(int state, long long index, long long copied, long long total, long long speed, int progress,
                 long long remain);
    // Holds while the engine is paused; false when the run ends or is stopped first.
    bool waitWhilePaused() const;
    // Waits (bounded) until the dispatcher has reset the stopped run; `finishing` picks the log line.
    void waitForReset(bool finishing);
    // The engine ends, the run is being stopped or was reset since the monitor took it up.
    bool runEnding() const;
    void pause() const;

    CopyService& mService;
    CopyProgressMeter mMeter;
    Clock::time_point mNextPublishTime{};
    Clock::time_point mNextLogTime{};
    int mTries = 1;
    std::string mVerTarget;
    long long mVerSize = 0;
    eCopyProcessState mLoggedWait = CopyProcessNone;
    bool mPauseLogged = false;
    unsigned long long mRun = 0; // the engine's reset count when the monitor took up the run
};
