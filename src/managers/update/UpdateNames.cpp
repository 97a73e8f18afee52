#include "managers/update/UpdateNames.h"

#include "storage/UpdateState.h"

#include <array>

namespace {

const std::array<const char*, 68> STATE_NAMES = {
    "UpdateStateIdle",
    "UpdateStateSaveStorageChoice",
    "UpdateStateSaveStorageCheckCapacity",
    "UpdateStateSDCardInformation",
    "UpdateStateDownloadCalcDatas",
    "UpdateStateDownloadStart",
    "UpdateStateDownloadStop",
    "UpdateStateDownloading",
    "UpdateStateDownloadError",
    "UpdateStateNetworkError",
    "UpdateStateDownloadComplete",
    "UpdateStateAllDownloadComplete",
    "UpdateStateAllUnZipComplete",
    "UpdateStateFormatCheck",
    "UpdateStateExternalStorageCheck",
    "UpdateStateCompleteScene",
    "UpdateStateSystemUpdateInfomation",
    "FormatStateNone",
    "FormatStateFinish",
    "FormatStateNotDevice",
    "FormatStateNotPermited",
    "FormatStateError",
    "ArchiveStateNone",
    "ArchiveStateStarted",
    "ArchiveStateAborted",
    "ArchiveStatePause",
    "ArchiveStateResume",
    "ArchiveStateProgress",
    "ArchiveStateError",
    "ArchvieStateCRCError",
    "ArChvieStateFileSizeError",
    "ArchiveStateFinish",
    "ArchiveStateNotOpen",
    "ArchiveStateNotExit",
    "ArchiveStateDifferSize",
    "ArchiveStateDifferCrc",
    "FileCopyStateRequestDownload",
    "FileCopyStateNone",
    "FileCopyStateProgress",
    "FileCopyStateStarted",
    "FileCopyStateOnlyCopy",
    "FileCopyStateStop",
    "FileCopyStatePause",
    "FileCopyStateResume",
    "FileCopyStateAborted",
    "FileCopyStateRetry",
    "FileCopyStateError",
    "FileCopyStateCopyingError",
    "FileCopyStateDirectoryExistError",
    "FileCopyStateFileExistError",
    "FileCopyStateSizeError",
    "FileCopyStateCRCError",
    "FileCopyStateVerifyError",
    "FileCopyStateFinish",
    "FileCopyStateToSDProgress",
    "DealerUpdateDownloadStart",
    "DealerUpdateDownloadStop",
    "PortableFileCopyResume",
    "PortableFileCopyPause",
    "PortableFileCopyStop",
    "RemovableDiskError",
    "INFDownloadError",
    "FormatStateStarted",
    "DealerthreadFinish",
    "UpdateStateDownloadFileSizeError",
    "UpdateStateDownloadNumSpanError",
    "UpdateStateDownloadRenameError",
    "UpdateStateDownloadRequest",
};

const std::array<const char*, 10> ACTION_NAMES = {
    "UMA_COPY",
    "UMA_PortableFileCopyPause",
    "UMA_PortableFileCopyResume",
    "UMA_PortableFileCopyAbort",
    "UMA_PortableFileCopyFinish",
    "UMA_PortableFileCopyRetry",
    "UMA_CLOSE",
    "UMA_RETRY",
    "UMA_OK",
    "UMA_CANCEL",
};

constexpr int FIRST_ACTION = 40;

} // namespace

std::string updateStateName(int state)
{
    if (state < 0 || state >= static_cast<int>(STATE_NAMES.size())) return {};
    return STATE_NAMES[static_cast<size_t>(state)];
}

std::string updateActionName(int action)
{
    const int offset = action - FIRST_ACTION;
    if (offset < 0 || offset >= static_cast<int>(ACTION_NAMES.size())) return std::to_string(action);
    return ACTION_NAMES[static_cast<size_t>(offset)];
}
