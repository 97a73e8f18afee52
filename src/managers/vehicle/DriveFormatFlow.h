#pragma once

#include "core/thread/Handler.h"
#include "managers/update/IUpdateDriveFlow.h"
#include "managers/vehicle/GuiQueue.h"
#include "storage/StorageDeviceInfo.h"
#include "storage/UpdateState.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>

class IDriveFormatPlatform;
class INFFileData;
class IDriveFormatScreen;
class IUpdatePages;
class IUpdateRunHandOver;

// The file system a vehicle's drive is formatted with: the platform table's when it names one,
// else exFAT for the platform codes that contain an exFAT code, else FAT32.
std::string chooseFormatFileSystem(std::string const& platformCode, std::string const& plfFmt);

// The removable-drive side of an update run: checks the selected drive, formats it on a worker of
// its own and starts the download afterwards, retries a failed format, stops the run when the drive
// is pulled out, and answers whether the selected drive is back. The update manager passes it the
// format and drive events and the format confirmation. Create and destroy it on the GUI thread.
// The checks, the waits for the drive, the clean-up of an older download, the format and its
// retries all run on the format worker, one after another; the screens change on the GUI thread.
class DriveFormatFlow : public IUpdateDriveFlow {
public:
    DriveFormatFlow(IDriveFormatPlatform& platform, IDriveFormatScreen& screen, IUpdatePages& pages,
                    IUpdateRunHandOver& run);
    ~DriveFormatFlow() override;

    // On the GUI thread, before the format question.
    bool packageFitsSelectedDrive() override;
    // The user confirmed the format: the first attempt, handed to the format worker.
    void requestFormat() override;
    // Format states, on the thread that reports them.
    void onFormatState(eHUpdateManagerState const& state) override;
    // Drive changes, on the GUI thread.
    void onDetectDriverInfo(StorageDeviceList const& drives, eDetectRemovableDrive const& event) override;
    // Appends the drive saved in the settings.
    void getStorageDeviceInfoINI(StorageDeviceList& drives);
    // An eRemovableStatus: 0 no drive (or not writable), 1 the selected drive is back, 2 another drive.
    int getStorageDeviceInfoRemoveState();
    static bool testDriveWritable(std::string path);
    // The package size (bytes) that passed the capacity check; 0 before.
    long long selectedRemovableTotalSize() const override { return mRemovableTotalSize; }

private:
    // One attempt, on the format worker.
    void requestDoFormat();
    // Whether a package of `bytes` fits on `target`; when not, the lack-of-space page and its record.
    bool packageFits(long long bytes, StorageDeviceInfo const& target);
    // The first package descriptor, empty without one.
    INFFileData firstDescriptor();
    // Shows the page and records the failed format.
    void reportFormatFailure();
    void startDownloadAfterFormat();
    // Waits on the format worker; false when the flow is being destroyed meanwhile.
    bool pause(std::chrono::milliseconds duration) const;
    // Posts `task` to the format worker (made at the first post), behind what it has to do.
    void postToFormatWorker(std::function<void()> task);
    void show(int sceneId);

    IDriveFormatPlatform& mPlatform;
    IDriveFormatScreen& mScreen;
    IUpdatePages& mPages;
    IUpdateRunHandOver& mRun;

    std::atomic<int> mFormatTryCount{1};
    std::atomic<long long> mRemovableTotalSize{0};
    // The texts of the failure record and the format state the screens were given last.
    mutable std::mutex mLock;
    std::string mFormatVolumeName;
    std::string mFormatFileSystem;
    std::atomic<bool> mFormatState{true};
    std::atomic<bool> mStopping{false};

    GuiQueue mGui;
    // The format worker; last, so that it ends first.
    std::mutex mWorkerLock;
    std::unique_ptr<Handler> mFormatHandler;
};
