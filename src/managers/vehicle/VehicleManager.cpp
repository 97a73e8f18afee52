/*
 * Runs the search for the user's vehicle as a chain of sub-states: a screen event number is split
 * into a sub-state and an action, and each handler names the next sub-state until one returns
 * VMSS_None. The usual path reads the login vehicles, the removable drives and their version file,
 * then matches them. A match is selected, or leads to the top-model notice; a miss asks the server
 * for another brand's list, and the reply resumes the chain. mLock guards the match state, the
 * notice data and the selected and backup vehicles, which the getters return as copies.
 */
#include "managers/vehicle/VehicleManager.h"

#include "core/log/Log.h"
#include "domain/ApplicationContext.h"
#include "domain/SceneIds.h"
#include "managers/login/LoginConstants.h"
#include "managers/update/IUpdatePages.h"
#include "managers/vehicle/IVehicleScreen.h"
#include "managers/vehicle/VehicleMatcher.h"
#include "managers/vehicle/VehicleVersionMatch.h"
#include "platform/IVehiclePlatform.h"
#include "server/IResponse.h"
#include "server/ServerResponse.h"
#include "server/errorlog/ErrorLog.h"
#include "server/responses/InfoResponse.h"
#include "managers/vehicle/DescriptorErrorScene.h"

namespace {

// One past the brand numbers 0 to 2 that getBrand gives, so it serves both as "no brand" and as
// the end of a loop over the brands.
constexpr int kNoBrand = 3;

// The sub-state name for log lines.
const char* subStateName(int subState)
{
    // Keeps the text alive after the return. The next call on the same thread overwrites it, so a
    // log line can use only one such name.
    static thread_local std::string name;
    name = getVehicleMSubState(subState);
    return name.c_str();
}

} // namespace

std::string getVehicleMSubState(int subState)
{
    // A number outside the list gives an empty name, not an error.
    switch (subState) {
        VTL_VEHICLE_SUB_STATES(VTL_ENUMERATOR_NAME)
    default: return {};
    }
}

VehicleManager::VehicleManager(IVehiclePlatform& platform, IVehicleScreen& screen, IUpdatePages& pages)
    : mPlatform(platform), mScreen(screen), mPages(pages), mTopModelCodeGroups(vehiclematch::sTopModelCodeGroups)
{
    mPlatform.setEventListener(this);
    mPlatform.subscribeEvent(PE_SERVER | PE_DOWNLOAD | PE_STORAGE, this);
    mScreen.setEventListener(this);
    mScreen.subscribeEvent(VEHICLEM, this);

    // The rest of the start state: empty lists, no version file, no match.
    const QString images = QString::fromStdString(mPlatform.getVehicleImagesPath());
    onGuiThread([this, images] { mScreen.setVehicleImagesPath(images); });
}

VehicleManager::~VehicleManager()
{
    stopWorkers();
}

void VehicleManager::stopWorkers()
{
    // Set before the worker is reset: a list build still running then drops its result, and
    // startModelListWorker makes no new worker.
    mStopping = true;
    mModelListWorker.reset();
}

void VehicleManager::onGuiThread(std::function<void()> step)
{
    // Steps capture `this`. That holds because a step still waiting when mGui is destroyed is
    // dropped, not run on a manager that is gone.
    mGui.run(std::move(step));
}

void VehicleManager::show(int sceneId)
{
    mScreen.sendCurrentViewMode(sceneId);
}

void VehicleManager::showOnce(int sceneId)
{
    if (mScreen.getSceneID() != sceneId) show(sceneId);
}

void VehicleManager::addRecord(errorlog::ErrorLog const& record)
{
    mPlatform.addState(record);
}

std::vector<VehicleInfo> VehicleManager::loginInfo()
{
    return mPlatform.getLoginInfo();
}

std::string VehicleManager::readIni(int key)
{
    // Stays empty when the platform call writes nothing into it.
    std::string value;
    mPlatform.getVtlINI(static_cast<inihelper::eKeyOfINI>(key), value, inihelper::SECTION_COMMON);
    return value;
}

void VehicleManager::writeIni(int key, std::string const& value)
{
    mPlatform.setVtlINI(static_cast<inihelper::eKeyOfINI>(key), value, inihelper::SECTION_COMMON);
}

bool VehicleManager::isThreeStepRegion() const
{
    return mScreen.is3depthProcessRegion(mScreen.getRegion());
}

// Writes one field, chosen by member pointer, under mLock, so that getVehicleMatchState never
// copies a state in the middle of a write. Don't call it with mLock held: a std::mutex cannot be
// locked twice by one thread.
void VehicleManager::setMatchState(int32_t VehicleMatchState::*field, int32_t value)
{
    std::lock_guard<std::mutex> lock(mLock);
    mVehicleMatchState.*field = value;
}

// Gives the numbers used as keys of mBrandChecked and for the car-list request: CV 0, TV 1, LM 2.
// IVehicleScreen::selectBrand counts the other way round (LM 0, TV 1, CV 2), so a result from here
// must not be passed to it. An unknown or empty code gives kNoBrand.
int VehicleManager::getBrand(std::string const& code)
{
    if (code == "CV") return 0;
    if (code == "TV") return 1;
    if (code == "LM") return 2;
    return kNoBrand;
}

VehicleMatchState VehicleManager::getVehicleMatchState() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mVehicleMatchState;
}

QMap<QString, QVariant> VehicleManager::getVehicleNoticeData() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mVehicleNoticeData;
}

// Keeps one copy of the selected vehicle for vehicleDataReplace to put back; a second call
// overwrites the first copy.
void VehicleManager::setUpdateCompleteData()
{
    std::lock_guard<std::mutex> lock(mLock);
    mBackupVehicleInfo = mSelectedVehicleInfo;
}

void VehicleManager::getDataParsing(std::vector<std::string>& out, std::string text)
{
    vehiclematch::getDataParsing(out, std::move(text));
}

// Restores the vehicle that setUpdateCompleteData kept. Only the manager's own copy changes; the
// screen is not told.
void VehicleManager::vehicleDataReplace()
{
    std::lock_guard<std::mutex> lock(mLock);
    mSelectedVehicleInfo = mBackupVehicleInfo;
}

VehicleInfo VehicleManager::getSelectedVehicleInfo() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mSelectedVehicleInfo;
}

// A new search needs this first: onVehicleNotMatched passes over every brand still marked from an
// earlier one.
void VehicleManager::brandLoadDataInitialize()
{
    for (int brand = 0; brand < kNoBrand; ++brand)
        mBrandChecked[brand] = false;
}

bool VehicleManager::loadDescriptor(VehicleInfo const& vehicle)
{
    const DescriptorLoad load = mPlatform.requestINFFileDownload(vehicle, mScreen.descriptorChoices());
    // Applied whether or not the load succeeded; only the returned flag tells the two apart.
    mScreen.applyDescriptorFindings(load.found);
    return load.loaded;
}

void VehicleManager::getLoginVehicleInfo(std::vector<VehicleInfo>& out)
{
    out = loginInfo();
    __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][INFO][SIZE]  VehicleInfoList size: %d", static_cast<int>(out.size()));
}

void VehicleManager::getRemovableDriveInfo(StorageDeviceList& out)
{
    out = mPlatform.getRemovableDriveInfo();
    __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][DRIVE][REMOVE] removableDriveInfoList size: %d",
              static_cast<int>(out.size()));
}

void VehicleManager::getFreeSize(std::string const& path, double& total, double& free)
{
    mPlatform.getFreeSize(path, total, free);
}

// Platform events: each is handed to the GUI thread, where the search runs.

bool VehicleManager::isAwaitedReply(int requestId) const
{
    // Before the first car-list request no reply is this manager's, also none with id 0 (a failure
    // the service reports without a request).
    return mRequestId != 0 && requestId == mRequestId;
}

// Sees the replies to other requests too and acts only on the awaited one. An info reply with code
// 200 continues the search; any other awaited reply is turned into an ErrorResponse and passed to
// onError, so both kinds of failure end in the same place.
void VehicleManager::onFinish(std::shared_ptr<IResponse> response)
{
    if (!response) return;
    // The id is compared inside the GUI step, not on the reporting thread. A reply that arrives
    // from another thread before onVehicleNotMatched has stored the new id is then still
    // recognised.
    onGuiThread([this, response] {
        __brdebug(LOG_INFO, "onFinish", "[VEHICLE][MANAGER][FINISH] requestID (%lld), Type(%d)",
                  static_cast<long long>(response->requestId), static_cast<int>(response->requestType));
        if (!isAwaitedReply(response->requestId)) return;
        if (response->resultCode == 200 && response->requestType == AuthenticationConstants::info) {
            // A reply of another class yields a null pointer and counts as an empty list, which
            // moves the search on to the next brand.
            const auto* carList = dynamic_cast<const InfoResponse*>(response.get());
            onOtherBrandCarList(carList ? carList->mVehicleInfos : std::vector<VehicleInfo>());
            return;
        }
        ErrorResponse error;
        error.requestId = mRequestId;
        error.requestType = response->requestType;
        error.code = response->resultCode;
        onError(error);
    });
}

void VehicleManager::onError(ErrorResponse const& error)
{
    onGuiThread([this, requestId = error.requestId] {
        // Away from the loading scene the failure is dropped without page or record, so a late
        // error does not replace a page the user has already reached.
        if (!isAwaitedReply(requestId) || mScreen.getSceneID() != SCENE_LOADING) return;
        show(SCENE_LOGIN_NETWORK_ERROR);
        addRecord(std::move(errorlog::ErrorLog(1, 1)
                                .addArgument(errorlog::_ProcessState("0"))
                                .addArgument(errorlog::_ErrorDetail("1000"))));
    });
}

// Serves two cases. On the multi-selection page, or in an automatic download that has started, the
// states feed the dealer progress bar. Everywhere else only INFDownloadError counts, and the
// response code of the descriptor request picks the error page.
void VehicleManager::onDownloadState(eHUpdateManagerState const& state, long long received, long long total,
                                     float speed, int progress, int /*remain*/)
{
    onGuiThread([this, state, received, total, speed, progress] {
        __brdebug(LOG_INFO, "onDownloadState", "[VEHICLE][MANAGER][DOWNLOAD][STATE] state[%d]", static_cast<int>(state));
        const bool autoRun = mScreen.isAutoDownload() && mScreen.isAutoDnStarted();
        if (mScreen.getSceneID() == SCENE_VEHICLE_LIST_MULTI_SELECTION || autoRun) {
            // Stays -1 for a state with nothing to show. For example, FileCopyStateProgress with
            // progress 40 emits stage 1 and 40, while UpdateStateIdle emits nothing.
            int stage = -1;
            switch (state) {
            case UpdateStateDownloading: stage = 0; break;
            case ArchiveStateProgress:
            case FileCopyStateProgress: stage = 1; break;
            case DealerthreadFinish: stage = 2; break;
            case UpdateStateIdle:
                if (autoRun) __brdebug(LOG_INFO, "onDownloadState", ":UpdateStateIdle");
                break;
            case UpdateStateDownloadCalcDatas:
                if (autoRun) __brdebug(LOG_INFO, "onDownloadState", ":UpdateStateDownloadCalcDatas");
                break;
            case UpdateStateDownloadStart:
                if (autoRun) __brdebug(LOG_INFO, "onDownloadState", ":UpdateStateDownloadStart");
                break;
            default: break;
            }
            if (stage >= 0) mScreen.emitDealerDownLoadProgressBar(stage, received, total, speed, progress);
            // Leaves for every state, so in these two modes no error page is opened from here.
            return;
        }
        if (state != INFDownloadError) return;
        const int scene = descriptorErrorScene(mPlatform.getInfRespCode());
        if (scene == SCENE_LOGIN_SYSTEM_ERROR)
            __brdebug(LOG_INFO, "onDownloadState",
                      "[VEHICLE][MANAGER][DOWNLOAD][STATE][ERROR] new_badrequest or new_contactError or new_systemError");
        show(scene);
    });
}

void VehicleManager::onDetectDriverInfo(StorageDeviceList const& drives, eDetectRemovableDrive const& event)
{
    onGuiThread([this, drives, event] {
        // Taken over before the event is filtered, because a later selection hands this list to
        // the screen and needs the drives as they are now.
        removableDriveInfoList = drives;
        if (event != eDetectRemovableDrive::INSERT && event != eDetectRemovableDrive::REMOVE) return;
        __brdebug(LOG_INFO, "onDetectDriverInfo", event == eDetectRemovableDrive::INSERT
                                                      ? "[VEHICLE][MANAGER][DETECT][DRIVE] INSERT"
                                                      : "[VEHICLE][MANAGER][DETECT][DRIVE] REMOVE");
        mScreen.setRemovableDetect();
        mPages.setRemovableDetectState(event);
        if (event == eDetectRemovableDrive::REMOVE) return;
        __brdebug(LOG_INFO, "onDetectDriverInfo", "[VEHICLE][MANAGER][DETECT][DRIVE] State[INSERT]");
        const int scene = mScreen.getSceneID();
        // Only the two vehicle pages restart the search for an inserted drive; on another page it
        // would pull the user out of a running step.
        if (scene != SCENE_VEHICLE_SELECT && scene != SCENE_VEHICLE_SELECT_INFO) return;
        if (drives.empty()) {
            __brdebug(LOG_ERROR, "onDetectDriverInfo", "[VEHICLE][MANAGER][DETECT][DRIVE][ERROR] no drive in the insert event");
            return;
        }
        // isExistVehicleInfoRemovable: a version file on the new drive restarts the match.
        VersionFileControl version;
        // Only the first drive of the event is looked at. The slash turns its volume path into the
        // folder to read from.
        mPlatform.getRemovableStorageNavigationVersionInfo(version, drives.front().second.volumePath + "/");
        if (version.getType() == VERSION_FILE_NONE) return;
        // The restart enters after onLoginComplete, which otherwise clears the marks. Left set,
        // they would keep brands searched earlier from being asked for again.
        brandLoadDataInitialize();
        int subState = VMSS_GetRemovableStorageDeviceInfo;
        int action = VMA_OK;
        onSubState(subState, action);
    });
}

// Reacts to the exact texts "true" and "false"; any other text, an empty one included, changes
// nothing.
void VehicleManager::onUpdateLimited(std::string const& limit)
{
    if (limit == "true")
        onGuiThread([this] { mScreen.setNotificationUpdatePreparation(); });
    else if (limit == "false")
        onGuiThread([this] { mScreen.setSceneState(0); });
}

void VehicleManager::checkUpdateLimited(std::string const& /*unused*/, std::string const& limit)
{
    onUpdateLimited(limit);
}

// Screen events.

void VehicleManager::onSceneState(int mask, int type)
{
    __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][SCENE][STATE] nState:%d, nType:%d", mask, type);
    if (mask != VEHICLEM) return;
    // The hundreds of the number are the sub-state and the last two digits the action: 1203 would
    // give 1200 and 3. This holds only while sub-states are multiples of 100 and actions stay
    // below 100.
    int subState = type / 100 * 100;
    int action = type % 100;
    onSubState(subState, action);
}

// Only the first handler sees the caller's action; those that follow get VMA_OK. Both arguments
// are changed: on return they hold the last sub-state that ran and its action.
void VehicleManager::onSubState(int& subState, int& action)
{
    while (subState != VMSS_None) {
        __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][STATE] run onSubState (subState:%s, action:%d)",
                  subStateName(subState), action);
        const int next = runSubState(subState, action);
        if (next == VMSS_None) break;
        subState = next;
        action = VMA_OK;
    }
    __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][STATE] exit onSubState (subState:%s, action:%d)",
              subStateName(subState), action);
}

int VehicleManager::unknownAction(int action)
{
    __brdebug(LOG_ERROR, __func__, "[VEHICLE][MANAGER][STATE][ERROR] VME_UNKNOWN_ACTION unexpected action:%d", action);
    // Ends the loop in onSubState, so a rejected action leaves nothing but the log line.
    return VMSS_None;
}

// Checks that the sub-state takes the action, runs its handler and returns the sub-state to run
// next. VMSS_None means that the chain pauses here until another event starts it again, or that it
// is finished.
int VehicleManager::runSubState(int subState, int action)
{
    // Sub-states that take only VMA_OK.
    auto okOnly = [&](auto handler) {
        // Both returns must have the same type for the compiler to deduce one, and unknownAction
        // gives int. That is why the handlers below wrap VMSS_None in int().
        if (action != VMA_OK) return unknownAction(action);
        return handler();
    };
    switch (subState) {
    case VMSS_LoginComplete: return onLoginComplete(action);
    case VMSS_GetRemovableStorageDeviceInfo: return okOnly([&] { return onGetRemovableStorageDeviceInfo(); });
    case VMSS_GetVersionOnRemovableStorageDevice:
        return okOnly([&] { return onGetVersionOnRemovableStorageDevice(); });
    case VMSS_GetMatchingVehicleInfoWithVersion: return onGetMatchingVehicleInfoWithVersion(action);
    case VMSS_VehicleMatched:
        return okOnly([&] {
            onVehicleMatched();
            return int(VMSS_None);
        });
    case VMSS_VehicleNotMatched: return okOnly([&] { return onVehicleNotMatched(); });
    case VMSS_CheckLastMode:
        return okOnly([&] {
            checkLastMode(loginVehicleInfoList, 0);
            return int(VMSS_None);
        });
    case VMSS_VehicleInfoList:
        if (action != VMA_OK && action != VMA_Cancel) return unknownAction(action);
        onLoginVehicleInfoList(action);
        return VMSS_None;
    case VMSS_SelectedVehicleInfo:
        switch (action) {
        case VMA_Back:
        case VMA_VehicleChange:
        case VMA_StartRequestNewVersion:
        case VMA_StartRequestUpdateLimited:
        case VMA_OnCompleted:
        case VMA_RemovableMediaSelect_OK:
        case VMA_StartRequestUpdateEndLimited: onSelectedVehicleinfo(action); return VMSS_None;
        default: return unknownAction(action);
        }
    case VMSS_AuthenticatedVehicle:
        return okOnly([&] {
            onNotificationAuthenticatedVehicle(VMA_OK);
            return int(VMSS_None);
        });
    case VMSS_NotificationOtherBrandVehicleInfo:
        if (action != VMA_OK && action != VMA_Cancel && action != VMA_OnCompleted) return unknownAction(action);
        onNotificationOtherBrandVehicleInfo(action);
        return VMSS_None;
    case VMSS_NotificationNewMap:
        return okOnly([&] {
            __brdebug(LOG_INFO, "onSubState", "[VEHICLE][MANAGER][NEW][MAP][NOTIC][ACTION] eVehicleMAction::VMA_OK");
            mScreen.sendFinishComplete(true);
            return int(VMSS_None);
        });
    case VMSS_NotificationSearchVersion:
        if (action != VMA_OK && action != VMA_Cancel) return unknownAction(action);
        onNotificationSearchVersion(action);
        return VMSS_None;
    case VMSS_NotificationTopModelVehicle:
        if (action != VMA_OK && action != VMA_OnCompleted) return unknownAction(action);
        onNotificationTopModelVehicle(action);
        return VMSS_None;
    case VMSS_NetworkInfo:
        if (action != VMA_Cancel && action != VMA_ReTry) return unknownAction(action);
        onNetworkInfo(action);
        return VMSS_None;
    // Starts the whole search again with VMA_OK, so the login vehicles are read anew.
    case VMSS_DownloadInfo: return okOnly([] { return int(VMSS_LoginComplete); });
    case VMSS_NotificationStoragePath:
        return okOnly([&] {
            onNotificationStoragePath(VMA_OK);
            return int(VMSS_None);
        });
    case VMSS_NotificationLicense:
        return okOnly([&] {
            onNotificationLicense(VMA_OK);
            return int(VMSS_None);
        });
    // The action is not checked here; when onGetRemovableStorageDeviceInfo leads to this step it
    // is VMA_OK.
    case VMSS_CheckVehicleRegisteration: checkVehicleRegistration(loginVehicleInfoList); return VMSS_None;
    case VMSS_NotificationUpdatePreparation:
        return okOnly([&] {
            onNotificationUpdatePreparation(VMA_OK);
            return int(VMSS_None);
        });
    default:
        __brdebug(LOG_DEBUG, __func__, "[VEHICLE][MANAGER][STATE][WARNING] unknown subState: %d", subState);
        return VMSS_None;
    }
}

int VehicleManager::onLoginComplete(int action)
{
    switch (action) {
    case VMA_OK: {
        brandLoadDataInitialize();
        mPages.setOtherBrandPortableJoin(false);
        getLoginVehicleInfo(loginVehicleInfoList);
        if (loginVehicleInfoList.empty()) {
            __brdebug(LOG_ERROR, __func__, "[VEHICLE][MANAGER][STATE][SIZE][ERROR] loginVehicleInfoList size is zero");
            // With no vehicle there is nothing to match, so the brand choice is cleared and the
            // chain ends.
            mScreen.selectBrand(-1);
            return VMSS_None;
        }
        // The first vehicle stands for the whole list. If its code is unknown, the
        // authenticated-vehicle notice follows instead of a search.
        const int brand = getBrand(loginVehicleInfoList.front().brand);
        if (brand == kNoBrand) return VMSS_AuthenticatedVehicle;
        // The login list covers the user's own brand, so onVehicleNotMatched has only the other
        // two to request.
        mBrandChecked[brand] = true;
        return VMSS_GetRemovableStorageDeviceInfo;
    }
    case VMA_ModelMultiSelection:
        getLoginVehicleInfo(loginVehicleInfoList);
        mScreen.setVehicleInfoListDealer(loginVehicleInfoList);
        startModelListWorker();
        return VMSS_None;
    case VMA_PrivateDelaerDownload_OK:
    case VMA_SopDelaerDownload_OK:
        getLoginVehicleInfo(loginVehicleInfoList);
        mScreen.setVehicleInfoList(loginVehicleInfoList);
        return VMSS_None;
    default: return unknownAction(action);
    }
}

void VehicleManager::startModelListWorker()
{
    // One worker builds the list (it reads every dealer descriptor); its result is published on
    // the GUI thread. A second request waits behind the first.
    if (mStopping) return;
    if (!mModelListWorker) mModelListWorker = std::make_unique<Handler>();
    mModelListWorker->post([this] {
        QVariantList models = mScreen.getVehicleModelAllList();
        // Tested again after the slow build, so that a manager being stopped is handed no further
        // step.
        if (mStopping) return;
        // The models are published before the page is shown. The page is chosen inside this step,
        // from the automatic-download flags as they stand once the list is ready.
        onGuiThread([this, models = std::move(models)] {
            mScreen.setVehicleModelAllList(models);
            show(mScreen.isAutoDownload() && mScreen.isAutoDnStarted() ? SCENE_AUTO_DOWNLOAD
                                                                       : SCENE_VEHICLE_LIST_MULTI_SELECTION);
        });
    });
}

int VehicleManager::onGetRemovableStorageDeviceInfo()
{
    // Tells onVehicleMatched that a match comes from the login list. onOtherBrandCarList clears it
    // when the search moves to another brand.
    mOwnBrandSearch = true;
    {
        std::lock_guard<std::mutex> lock(mLock);
        // Reset as a whole, so that no result of an earlier search shows through in this one.
        mVehicleMatchState = VehicleMatchState();
    }
    getRemovableDriveInfo(removableDriveInfoList);
    // Without a drive there is no version file to compare, so the version and match steps are
    // skipped.
    if (removableDriveInfoList.empty()) return VMSS_CheckVehicleRegisteration;
    setMatchState(&VehicleMatchState::RemovableState, 1);
    return VMSS_GetVersionOnRemovableStorageDevice;
}

int VehicleManager::onGetVersionOnRemovableStorageDevice()
{
    // Emptied first, so that nothing read from an earlier drive is matched when there is no drive
    // now.
    versionOnRemovableDrive = VersionFileControl();
    if (removableDriveInfoList.empty()) {
        __brdebug(LOG_ERROR, __func__, "[VEHICLE][MANAGER][VERSION][REMOVE][DRIVE][LIST][ERROR] size is zero");
    } else {
        mPlatform.getRemovableStorageNavigationVersionInfo(versionOnRemovableDrive, removableDriveInfoList);
        __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][VERSION][REMOVE][DRIVE][LIST] Version File Type: %d",
                  static_cast<int>(versionOnRemovableDrive.getType()));
    }
    return versionOnRemovableDrive.getType() != VERSION_FILE_NONE ? VMSS_GetMatchingVehicleInfoWithVersion
                                                                  : VMSS_CheckLastMode;
}

bool VehicleManager::getMatchingVehicleInfoWithVersion(VehicleInfo& out, VersionFileControl const& version,
                                                       std::vector<VehicleInfo> const& list)
{
    return vehiclematch::getMatchingVehicleInfoWithVersion(out, toDriveVersionRecord(version), list,
                                                           mScreen.getRegion());
}

// Compares the version file with the login list for VMA_OK and with the list stored by
// onOtherBrandCarList for VMA_BrandChage. Any other action picks the empty list, so the one test
// below rejects it together with a list that has no vehicles.
int VehicleManager::onGetMatchingVehicleInfoWithVersion(int action)
{
    const std::vector<VehicleInfo>& list = action == VMA_OK            ? loginVehicleInfoList
                                           : action == VMA_BrandChage ? otherBrandVehicleInfoList
                                                                       : emptyVehicleInfoList;
    if (list.empty()) return unknownAction(action);
    return getMatchingVehicleInfoWithVersion(matchingVehicleInfo, versionOnRemovableDrive, list)
               ? VMSS_VehicleMatched
               : VMSS_VehicleNotMatched;
}

// A match in the login list is taken further at once: its descriptor is loaded, then the vehicle
// is selected or the top model offered. A match in another brand's list is only kept and
// announced, and the selected vehicle stays as it was.
void VehicleManager::onVehicleMatched()
{
    const int scene = mScreen.getSceneID();
    const bool onVehiclePages = scene == SCENE_VEHICLE_SELECT || scene == SCENE_VEHICLE_SELECT_INFO;
    if (mOwnBrandSearch) {
        // Comes before the selection so that the screen has the findings by then. The result is
        // not used: a failed load does not hold up the selection.
        loadDescriptor(matchingVehicleInfo);
        // The top-model check is left out in one case only: a region outside the three-step ones
        // with a vehicle page already shown, as after a drive was inserted there. The match is
        // then selected directly.
        if (isThreeStepRegion() || !onVehiclePages) {
            checkTopModelVehicle(loginVehicleInfoList, matchingVehicleInfo);
        } else {
            prepareSelectedVehicle(matchingVehicleInfo);
            setMatchState(&VehicleMatchState::MatchState, 2);
        }
        return;
    }
    mOtherBrandVehicleInfo = matchingVehicleInfo;
    mScreen.setNotificationOtherBrandVehicleinfo(matchingVehicleInfo);
    // Set only when the match turns up on a vehicle page; the next completed login clears it.
    if (onVehiclePages) mPages.setOtherBrandPortableJoin(true);
    show(SCENE_OTHER_BRAND_VEHICLE_INFO);
}

// Asks for the remaining brands one at a time. Each request ends the chain, and
// onOtherBrandCarList resumes it with the reply. With a TV user, brand 1 is marked at login, so 0
// and 2 are requested in turn; if neither list matches, the last-mode check follows.
int VehicleManager::onVehicleNotMatched()
{
    mOtherBrand = kNoBrand;
    for (const auto& [brand, checked] : mBrandChecked) {
        __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][MATCH][NOT] key [%d] value [%d]", brand, checked ? 1 : 0);
        if (!checked) {
            mOtherBrand = brand;
            break;
        }
    }
    if (mOtherBrand != kNoBrand) {
        // Replaces the id of the request before, so a late reply to that one no longer passes
        // isAwaitedReply.
        mRequestId = mPlatform.requestVehicleList(static_cast<AuthenticationConstants::eBrand>(mOtherBrand));
        __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][MATCH][NOT][OTHER][BRAND][WARNING] requestID [%lld] mOtherBrand [%d]",
                  static_cast<long long>(mRequestId), mOtherBrand);
        return VMSS_None;
    }
    // Reached when every brand is marked. The record quotes the software version from the drive,
    // so it is sent for that file type alone; the others leave a log line.
    if (versionOnRemovableDrive.getType() == VERSION_FILE_SWVERSION) {
        const bool member = mScreen.getLoginType() == LoginConstants::InMember;
        addRecord(std::move(errorlog::ErrorLog(0, 15)
                                .addArgument(errorlog::_UserType(member ? "member" : "guest"))
                                .addArgument(errorlog::_ClientID(ApplicationContext::getInstance()->getGUID()))
                                .addArgument(errorlog::_OldSwVersion(versionOnRemovableDrive.getSoftwareVersion()))));
    } else {
        __brdebug(LOG_INFO, __func__,
                  "[VEHICLE][MANAGER][MATCH][NOT][OTHER][BRAND][VERSION][WARNING] D:15 is not send as it is not swversion type, %d",
                  static_cast<int>(versionOnRemovableDrive.getType()));
    }
    return VMSS_CheckLastMode;
}

void VehicleManager::onOtherBrandCarList(std::vector<VehicleInfo> const& list)
{
    // From here on a match belongs to another brand, and onVehicleMatched announces it instead of
    // selecting it.
    mOwnBrandSearch = false;
    setMatchState(&VehicleMatchState::OtherBrandState, 6);
    otherBrandVehicleInfoList = list;
    // The requested brand counts as searched whatever the reply lists (nothing, or another brand's
    // vehicles), so the search always moves on and ends.
    if (mOtherBrand != kNoBrand) mBrandChecked[mOtherBrand] = true;
    // The brand actually listed is marked too when it differs from the requested one, so that it
    // is not asked for again.
    const int listed = list.empty() ? kNoBrand : getBrand(list.front().brand);
    if (listed != kNoBrand) mBrandChecked[listed] = true;
    if (list.empty()) {
        __brdebug(LOG_ERROR, __func__, "[VEHICLE][MANAGER][MATCH][OTHER][BRAND][ERROR] brand %d sent no vehicle",
                  mOtherBrand);
        // An empty list would be rejected by the match step and stop the chain there. Running the
        // not-matched step directly moves on to the next brand or to the last-mode check.
        int subState = VMSS_VehicleNotMatched;
        int action = VMA_OK;
        onSubState(subState, action);
        return;
    }
    // Goes through the event number because the chain itself would pass VMA_OK, which selects the
    // login list; only VMA_BrandChage makes the match use the list just stored.
    onSceneState(VEHICLEM, VMSS_GetMatchingVehicleInfoWithVersion + VMA_BrandChage);
}

// Carries out on the screen what the function of the same name in vehiclematch decides. It either
// selects the matched vehicle or shows the notice with the top model and the names of the vehicles
// that share its software.
void VehicleManager::checkTopModelVehicle(std::vector<VehicleInfo> const& list, VehicleInfo const& matched)
{
    const vehiclematch::TopModelCheckResult result =
        vehiclematch::checkTopModelVehicle(list, matched, mTopModelCodeGroups);
    if (result.action == vehiclematch::TopModelCheckResult::SelectMatched) {
        setMatchState(&VehicleMatchState::MatchState, 2);
        prepareSelectedVehicle(matched);
        // The vehicle is already set at this point, so the page and the change signal find the new
        // one.
        if (isThreeStepRegion()) {
            show(SCENE_VEHICLE_SELECT);
            mScreen.emitVehicleInfoChanged();
        }
        return;
    }
    QStringList names, englishNames;
    for (const std::string& name : result.sameSoftwareVehicles)
        names << QString::fromStdString(name);
    for (const std::string& name : result.sameSoftwareVehiclesEnglish)
        englishNames << QString::fromStdString(name);
    // Copied, as `result` ends with this function, and stored before the notice page can refer to
    // it.
    mTopModelVehicleInfo = result.topModelVehicle;
    // Must come before the page is shown: setting the names emits no change signal, so a page
    // already open would not pick them up.
    mScreen.setSameSoftwareVehicles(names, englishNames);
    show(SCENE_TOP_MODEL_VEHICLE);
    setMatchState(&VehicleMatchState::SameSoftWareState, 7);
    // Names the vehicle that matched, not the top model offered in its place.
    addRecord(std::move(errorlog::ErrorLog(0, 3).addArgument(errorlog::_DeviceName(matched.deviceName))));
}

void VehicleManager::prepareSelectedVehicle(VehicleInfo const& vehicle)
{
    __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][SELECT] dvcName[%s]", vehicle.deviceName.c_str());
    // Callers pass references to members such as matchingVehicleInfo. The copy keeps its value
    // whatever the calls below change.
    const VehicleInfo chosen = vehicle;
    {
        std::lock_guard<std::mutex> lock(mLock);
        mSelectedVehicleInfo = chosen;
    }
    // Called after the lock is released: if the screen asks for getSelectedVehicleInfo in the
    // meantime, that call takes mLock itself and would otherwise block forever.
    mScreen.setSelectedVehicle(chosen, removableDriveInfoList, 0);
}
