/*
 * Steers an update run from what the user does on the screens: choosing a folder or drive, then
 * starting, pausing, resuming, retrying or leaving the run. Page actions end in requests to the
 * platform's download, unpack and copy services, and what the user sees goes back through onScreen
 * and onPages as changes queued for the GUI thread. A start or restart passes through startRun,
 * which clears the state of the last run before it hands a fresh plan to the download service. Two
 * atomics steer the rest: mPaused blocks moveToPhase until a resume, a new start or an abort, and
 * mUnpackEnded decides whether the copy can finish alone or the download must start again.
 */
#include "managers/update/UpdateManager.h"

#include "catalogue/INFFileData.h"
#include "catalogue/VersionFileControl.h"
#include "core/ini/inihelper.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "core/thread/GuiThread.h"
#include "domain/SceneIds.h"
#include "download/DiskKind.h"
#include "managers/update/IUpdateDriveFlow.h"
#include "managers/update/IUpdatePages.h"
#include "managers/update/IUpdateScreen.h"
#include "managers/update/IUpdateVehicle.h"
#include "managers/update/UpdateNames.h"
#include "platform/IUpdatePlatform.h"
#include "server/errorlog/ErrorLog.h"

#include <QDir>

#include <algorithm>
#include <thread>

namespace {

// Page actions are handled for pages 7 to 99, both ends included.
constexpr int FIRST_UPDATE_PAGE = 7;
constexpr int LAST_UPDATE_PAGE = 99;
// The platform gives drive sizes in units of 10^9 bytes: a size of 32.0 stands for 32,000,000,000
// bytes, not for 32 GiB.
constexpr double BYTES_PER_GB = 1e9;

std::string logPath(const std::string& path)
{
    return logtext::lastFileName(path);
}

// Tests the UPDATEM bit, so a mask that holds further bits is still logged as UPDATEM; a mask
// without it is logged as a decimal number.
std::string sceneMaskName(int mask)
{
    return (mask & UPDATEM) ? "UPDATEM" : std::to_string(mask);
}

} // namespace

// The figures' callback copies the sample into the change, because the page may take it after the
// callback has returned. Only the stall span is passed on; the other spans of RunFigures::Timings
// keep their defaults.
UpdateManager::UpdateManager(IUpdatePlatform& platform, IUpdateScreen& screen, IUpdatePages& pages,
                             IUpdateVehicle& vehicle, UpdateTimings timings)
    : mPlatform(platform), mScreen(screen), mPages(pages), mVehicle(vehicle), mTimings(timings),
      mNextCopyLogTime(Clock::now()),
      mFigures([this](const RunProgress& sample) { onPages([sample](IUpdatePages& p) { p.setRunProgress(sample); }); },
               RunFigures::Timings{timings.stallSpan})
{
    mPlatform.setEventListener(this);
    mPlatform.subscribeEvent(PE_ARCHIVE | PE_DOWNLOAD | PE_COPY | PE_STORAGE, this);
    mScreen.setEventListener(this);
    mScreen.subscribeEvent(UPDATEM, this);
    mPages.setEventListener(this);
}

// Sets the phase word even while the run is paused and leaves the pages' status as it is;
// moveToPhase is the call that respects the pause and tells the pages.
void UpdateManager::setPhase(uint32_t phase)
{
    mPhase.exchange(phase);
}

// Because of the pause check, a caller that ends a pause has to clear mPaused first, as resumeRun
// and abortAll do; otherwise both the phase and the pages stay as they were.
void UpdateManager::moveToPhase(uint32_t phase)
{
    // A paused run stays paused whatever its services still report.
    if (mPaused) return;
    setPhase(phase);
    onPages([phase](IUpdatePages& pages) { pages.setUpdateStatus(static_cast<int>(phase)); });
}

// The change may run after the caller has returned, so callers capture their values by copy. The
// reference to the screen holds because the manager lives until the program ends.
void UpdateManager::onScreen(std::function<void(IUpdateScreen&)> change)
{
    runOnGuiThread([&screen = mScreen, change = std::move(change)] { change(screen); });
}

void UpdateManager::onPages(std::function<void(IUpdatePages&)> change)
{
    runOnGuiThread([&pages = mPages, change = std::move(change)] { change(pages); });
}

void UpdateManager::show(int sceneId)
{
    onScreen([sceneId](IUpdateScreen& screen) { screen.sendCurrentViewMode(sceneId); });
}

void UpdateManager::addRecord(errorlog::ErrorLog const& record)
{
    mPlatform.addState(record);
}

// Reads the settings on each call, so a folder just stored by sendSelectSavePathInfo is the one
// the next run uses. The text stays empty if the settings fill in nothing.
std::string UpdateManager::downloadFolder()
{
    std::string folder;
    mPlatform.getVtlINI(inihelper::KEY_STORAGE_FOLDER, folder, inihelper::SECTION_COMMON);
    return folder;
}

bool UpdateManager::isAutomaticRun() const
{
    return mScreen.isAutoDnStarted();
}

// Picks the page that follows a choice made on the update screens. No run is started here: at most
// a start is marked as pending for the download page.
void UpdateManager::onSceneState(int mask, int event)
{
    __brdebug(LOG_INFO, __func__, "[DOWNLOAD][STATE][TYPE] State[%s] Type[%s]", sceneMaskName(mask).c_str(),
              updateStateName(event).c_str());
    switch (event) {
    case UpdateStateIdle: {
        __brdebug(LOG_INFO, __func__, "[DOWNLOAD][STATE][TYPE] - Seleted Vehicle Complete");
        onPages([](IUpdatePages& pages) { pages.setCopyPauseState(false); });
        const bool guideOff = mScreen.isAllowSDCardInfoUserGuideShowHide();
        const std::string images = mPlatform.getVehicleImagesPath();
        onScreen([images](IUpdateScreen& screen) { screen.setVehicleImagesPath(QString::fromStdString(images)); });
        const int disk = mScreen.getSelectedDiskIndex();
        mPlatform.setExternalStorageState(disk != 0);
        // The order of these tests matters: the SD card guide comes before the drive checks, so an
        // SD user who has not switched it off sees it whatever the disk index is. Index 0 reaches
        // the last two branches, where the region decides whether the save path page is skipped.
        if (!guideOff && mScreen.getStorageType().contains("SD")) {
            show(SCENE_UPDATE_SD_CARD_INFO);
        } else if (disk >= 1) {
            // A drive too small for the package is told so before it is asked about.
            IUpdateDriveFlow* flow = mDriveFlow;
            // The flow is read once into a local, because exit may set mDriveFlow to null between
            // a check and a call. Without a flow the size cannot be checked and the format page is
            // shown.
            if (!flow || flow->packageFitsSelectedDrive()) show(SCENE_UPDATE_SD_CARD_FORMAT_INFO);
        } else if (mScreen.is3depthProcessRegion(static_cast<int>(mScreen.getRegionType()))) {
            // The save path page is skipped here, so the folder it would have settled is stored
            // now; startRun reads it back from the settings.
            sendSelectSavePathInfo(QDir::toNativeSeparators(mScreen.getStorageFolder()).toStdString());
            setLastMode();
            onScreen([](IUpdateScreen& screen) { screen.setStartDownloadPending(true); });
            show(SCENE_UPDATE_DOWNLOAD);
        } else {
            show(SCENE_UPDATE_SAVE_PATH);
        }
        break;
    }
    case UpdateStateSaveStorageChoice:
        __brdebug(LOG_INFO, __func__,
                  mStorageType != 0 ? "[DOWNLOAD][STATE][TYPE] External Storage Choice"
                                    : "[DOWNLOAD][STATE][TYPE] Hard Disk Choice");
        break;
    case UpdateStateFormatCheck: {
        const VehicleInfo vehicle = mScreen.getSelectedVehicle();
        __brdebug(LOG_INFO, __func__, "platform_name: %s", vehicle.platformCode.c_str());
        // For these platform codes the version found on the selected drive decides the one-binary
        // flag, which startRun later hands to the download service. Other codes leave the flag as
        // it is.
        if (vehicle.platformCode == "9" || vehicle.platformCode == "11" || vehicle.platformCode == "12") {
            VersionFileControl version;
            mPlatform.getRemovableStorageNavigationVersionInfo(version, mScreen.getSelectDrivePath());
            mVehicle.setOneBinary(version.isOneBinary());
        }
        if (IUpdateDriveFlow* flow = mDriveFlow)
            flow->requestFormat();
        else
            __brdebug(LOG_ERROR, __func__, "[DOWNLOAD][STATE][TYPE][ERROR] no drive flow to format with");
        break;
    }
    case FileCopyStateOnlyCopy: {
        const StorageDeviceList drives = mPlatform.getRemovableDriveInfo();
        // With no removable drive attached the user is asked to insert one: a storage type that
        // contains "USB" gets the USB page, anything else the SD card page.
        if (drives.empty()) {
            show(mScreen.getStorageType().contains("USB") ? SCENE_USB_INSERT_CONFIRM : SCENE_SDCARD_INSERT_CONFIRM);
        } else {
            show(SCENE_VEHICLE_SELECT_INFO);
            onScreen([](IUpdateScreen& screen) { screen.setRemovableDetect(); });
        }
        break;
    }
    default: break;
    }
}

// Start and stop from the download page and from the dealer's batch. The phase is reset before the
// state is looked at, but mPaused is kept, which is how a start is recognised as a resume.
void UpdateManager::onUpdateSceneState(int state, int type)
{
    __brdebug(LOG_INFO, __func__, "[DOWNLOAD][STATE][TYPE] State[%s] Type[%s]", updateStateName(state).c_str(),
              updateStateName(type).c_str());
    setPhase(PHASE_RESET);
    switch (state) {
    case UpdateStateDownloadStart:
        // A run the user paused goes on as the page's resume has it.
        if (mPaused) {
            resumeRun();
            break;
        }
        [[fallthrough]];
    case DealerUpdateDownloadStart: {
        __brdebug(LOG_INFO, __func__,
                  state == UpdateStateDownloadStart
                      ? "[DOWNLOAD][STATE][TYPE] :startDownloadThreadFunctionManager"
                      : "[DOWNLOAD][STATE][TYPE] :Dealer startDownloadThreadFunctionManager");
        startDownloadThreadFunctionManager();
        // Only a user's fresh start is recorded: a dealer start is left out here, and a resumed
        // run has left the switch above.
        if (state == UpdateStateDownloadStart) sendUsageRecord();
        break;
    }
    case UpdateStateDownloadStop:
    case DealerUpdateDownloadStop:
        __brdebug(LOG_INFO, __func__,
                  state == UpdateStateDownloadStop
                      ? "[DOWNLOAD][STATE][TYPE] :stopDownloadThreadFunctionManager"
                      : "[DOWNLOAD][STATE][TYPE] :Dealer stopDownloadThreadFunctionManager");
        stopDownloadThreadFunctionManager();
        break;
    default: break;
    }
}

bool UpdateManager::startDownloadThreadFunctionManager()
{
    return startRun(false);
}

// Both a fresh start and a resume come through here. The flags are cleared before the service is
// started, since its reports arrive on other threads and would otherwise meet the last run's
// state.
bool UpdateManager::startRun(bool resumed)
{
    __brdebug(LOG_INFO, __func__, "[DOWNLOAD][THREAD][START]: first start Download");
    {
        // The service threads share these members, so they are cleared under the lock, which is
        // released before the platform is called.
        std::lock_guard<std::mutex> lock(mLock);
        mDownloadRequested = false;
        // Listed for another run's drive: a second pass of this run lists again.
        mDblDecomCopyFileInfos.clear();
        // The new run takes its own descriptor once the engine has prepared it.
        mRunDescriptor.reset();
    }
    // A resumed run keeps its measured amounts, so the page goes on from the percentage it showed
    // before the pause.
    if (!resumed) mFigures.newRun(mTimings.clock());
    mCopyErrorShown = false;
    mUnpackEnded = false;
    mPaused = false;
    mCopyProgressShown = 0;
    // The run's plan, made here once: the download service follows it until the next start.
    DownloadRunPlan plan;
    plan.downloadFolder = downloadFolder();
    // The kind of disk the download folder lies on sets how many transfers run at once.
    plan.disk = diskKindOfFolder(plan.downloadFolder);
    plan.driveIndex = mScreen.getSelectedDiskIndex();
    plan.drivePath = mScreen.getSelectDrivePath();
    plan.choices = mScreen.descriptorChoices();
    plan.downloadMap = mScreen.isMapDownloadChosen();
    plan.subRegion = mScreen.chosenSubRegionNumber();
    // Handed over before the start, so the service has the flag when the run begins.
    mPlatform.setDownloadOneBinary(mVehicle.getOneBinary());
    mPlatform.startDownloadThreadFunction(std::move(plan));
    return true;
}

// Stops the download and the unpacking but not the copy; callers that end the whole run abort the
// copy themselves.
bool UpdateManager::stopDownloadThreadFunctionManager()
{
    __brdebug(LOG_INFO, __func__, "[DOWNLOAD][THREAD][STOP]");
    mPlatform.stopDownloadThreadFunction();
    mPlatform.requestUnZipArchivedFinish();
    return true;
}

void UpdateManager::sendUsageRecord()
{
    const VehicleInfo vehicle = mScreen.getSelectedVehicle();
    std::vector<std::string> versions;
    mVehicle.getDataParsing(versions, vehicle.swVersion);
    INFFileData descriptor;
    // The map version comes from package descriptor 0 and is sent empty when that descriptor
    // cannot be read, so the record still goes out.
    const std::string mapVersion = mPlatform.getINFFileDataList(0, descriptor) ? descriptor.getUpdateVersion() : "";
    errorlog::ErrorLog record(0, 7);
    record.addArgument(errorlog::_DeviceName(mScreen.getStrSelectedVehicleName().toStdString()))
        .addArgument(errorlog::_DeviceMCode(vehicle.mcode))
        .addArgument(errorlog::_NewSwVersion(versions.empty() ? std::string() : versions.front()))
        .addArgument(errorlog::_NewMapVersion(mapVersion));
    addRecord(record);
}

// Clearing mPaused first lets a later moveToPhase through. The phase is set to cancelled before
// the services are told to stop, so whoever asks isCancelled while they wind down already gets
// true.
void UpdateManager::abortAll()
{
    mPaused = false;
    setPhase(PHASE_CANCELLED);
    mPlatform.requestAbortFileCopy();
    stopDownloadThreadFunctionManager();
    mPlatform.requestUnZipArchivedFinish();
}

void UpdateManager::onUpdatePageSceneState(int page, int action)
{
    __brdebug(LOG_INFO, __func__, "[DOWNLOAD][PAGE][SCENE][STATE][ACTION] page[%d], action[%s]", page,
              updateActionName(action).c_str());
    // Only the phase word is reset; the pages keep their status. This happens before the page
    // range is checked, so an action from a page outside the range resets it too.
    setPhase(PHASE_RESET);
    if (page < FIRST_UPDATE_PAGE || page > LAST_UPDATE_PAGE) return;
    // An action on a page means the last error page was answered, so the next copy error may show
    // one again.
    mCopyErrorShown = false;
    switch (page) {
    case SCENE_UPDATE_DOWNLOAD:
    case SCENE_PORTABLE_DEVICE_COPY:
        if (action == UMA_PortableFileCopyAbort) {
            abortAll();
        } else if (action == UMA_PortableFileCopyResume) {
            // A paused run needs more than its copy resumed, as its download may have been stopped
            // too; without a pause only the copy is asked to go on.
            if (mPaused)
                resumeRun();
            else
                mPlatform.requestResumeFileCopy();
        } else if (action == UMA_PortableFileCopyPause) {
            pauseRun();
        }
        break;
    case SCENE_UPDATE_ERROR:
    case SCENE_DECOMPRESSION_ERROR3:
    case SCENE_DECOMPRESSION_ERROR4:
        if (action == UMA_CANCEL) {
            leaveFailedRun();
        } else if (action == UMA_RETRY) {
            // The run that failed has ended: a resume of the copy alone would wait for it forever.
            __brdebug(LOG_INFO, __func__, "[DOWNLOAD][RETRY] download started again");
            restartRun();
        }
        break;
    case SCENE_PORTABLE_DEVICE_LACK_OF_SPACE_INFO:
        // The run that found the drive full has ended: Try again starts it again.
        if (action == UMA_RETRY) {
            restartRun();
        } else if (action == UMA_CANCEL) {
            leaveFailedRun();
        }
        break;
    case SCENE_PORTABLE_DEVICE_COPY_ERROR:
    case SCENE_PORTABLE_DEVICE_COPY_FILESIZE_ERROR:
    case SCENE_PORTABLE_DEVICE_COPY_CRC_ERROR:
    case SCENE_PORTABLE_DEVICE_COPY_REMOVE_ERROR:
        if (action == UMA_PortableFileCopyAbort) {
            leaveFailedRun();
        } else if (action == UMA_PortableFileCopyRetry) {
            copyRetry();
        }
        break;
    case SCENE_SDCARD_AFTER_INSERT_CONFIRM:
    case SCENE_SDCARD_INSERT_CONFIRM:
    case SCENE_USB_AFTER_INSERT_CONFIRM:
    case SCENE_USB_INSERT_CONFIRM: {
        if (action != UMA_OK) break;
        const StorageDeviceList drives = mPlatform.getRemovableDriveInfo();
        // With a drive attached the vehicle selection follows, and drive detection is asked for
        // unless the user comes from the SD after-insert page. Without one, the after-insert pages
        // lead back to their insert pages, while an insert page simply stays.
        if (!drives.empty())
            showVehicleSelection(page != SCENE_SDCARD_AFTER_INSERT_CONFIRM);
        else if (page == SCENE_SDCARD_AFTER_INSERT_CONFIRM)
            show(SCENE_SDCARD_INSERT_CONFIRM);
        else if (page == SCENE_USB_AFTER_INSERT_CONFIRM)
            show(SCENE_USB_INSERT_CONFIRM);
        break;
    }
    case SCENE_CLOSE_PROGRAM:
        if (action == UMA_CLOSE) {
            stopDownloadThreadFunctionManager();
            mPlatform.closeCopyService();
            // Holds the calling thread for closeWait, 200 ms by default, after the stop requests
            // have gone out.
            std::this_thread::sleep_for(mTimings.closeWait);
        }
        break;
    default: break;
    }
}

void UpdateManager::leaveFailedRun()
{
    // A run that ended in error, left from its popup: nothing of it goes on, the pages see it
    // ended, and the user is back on the drive choice.
    abortAll();
    // abortAll has changed the phase alone; this call brings the pages' status in line and gets
    // through because abortAll ended any pause.
    moveToPhase(PHASE_CANCELLED);
    show(SCENE_VEHICLE_SELECT_INFO);
}

void UpdateManager::pauseRun()
{
    // The exchange lets only the first pause act. A second one must not choose mPauseKeepsRun
    // anew, since the resume has to match what the first pause really stopped.
    const bool already = mPaused.exchange(true);
    // Set even when the run is already paused, because onUpdatePageSceneState has just reset the
    // phase.
    setPhase(PHASE_PAUSED);
    if (already) return;
    onPages([](IUpdatePages& pages) { pages.setUpdateStatus(PHASE_PAUSED); });
    // Kept as a snapshot: true when unpacking has ended and only the copy is left. resumeRun goes
    // by this value and not by mUnpackEnded, which may have changed since.
    mPauseKeepsRun = mUnpackEnded.load();
    __brdebug(LOG_INFO, __func__, "[DOWNLOAD][PAUSE] %s",
              mPauseKeepsRun ? "the copy holds, the run waits" : "the copy holds, the download stops");
    mFigures.pause();
    mPlatform.requestPauseFileCopy();
    if (!mPauseKeepsRun) stopDownloadThreadFunctionManager();
}

void UpdateManager::resumeRun()
{
    if (!mPaused) return;
    __brdebug(LOG_INFO, __func__, "[DOWNLOAD][RESUME] %s",
              mPauseKeepsRun ? "the copy goes on" : "the copy goes on, the download starts again");
    // A copy paused or resumed keeps its files through the download's new start.
    mPlatform.requestResumeFileCopy();
    mFigures.resume(mTimings.clock());
    if (mPauseKeepsRun) {
        // Cleared before moveToPhase, which would otherwise return without doing anything.
        mPaused = false;
        moveToPhase(PHASE_COPYING);
        return;
    }
    setPhase(PHASE_RESET);
    // Sent directly and not through moveToPhase, as mPaused stays set until startRun clears it.
    // RESUMED goes to the pages only; the phase word holds RESET.
    onPages([](IUpdatePages& pages) { pages.setUpdateStatus(PHASE_RESUMED); });
    startRun(true);
}

// The old copy is aborted before the new start; in the other order the abort could hit the copy of
// the run just started.
void UpdateManager::restartRun()
{
    mPlatform.requestAbortFileCopy();
    startDownloadThreadFunctionManager();
}

bool UpdateManager::selectedDriveAttached()
{
    // Makes paths comparable whether or not they end in a slash: "/media/usb//" becomes
    // "/media/usb". A single "/" is kept, since the loop stops at one character.
    const auto withoutTrailingSlash = [](std::string path) {
        while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
            path.pop_back();
        return path;
    };
    const std::string chosen = withoutTrailingSlash(mScreen.getSelectDrivePath());
    // An empty choice or a folder that no longer exists counts as not attached, without asking for
    // the drive list.
    if (chosen.empty() || !QDir(QString::fromStdString(chosen)).exists()) return false;
    const StorageDeviceList drives = mPlatform.getRemovableDriveInfo();
    return std::any_of(drives.begin(), drives.end(),
                       [&](auto const& drive) { return withoutTrailingSlash(drive.second.volumePath) == chosen; });
}

// Retries after a copy error in one of three ways: the copy alone, the whole run again, or the
// lack-of-space page when the drive could not hold the update even if empty.
void UpdateManager::copyRetry()
{
    double total = 0;
    double free = 0;
    mPlatform.getFreeSize(mScreen.getSelectDrivePath(), total, free);
    // Bytes against bytes: the drive's sizes come in units of 10^9 bytes.
    IUpdateDriveFlow* flow = mDriveFlow;
    const long long needed = flow ? flow->selectedRemovableTotalSize() : 0;
    // A drive that is gone has no figures: the retried copy finds it gone and shows its page again.
    const bool driveGone = total <= 0;
    // The needed bytes are held against the drive's whole size, not its free space, as the copy
    // may already have filled part of it. For 28,000,000,000 bytes needed, a size of 32.0 passes
    // and one of 16.0 does not. Without a flow the need is 0 and passes.
    if (driveGone || static_cast<double>(needed) <= total * BYTES_PER_GB) {
        if (mUnpackEnded) {
            mPlatform.requestResumeFileCopy();
            return;
        }
        // The copy error stopped the download before every file was unpacked: the copy alone
        // cannot end. Start the run again; it takes up what is not yet downloaded or unpacked.
        __brdebug(LOG_INFO, __func__, "[FILE][COPY][RETRY] unpacking not ended, download started again");
        restartRun();
        return;
    }
    // The drive's whole size is what falls short here, so it is shown as the room, and the retry
    // choice comes out false.
    endForLackOfSpace(needed, total, free, total);
}

void UpdateManager::onDriveFull()
{
    // Several reports of a full drive may come for one run; the exchange lets the first one
    // through, and the rest are dropped until a page action or a new start clears the flag.
    if (mCopyErrorShown.exchange(true)) return;
    double total = 0;
    double free = 0;
    mPlatform.getFreeSize(mScreen.getSelectDrivePath(), total, free);
    IUpdateDriveFlow* flow = mDriveFlow;
    const long long needed = flow ? flow->selectedRemovableTotalSize() : 0;
    __brdebug(LOG_ERROR, __func__, "[FILE][COPY][FULL] the drive is full: %lld bytes needed, %.2f GB free", needed,
              free);
    // Here the free space is what ran out, so it is shown in place of the drive's size.
    endForLackOfSpace(needed, total, free, free);
}

void UpdateManager::endForLackOfSpace(long long needed, double total, double free, double shownSpace)
{
    setPhase(PHASE_CANCELLED);
    stopDownloadThreadFunctionManager();
    mPlatform.requestAbortFileCopy();
    // With 28,000,000,000 bytes needed the requirement is 28.0. A drive of 32.0 with 1.2 free gets
    // the retry choice, since clearing it would make room; a drive of 16.0 does not.
    const double required = static_cast<double>(needed) / BYTES_PER_GB;
    // Space freed on a drive that holds the update as a whole lets the run go on.
    const bool retry = required <= total;
    onPages([shownSpace, required, retry](IUpdatePages& pages) {
        pages.setDiskLackOfSpaceInfo(shownSpace, required, retry);
    });
    show(SCENE_PORTABLE_DEVICE_LACK_OF_SPACE_INFO);
    errorlog::ErrorLog record(1, 7);
    // The record gives all three amounts in bytes, so total and free are scaled back up and cut to
    // whole numbers.
    record.addArgument(
        errorlog::_ErrorDetail("URS:" + std::to_string(needed) +
                               ",UTS:" + std::to_string(static_cast<unsigned long long>(total * BYTES_PER_GB)) +
                               ",UFS:" + std::to_string(static_cast<unsigned long long>(free * BYTES_PER_GB))));
    addRecord(record);
}

// A region of the 3-depth process goes to its own selection page and has its vehicle information
// refreshed; detectDrives has no effect there.
void UpdateManager::showVehicleSelection(bool detectDrives)
{
    if (mScreen.is3depthProcessRegion(static_cast<int>(mScreen.getRegionType()))) {
        show(SCENE_VEHICLE_SELECT);
        onScreen([](IUpdateScreen& screen) { screen.emitVehicleInfoChanged(); });
        return;
    }
    show(SCENE_VEHICLE_SELECT_INFO);
    if (detectDrives) onScreen([](IUpdateScreen& screen) { screen.setRemovableDetect(); });
}

void UpdateManager::setLastMode()
{
    INFFileData descriptor;
    // If descriptor 0 cannot be read nothing is written, and the last mode stored before stays.
    if (mPlatform.getINFFileDataList(0, descriptor))
        mPlatform.setVtlINI(inihelper::KEY_LAST_MODE, descriptor.getVehicleInfo().mcode, inihelper::SECTION_COMMON);
}

void UpdateManager::sendSelectSavePathInfo(std::string const& path)
{
    __brdebug(LOG_INFO, __func__, "[FILE][PATH][SAVE][SEND] savePath:%s", logPath(path).c_str());
    // Stored under the same key and section that downloadFolder reads, and before the screen is
    // asked to refresh its storage selection.
    mPlatform.setVtlINI(inihelper::KEY_STORAGE_FOLDER, path, inihelper::SECTION_COMMON);
    onScreen([](IUpdateScreen& screen) { screen.refreshStorageSelection(); });
}

// Acts on the copy service alone: the phase, mPaused and the figures stay untouched, unlike with
// pauseRun and resumeRun. Other values are logged and ignored.
void UpdateManager::sendCopyPauseRetryAbort(int const& nSel)
{
    __brdebug(LOG_DEBUG, __func__, "[FILE][COPY][ACTION] :%d", nSel);
    switch (nSel) {
    case 1: mPlatform.requestResumeFileCopy(); break;
    case 2: mPlatform.requestAbortFileCopy(); break;
    case 3: mPlatform.requestPauseFileCopy(); break;
    default: __brdebug(LOG_DEBUG, __func__, "Unknown value. nsel :%d", nSel); break;
    }
}

void UpdateManager::onSelectVehicleInfoComplete()
{
    const std::string folder = downloadFolder();
    onScreen([folder](IUpdateScreen& screen) { screen.setStoragePath(QString::fromLocal8Bit(folder.c_str())); });
    __brdebug(LOG_INFO, __func__, "[VEHICLE][FILE][SAVE][PATH] savePath:%s", logPath(folder).c_str());
    __brdebug(LOG_INFO, __func__,
              mScreen.getSelectedStorageType() != 0
                  ? "[VEHICLE][FILE][SAVE][PATH][USB]r emovable disk : Format info Screen"
                  : "[VEHICLE][FILE][SAVE][PATH][HDD] hard disk : Data Save Info Screen");
}

void UpdateManager::onSelectStorageType(int const& type)
{
    mStorageType = type;
}

// Format and drive events are passed straight on to the drive flow, on the thread they came in on;
// with no flow set they are dropped.
void UpdateManager::onFormatState(eHUpdateManagerState const& state)
{
    if (IUpdateDriveFlow* flow = mDriveFlow) flow->onFormatState(state);
}

void UpdateManager::onDetectDriverInfo(StorageDeviceList const& drives, eDetectRemovableDrive const& change)
{
    if (IUpdateDriveFlow* flow = mDriveFlow) flow->onDetectDriverInfo(drives, change);
}
