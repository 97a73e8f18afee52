/*
 * Formats the removable drive chosen for an update and starts the download afterwards, retrying
 * failed formats and reacting when the drive is pulled out. requestFormat puts the work on a
 * single worker; there requestDoFormat checks the drive, the package size and the network, queues
 * the format itself behind its own task and meanwhile opens the download or copy page.
 * onFormatState takes the outcome and starts the download, posts another attempt or reports the
 * failure. Page changes go through the GUI queue, mLock guards the names kept for the failure
 * report, and mWorkerLock guards the worker that the destructor stops.
 */
#include "managers/vehicle/DriveFormatFlow.h"

#include "catalogue/INFFileData.h"
#include "core/log/Log.h"
#include "domain/SceneIds.h"
#include "managers/scene/IHSceneListener.h"
#include "managers/update/IUpdatePages.h"
#include "managers/update/IUpdateRunHandOver.h"
#include "managers/update/RunStatus.h"
#include "managers/vehicle/IDriveFormatScreen.h"
#include "platform/IDriveFormatPlatform.h"
#include "platform_shims/apple/FileSystemName.h"
#include "server/errorlog/ErrorLog.h"

#include <QDir>
#include <QString>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>

namespace {

// Drive sizes are kept in units of 1024^3 bytes, package sizes in bytes; this factor converts
// between them.
constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;
// Counts the first attempt too: failures one to four lead to another try, the fifth is final.
constexpr int kLastFormatTry = 5;
// Five lookups have four pauses of 500 ms between them, so a missing drive is given up after about
// two seconds.
constexpr int kDriveLookups = 5;

// Platform codes whose drives take exFAT, matched anywhere in the code (110 counts).
constexpr std::array<std::string_view, 11> kExFatCodes = {"10", "13", "14", "15", "16", "19",
                                                          "20", "21", "22", "23", "25"};

// A decimal number of the settings; 0 for a text that is not one.
double settingNumber(std::string const& text)
{
    bool ok = false;
    const double value = QString::fromStdString(text).trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

// Drops at most one separator, so that "/Volumes/USB/" and "/Volumes/USB" compare equal; an empty
// path stays empty.
std::string withoutTrailingSlash(std::string path)
{
    if (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    return path;
}

// The package size of a descriptor: the sum of its files' sizes (bytes).
long long packageBytes(INFFileData const& descriptor)
{
    // Added up in 64 bits, as a package can exceed the 4 GiB a 32-bit sum could hold. A descriptor
    // without files gives 0.
    long long bytes = 0;
    const int files = static_cast<int>(descriptor.getVectorDownloadInfo().size());
    for (int i = 0; i < files; ++i)
        bytes += descriptor.getAgFileSize(i);
    return bytes;
}

} // namespace

// A format named by the platform settings wins over the code list. Without one, "110" contains
// "10" and gives exFAT, while "12" matches no entry and gives FAT32.
std::string chooseFormatFileSystem(std::string const& platformCode, std::string const& plfFmt)
{
    if (!plfFmt.empty()) return plfFmt;
    for (const std::string_view code : kExFatCodes)
        if (platformCode.find(code) != std::string::npos) return "exFAT";
    return "FAT32";
}

DriveFormatFlow::DriveFormatFlow(IDriveFormatPlatform& platform, IDriveFormatScreen& screen, IUpdatePages& pages,
                                 IUpdateRunHandOver& run)
    : mPlatform(platform), mScreen(screen), mPages(pages), mRun(run)
{
}

// The order matters. The flag goes up first so that waits end early and no new task is accepted.
// The worker is then taken out under the lock but destroyed outside it, because a task still
// running may itself need mWorkerLock in postToFormatWorker, and waiting for it with the lock held
// would deadlock.
DriveFormatFlow::~DriveFormatFlow()
{
    mStopping = true;
    std::unique_ptr<Handler> worker;
    {
        std::lock_guard<std::mutex> lock(mWorkerLock);
        worker = std::move(mFormatHandler);
    }
    worker.reset();
}

// Can be called from the worker as well as the GUI thread: the scene id is copied into a task and
// the screen is touched only when the GUI queue runs it.
void DriveFormatFlow::show(int sceneId)
{
    mGui.run([this, sceneId] { mScreen.sendCurrentViewMode(sceneId); });
}

void DriveFormatFlow::postToFormatWorker(std::function<void()> task)
{
    // One worker for every request: replacing it would wait for the format it may be running.
    std::lock_guard<std::mutex> lock(mWorkerLock);
    // Tested under the lock, so no worker can be created after the destructor has taken the old
    // one away.
    if (mStopping) return;
    if (!mFormatHandler) mFormatHandler = std::make_unique<Handler>();
    mFormatHandler->post(std::move(task), -1);
}

// Waits in 10 ms slices instead of one long sleep, so that the destructor is not held up for the
// whole duration. False means the flow is stopping and the caller must return without further
// work.
bool DriveFormatFlow::pause(std::chrono::milliseconds duration) const
{
    const auto until = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < until && !mStopping)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !mStopping;
}

// Compares with the drive's total size, not its free space, since formatting empties it. A package
// of 34359738368 bytes is 32 units: it fits a total of 32.0 but not one of 29.8. On a misfit this
// also shows the lack-of-space page and records the error, so callers only need to return.
bool DriveFormatFlow::packageFits(long long bytes, StorageDeviceInfo const& target)
{
    if (static_cast<double>(bytes) / kGiB <= target.totalSize) return true;
    __brdebug(LOG_INFO, "requestDoFormat", "[DISK][REQUEST][FORMAT][START] DriveInfo->totalSize < totalSize");
    const double total = target.totalSize;
    const double required = static_cast<double>(bytes) / kGiB;
    mGui.run([this, total, required] { mPages.setDiskLackOfSpaceInfo(total, required, false); });
    show(SCENE_PORTABLE_DEVICE_LACK_OF_SPACE_INFO);
    // The sizes are turned back into bytes here, so all three figures in the record share one
    // unit.
    const std::string detail = "URS:" + std::to_string(bytes) +
                               ",UTS:" + std::to_string(static_cast<unsigned long long>(target.totalSize * kGiB)) +
                               ",UFS:" + std::to_string(static_cast<unsigned long long>(target.freeSize * kGiB));
    mPlatform.addState(std::move(errorlog::ErrorLog(1, 7).addArgument(errorlog::_ErrorDetail(detail))));
    return false;
}

// Gives an empty descriptor when none is loaded, which spares callers a check before front().
INFFileData DriveFormatFlow::firstDescriptor()
{
    const std::vector<INFFileData> descriptors = mPlatform.getINFFileDataList();
    return descriptors.empty() ? INFFileData() : descriptors.front();
}

// Lets a page test the size before a format is requested. A false result has already switched the
// page through packageFits.
bool DriveFormatFlow::packageFitsSelectedDrive()
{
    // A drive known only from the settings is checked by the format itself.
    const StorageDeviceList drives = mScreen.getSelectDiskInfo();
    if (drives.empty()) return true;
    return packageFits(packageBytes(firstDescriptor()), drives.front().second);
}

void DriveFormatFlow::requestFormat()
{
    // Each new request starts with the full number of attempts; retries call requestDoFormat
    // directly and so keep the count.
    mFormatTryCount = 1;
    // The caller is the GUI thread: the waits for the drive and the deletion of an older download
    // run on the worker, which reports to the screens through the GUI queue.
    postToFormatWorker([this] { requestDoFormat(); });
}

// Runs on the worker and makes one attempt. The checks that end on a page of their own return
// without reporting a format state, so they use up no attempt and cause no retry. The format is
// only queued here, and starts after this method has returned.
void DriveFormatFlow::requestDoFormat()
{
    __brdebug(LOG_INFO, __func__, "[DISK][REQUEST][FORMAT][START]");
    const VehicleInfo vehicle = mScreen.getSelectedVehicle();
    StorageDeviceList drives = mScreen.getSelectDiskInfo();
    const bool restored = drives.empty();
    if (restored) {
        __brdebug(LOG_INFO, __func__, "[DISK][REQUEST][FORMAT][START] selectedDriveInfoList size: %d", 0);
        // Appends exactly one record, which is what makes the front() below valid when nothing is
        // selected.
        getStorageDeviceInfoINI(drives);
    }
    {
        // Cleared for each attempt so that a failure report cannot carry the drive or file system
        // of an earlier one.
        std::lock_guard<std::mutex> lock(mLock);
        mFormatVolumeName.clear();
        mFormatFileSystem.clear();
    }
    // A reference into the local list: the file system written to it further down reaches the
    // format task through its copy of drives.
    StorageDeviceInfo& target = drives.front().second;
    __brdebug(LOG_INFO, __func__, "file system type: %s", target.fileSystemName.c_str());

    // Drives with these file systems are turned away before anything on them is touched.
    if (apple::fileSystemNameContains(target.fileSystemName, "NTFS")) {
        __brdebug(LOG_INFO, __func__, "NTFS != npos");
        show(SCENE_VEHICLE_REMOVABLE_STORAGE_NOT_SUPPORT_NTFS);
        mPlatform.addState(std::move(errorlog::ErrorLog(1, 7).addArgument(errorlog::_ErrorDetail("NTFS"))));
        return;
    }
    if (apple::fileSystemNameContains(target.fileSystemName, "HFS")) {
        __brdebug(LOG_INFO, __func__, "HFS != npos");
        show(SCENE_VEHICLE_REMOVABLE_STORAGE_NOT_SUPPORT_OS_EXTENTED);
        mPlatform.addState(std::move(errorlog::ErrorLog(1, 7).addArgument(errorlog::_ErrorDetail("MacOSExtended"))));
        return;
    }
    if (target.readOnly) {
        __brdebug(LOG_INFO, __func__,
                  "[DISK][REQUEST][FORMAT][START] isReadOnly[name:%s,fileSysName:%s,path:%s,Lebel:%s]",
                  target.volumeName.c_str(), target.fileSystemName.c_str(), target.volumePath.c_str(),
                  target.volumeLabel.c_str());
        show(SCENE_VEHICLE_REMOVABLE_STORAGE_DRIVER_LOCK);
        mPlatform.addState(std::move(errorlog::ErrorLog(1, 7).addArgument(errorlog::_ErrorDetail("LOCK"))));
        return;
    }

    const INFFileData descriptor = firstDescriptor();
    // Stays 0 when the package does not fit; the size is stored only after the check has passed.
    mRemovableTotalSize = 0;
    const long long bytes = packageBytes(descriptor);
    if (!packageFits(bytes, target)) return;
    mRemovableTotalSize = bytes;

    if (!mPlatform.requestNetworkState()) {
        __brdebug(LOG_INFO, __func__, "[DISK][REQUEST][FORMAT][NETWORK[START] requestNetworkState() == 0");
        // The page is not sent again if it is already showing, for example when a retry also finds
        // no network.
        if (mScreen.getSceneID() != SCENE_NETWORK_INFO) show(SCENE_NETWORK_INFO);
        return;
    }

    __brdebug(LOG_INFO, __func__, "[FORMAT][EXFAT] platform_name: %s", vehicle.platformCode.c_str());
    // atoi yields 0 for a code that does not begin with a number, so the lookup is then made with
    // 0.
    const std::string plfFmt = mScreen.getPlf_plfFmt(std::atoi(vehicle.platformCode.c_str()));
    const std::string fileSystem = chooseFormatFileSystem(vehicle.platformCode, plfFmt);
    target.fileSystemName = fileSystem;
    if (!plfFmt.empty()) __brdebug(LOG_INFO, __func__, "[VTL_011][FORMAT][EXFAT] plfForm (%s)", plfFmt.c_str());
    __brdebug(LOG_INFO, __func__, "[FORMAT][EXFAT] selectedDriveInfoList size [%d]", static_cast<int>(drives.size()));
    {
        std::lock_guard<std::mutex> lock(mLock);
        // Only the first character is kept for the failure report: "E:" becomes "E". An empty name
        // stays empty, as substr(0, 1) accepts it.
        mFormatVolumeName = target.volumeName.substr(0, 1);
        mFormatFileSystem = fileSystem;
    }

    if (restored) {
        // Only the drive the user chose is ever erased: a drive known from the settings alone may
        // be another one by now.
        __brdebug(LOG_ERROR, __func__,
                  "[FORMAT][EXFAT][ERROR] no drive is selected; the saved drive %s is not formatted",
                  target.volumeName.c_str());
        // Reported directly instead of as a format state, because another attempt would find the
        // same saved drive. The names stored just above go into the report.
        reportFormatFailure();
        return;
    }

    int failedLookups = 0;
    StorageDeviceInfo attached;
    // The drive may be briefly absent, so it is looked up again after a pause. The count is tested
    // before the pause, so the last failure does not wait; a success on the third lookup leaves
    // failedLookups at 2.
    while (!mPlatform.getRemovableDriveInfo(target.volumeName, attached)) {
        if (++failedLookups == kDriveLookups) break;
        if (!pause(std::chrono::milliseconds(500))) return;
    }
    __brdebug(LOG_INFO, __func__, "[FORMAT][EXFAT] countCheck %d", failedLookups);
    if (failedLookups == kDriveLookups) {
        __brdebug(LOG_ERROR, __func__, "[FORMAT][EXFAT][ERROR] removable drive %s is not valid",
                  target.volumeName.c_str());
        // Passed on as a format error, not shown here, so that the attempt counting in
        // onFormatState decides between a retry and the error page.
        mPlatform.onFormatState(FormatStateError);
        return;
    }

    // Reset before the format is queued; startDownloadAfterFormat sets it again once the format
    // has finished.
    mFormatState = false;
    mGui.run([this] { mPages.setFormatState(false); });
    // Behind this attempt, on the same worker.
    postToFormatWorker([this, drives] {
        StorageDeviceInfo formatted;
        const bool done = mPlatform.requestDoFormat(drives, formatted);
        // The selection is replaced only when the format returned a usable path; a success with an
        // empty path leaves the old entry in place. A failure is just logged here, as retries are
        // driven by onFormatState.
        if (done && !formatted.volumePath.empty()) {
            const std::pair<std::string, StorageDeviceInfo> updated(drives.front().first, formatted);
            mGui.run([this, updated] { mScreen.updateSelectedDiskInfo(updated); });
            __brdebug(LOG_INFO, "requestDoFormat", "[FORMAT][EXFAT] updateDriveInfo volumeName [%s], serialNumber [%s]",
                      formatted.volumeName.c_str(), formatted.serialNumber.c_str());
        } else if (!done) {
            __brdebug(LOG_INFO, "requestDoFormat", "[FORMAT][EXFAT][ERROR] Fail requestDoFormat");
        }
    });

    std::string folder;
    mPlatform.getVtlINI(inihelper::KEY_STORAGE_FOLDER, folder, inihelper::SECTION_COMMON);
    // Old data is removed before the state file is checked, so the result below describes what is
    // left afterwards.
    mPlatform.removeOldDownladedData(descriptor, folder);
    const std::string verPath = descriptor.vehicleFolder(folder).verFile();
    const int unfinished = mPlatform.checkVerFileVectorFlagStatus(verPath);
    const int scene = mScreen.getSceneID();
    // On these pages a retry goes on without sending the page again.
    const bool onRunPage = scene == SCENE_UPDATE_DOWNLOAD || scene == SCENE_PORTABLE_DEVICE_FORMAT_ERROR;
    // Nonzero means files are still to be downloaded, so the download page opens; zero means the
    // download is complete and the run moves straight to copying.
    if (unfinished != 0) {
        if (!onRunPage) show(SCENE_UPDATE_DOWNLOAD);
        __brdebug(LOG_INFO, __func__,
                  "[FORMAT][FILE][STATE][SCENEID] getFormatState() => formatState[%d], nSceneID: %d",
                  mFormatState ? 1 : 0, scene);
        if (!mFormatState) mGui.run([this] { mPages.emitFormatStateChanged(); });
    } else {
        __brdebug(LOG_INFO, __func__, "[FORMAT][FILE][STATE][SCENEID] checkVerFile(%s) == 0 : nSceneID: %d",
                  verPath.c_str(), scene);
        if (!onRunPage) {
            // The phase is set on the run at once, while the pages follow through the GUI queue.
            // Their status is queued before the scene change, so it is in place when the copy page
            // appears.
            mRun.setPhase(RunStatus::STARTED);
            // The pages see the run begun: the format runs, and the run goes on by itself after it.
            mGui.run([this] {
                mPages.setUpdateStatus(RunStatus::STARTED);
                mPages.emitInitPortableUpdateStatus();
            });
            show(SCENE_PORTABLE_DEVICE_COPY);
        }
    }
    mRun.setStartDownloadCrateAtTime();
    mRun.setLastMode();
}

// Ends the attempts: shows the error page and records the drive letter or initial and the file
// system that requestDoFormat stored.
void DriveFormatFlow::reportFormatFailure()
{
    show(SCENE_PORTABLE_DEVICE_FORMAT_ERROR);
    std::string volumeName, fileSystem;
    {
        // The names are copied out so that the lock is not held during the platform calls below.
        std::lock_guard<std::mutex> lock(mLock);
        volumeName = mFormatVolumeName;
        fileSystem = mFormatFileSystem;
    }
    mPlatform.addState(
        std::move(errorlog::ErrorLog(1, 9)
                      .addArgument(errorlog::_VolumnName(volumeName))
                      .addArgument(errorlog::_UsbFormat(fileSystem))
                      .addArgument(errorlog::_UsbClusterSize(std::to_string(mPlatform.getFormatClusterSize())))
                      .addArgument(errorlog::_ErrorDetail("Format failed."))));
}

// Starts the download once the format has succeeded. It normally runs on the worker, queued by
// onFormatState.
void DriveFormatFlow::startDownloadAfterFormat()
{
    // A run stopped while its drive was formatted stays stopped.
    if (mRun.isCancelled()) {
        __brdebug(LOG_INFO, __func__, "[FORMAT][START] the run was stopped during the format: no download");
        return;
    }
    mRun.onUpdateSceneState(UpdateStateDownloadStart, UPDATE_FROM_FLOW);
    mFormatState = true;
    mGui.run([this] { mPages.setFormatState(true); });
}

// Receives the progress of a format and may be called while the format task is still running, so
// follow-up work is queued behind that task instead of being done in place.
void DriveFormatFlow::onFormatState(eHUpdateManagerState const& state)
{
    __brdebug(LOG_INFO, __func__, "[UNZIP][FILE][FORMAT][STATE] state[%d]", static_cast<int>(state));
    switch (state) {
    case FormatStateFinish: {
        bool posted = false;
        {
            // Posts directly rather than through postToFormatWorker, which would create a worker
            // if there were none.
            std::lock_guard<std::mutex> lock(mWorkerLock);
            if (mFormatHandler) {
                // Behind the running format task.
                mFormatHandler->post([this] { startDownloadAfterFormat(); }, -1);
                posted = true;
            }
        }
        // Without a worker there is no task to wait for, so the download starts on the calling
        // thread, unless the flow is being destroyed.
        if (!posted && !mStopping) startDownloadAfterFormat();
        break;
    }
    case FormatStateNotDevice:
    case FormatStateError: {
        // The old value is compared: with the count starting at 1, the first four failures see 1
        // to 4 and retry, and the fifth sees 5 and falls through to the report.
        const int tried = mFormatTryCount++;
        if (tried < kLastFormatTry) {
            // On the worker, after the task that reported the failure has returned.
            postToFormatWorker([this] {
                // The one-second wait gives the drive time before the next attempt; a flow that is
                // stopping skips the attempt.
                if (pause(std::chrono::seconds(1))) requestDoFormat();
            });
            break;
        }
        // The run's pages, and the confirmation still shown when no attempt found the drive.
        const int scene = mScreen.getSceneID();
        // If the user has moved on to some other page, the failure is not reported and the page is
        // left alone.
        if (scene == SCENE_PORTABLE_DEVICE_COPY || scene == SCENE_UPDATE_DOWNLOAD ||
            scene == SCENE_SAVE_PATH_REMOVABLEDISK_FORMAT_COMFIRMATION)
            reportFormatFailure();
        break;
    }
    // Handled like the read-only check in requestDoFormat, without another attempt.
    case RemovableDiskError:
        show(SCENE_VEHICLE_REMOVABLE_STORAGE_DRIVER_LOCK);
        mPlatform.addState(std::move(errorlog::ErrorLog(1, 7).addArgument(errorlog::_ErrorDetail("LOCK"))));
        break;
    case FormatStateStarted: break;
    default: __brdebug(LOG_INFO, __func__, "[UNZIP][FILE][FORMAT][STATE] default onFormatState"); break;
    }
}

// Reacts only to the removal of the selected drive while a run page is showing. Other events,
// pages and drives are ignored.
void DriveFormatFlow::onDetectDriverInfo(StorageDeviceList const& drives, eDetectRemovableDrive const& event)
{
    if (event != eDetectRemovableDrive::REMOVE) return;
    const int scene = mScreen.getSceneID();
    __brdebug(LOG_INFO, __func__, "[DRIVE][DETECT][REMOVE] sceneid[%d], state[REMOVE]", scene);
    // The download, copy and their failure pages.
    static constexpr std::array<int, 6> kRunScenes = {
        SCENE_UPDATE_DOWNLOAD, 50, SCENE_PORTABLE_DEVICE_COPY, 84, 85, SCENE_PORTABLE_DEVICE_COPY_REMOVE_ERROR};
    if (std::find(kRunScenes.begin(), kRunScenes.end(), scene) == kRunScenes.end()) return;
    const StorageDeviceList selected = mScreen.getSelectDiskInfo();
    if (selected.empty() || drives.empty()) return;
    // Both paths lose a trailing separator before they are compared, as either may carry one. Only
    // the first drive of the event is looked at.
    const std::string removed = withoutTrailingSlash(drives.front().second.volumePath);
    const std::string chosen = withoutTrailingSlash(selected.front().second.volumePath);
    __brdebug(LOG_INFO, __func__, "removeDrive: %s, selectedDrive : %s", removed.c_str(), chosen.c_str());
    if (removed != chosen) return;
    // Copy and download are stopped on every page listed above; the phase and page change only if
    // a download or copy page is showing and the copy is not paused.
    mPlatform.requestPauseFileCopy();
    mRun.stopDownloadThreadFunctionManager();
    if ((scene == SCENE_UPDATE_DOWNLOAD || scene == SCENE_PORTABLE_DEVICE_COPY) && !mPages.getCopyPauseState()) {
        mRun.setPhase(RunStatus::CANCELLED);
        show(SCENE_PORTABLE_DEVICE_COPY_REMOVE_ERROR);
    }
}

// Rebuilds the drive from the saved settings, with its volume name as the key. The two texts that
// are not saved stay empty, and sizes that cannot be read become 0.
void DriveFormatFlow::getStorageDeviceInfoINI(StorageDeviceList& drives)
{
    auto read = [this](inihelper::eKeyOfINI key) {
        std::string value;
        mPlatform.getVtlINI(key, value, inihelper::SECTION_COMMON);
        return value;
    };
    const std::string name = read(inihelper::KEY_VOLUME_NAME);
    const std::string path = read(inihelper::KEY_VOLUME_PATH);
    const std::string label = read(inihelper::KEY_VOLUME_LABEL);
    const double total = settingNumber(read(inihelper::KEY_TOTAL_SIZE));
    const double free = settingNumber(read(inihelper::KEY_FREE_SIZE));
    // Anything but exactly "1", including a missing value, counts as writable.
    const bool readOnly = read(inihelper::KEY_READ_ONLY) == "1";
    __brdebug(LOG_INFO, __func__,
              "[STORAGE][INI][DEVICE][GET][SIZE] volName[%s] volPath[%s] volLebel[%s], tot[%f] free[%f] readonly[%d]",
              name.c_str(), path.c_str(), label.c_str(), total, free, readOnly ? 1 : 0);
    drives.emplace_back(name, StorageDeviceInfo(name, path, label, "", readOnly, total, free, ""));
}

// Returns 1 if the selected drive is attached and writable, 2 if drives are attached but none has
// its serial number, and 0 if nothing is selected, nothing is attached or the write test fails.
int DriveFormatFlow::getStorageDeviceInfoRemoveState()
{
    const StorageDeviceList selected = mScreen.getSelectDiskInfo();
    if (selected.empty()) return 0;
    const StorageDeviceList attached = mPlatform.getRemovableDriveInfo();
    if (attached.empty()) {
        __brdebug(LOG_INFO, __func__, "[STORAGE][DEVICE][REMOVE][STATE][ERROR] emovableDriveInfoList empty");
        return 0;
    }
    const StorageDeviceInfo& chosen = selected.front().second;
    for (const auto& drive : attached) {
        __brdebug(LOG_DEBUG, __func__,
                  "[STORAGE][DEVICE][REMOVE][STATE] selectedDriveInfo->second.serialNumber [%s, %s] "
                  "it->second.serialNumber [%s, %s]",
                  chosen.volumePath.c_str(), chosen.serialNumber.c_str(), drive.second.volumePath.c_str(),
                  drive.second.serialNumber.c_str());
        // Drives are matched by serial number, since another drive can turn up under the same
        // path.
        if (drive.second.serialNumber != chosen.serialNumber) continue;
        // The test uses the path stored with the selection, not the one of the attached entry. The
        // first serial match decides the result; later entries are not tried.
        if (testDriveWritable(chosen.volumePath)) {
            __brdebug(LOG_INFO, __func__, "[STORAGE][DEVICE][REMOVE][STATE] Found Same removable Storage %s",
                      chosen.volumePath.c_str());
            return 1;
        }
        __brdebug(LOG_INFO, __func__, "[STORAGE][DEVICE][REMOVE][ERROR] testDriveWritable fail, %s",
                  chosen.volumePath.c_str());
        return 0;
    }
    __brdebug(LOG_INFO, __func__, "[STORAGE][DEVICE][REMOVE][STATE][ERROR] Cann't found Same removable Storage");
    return 2;
}

// Tests by creating a folder rather than reading permission flags, and removes it again
// afterwards.
bool DriveFormatFlow::testDriveWritable(std::string path)
{
    // Only inside a drive folder that exists: a drive that is gone never gets a folder of that
    // name made on the computer's own disk.
    const QString probe = "writable_test_folder";
    QDir drive(QString::fromStdString(withoutTrailingSlash(path)));
    // The empty path needs its own test: QDir treats it as the current directory, which exists.
    if (path.empty() || !drive.exists()) return false;
    drive.mkdir(probe);
    // Whether the folder is there decides the result, not the return value of mkdir.
    if (!drive.exists(probe)) return false;
    drive.rmdir(probe);
    return true;
}
