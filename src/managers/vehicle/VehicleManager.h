#pragma once

#include "catalogue/VersionFileControl.h"
#include "core/thread/Handler.h"
#include "domain/VehicleInfo.h"
#include "managers/scene/IHSceneListener.h"
#include "managers/update/IUpdateVehicle.h"
#include "managers/vehicle/GuiQueue.h"
#include "managers/vehicle/TopModelCheck.h"
#include "managers/vehicle/VehicleManagerStates.h"
#include "platform/IHPlatformListener.h"
#include "storage/StorageDeviceInfo.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace errorlog {
struct ErrorLog;
}
class IUpdateDriveFlow;
class IVehiclePlatform;
class IUpdatePages;
class IVehicleScreen;

// Decides which vehicle an update is prepared for: after the sign-in it matches the version file
// on the removable drives against the account's car list (then the other brands' lists) and leads
// through the notices that follow to the vehicle list or the selected-vehicle page, where it runs
// the checks before an update. Screen events (VEHICLEM) run on the GUI thread; platform events are
// handed to the GUI thread, so the members are changed there only. Lives until the program ends.
class VehicleManager : public IHPlatformListener, public IHSceneListener, public IUpdateVehicle {
public:
    // Registers with the facade (server replies, downloads, drives) and the screens (VEHICLEM).
    // Create it on the GUI thread.
    VehicleManager(IVehiclePlatform& platform, IVehicleScreen& screen, IUpdatePages& pages);
    ~VehicleManager() override;
    // Ends the model-list worker (waiting for its running task); it publishes nothing more.
    // Called at exit while what the worker reads still exists; the destructor does it too.
    void stopWorkers();

    // Platform events.
    void onFinish(std::shared_ptr<IResponse> response) override;
    void onError(ErrorResponse const& error) override;
    void onDownloadState(eHUpdateManagerState const& state, long long received, long long total, float speed,
                         int progress, int remain) override;
    void onDetectDriverInfo(StorageDeviceList const& drives, eDetectRemovableDrive const& event) override;
    void onUpdateLimited(std::string const& limit) override;
    void checkUpdateLimited(std::string const& unused, std::string const& limit);

    // Screen events: `type` is a sub-state plus an action.
    void onSceneState(int mask, int type) override;
    // The sub-state machine; both variables end holding the last sub-state and action.
    void onSubState(int& subState, int& action);

    // Used by the other managers and the screens.
    void getLoginVehicleInfo(std::vector<VehicleInfo>& out);
    void getRemovableDriveInfo(StorageDeviceList& out);
    void getFreeSize(std::string const& path, double& total, double& free);
    static int getBrand(std::string const& code);
    VehicleMatchState getVehicleMatchState() const;
    QMap<QString, QVariant> getVehicleNoticeData() const;
    // Keeps the selected vehicle for the completion page, and takes it back.
    void setUpdateCompleteData() override;
    void vehicleDataReplace();
    VehicleInfo getSelectedVehicleInfo() const;
    void setOneBinary(bool oneBinary) override { mOneBinary = oneBinary; }
    bool getOneBinary() const override { return mOneBinary; }
    void getDataParsing(std::vector<std::string>& out, std::string text) override;
    void brandLoadDataInitialize();
    // Whether the download folder already holds the selected vehicle's finished download.
    bool checkDownloadfileInVersion(std::string folder);
    // Back on the vehicle-change page.
    void vehicleChangeScreenBackKey();
    // The version checks against the loaded package descriptor.
    bool isNewVersionMap(std::string const& localMapVersion);
    void checkNewVersionForUpdate();
    // Whether the platform's drive must be FAT32.
    bool checkPlatFormFAT32(std::string const& platformCode);
    // The drive side of the runs, which checks a drive before the format question (on the GUI
    // thread; null before the run is connected).
    void setDriveFlow(IUpdateDriveFlow* flow) { mDriveFlow = flow; }

    // Registration, first run and last vehicle: each ends by showing a page.
    void checkVehicleRegistration(std::vector<VehicleInfo> const& list);
    void checkVehicleRegistrationOtherBrand(std::vector<VehicleInfo> const& list);
    void checkFirstRun(std::vector<VehicleInfo> const& list);
    void checkLastModeMember(std::vector<VehicleInfo> const& list);
    void checkLastMode(std::vector<VehicleInfo> const& list, int mode);
    void checkDealerMode();
    std::string getExistSearchVersionCheckBrandShowHide();

    // The notice pages' answers.
    void onNotificationAuthenticatedVehicle(int action);
    void onNotificationLicense(int action);
    void onNotificationStoragePath(int action);
    void onNotificationSearchVersion(int action);
    void onNotificationTopModelVehicle(int action);
    void onNotificationOtherBrandVehicleInfo(int action);
    void onNotificationNewMap(int action);
    void onNotificationUpdatePreparation(int action);
    void onNetworkInfo(int action);
    void requestNetWorkConnection();

    // The two vehicle pages.
    void onLoginVehicleInfoList(int action);
    void onSelectedVehicleinfo(int action);

private:
    // Whether a server reply answers the pending other-brand car-list request.
    bool isAwaitedReply(int requestId) const;
    // One step of the machine: the next sub-state, or VMSS_None to stop.
    int runSubState(int subState, int action);
    // An action the sub-state does not accept.
    int unknownAction(int action);
    int onLoginComplete(int action);
    int onGetRemovableStorageDeviceInfo();
    int onGetVersionOnRemovableStorageDevice();
    int onGetMatchingVehicleInfoWithVersion(int action);
    void onVehicleMatched();
    int onVehicleNotMatched();
    void onOtherBrandCarList(std::vector<VehicleInfo> const& list);
    void startModelListWorker();

    void checkTopModelVehicle(std::vector<VehicleInfo> const& list, VehicleInfo const& matched);
    bool getMatchingVehicleInfoWithVersion(VehicleInfo& out, VersionFileControl const& version,
                                           std::vector<VehicleInfo> const& list);
    void prepareSelectedVehicle(VehicleInfo const& vehicle);
    // What both registration checks do first: the authenticated-vehicle notice for an empty list or
    // an account without a registered vehicle, the first-run check for a guest-like one. Otherwise
    // the first registered vehicle, with RegisterState set. `tag` and `firstEntry` lead the log lines.
    const VehicleInfo* registrationStep(std::vector<VehicleInfo> const& list, const char* tag, const char* firstEntry);
    // The authenticated-vehicle notice for the account of `list`.
    void showAuthenticatedVehicle(std::vector<VehicleInfo> const& list);
    // Preselects the last-used vehicle; false when `LastMode` names none of `list`.
    bool findLastModeVehicle(std::vector<VehicleInfo> const& list);
    // The vehicle list, or the search-version notice where the brand still shows it.
    void showVehicleListOrSearchVersion(std::vector<VehicleInfo> const& list);
    void runVehicleNoticeCheck();
    void runStartChecks(int action);
    void onRemovableMediaSelect();
    void showDescriptorError();
    // Loads the package descriptor of `vehicle` with the screens' choices and hands the screens
    // what it found; whether it is loaded.
    bool loadDescriptor(VehicleInfo const& vehicle);

    std::vector<VehicleInfo> loginInfo();
    std::string readIni(int key);
    void writeIni(int key, std::string const& value);
    void addRecord(errorlog::ErrorLog const& record);
    bool isThreeStepRegion() const;
    void setMatchState(int32_t VehicleMatchState::*field, int32_t value);
    // Runs `step` on the GUI thread: at once there, else queued behind the earlier ones.
    void onGuiThread(std::function<void()> step);
    void show(int sceneId);
    // Shows `sceneId` unless it is the current scene.
    void showOnce(int sceneId);

    IVehiclePlatform& mPlatform;
    IVehicleScreen& mScreen;
    IUpdatePages& mPages;

    std::vector<VehicleInfo> emptyVehicleInfoList;
    std::vector<VehicleInfo> loginVehicleInfoList;
    std::vector<VehicleInfo> otherBrandVehicleInfoList;
    StorageDeviceList removableDriveInfoList;
    VersionFileControl versionOnRemovableDrive;
    VehicleInfo matchingVehicleInfo;
    int mRequestId = 0;
    vehiclematch::ModelCodeGroups mTopModelCodeGroups;
    std::map<int, bool> mBrandChecked;
    VehicleInfo mOtherBrandVehicleInfo;
    VehicleInfo mTopModelVehicleInfo;
    bool mNetworkState = false;
    int mOtherBrand = 3;
    std::atomic<bool> mOneBinary{false};
    IUpdateDriveFlow* mDriveFlow = nullptr;
    bool mOwnBrandSearch = true;

    // Guards what other threads read and write: the selected and kept vehicles, the match state
    // and the last vehicle notice.
    mutable std::mutex mLock;
    VehicleInfo mSelectedVehicleInfo;
    VehicleInfo mBackupVehicleInfo;
    VehicleMatchState mVehicleMatchState;
    QMap<QString, QVariant> mVehicleNoticeData;

    // The steps handed to the GUI thread; gone with the manager, and with it the steps not yet run.
    GuiQueue mGui;
    // Set while the manager is being destroyed: the model-list worker publishes nothing more.
    std::atomic<bool> mStopping{false};
    // Builds the dealer model list; last, so that it ends first.
    std::unique_ptr<Handler> mModelListWorker;
};
