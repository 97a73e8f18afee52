// The failures of a run: the download and unpack errors with their pages, codes and error-log
// records, and the unattended run's handling of them.
#include "managers/update/UpdateManager.h"

#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "domain/SceneIds.h"
#include "platform/IUpdatePlatform.h"
#include "managers/update/IUpdatePages.h"
#include "managers/update/IUpdateScreen.h"
#include "managers/update/UpdateNames.h"
#include "server/errorlog/ErrorLog.h"

#include <thread>

namespace {

// Turns download and unpack failures into a stopped run, an error-log record and, for an attended
// run, a page. onDownloadError and onFileArchiveError first reject types they don't know, then
// stop the run through the cancelled phase, which also makes onDownloadState ignore late states.
// An automatic run gets no error page: it reports its item as finished through finishItem. In an
// attended run the cancelled phase also keeps later download errors from opening another page,
// though they are still recorded.
constexpr int ERROR_CODE_SIZE = 1;
constexpr int ERROR_CODE_SPAN = 5;
constexpr int ERROR_CODE_DOWNLOAD = 6;

// The type's words in its log lines.
const char* errorName(int type)
{
    switch (type) {
    case UpdateStateDownloadError: return "UpdateStateDownloadError";
    case UpdateStateNetworkError: return "UpdateStateNetworkError";
    case UpdateStateDownloadFileSizeError: return "UpdateStateDownloadFileSizeError";
    case UpdateStateDownloadNumSpanError: return "UpdateStateDownloadNumSpanError";
    default: return "UpdateStateDownloadRenameError";
    }
}

} // namespace

// The phase changes first, so states that arrive while the download thread and the unpacking are
// being stopped are already ignored by onDownloadState. File copying is not paused here; callers
// that need it do so themselves.
void UpdateManager::stopRun()
{
    setPhase(PHASE_CANCELLED);
    __brdebug(LOG_INFO, "stopRun", "[DOWNLOAD][THREAD][STOP]");
    mPlatform.stopDownloadThreadFunction();
    mPlatform.requestUnZipArchivedFinish();
}

// Ends the current item of an unattended run by telling the screen to complete it, in place of a
// page that would wait for a user.
void UpdateManager::finishItem()
{
    onScreen([](IUpdateScreen& screen) { screen.sendAutoDownloadForceComplete(); });
}

// The download, file-size and rename errors share the same record numbers and differ in their
// arguments: the size error adds the expected and actual values, the rename error a process state.
// The full path is recorded, while the log lines carry just the file name.
void UpdateManager::recordDownloadError(UpdateError const& error)
{
    switch (error.type) {
    case UpdateStateDownloadError: {
        errorlog::ErrorLog record(1, 10);
        record.addArgument(errorlog::_ErrorDetail(error.detail)).addArgument(errorlog::_FilePath(error.path));
        addRecord(record);
        break;
    }
    case UpdateStateNetworkError: {
        errorlog::ErrorLog record(1, 1);
        record.addArgument(errorlog::_ProcessState("3")).addArgument(errorlog::_ErrorDetail(error.detail));
        addRecord(record);
        break;
    }
    case UpdateStateDownloadFileSizeError: {
        errorlog::ErrorLog record(1, 10);
        record.addArgument(errorlog::_ErrorDetail(error.detail))
            .addArgument(errorlog::_InfInformation(error.expected))
            .addArgument(errorlog::_LocalFileInformation(error.actual))
            .addArgument(errorlog::_FilePath(error.path));
        addRecord(record);
        break;
    }
    case UpdateStateDownloadRenameError: {
        errorlog::ErrorLog record(1, 10);
        record.addArgument(errorlog::_ProcessState("3"))
            .addArgument(errorlog::_ErrorDetail(error.detail))
            .addArgument(errorlog::_FilePath(error.path));
        addRecord(record);
        break;
    }
    default: break; // the span error has no record
    }
}

// Both size figures are ignored and the phase stays as it is; the page is the whole reaction.
void UpdateManager::onDownloadSpaceShort(double, double)
{
    show(SCENE_HARDDISK_FREESIZE_ERROR);
}

// Works in three stages: unknown types are dropped, an automatic run is stopped without an error
// page, and an attended run gets its page unless it is already cancelled or paused.
// endWithVerWriteError also enters here, as a download error.
void UpdateManager::onDownloadError(UpdateError const& error)
{
    const std::string path = logtext::lastFileName(error.path);
    switch (error.type) {
    case UpdateStateDownloadError:
    case UpdateStateNetworkError:
    case UpdateStateDownloadFileSizeError:
    case UpdateStateDownloadNumSpanError:
    case UpdateStateDownloadRenameError: break;
    default:
        __brdebug(LOG_ERROR, __func__, "[DOWNLOAD][TYPE][ERROR] type: %s unknown, ignored",
                  updateStateName(error.type).c_str());
        return;
    }
    const char* name = errorName(error.type);

    if (isAutomaticRun()) {
        const bool unqualified = error.type == UpdateStateNetworkError ||
                                 error.type == UpdateStateDownloadNumSpanError ||
                                 error.type == UpdateStateDownloadRenameError;
        __brdebug(LOG_ERROR, __func__,
                  unqualified ? "[AUTODOWNLOAD][TYPE][ERROR] %s [%s]"
                              : "[AUTODOWNLOAD][TYPE][ERROR] %s UP_CANCEL or UP_PAUSE [%s]",
                  name, path.c_str());
        // Comes before the wait and the pause below, so the run is already cancelled while they
        // take place.
        stopRun();
        switch (error.type) {
        case UpdateStateNetworkError:
            onPages([](IUpdatePages& pages) {
                pages.sendDownloadPause();
                pages.setCopyPauseState(true);
            });
            break;
        // Waits on the calling thread, so the caller is held for spanErrorWait before the copy is
        // paused. The fall-through then gives this type the same pause as the others, without an
        // error kind.
        case UpdateStateDownloadNumSpanError: std::this_thread::sleep_for(mTimings.spanErrorWait); [[fallthrough]];
        default:
            mPlatform.requestPauseFileCopy();
            if (error.type == UpdateStateDownloadError)
                onPages([](IUpdatePages& pages) { pages.setDownloadErrorKind(ERROR_CODE_DOWNLOAD); });
            else if (error.type == UpdateStateDownloadFileSizeError)
                onPages([](IUpdatePages& pages) { pages.setDownloadErrorKind(ERROR_CODE_SIZE); });
            break;
        }
        // Recorded before finishItem, so that the error is entered before the screen is told that
        // the item is over.
        recordDownloadError(error);
        finishItem();
        return;
    }

    // Read once, so that both comparisons see the same value even if another thread changes the
    // phase in between.
    const uint32_t phase = mPhase;
    if (phase == PHASE_CANCELLED || phase == PHASE_PAUSED) {
        // Affects nothing but the spacing of the log text; the three kinds of line differ in
        // blanks around the colon and the bracket.
        const bool tight = error.type == UpdateStateNetworkError || error.type == UpdateStateDownloadNumSpanError ||
                           error.type == UpdateStateDownloadRenameError;
        __brdebug(LOG_INFO, __func__,
                  error.type == UpdateStateDownloadRenameError
                      ? "[DOWNLOAD][TYPE][ERROR] %s: no condition to execute the popup  [%s]"
                      : (tight ? "[DOWNLOAD][TYPE][ERROR] %s: no condition to execute the popup [%s]"
                               : "[DOWNLOAD][TYPE][ERROR] %s : no condition to execute the popup [%s]"),
                  name, path.c_str());
        recordDownloadError(error);
        return;
    }

    __brdebug(LOG_ERROR, __func__, "[DOWNLOAD][TYPE][ERROR] %s UP_CANCEL or UP_PAUSE [%s]", name, path.c_str());
    switch (error.type) {
    case UpdateStateNetworkError:
        // The same stops as in stopRun, but with the page requested between the phase change and
        // the stopping of the download thread. The copy is paused through the pages here, not
        // through requestPauseFileCopy.
        setPhase(PHASE_CANCELLED);
        show(SCENE_UPDATE_NETWORK_ERROR);
        __brdebug(LOG_INFO, __func__, "[DOWNLOAD][THREAD][STOP]");
        mPlatform.stopDownloadThreadFunction();
        mPlatform.requestUnZipArchivedFinish();
        onPages([](IUpdatePages& pages) {
            pages.sendDownloadPause();
            pages.setCopyPauseState(true);
        });
        break;
    case UpdateStateDownloadError:
    case UpdateStateDownloadFileSizeError:
    case UpdateStateDownloadNumSpanError: {
        stopRun();
        mPlatform.requestPauseFileCopy();
        // A download error gives 6, a span error 5 and a file-size error 1. The span error also
        // differs in its page: it leads to the download information, the other two to the error
        // page.
        const int code = error.type == UpdateStateDownloadError          ? ERROR_CODE_DOWNLOAD
                         : error.type == UpdateStateDownloadNumSpanError ? ERROR_CODE_SPAN
                                                                         : ERROR_CODE_SIZE;
        const int page = error.type == UpdateStateDownloadNumSpanError ? SCENE_DOWNLOAD_INFO : SCENE_UPDATE_ERROR;
        onPages([code](IUpdatePages& pages) { pages.setDownloadErrorKind(code); });
        show(page);
        break;
    }
    // What remains here is the rename error, since the other types were handled above or rejected
    // at the top. It sets no error kind.
    default:
        stopRun();
        mPlatform.requestPauseFileCopy();
        show(SCENE_DECOMPRESSION_ERROR4);
        break;
    }
    recordDownloadError(error);
}

// Accepts the general, CRC and file-size errors of unpacking and stops the run for each of them,
// automatic or not. listInnerArchive reports an unreadable inner archive with the general type.
void UpdateManager::onFileArchiveError(UpdateError const& error)
{
    __brdebug(LOG_INFO, __func__, "[UNZIP][FILE][ERROR] error_type[%s]", updateStateName(error.type).c_str());
    if (error.type != ArchiveStateError && error.type != ArchvieStateCRCError &&
        error.type != ArChvieStateFileSizeError) {
        __brdebug(LOG_ERROR, __func__, "[UNZIP][FILE][ERROR] onFileArchiveError undefined state");
        return;
    }
    stopRun();
    errorlog::ErrorLog record(1, 10);
    record.addArgument(errorlog::_ErrorDetail(error.detail)).addArgument(errorlog::_FilePath(error.path));
    // CRC and size errors carry an expected and an actual value, and both use the size kind for
    // the page. The general error has no such pair and sets no kind.
    if (error.type != ArchiveStateError) {
        record.addArgument(errorlog::_InfInformation(error.expected))
            .addArgument(errorlog::_LocalFileInformation(error.actual));
        onPages([](IUpdatePages& pages) { pages.setDownloadErrorKind(ERROR_CODE_SIZE); });
    }
    if (isAutomaticRun()) {
        addRecord(record);
        finishItem();
        return;
    }
    show(error.type == ArchiveStateError ? SCENE_DECOMPRESSION_ERROR3 : SCENE_UPDATE_ERROR);
    addRecord(record);
}
