#pragma once

#include <string>

// The states and failures that the download, unzip, copy and format services report.
enum eHUpdateManagerState : int {
    UpdateStateIdle = 0,
    UpdateStateSaveStorageChoice = 1,
    UpdateStateSaveStorageCheckCapacity = 2,
    UpdateStateSDCardInformation = 3,
    UpdateStateDownloadCalcDatas = 4,
    UpdateStateDownloadStart = 5,
    UpdateStateDownloadStop = 6,
    UpdateStateDownloading = 7,
    UpdateStateDownloadError = 8,
    UpdateStateNetworkError = 9,
    UpdateStateDownloadComplete = 10,
    UpdateStateAllDownloadComplete = 11,
    UpdateStateAllUnZipComplete = 12,
    UpdateStateFormatCheck = 13,
    UpdateStateExternalStorageCheck = 14,
    UpdateStateCompleteScene = 15,
    UpdateStateSystemUpdateInfomation = 16,
    FormatStateNone = 17,
    FormatStateFinish = 18,
    FormatStateNotDevice = 19,
    FormatStateNotPermited = 20,
    FormatStateError = 21,
    ArchiveStateNone = 22,
    ArchiveStateStarted = 23,
    ArchiveStateAborted = 24,
    ArchiveStatePause = 25,
    ArchiveStateResume = 26,
    ArchiveStateProgress = 27,
    ArchiveStateError = 28,
    ArchvieStateCRCError = 29,
    ArChvieStateFileSizeError = 30,
    ArchiveStateFinish = 31,
    ArchiveStateNotOpen = 32,
    ArchiveStateNotExit = 33,
    ArchiveStateDifferSize = 34,
    ArchiveStateDifferCrc = 35,
    FileCopyStateRequestDownload = 36,
    FileCopyStateNone = 37,
    FileCopyStateProgress = 38,
    FileCopyStateStarted = 39,
    FileCopyStateOnlyCopy = 40,
    FileCopyStateStop = 41,
    FileCopyStatePause = 42,
    FileCopyStateResume = 43,
    FileCopyStateAborted = 44,
    FileCopyStateRetry = 45,
    FileCopyStateError = 46,
    FileCopyStateCopyingError = 47,
    FileCopyStateDirectoryExistError = 48,
    FileCopyStateFileExistError = 49,
    FileCopyStateSizeError = 50,
    FileCopyStateCRCError = 51,
    FileCopyStateVerifyError = 52,
    FileCopyStateFinish = 53,
    FileCopyStateToSDProgress = 54,
    DealerUpdateDownloadStart = 55,
    DealerUpdateDownloadStop = 56,
    PortableFileCopyResume = 57,
    PortableFileCopyPause = 58,
    PortableFileCopyStop = 59,
    RemovableDiskError = 60,
    INFDownloadError = 61,
    FormatStateStarted = 62,
    DealerthreadFinish = 63,
    UpdateStateDownloadFileSizeError = 64,
    UpdateStateDownloadNumSpanError = 65,
    UpdateStateDownloadRenameError = 66,
    UpdateStateDownloadRequest = 67,
    // The drive has no room left for the copy.
    FileCopyStateDriveFullError = 68,
};

// The enumerator's name for log lines ("ArchvieStateCRCError" for 29); empty outside 0..68.
std::string updateStateName(int state);

// One failure of a run: an eHUpdateManagerState value naming it, the file or address concerned,
// a short failure word, and the expected and found figures where the failure has them.
struct UpdateError {
    int type = UpdateStateIdle;
    std::string path;
    std::string detail;
    std::string expected;
    std::string actual;
};
