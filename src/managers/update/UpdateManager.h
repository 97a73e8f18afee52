#pragma once

#include "catalogue/CopyFileInfo.h"
#include "managers/scene/IHSceneListener.h"
#include "managers/update/IUpdateRunHandOver.h"
#include "managers/update/RunFigures.h"
#include "managers/update/RunStatus.h"
#include "platform/IHPlatformListener.h"
#include "server/DownloadCheckInfo.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace errorlog {
struct ErrorLog;
}
class INFFileData;
class IUpdateDriveFlow;
class IUpdatePages;
class IUpdatePlatform;
class IUpdateScreen;
class IUpdateVehicle;

// The waits and the clock of a run; tests shorten the waits and set the clock.
struct UpdateTimings {
    // An unattended run's span error waits this long before it pauses the copy.
    std::chrono::milliseconds spanErrorWait{20000};
    // The close page's stop waits this long before it returns.
    std::chrono::milliseconds closeWait{200};
    // At most one copy progress line per this span.
    std::chrono::milliseconds copyLogSpan{3000};
    // A download that got no byte for this long shows a speed of 0: it waits for the server.
    std::chrono::milliseconds stallSpan{3000};
    // The clock of the run's timing stamps (the download statistics).
    std::function<std::chrono::steady_clock::time_point()> clock = [] { return std::chrono::steady_clock::now(); };
};

// One update run: turns the update screens' events into download, unpack and copy requests and
// the services' events into the run's phase, progress figures, screens and error-log records.
// Screen events arrive on the GUI thread, service events on the senders' threads; every change
// of the screens is made on the GUI thread, in the order the manager makes it. Lives until the
// program ends.
class UpdateManager : public IHPlatformListener, public IHSceneListener, public IUpdateRunHandOver {
public:
    // The run's phase: the run statuses (RunStatus.h), each named PHASE_ and its status.
#define VTL_PHASE_ENUMERATOR(name, value) PHASE_##name = value,
    enum ePhase : uint32_t { VTL_RUN_STATUSES(VTL_PHASE_ENUMERATOR) };
#undef VTL_PHASE_ENUMERATOR

    // Registers with the facade (unpack, download, copy and storage events), the scene controller
    // (UPDATEM) and the update pages.
    UpdateManager(IUpdatePlatform& platform, IUpdateScreen& screen, IUpdatePages& pages, IUpdateVehicle& vehicle,
                  UpdateTimings timings = UpdateTimings());

    // The drive and format side of the run: set at start-up, before any event; taken away (null)
    // at exit before the flow ends, while a call already handed to it may still finish.
    void setDriveFlow(IUpdateDriveFlow* flow) { mDriveFlow = flow; }

    uint32_t getPhase() const { return mPhase.load(); }
    // Changes the phase alone (atomic exchange).
    void setPhase(uint32_t phase) override;
    bool isCancelled() const override { return mPhase == PHASE_CANCELLED; }

    // Screen events.
    void onSceneState(int mask, int event) override;
    void onUpdateSceneState(int state, int type) override;
    void onUpdatePageSceneState(int page, int action) override;

    bool startDownloadThreadFunctionManager();
    bool stopDownloadThreadFunctionManager() override;
    // Writes the model code of package descriptor 0's vehicle as the last mode.
    void setLastMode() override;
    void sendSelectSavePathInfo(std::string const& path);
    // 1 resume, 2 abort, 3 pause the copy.
    void sendCopyPauseRetryAbort(int const& nSel);
    void onSelectVehicleInfoComplete();
    // 0 the computer's hard disk, other values an external drive.
    void onSelectStorageType(int const& type);

    // Service events.
    void onDownloadState(eHUpdateManagerState const& state, long long bytesReceived, long long bytesTotal, float speed,
                         int progress, int remain) override;
    void onDownloadError(UpdateError const& error) override;
    // A run that did not start for want of space shows the free-space popup.
    void onDownloadSpaceShort(double neededSpace, double freeSpace) override;
    void onFileCopyState(eHUpdateManagerState const& state, int const& index, long long const& copied,
                         long long const& total, long long const& speed, int const& progress, int const& remain,
                         std::string const& fileName) override;
    void onFileArchiveState(eHUpdateManagerState const& state, int const& index, unsigned long long const& unzipped,
                            unsigned long long const& total) override;
    void onFileArchiveError(UpdateError const& error) override;
    // Handed to the drive flow.
    void onFormatState(eHUpdateManagerState const& state) override;
    void onDetectDriverInfo(StorageDeviceList const& drives, eDetectRemovableDrive const& change) override;

    // Timing stamps of the run and the report built from them.
    void setStartDownloadCrateAtTime() override;
    void setCompleteDownloadCrateAtTime();
    void setCompleteAllCreateAtTime();
    std::string getCompleteDownloadSpeed();
    std::string getCompleteDownloadInfo(bool zero);
    void requestDownloadCheck(bool flag, bool isRequest);
    // Filled by the dealer batch step for each model.
    DownloadCheckInfo* dealerDownloadCheckInfo() { return &mDealerCheckInfo; }
    // Uploads the vehicle-data files of the selected drive.
    void requestToSendVCRM();

    // Local time of the first download start of the current vehicle ("%Y%m%d%H%M%S").
    std::string getDownloadStartTimeText() const;

    // The average download speed text of `bytes` received in `seconds`.
    static std::string downloadSpeedText(long long bytes, long long seconds);
    // "%02d:%02d:%02d" of `seconds`.
    static std::string durationText(long long seconds);
    // The term code of the vehicle-data upload for a platform code.
    static std::string vcrmTermCode(int platformCode);

private:
    using Clock = std::chrono::steady_clock;

    // Changes the phase and the pages' nUpdateStatus.
    void moveToPhase(uint32_t phase);
    // Runs `change` against the scene controller or the update pages on the GUI thread, behind
    // the changes asked for before.
    void onScreen(std::function<void(IUpdateScreen&)> change);
    void onPages(std::function<void(IUpdatePages&)> change);
    void show(int sceneId);
    void addRecord(errorlog::ErrorLog const& record);
    // The download folder the settings hold.
    std::string downloadFolder();
    bool isAutomaticRun() const;
    // Abort all: cancel, abort the copy, stop the download and finish the unpacking.
    void abortAll();
    // The way out of a run that ended in error (Stop or Back on its popup): abort all, the pages
    // see the run cancelled, and the drive choice shows.
    void leaveFailedRun();
    void copyRetry();
    // Whether the selected drive is among the attached removable drives, its folder there.
    bool selectedDriveAttached();
    // The copy found the drive full: the run ends on the lack-of-space page.
    void onDriveFull();
    // Ends the run on the lack-of-space page with the package's `needed` bytes and the drive's
    // sizes (10^9 bytes), showing `shownSpace` as the drive's room; adds the record E:7.
    void endForLackOfSpace(long long needed, double total, double free, double shownSpace);
    // Starts the run again from what the download folder holds, as a new start does: nothing
    // complete is fetched again, and the copy skips what the drive holds already.
    void restartRun();
    // The user's pause of a running update: nothing is written to the drive until the resume. The
    // download stops (its resume takes up what is on disk) unless only the copy is left, which then
    // waits where it is.
    void pauseRun();
    // Goes on with a paused run: the copy where it stopped, and the download, when it was stopped,
    // from what is on disk.
    void resumeRun();
    // Starts a run; a resumed one goes on with the figures the page shows.
    bool startRun(bool resumed);
    void showVehicleSelection(bool detectDrives);
    void sendUsageRecord();

    // The run's descriptor: taken from the download engine once it has prepared the run (the
    // run's start), and read by every later step of the run; a step before it takes it then.
    std::shared_ptr<const INFFileData> runDescriptor();
    std::shared_ptr<const INFFileData> takeRunDescriptor();

    // Download states.
    void stampDownloadStart();
    void handOverArchive(int index);
    void onCopyFinished();

    // Unpacking.
    void onArchiveFinished(int index, unsigned long long unzipped, unsigned long long total);
    void copyPlainPackage(INFFileData const& data, int index, std::string const& unpacked, std::string const& onDrive);
    void listDoubleCompressed(INFFileData const& data, int index, std::string const& downloadDir,
                              std::string const& unpacked);
    void copyDoubleCompressed(INFFileData const& data, int index, std::string const& downloadDir,
                              std::string const& unpacked);
    // Lists the inner archive `unpacked` of package `index` for the drive; one that cannot be listed
    // is removed and reported as an unpack error.
    bool listInnerArchive(INFFileData const& data, int index, std::string const& downloadDir,
                          std::string const& unpacked, std::vector<CopyFileInfo>& files);
    // A .ver write after unpacking failed: the run ends with the write error.
    void endWithVerWriteError(std::string const& verFilePath);
    void showCopyError(int sceneId, std::string const& fileName);

    // Errors.
    void stopRun();
    void finishItem();
    void recordDownloadError(UpdateError const& error);

    IUpdatePlatform& mPlatform;
    IUpdateScreen& mScreen;
    IUpdatePages& mPages;
    IUpdateVehicle& mVehicle;
    const UpdateTimings mTimings;
    std::atomic<IUpdateDriveFlow*> mDriveFlow{nullptr};

    std::atomic<uint32_t> mPhase{PHASE_RESET};
    std::atomic<int> mStorageType{0};
    // A copy error page has been asked for and no page action has come since.
    std::atomic<bool> mCopyErrorShown{false};
    // This run's unpacking has ended and the copy engine was told so.
    std::atomic<bool> mUnpackEnded{false};
    // The user paused the run, and whether the download ran on (only the copy was left): until the
    // resume the phase stays paused.
    std::atomic<bool> mPaused{false};
    std::atomic<bool> mPauseKeepsRun{false};
    // The copy bar's highest percentage this run: the copy's total grows while archives are
    // unpacked, and the bar never goes back.
    std::atomic<int> mCopyProgressShown{0};

    // Guards the members below, shared by the GUI thread and the service threads.
    mutable std::mutex mLock;
    Clock::time_point mStartTime;
    Clock::time_point mDownloadCompleteTime;
    Clock::time_point mCompleteAllTime;
    bool mDownloadCompleteStamped = false;
    std::string mDownloadStartTimeText;
    std::string mVehicleName;
    bool mDownloadRequested = false;
    DownloadCheckInfo mDealerCheckInfo;
    Clock::time_point mNextCopyLogTime;

    // The inner files of each double-compressed package between its two passes, by its index (archive
    // thread): the first passes of several packages may come before their second ones.
    std::map<int, std::vector<CopyFileInfo>> mDblDecomCopyFileInfos;
    std::shared_ptr<const INFFileData> mRunDescriptor;
    // The figures of the run's page, from the reports of every phase.
    RunFigures mFigures;
};
