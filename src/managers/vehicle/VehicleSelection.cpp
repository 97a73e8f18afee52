// The vehicle manager on the vehicle list and the selected-vehicle page: the vehicle notice, the
// checks before an update and the version checks against the loaded package descriptor.
#include "managers/vehicle/VehicleManager.h"

#include "core/log/Log.h"
#include "domain/SceneIds.h"
#include "managers/update/IUpdateDriveFlow.h"
#include "managers/update/IUpdatePages.h"
#include "managers/vehicle/IVehicleScreen.h"
#include "managers/vehicle/VehicleStartCheck.h"
#include "platform/IVehiclePlatform.h"
#include "server/errorlog/ErrorLog.h"
#include "storage/UpdateState.h"
#include "managers/vehicle/DescriptorErrorScene.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool isSystemErrorCode(int code)
{
    return code == 9001 || code == 9002 || code == 9999;
}

} // namespace

void VehicleManager::onLoginVehicleInfoList(int action)
{
    constexpr char kLine[] = "[VEHICLE][MANAGER][LOGIN][VEHICLE][INFO][LIST] : action:[VehicleMAction::%s]";
    switch (action) {
    case VMA_OK:
        __brdebug(LOG_INFO, __func__, kLine, "VMA_OK");
        prepareSelectedVehicle(mScreen.getSelectedVehicle());
        break;
    case VMA_Cancel:
        __brdebug(LOG_INFO, __func__, kLine, "VMA_Cancel");
        show(SCENE_VEHICLE_SELECT_INFO);
        break;
    case VMA_Back:
        __brdebug(LOG_INFO, __func__, kLine, "VMA_Back");
        checkLastModeMember(loginInfo());
        break;
    case VMA_DealerMode:
        __brdebug(LOG_INFO, __func__, kLine, "VMA_DealerMode");
        checkDealerMode();
        break;
    default:
        __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][LOGIN][VEHICLE][INFO][LIST] : not found action:[%d]", action);
    }
}

// The two start requests enter the flow at different points: the limited one stores the screen's
// choice and runs the notice check first, the end-limited one goes straight to the start checks
// without storing the choice again.
void VehicleManager::onSelectedVehicleinfo(int action)
{
    switch (action) {
    case VMA_VehicleChange:
        __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][SELECT][ACTION] action : VMA_VehicleChange");
        if (isThreeStepRegion() || getExistSearchVersionCheckBrandShowHide() == "checked") {
            show(SCENE_VEHICLE_SELECT);
            mScreen.emitVehicleInfoChanged();
        } else {
            show(SCENE_SEARCH_VERSION);
        }
        break;
    case VMA_StartRequestNewVersion:
        __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][SELECT][ACTION] action : VMA_StartRequestNewVersion");
        checkNewVersionForUpdate();
        break;
    case VMA_StartRequestUpdateLimited:
        __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][SELECT][ACTION] action : VMA_StartRequestUpdateLimited");
        {
            // The block ends the lock before the notice check, which takes mLock itself;
            // std::mutex is not recursive, so still holding it there would hang.
            std::lock_guard<std::mutex> lock(mLock);
            mSelectedVehicleInfo = mScreen.getSelectedVehicle();
        }
        runVehicleNoticeCheck();
        break;
    case VMA_RemovableMediaSelect_OK: onRemovableMediaSelect(); break;
    case VMA_StartRequestUpdateEndLimited: runStartChecks(action); break;
    default:
        __brdebug(LOG_ERROR, __func__, "[VEHICLE][MANAGER][SELECT][ACTION][ERROR] Not found  action(%d)", action);
    }
}

// Leaves a download-error page that is already up in place, so a second failure does not replace
// it; otherwise the platform's response code picks the page.
void VehicleManager::showDescriptorError()
{
    if (mScreen.getSceneID() == SCENE_INF_DOWNLOAD_ERROR) return;
    show(descriptorErrorScene(mPlatform.getInfRespCode()));
}

// The exits come in this order: error codes, service state, missing descriptor path, failed
// descriptor load, notice code. Each one returns, so the start checks run only once all have
// passed, or at once for a vehicle that needs no notice.
void VehicleManager::runVehicleNoticeCheck()
{
    VehicleInfo selected = getSelectedVehicleInfo();
    // Any value but M, N and D, the empty one included, skips the request and leaves the stored
    // notice data untouched.
    if (selected.userAuth != "M" && selected.userAuth != "N" && selected.userAuth != "D") {
        runStartChecks(VMA_StartRequestUpdateLimited);
        return;
    }
    const VehicleNoticeResult reply = mPlatform.getVehicleNoticeSync(selected.mcode);
    if (isSystemErrorCode(reply.resultCode)) {
        showOnce(SCENE_LOGIN_SYSTEM_ERROR);
        return;
    }
    if (reply.resultCode == 905) {
        showOnce(SCENE_NETWORK_NOTICE_UPDATE_END_ERROR);
        return;
    }
    const VehicleNotice& notice = reply.notice;
    {
        // Stored before the service state is looked at, so the data is there for whichever page is
        // shown below.
        std::lock_guard<std::mutex> lock(mLock);
        mVehicleNoticeData.clear();
        mVehicleNoticeData.insert("infPath", QString::fromStdString(notice.infPath()));
        mVehicleNoticeData.insert("notiCode", QString::fromStdString(notice.notiCode()));
        mVehicleNoticeData.insert("notiTitle", QString::fromStdString(notice.notiTitle()));
        mVehicleNoticeData.insert("notiText", QString::fromStdString(notice.notiText()));
        mVehicleNoticeData.insert("notiURL", QString::fromStdString(notice.notiURL()));
    }
    // Tested ahead of the path: with the service off, an empty path still leads to the preparation
    // page and not to a descriptor error.
    if (!notice.serviceState()) {
        show(SCENE_UPDATE_PREPARATION);
        return;
    }
    if (notice.infPath().empty()) {
        showDescriptorError();
        return;
    }
    // The path goes into the local copy, which loadDescriptor is given below, and into the shared
    // member, since a change to the copy alone would be lost on return.
    selected.infDownloadPath = notice.infPath();
    {
        std::lock_guard<std::mutex> lock(mLock);
        mSelectedVehicleInfo.infDownloadPath = selected.infDownloadPath;
    }
    const std::vector<VehicleInfo> list = loginInfo();
    const bool inLoginList =
        std::any_of(list.begin(), list.end(), [&](VehicleInfo const& v) { return v.mcode == selected.mcode; });
    // A vehicle from the login list, compared by mcode, goes on without a descriptor load here.
    // For one outside the list the load is run by this condition, and its failure ends the flow.
    if (!inLoginList && !loadDescriptor(selected)) {
        showDescriptorError();
        return;
    }
    // Any code but "00" stops here with the notice page. The start checks can then be entered
    // through VMA_StartRequestUpdateEndLimited, which does not ask for the notice again.
    if (notice.notiCode() != "00") {
        show(SCENE_NOTICE_UPDATE_END);
        return;
    }
    runStartChecks(VMA_StartRequestUpdateLimited);
}

// Gathers the page's state, lets checkStart judge it and acts on the answer. The update request at
// the end is reached only with result.start true, as every other answer carries noDrive or a page.
void VehicleManager::runStartChecks(int action)
{
    mOneBinary = false;
    const VehicleInfo selected = getSelectedVehicleInfo();
    const StorageDeviceList drives = mScreen.getSelectDiskInfo();
    vehiclestart::StartCheckInput input;
    input.selectedDiskIndex = mScreen.getSelectedDiskIndex();
    input.hasDrive = !drives.empty();
    input.driveTotalSize = drives.empty() ? 0 : drives.front().second.totalSize;
    input.region = mScreen.getRegion();
    input.platformCode = selected.platformCode;
    input.sdCardGuideOff = mScreen.isAllowSDCardInfoUserGuideShowHide();
    input.storageType = mScreen.getStorageType().toStdString();
    // Passed as a function so that the platform is asked only when checkStart gets that far; a 64
    // GB drive, for example, ends at a page without a network request.
    input.networkState = [this] { return mPlatform.requestNetworkState(); };
    const vehiclestart::StartCheckResult result = vehiclestart::checkStart(input);

    if (result.noDrive) {
        __brdebug(LOG_ERROR, __func__, "[VEHICLE][MANAGER][SELECT][ACTION][ERROR] no removable drive is selected");
        return;
    }
    // Done before the page exits, so the platform is told that the target is a drive even when a
    // missing network or the SD-card guide stops the start.
    if (result.externalStorage) mPlatform.setExternalStorageState(true);
    // Has to come before the general page exit: this answer carries a page too, and there the join
    // signal would not be sent.
    if (result.folderWithoutNetwork) {
        showOnce(result.scene);
        mPages.emitSelectVehicleNetWorkJoin();
        return;
    }
    if (result.scene == SCENE_NETWORK_INFO) {
        showOnce(result.scene);
        return;
    }
    if (result.scene != 0) {
        show(result.scene);
        return;
    }
    if (input.selectedDiskIndex > 0) {
        if (action == VMA_StartRequestUpdateEndLimited)
            __brdebug(LOG_INFO, __func__,
                      "[VEHICLE][MANAGER][SELECT][ACTION][USB] VMA_StartRequestUpdateEndLimited, Storage Type USB");
        else
            __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][SELECT][ACTION][USB] Storage Type USB, select disk:%d",
                      input.selectedDiskIndex);
    }
    mPlatform.requestUpdateLimited("");
    mScreen.onSceneState(UPDATEM, UpdateStateIdle);
}

// Stores the choice, refuses a large drive for a FAT32 platform, then shows the format page if the
// package fits. Without a drive flow set, the fit is not asked and the format page is shown
// directly.
void VehicleManager::onRemovableMediaSelect()
{
    const VehicleInfo selected = mScreen.getSelectedVehicle();
    {
        std::lock_guard<std::mutex> lock(mLock);
        mSelectedVehicleInfo = selected;
    }
    const StorageDeviceList drives = mScreen.getSelectDiskInfo();
    if (drives.empty()) {
        __brdebug(LOG_ERROR, __func__, "[VEHICLE][MANAGER][SELECT][ACTION][ERROR] no removable drive is selected");
        return;
    }
    // Size and platform must both speak against the drive: 64 GB with a FAT32 platform is refused
    // and recorded, while 64 GB with an exFAT platform goes on, as does exactly 32 GB with either.
    if (drives.front().second.totalSize > vehiclestart::kLargeDriveSize && checkPlatFormFAT32(selected.platformCode)) {
        show(SCENE_VEHICLE_REMOVABLE_STORAGE_NOT_SUPPORT_32GB);
        addRecord(std::move(errorlog::ErrorLog(1, 7).addArgument(errorlog::_ErrorDetail("NTFS"))));
        return;
    }
    // A drive too small for the package is told so before it is asked about.
    if (!mDriveFlow || mDriveFlow->packageFitsSelectedDrive()) show(SCENE_UPDATE_SD_CARD_FORMAT_INFO);
}

bool VehicleManager::checkPlatFormFAT32(std::string const& platformCode)
{
    const std::string plfFmt = mScreen.getPlf_plfFmt(std::atoi(platformCode.c_str()));
    if (!plfFmt.empty())
        __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][VTL_011][PLATFORM] plfFmt (%s)", plfFmt.c_str());
    return vehiclestart::isFat32Platform(platformCode, plfFmt);
}

// Goes to the login page unless the first entry has a user kind other than guest and no vehicle in
// the list is registered; only then is the authenticated-vehicle page shown.
void VehicleManager::vehicleChangeScreenBackKey()
{
    const std::vector<VehicleInfo> list = loginInfo();
    if (list.empty()) {
        __brdebug(LOG_ERROR, __func__, "[VEHICLE][MANAGER][CHANGE][BACK][ERROR] the vehicle list is empty");
        show(SCENE_LOGIN);
        return;
    }
    if (list.front().userKind.empty() || list.front().userKind == "guest") {
        show(SCENE_LOGIN);
        return;
    }
    const auto registered =
        std::find_if(list.begin(), list.end(), [](VehicleInfo const& v) { return v.isRegistered; });
    if (registered != list.end()) {
        __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][CHANGE][BACK] deviceName [%s], isRegistered (%d)",
                  registered->deviceName.c_str(), 1);
        show(SCENE_LOGIN);
        return;
    }
    showAuthenticatedVehicle(list);
}

// Tells whether the versions differ, not which is newer: they are compared as text, so an older
// server version counts as new too. Without a network the answer is true.
bool VehicleManager::isNewVersionMap(std::string const& localMapVersion)
{
    __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][VERSION] local map version [%s]", localMapVersion.c_str());
    if (!mNetworkState) return true;
    const std::vector<INFFileData> descriptors = mPlatform.getINFFileDataList();
    // With no descriptor loaded the map version is empty, so a local version that is not empty
    // counts as different.
    const std::string mapVersion = descriptors.empty() ? std::string() : descriptors.front().getUpdateVersion();
    __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][VERSION] map version [%s]", mapVersion.c_str());
    return localMapVersion != mapVersion;
}

// Loads a descriptor only if none is loaded or the first one carries another commonInfoName than
// the selected vehicle. The outcome is only logged; a failure shows no page here.
void VehicleManager::checkNewVersionForUpdate()
{
    const VehicleInfo selected = mScreen.getSelectedVehicle();
    const std::vector<INFFileData> descriptors = mPlatform.getINFFileDataList();
    if (!descriptors.empty()) {
        const std::string loaded = descriptors.front().getVehicleInfo().commonInfoName;
        if (loaded == selected.commonInfoName) return;
        __brdebug(LOG_ERROR, __func__,
                  "[VEHICLE][MANAGER][NEW][VERSION][CHECK][ERROR] previous infFileData's commonInfoName(%s) is not "
                  "equal with selectedVehicleInfo(%s)",
                  loaded.c_str(), selected.commonInfoName.c_str());
    }
    const bool loadedNow = loadDescriptor(selected);
    __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][NEW][VERSION][INF][CHECK] requestINFFileDownload %s",
              loadedNow ? "success" : "failed");
}
