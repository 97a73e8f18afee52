// The vehicle manager's page choice after the sign-in (registration, first run, last vehicle) and
// the answers of its notice pages.
#include "managers/vehicle/VehicleManager.h"

#include "core/log/Log.h"
#include "platform/IVehiclePlatform.h"
#include "managers/vehicle/IVehicleScreen.h"
#include "domain/SceneIds.h"
#include "server/errorlog/ErrorLog.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>

namespace {

// An empty user type or exactly "guest".
bool isGuestLike(std::vector<VehicleInfo> const& list)
{
    // Reads the first entry, so the list must not be empty; callers test that first. The first
    // entry's user type stands for the whole account.
    return list.front().userKind.empty() || list.front().userKind == "guest";
}

// The first match in list order wins. The result points into `list` and is valid only as long as
// the caller keeps that list unchanged; null means no entry is registered.
const VehicleInfo* firstRegistered(std::vector<VehicleInfo> const& list)
{
    const auto found = std::find_if(list.begin(), list.end(), [](VehicleInfo const& v) { return v.isRegistered; });
    return found == list.end() ? nullptr : &*found;
}

// The Brand number selectBrand takes for a brand code: 0 LM, 1 TV, 2 CV, -1 none.
int selectBrandIndex(std::string const& code)
{
    // The comparison is exact, so a code in lower case or with extra blanks ends at -1 like an
    // unknown one.
    if (code == "LM") return 0;
    if (code == "TV") return 1;
    if (code == "CV") return 2;
    return -1;
}

// Local time as "%Y-%m-%d.%X"; empty when the local time is unknown.
std::string currentDateTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The result goes into the ini file as the first-run mark, where an empty text reads as "not
    // run yet".
    if (!localtime_r(&now, &local)) return {};
    char text[80];
    std::strftime(text, sizeof(text), "%Y-%m-%d.%X", &local);
    return text;
}

} // namespace

// The "show again" choice is stored separately for each brand, so the key depends on the brand
// selected on the screen at the time of the call. A brand outside 0 to 2 gives an empty text,
// which callers treat as not "checked".
std::string VehicleManager::getExistSearchVersionCheckBrandShowHide()
{
    switch (static_cast<int>(mScreen.getBrandType())) {
    case 0: return readIni(inihelper::KEY_NOTIFICATION_SEARCH_VERSION_RETRY_SHOW_LUMERIS);
    case 1: return readIni(inihelper::KEY_NOTIFICATION_SEARCH_VERSION_RETRY_SHOW_TEV);
    case 2: return readIni(inihelper::KEY_NOTIFICATION_SEARCH_VERSION_RETRY_SHOW_CORVANE);
    default: return {};
    }
}

void VehicleManager::showAuthenticatedVehicle(std::vector<VehicleInfo> const& list)
{
    // 3 stands in for the brand when there is no entry to take it from. The brand is handed over
    // before the page is shown.
    mScreen.setNotificationAuthenticatedVehicle(list.empty() ? 3 : getBrand(list.front().brand));
    showOnce(SCENE_AUTHENTICATED_VEHICLE);
}

// `LastMode` is compared with the `mcode` of each entry, not with its device name. A true result
// means the list has already gone to the screen with the vehicle preselected, so the caller must
// stop there and not choose another page.
bool VehicleManager::findLastModeVehicle(std::vector<VehicleInfo> const& list)
{
    const std::string lastMode = readIni(inihelper::KEY_LAST_MODE);
    if (lastMode.empty()) return false;
    const auto found =
        std::find_if(list.begin(), list.end(), [&](VehicleInfo const& v) { return v.mcode == lastMode; });
    if (found == list.end()) return false;
    mScreen.setVehicleInfoListLastMode(list, *found);
    setMatchState(&VehicleMatchState::LastModeState, 5);
    addRecord(std::move(errorlog::ErrorLog(0, 3).addArgument(errorlog::_DeviceName(found->deviceName))));
    return true;
}

void VehicleManager::showVehicleListOrSearchVersion(std::vector<VehicleInfo> const& list)
{
    // In a three-step region the list comes up whatever the ini file says, and the key is not even
    // read. Elsewhere only the exact text "checked" skips the notice; an empty or missing value
    // shows it.
    if (isThreeStepRegion() || getExistSearchVersionCheckBrandShowHide() == "checked")
        mScreen.setVehicleInfoList(list);
    else
        show(SCENE_SEARCH_VERSION);
}

void VehicleManager::checkLastMode(std::vector<VehicleInfo> const& list, int mode)
{
    __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER] loginVehicleInfoList size:%d, lastVehicleDeviceName : [%s]",
              static_cast<int>(list.size()), readIni(inihelper::KEY_LAST_MODE).c_str());
    // Mode 1 takes a guest-like account straight to the list, past the first-run and last-vehicle
    // checks. The empty test must come before isGuestLike, which reads the first entry; an empty
    // list goes on to the registration check, which has its own answer for it.
    if (mode == 1 && !list.empty() && isGuestLike(list))
        mScreen.setVehicleInfoList(list);
    else
        checkVehicleRegistration(list);
}

// A null result means a page has already been chosen here, so the caller must do nothing more. A
// non-null result leaves the choice of page to the caller and points into `list`.
const VehicleInfo* VehicleManager::registrationStep(std::vector<VehicleInfo> const& list, const char* tag,
                                                   const char* firstEntry)
{
    if (list.empty()) {
        // Nothing to choose from: the account has no vehicle this program knows.
        __brdebug(LOG_ERROR, __func__, "%s[ERROR] the vehicle list is empty", tag);
        setMatchState(&VehicleMatchState::RegisterState, 0);
        showAuthenticatedVehicle(list);
        return nullptr;
    }
    __brdebug(LOG_INFO, __func__, "%s%s%s", tag, firstEntry, list.front().userKind.c_str());
    // This test comes before the search for a registered vehicle, so a guest-like account does not
    // get the authenticated-vehicle notice for lacking one. RegisterState stays as it was on this
    // path.
    if (isGuestLike(list)) {
        checkFirstRun(list);
        return nullptr;
    }
    const VehicleInfo* registered = firstRegistered(list);
    if (!registered) {
        setMatchState(&VehicleMatchState::RegisterState, 0);
        showAuthenticatedVehicle(list);
        return nullptr;
    }
    __brdebug(LOG_INFO, __func__, "%s deviceName [%s], isRegistered (%d)", tag, registered->deviceName.c_str(),
              registered->isRegistered ? 1 : 0);
    setMatchState(&VehicleMatchState::RegisterState, 3);
    return registered;
}

// Guest-like and registered accounts both end in checkFirstRun, but the guest-like one gets there
// inside registrationStep. The null test keeps it from running twice.
void VehicleManager::checkVehicleRegistration(std::vector<VehicleInfo> const& list)
{
    if (registrationStep(list, "[VEHICLE][MANAGER]", " ")) checkFirstRun(list);
}

// Unlike checkVehicleRegistration, a registered account skips the first-run check here and goes
// directly to its last vehicle or the list.
void VehicleManager::checkVehicleRegistrationOtherBrand(std::vector<VehicleInfo> const& list)
{
    if (!registrationStep(list, "[VEHICLE][MANAGER][OTHER][BRAND][REGIST]", " list_0 : ")) return;
    __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][OTHER][BRAND][REGIST] lastVehicleDeviceName : [%s]",
              readIni(inihelper::KEY_LAST_MODE).c_str());
    if (findLastModeVehicle(list)) return;
    // Reached only when no last vehicle was found; otherwise LastModeState 5 has been set instead
    // and OtherBrandState is left alone.
    setMatchState(&VehicleMatchState::OtherBrandState, 6);
    showVehicleListOrSearchVersion(list);
}

// Three ways lead out, tested in this order: the terms page for a deep-link start without the
// licence check, the last-vehicle check when an earlier run left its mark, and the storage-path
// page on a first run. The first entry of `list` is not read, so an empty list may be passed.
void VehicleManager::checkFirstRun(std::vector<VehicleInfo> const& list)
{
    const std::string firstRunning = readIni(inihelper::KEY_FIRST_RUNNING);
    __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][FIRST][RUN][CHECK] eKeyOfINI::FirstRunning [%s]",
              firstRunning.c_str());
    // This exit comes before the first-run mark is written, so a first run that is sent to the
    // terms page still counts as a first run at the next check.
    if (mScreen.isDeeplinkRun() && !mScreen.getNaviSoftwareLicenseCheck()) {
        __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER] go SCENE_SETTINGS_TERMS");
        mScreen.setRegionInfoShow(true);
        show(SCENE_SETTINGS_TERMS);
        return;
    }
    if (!firstRunning.empty()) {
        checkLastModeMember(list);
        return;
    }
    // Any non-empty text in this key ends the first-run state. It is written before the page is
    // answered, so leaving the storage-path page without an answer does not bring it back through
    // this check.
    writeIni(inihelper::KEY_FIRST_RUNNING, currentDateTime());
    mScreen.setStoragePath(QString::fromStdString(readIni(inihelper::KEY_STORAGE_FOLDER)));
    show(SCENE_STORAGE_PATH);
    setMatchState(&VehicleMatchState::StoragePathState, 8);
}

// The common end of most paths after the sign-in. findLastModeVehicle shows the list itself when
// it succeeds, so the fallback must run only when it fails.
void VehicleManager::checkLastModeMember(std::vector<VehicleInfo> const& list)
{
    __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER] lastVehicleDeviceName : [%s]",
              readIni(inihelper::KEY_LAST_MODE).c_str());
    if (findLastModeVehicle(list)) return;
    showVehicleListOrSearchVersion(list);
}

void VehicleManager::checkDealerMode()
{
    __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][DEALER][CHECK]");
    checkLastModeMember(loginInfo());
}

// The notice pages.

void VehicleManager::onNotificationAuthenticatedVehicle(int action)
{
    __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][NOTI][AUTH] action[%d]", action);
    // Whatever the answer, the flow goes on, so the notice informs but does not block. The list
    // may be empty here, as this page is also shown for an account without vehicles.
    checkFirstRun(loginInfo());
}

// The action is ignored: each answer that arrives here continues with the last-vehicle check.
void VehicleManager::onNotificationLicense(int /*action*/)
{
    checkLastModeMember(loginInfo());
}

// The licence decision below is made for every action; only the folder handling depends on VMA_OK.
void VehicleManager::onNotificationStoragePath(int action)
{
    __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][NOTI][STORAGE][PATH] action[%d]", action);
    if (action == VMA_OK) {
        const std::string folder = readIni(inihelper::KEY_STORAGE_FOLDER);
        __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][NOTI][STORAGE][PATH][FILE][DISK] Storage [ %s ]",
                  folder.c_str());
        writeIni(inihelper::KEY_STORAGE_FOLDER, folder);
    }
    std::string terms;
    mPlatform.getVtlINIRegion(inihelper::KEY_TERMS_AGREE_CHECK, terms, inihelper::SECTION_COMMON);
    int allLicense = 0;
    try {
        // std::stoi throws for an empty or non-numeric text as well as for one out of range.
        // `allLicense` then keeps its 0, and the licence page is shown.
        allLicense = std::stoi(terms);
    } catch (std::exception const&) {
        __brdebug(LOG_ERROR, __func__, "[VEHICLE][MANAGER][NOTI][REGION][TERMS]Out of integer's range");
    }
    __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][NOTI][REGION][TERMS]allLicense [%s] : [%d]", terms.c_str(),
              allLicense);
    // A stored "1" still leads to the licence page, while "2" or more goes on to the last-vehicle
    // check.
    if (allLicense < 2)
        show(SCENE_LICENSE);
    else
        checkLastModeMember(loginInfo());
}

void VehicleManager::onNotificationSearchVersion(int action)
{
    __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][NOTI][SEARCH][VERSION] action[%d] lastVehicleDeviceName[%s]",
              action, readIni(inihelper::KEY_LAST_MODE).c_str());
    const std::vector<VehicleInfo> list = loginInfo();
    // The order matters: findLastModeVehicle hands the list to the screen when it succeeds, so it
    // must run only once the brand's key reads "checked". Otherwise the plain list without a
    // preselection is shown.
    if (getExistSearchVersionCheckBrandShowHide() == "checked" && findLastModeVehicle(list)) return;
    mScreen.setVehicleInfoList(list);
}

void VehicleManager::onNotificationTopModelVehicle(int action)
{
    __brdebug(LOG_INFO, __func__, "%d", action);
    if (action == VMA_OnCompleted) {
        __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][NOTI][TOP][MODEL] : action:[eVehicleMAction::VMA_OnCompleted]");
        __brdebug(LOG_INFO, __func__, "QmlSceneController::eVehicleMAction::VMA_OnCompleted.........");
        return;
    }
    if (action != VMA_OK) {
        __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][NOTI][TOP][MODEL] : not found  action:[%d]", action);
        return;
    }
    __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][NOTI][TOP][MODEL] : action:[eVehicleMAction::VMA_OK]");
    // The vehicle comes from the member kept for this notice, since the answer carries only an
    // action. It is prepared before the page below is shown and told of the change.
    prepareSelectedVehicle(mTopModelVehicleInfo);
    if (isThreeStepRegion()) {
        show(SCENE_VEHICLE_SELECT);
        mScreen.emitVehicleInfoChanged();
    }
}

void VehicleManager::onNotificationOtherBrandVehicleInfo(int action)
{
    switch (action) {
    case VMA_OnCompleted:
        __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][BRAND][NOTIC][ACTION] eVehicleMAction::VMA_OnCompleted");
        mScreen.setOtherBrandVehicleUpdate(0);
        break;
    case VMA_Cancel:
        __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][BRAND][NOTIC][ACTION] eVehicleMAction::VMA_Cancel");
        // Declining the other brand's vehicle returns to the account's own list, by way of the
        // registration check that leaves out the first run for a registered account.
        checkVehicleRegistrationOtherBrand(loginInfo());
        break;
    case VMA_OK: {
        __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][BRAND][NOTIC][ACTION] eVehicleMAction::VMA_OK");
        // The account may have no vehicles, and front() on an empty list is undefined, so the
        // record then carries an empty brand.
        const std::string signedInBrand = loginVehicleInfoList.empty() ? std::string() : loginVehicleInfoList.front().brand;
        addRecord(std::move(errorlog::ErrorLog(0, 5)
                                .addArgument(errorlog::_Brand(signedInBrand))
                                .addArgument(errorlog::_MatchedBrand(mOtherBrandVehicleInfo.brand))
                                .addArgument(errorlog::_DeviceName(mOtherBrandVehicleInfo.deviceName))));
        // A "TV" vehicle selects brand 1; a brand code not in the table selects -1, the value the
        // new-map notice also passes when it is not confirmed.
        mScreen.selectBrand(selectBrandIndex(mOtherBrandVehicleInfo.brand));
        break;
    }
    default: break;
    }
}

void VehicleManager::onNotificationNewMap(int action)
{
    if (action == VMA_OK) {
        __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][NEW][MAP][NOTIC][ACTION] eVehicleMAction::VMA_OK");
        mScreen.sendFinishComplete(true);
        return;
    }
    __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][NEW][MAP][NOTIC][ACTION] eVehicleMAction::VMA_Back or default");
    mScreen.selectBrand(-1);
}

// The selected vehicle is fetched as a copy, so preparing it does not work on a reference to the
// shared member it came from.
void VehicleManager::onNotificationUpdatePreparation(int action)
{
    if (action != VMA_OK) {
        __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][NOTI][UPDATE][ACTION] action[%d]", action);
        return;
    }
    __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][NOTI][UPDATE][ACTION] VMA_OK");
    prepareSelectedVehicle(getSelectedVehicleInfo());
}

// One network page serves two searches, and `mOwnBrandSearch` tells which one was interrupted. In
// the own-brand search a retry tests the connection and a cancel selects the current brand again;
// in the other case a retry repeats the version check and a cancel falls back to the account's own
// list.
void VehicleManager::onNetworkInfo(int action)
{
    if (mOwnBrandSearch) {
        if (action == VMA_ReTry) {
            __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][NETWORK][LOGIN][MATCH][ACTION] VMA_ReTry");
            requestNetWorkConnection();
        } else if (action == VMA_Cancel) {
            __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][NETWORK][LOGIN][MATCH][ACTION] VMA_Cancel");
            mScreen.selectBrand(static_cast<int>(mScreen.getBrandType()));
        } else {
            __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][NETWORK][LOGIN][MATCH][ACTION] not found action[%d]", action);
        }
        return;
    }
    if (action == VMA_ReTry) {
        __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][NETWORK][OTHER][MATCH][ACTION] VMA_ReTry");
        checkNewVersionForUpdate();
    } else if (action == VMA_Cancel) {
        __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][NETWORK][OTHER][MATCH][ACTION] VMA_Cancel");
        checkLastModeMember(loginInfo());
    } else {
        __brdebug(LOG_INFO, __func__, "[VEHICLE][MANAGER][NETWORK][OTHER][MATCH][ACTION] not found  action[%d]", action);
    }
}

void VehicleManager::requestNetWorkConnection()
{
    mNetworkState = mPlatform.requestNetworkState();
    // If the connection is still down while the network page is open, showOnce leaves that page as
    // it is instead of showing it again.
    showOnce(mNetworkState ? SCENE_VEHICLE_SELECT_INFO : SCENE_NETWORK_INFO);
}
