#pragma once

// The states of the copy monitor's run.
enum eCopyProcessState : int {
    CopyProcessNone = 0,
    CopyProcessIdle = 1,
    CopyProcessSendCopyStatusMessage = 2,
    CopyProcessVerifyCopiedFilesReport = 3,
    CopyProcessVerifyCopiedFilesNoReport = 4,
    CopyProcessCopyVerFile = 5,
    CopyProcessWaitCopyVerFile = 6,
    CopyProcessWaitCopyFileFinish = 7,
    CopyProcessSendCopyFinishMessage = 8,
    CopyProcessCopyFinish = 9,
};

// The state's name for log lines ("Idle", "CopyVerFile", ...); empty for other values.
const char* copyProcessStateName(int state);
