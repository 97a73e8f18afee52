#pragma once

#include "core/EnumList.h"

#include <string>

// The states and failures that the download, unzip, copy and format services report, with their
// log names (68: the drive has no room left for the copy).
#define VTL_UPDATE_STATES(X) \
    X(UpdateStateIdle, 0) \
    X(UpdateStateSaveStorageChoice, 1) \
    X(UpdateStateSaveStorageCheckCapacity, 2) \
    X(UpdateStateSDCardInformation, 3) \
    X(UpdateStateDownloadCalcDatas, 4) \
    X(UpdateStateDownloadStart, 5) \
    X(UpdateStateDownloadStop, 6) \
    X(UpdateStateDownloading, 7) \
    X(UpdateStateDownloadError, 8) \
    X(UpdateStateNetworkError, 9) \
    X(UpdateStateDownloadComplete, 10) \
    X(UpdateStateAllDownloadComplete, 11) \
    X(UpdateStateAllUnZipComplete, 12) \
    X(UpdateStateFormatCheck, 13) \
    X(UpdateStateExternalStorageCheck, 14) \
    X(UpdateStateCompleteScene, 15) \
    X(UpdateStateSystemUpdateInfomation, 16) \
    X(FormatStateNone, 17) \
    X(FormatStateFinish, 18) \
    X(FormatStateNotDevice, 19) \
    X(FormatStateNotPermited, 20) \
    X(FormatStateError, 21) \
    X(ArchiveStateNone, 22) \
    X(ArchiveStateStarted, 23) \
    X(ArchiveStateAborted, 24) \
    X(ArchiveStatePause, 25) \
    X(ArchiveStateResume, 26) \
    X(ArchiveStateProgress, 27) \
    X(ArchiveStateError, 28) \
    X(ArchvieStateCRCError, 29) \
    X(ArChvieStateFileSizeError, 30) \
    X(ArchiveStateFinish, 31) \
    X(ArchiveStateNotOpen, 32) \
    X(ArchiveStateNotExit, 33) \
    X(ArchiveStateDifferSize, 34) \
    X(ArchiveStateDifferCrc, 35) \
    X(FileCopyStateRequestDownload, 36) \
    X(FileCopyStateNone, 37) \
    X(FileCopyStateProgress, 38) \
    X(FileCopyStateStarted, 39) \
    X(FileCopyStateOnlyCopy, 40) \
    X(FileCopyStateStop, 41) \
    X(FileCopyStatePause, 42) \
    X(FileCopyStateResume, 43) \
    X(FileCopyStateAborted, 44) \
    X(FileCopyStateRetry, 45) \
    X(FileCopyStateError, 46) \
    X(FileCopyStateCopyingError, 47) \
    X(FileCopyStateDirectoryExistError, 48) \
    X(FileCopyStateFileExistError, 49) \
    X(FileCopyStateSizeError, 50) \
    X(FileCopyStateCRCError, 51) \
    X(FileCopyStateVerifyError, 52) \
    X(FileCopyStateFinish, 53) \
    X(FileCopyStateToSDProgress, 54) \
    X(DealerUpdateDownloadStart, 55) \
    X(DealerUpdateDownloadStop, 56) \
    X(PortableFileCopyResume, 57) \
    X(PortableFileCopyPause, 58) \
    X(PortableFileCopyStop, 59) \
    X(RemovableDiskError, 60) \
    X(INFDownloadError, 61) \
    X(FormatStateStarted, 62) \
    X(DealerthreadFinish, 63) \
    X(UpdateStateDownloadFileSizeError, 64) \
    X(UpdateStateDownloadNumSpanError, 65) \
    X(UpdateStateDownloadRenameError, 66) \
    X(UpdateStateDownloadRequest, 67) \
    X(FileCopyStateDriveFullError, 68)
enum eHUpdateManagerState : int { VTL_UPDATE_STATES(VTL_ENUMERATOR) };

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
