// Scene-controller operations behind the vehicle, model and storage screens.
#include "app/scenecontroller/SceneController.h"

#include "app/VehicleNames.h"
#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "core/thread/GuiThread.h"
#include "domain/ApplicationContext.h"
#include "domain/SceneIds.h"
#include "managers/vehicle/VehicleManager.h"
#include "platform/HPlatformInterface.h"
#include "qa/AutoDownload.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QDir>

std::string SceneController::getLastFileName(std::string path)
{
    return logtext::lastFileName(path);
}

void SceneController::setPlfDataMap(std::map<int, stPlfData> table)
{
    // The table comes by value and is moved on, so a caller that hands over a temporary pays for
    // no copy of the map. The getPlf_ methods look their platform codes up in what is stored here.
    mPlatforms.replace(std::move(table));
}

namespace {

// The picture address `url` and, when it has a "/", its file name.
void pictureOf(const std::string& address, std::string& name, std::string& url)
{
    url = address;
    // Only the last "/" counts: "maps/eu/a.png" gives the name "a.png", and "maps/" gives an empty
    // name. For "a.png" the url is set but `name` keeps what the caller passed in.
    const size_t slash = address.rfind('/');
    if (slash != std::string::npos) name = address.substr(slash + 1);
}

} // namespace

void SceneController::getPlf_plfImgUrl(int plfCode, std::string& name, std::string& url) const
{
    // A code without an entry leaves both outputs untouched, so the caller has to give them a
    // start value to tell a miss from a hit.
    if (const std::optional<stPlfData> entry = mPlatforms.find(plfCode)) pictureOf(entry->plfImgUrl, name, url);
}

void SceneController::getPlf_mapImgUrl(int plfCode, std::string& name, std::string& url) const
{
    if (const std::optional<stPlfData> entry = mPlatforms.find(plfCode)) pictureOf(entry->mapImgUrl, name, url);
}

std::vector<VehicleInfo> SceneController::getLoginVehicleList() const
{
    return mLists.loginList();
}

void SceneController::setLoginVehicleList(std::vector<VehicleInfo> const& list)
{
    // The list is captured by value, so the task does not depend on the caller's vector if it runs
    // after this call has returned.
    runOnGuiThread(*this, [this, list] { mLists.setLoginList(list); });
}

namespace {

// The selected vehicle emptied for the next choice; the map picture stays.
void clearKeepingMapPicture(VehicleInfo& vehicle)
{
    // The two picture fields are moved out before the assignment, which resets every other field
    // of the vehicle to its default.
    VehicleInfo cleared;
    cleared.mapImageName = std::move(vehicle.mapImageName);
    cleared.mapImageUrl = std::move(vehicle.mapImageUrl);
    vehicle = std::move(cleared);
}

} // namespace

bool SceneController::isAutoDownload() const
{
    return AutoDownload::getInstance()->m_enabled;
}

// Returns true when the unattended run took over the screen; the callers then skip their own
// switch to the vehicle selection. It needs both the enabled setting and a started run.
bool SceneController::showUnattendedRun()
{
    if (!isAutoDownload() || !isAutoDnStarted()) return false;
    // Without a manager the login list the caller has just stored stays in use for the steps
    // below.
    if (VehicleManager* manager = mVehicleManager) {
        std::vector<VehicleInfo> dealerList;
        manager->getLoginVehicleInfo(dealerList);
        __brdebug(LOG_DEBUG, "setVehicleInfoListDealer", "[SYSTEM][VEHICLE][LIST][DEALER] size:%d",
                  static_cast<int>(dealerList.size()));
        // The dealer's list has to be stored before sendVehicleModelAllList, which builds its
        // models from the login list. That call in turn has to precede the signal, whose argument
        // is the model list it stores.
        mLists.setLoginList(std::move(dealerList));
    }
    sendVehicleModelAllList();
    sendCurrentViewMode(SCENE_AUTO_DOWNLOAD);
    // The run page downloads the pair's models from this list.
    emit dealerDriveNameAllList(getDriveNameAllList());
    return true;
}

void SceneController::setVehicleInfoList(std::vector<VehicleInfo> const& list)
{
    runOnGuiThread(*this, [this, list] {
        __brdebug(LOG_DEBUG, "setVehicleInfoList", "[SYSTEM][VEHICLE][LIST] size:%d", static_cast<int>(list.size()));
        mLists.setLoginList(list);
        // An unattended run leaves here before the selection is cleared, so the vehicle selected
        // earlier stays selected.
        if (showUnattendedRun()) return;
        changeSelectedVehicle(clearKeepingMapPicture);
        sendCurrentViewMode(SCENE_VEHICLE_SELECT);
        emit vehicleInfoSetting();
    });
}

void SceneController::setVehicleInfoListLastMode(std::vector<VehicleInfo> const& list, VehicleInfo const& last)
{
    runOnGuiThread(*this, [this, list, last] {
        __brdebug(LOG_DEBUG, "setVehicleInfoListLastMode",
                  "[SYSTEM][VEHICLE][LIST][MODE] loginVehicleInfoListSize:%d, LastVehicleInfoList.systemInfoName:%s",
                  static_cast<int>(list.size()), last.systemInfoName.c_str());
        mLists.setLoginList(list);
        // The selection comes before the unattended check, unlike in setVehicleInfoList, so `last`
        // is the selected vehicle in both kinds of run. It also precedes the signal, so a page
        // that reacts to it reads the new vehicle.
        changeSelectedVehicle([&last](VehicleInfo& selected) { selected = last; });
        if (showUnattendedRun()) return;
        sendCurrentViewMode(SCENE_VEHICLE_SELECT);
        emit vehicleInfoSetting();
    });
}

// Stores the list only: the screen and the selected vehicle stay as they are, unlike with
// setVehicleInfoList.
void SceneController::setVehicleInfoListDealer(std::vector<VehicleInfo> const& list)
{
    __brdebug(LOG_DEBUG, "setVehicleInfoListDealer", "[SYSTEM][VEHICLE][LIST][DEALER] size:%d",
              static_cast<int>(list.size()));
    setLoginVehicleList(list);
}

QVariantList SceneController::getDriveNameAllList() const
{
    return mLists.modelAllList();
}

// Builds one map per vehicle by parsing its descriptor on the spot, which makes it far more than a
// getter; getDriveNameAllList returns the stored result instead. Although const, it switches a
// flag of the shared AutoDownload object and clears the context's map INF files.
QVariantList SceneController::getVehicleModelAllList() const
{
    QVariantList models;
    HPlatformInterface* facade = mFacade;
    QVariantMap entry;
    // The loop walks a copy of the login list, so the list's lock is not held during the parses
    // and the list may be replaced meanwhile.
    for (const VehicleInfo& vehicle : getLoginVehicleList()) {
        const std::string device = vehiclenames::deviceName(*this, vehicle);
        __brdebug(LOG_DEBUG, "sendVehicleModelAllList",
                  "[VEHICLE][INFO][LIST][PLATFORM] ModelName[%s], DownState[%s], Platform[%s]", device.c_str(),
                  vehicle.serviceYn.c_str(), vehicle.platformCode.c_str());
        // A vehicle without a descriptor name gets no row, so the result can be shorter than the
        // login list and its indexes need not match.
        if (vehicle.commonInfoName.empty()) continue;
        // Declared inside the loop so that a vehicle whose descriptor is not parsed does not show
        // the size of the one before.
        long long size = 0;
        // The list's parse records no refusal as the unattended item's failure; a parse that does not
        // reach the refusal leaves the flag set, so it ends here and not in the next model's parse.
        AutoDownload::getInstance()->m_skipDescriptorFailure = true;
        // Only whether it parses counts: the list leaves the screens' online-map switches alone.
        const bool parsed =
            facade && facade
                          ->requestDealerINFFileParser(FileUtils::infsPath() + vehicle.commonInfoName, vehicle, size,
                                                       descriptorChoices())
                          .loaded;
        AutoDownload::getInstance()->m_skipDescriptorFailure = false;
        // A descriptor that was not parsed, also for want of a facade, overrides the vehicle's own
        // state: "Y" then ends as "20", not as "1".
        const std::string state = parsed ? vehicle.serviceYn : "20";
        entry["platform"] = QString::fromStdString(vehicle.platformCode);
        entry["currentDeviceName"] = QString::fromStdString(device);
        entry["mapImageName"] = QString::fromStdString(vehicle.mapImageName);
        entry["storageType"] = QString::fromStdString(vehicle.mediaType);
        entry["totalSize"] = static_cast<qlonglong>(size);
        // "Y" becomes "1" and "N" becomes "0"; other values, "20" among them, pass unchanged. The
        // same map object serves each row, which is sound because all six keys are written anew
        // and append stores a copy.
        entry["downState"] = QString::fromStdString(state == "Y" ? "1" : state == "N" ? "0" : state);
        models.append(entry);
    }
    ApplicationContext::getInstance()->clearMapInfFiles();
    return models;
}

void SceneController::sendVehicleModelAllList()
{
    // The parsing is finished before the list's lock is taken, so other threads can read the
    // previous model list until the new one is complete.
    QVariantList models = getVehicleModelAllList();
    mLists.setModelAllList(std::move(models));
}

void SceneController::setVehicleModelAllList(QVariantList const& models)
{
    runOnGuiThread(*this, [this, models] { mLists.setModelAllList(models); });
}

QStringList SceneController::getDeeplinkVehicleCodes() const
{
    return mAccount.deeplinkVehicleCodes();
}

// Hands over two tasks: first the refreshed login list, then the selection. Without a facade the
// login list stays as it was and the selection still goes ahead.
void SceneController::setSelectedVehicle(VehicleInfo const& vehicle, StorageDeviceList const& drives, int step)
{
    // The login list is the last car-list reply's.
    if (HPlatformInterface* facade = mFacade) setLoginVehicleList(facade->getLoginInfo());
    runOnGuiThread(*this, [this, vehicle, drives, step] {
        __brdebug(LOG_INFO, "setSelectedVehicle", "[SELECT][VEHOCLE] dvcName:%s, step:%d", vehicle.deviceName.c_str(),
                  step);
        // Drives and vehicle are both in place before the signals, so a screen that reacts to one
        // of them reads the drives that belong to the new vehicle.
        mSelection.setDrives(drives);
        changeSelectedVehicle([&vehicle](VehicleInfo& selected) { selected = vehicle; });
        sendCurrentViewMode(SCENE_VEHICLE_SELECT_INFO);
        emit vehicleInfoChanged();
        emit updateSelectedVehicleInfoScreen();
    });
}

void SceneController::setNotificationOtherBrandVehicleinfo(VehicleInfo const& vehicle)
{
    runOnGuiThread(*this, [this, vehicle] { mLists.setOtherBrandVehicle(vehicle); });
}

void SceneController::setNotificationAuthenticatedVehicle(int brand)
{
    __brdebug(LOG_INFO, "setNotificationAuthenticatedVehicle", "[SCENECONTROL][NOTI][AUTH] brand (%d)", brand);
    setAuthenticatedVehicle(brand);
}

void SceneController::setOtherBrandVehicleUpdate(int type)
{
    __brdebug(LOG_INFO, "setOtherBrandVehicleUpdate", "[SCENECONTROL][OTHER][BRAND][UPDATE] type: %d", type);
    runOnGuiThread(*this, [this] { emit otherBrandVehicleUpdateChanged(); });
}

void SceneController::setDeeplinkRun(bool deeplink)
{
    runOnGuiThread(*this, [this, deeplink] {
        // The value is stored before the signal so that a reader woken by it sees the new one;
        // getCurrSwVersion also depends on this state.
        mAccount.deeplinkRun = deeplink;
        emit deeplinkRunChanged();
    });
}

QList<QString> SceneController::getSameSoftwareVehicles() const
{
    return mLists.sameSoftware();
}

void SceneController::setSameSoftwareVehicles(QList<QString> const& names)
{
    mLists.setSameSoftware(names);
}

QList<QString> SceneController::getSameSoftwareVehiclesEnglish() const
{
    return mLists.sameSoftwareEnglish();
}

void SceneController::setSameSoftwareVehiclesEnglish(QList<QString> const& names)
{
    mLists.setSameSoftwareEnglish(names);
}

// Sets both lists in one task and under one lock, whereas the single-list setters store on the
// calling thread.
void SceneController::setSameSoftwareVehicles(QStringList const& names, QStringList const& englishNames)
{
    runOnGuiThread(*this, [this, names, englishNames] { mLists.setSameSoftware(names, englishNames); });
}

bool SceneController::getPlf_plfFmt(int platformCode, std::string& out) const
{
    const std::optional<stPlfData> entry = mPlatforms.find(platformCode);
    // `out` is written only on success; an unknown code leaves it as it was.
    if (!entry) return false;
    out = entry->plfFmt;
    return true;
}

void SceneController::sendFinishComplete(bool force)
{
    __brdebug(LOG_INFO, "sendFinishComplete", "[SYSTEM][FINISH][COMPLETE][SEND] SceneController::sendFinishComplete: %d",
              force);
    runOnGuiThread(*this, [force] {
        // A forced finish ends the event loop without asking the windows. Otherwise the focused
        // window gets a close event, which its handler can still ignore; with no focused window
        // nothing happens.
        if (force) {
            if (QCoreApplication* application = QCoreApplication::instance()) application->quit();
            return;
        }
        if (QWindow* window = QGuiApplication::focusWindow()) {
            QCloseEvent close;
            // sendEvent delivers at once and leaves the event with the caller, which the stack
            // object needs; postEvent would require one allocated on the heap.
            QCoreApplication::sendEvent(window, &close);
        }
    });
}
