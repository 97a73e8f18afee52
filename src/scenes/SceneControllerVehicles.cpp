// Scene-controller operations behind the vehicle, model and storage screens.
#include "app/SceneController.h"

#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "core/thread/GuiThread.h"
#include "domain/SceneIds.h"
#include "managers/vehicle/VehicleManager.h"
#include "platform/HPlatformInterface.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QDir>

// Takes the path by value and returns what logtext::lastFileName makes of it, without touching the
// controller's state.
std::string SceneController::getLastFileName(std::string path)
{
    return logtext::lastFileName(path);
}

// Replaces the whole table, so platform codes missing from the new one are no longer found by the
// lookups below. The table arrives by value and is moved in, which keeps a second copy out of the
// locked section.
void SceneController::setPlfDataMap(std::map<int, stPlfData> table)
{
    std::lock_guard<std::mutex> lock(mLock);
    mPlfDataMap = std::move(table);
}

namespace {

// The picture address `url` and, when it has a "/", its file name.
void pictureOf(const std::string& address, std::string& name, std::string& url)
{
    url = address;
    const size_t slash = address.rfind('/');
    // For "img/cars/a.png" the last slash is at index 8, so the name is "a.png". An address ending
    // in a slash gives an empty name, and one without a slash leaves `name` as the caller set it.
    if (slash != std::string::npos) name = address.substr(slash + 1);
}

} // namespace

// An unknown platform code leaves both `name` and `url` untouched, so a caller must set them
// beforehand to recognise a miss. The lock is held until the strings are copied, because the entry
// lives inside the shared map.
void SceneController::getPlf_plfImgUrl(int plfCode, std::string& name, std::string& url) const
{
    std::lock_guard<std::mutex> lock(mLock);
    const auto entry = mPlfDataMap.find(plfCode);
    if (entry != mPlfDataMap.end()) pictureOf(entry->second.plfImgUrl, name, url);
}

void SceneController::getPlf_mapImgUrl(int plfCode, std::string& name, std::string& url) const
{
    std::lock_guard<std::mutex> lock(mLock);
    const auto entry = mPlfDataMap.find(plfCode);
    if (entry != mPlfDataMap.end()) pictureOf(entry->second.mapImgUrl, name, url);
}

// The copy is made before the lock is released, so the caller can walk the list while another
// thread replaces it.
std::vector<VehicleInfo> SceneController::getLoginVehicleList() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mLoginVehicleList;
}

void SceneController::setLoginVehicleList(std::vector<VehicleInfo> const& list)
{
    // The list is captured by value, so the task does not depend on the caller's list still
    // existing when it runs.
    runOnGuiThread(*this, [this, list] {
        std::lock_guard<std::mutex> lock(mLock);
        mLoginVehicleList = list;
    });
}

void SceneController::setVehicleInfoList(std::vector<VehicleInfo> const& list)
{
    // When showUnattendedRun() answers true, the call ends here: no list is stored, no page is
    // changed and no signal is sent.
    if (showUnattendedRun()) return;
    runOnGuiThread(*this, [this, list] {
        __brdebug(LOG_DEBUG, "setVehicleInfoList", "[SYSTEM][VEHICLE][LIST] size:%d", static_cast<int>(list.size()));
        {
            // The inner block releases the lock before the page change and the signal. Directly
            // connected slots run inside emit, and a getter called from one would deadlock on this
            // non-recursive mutex.
            std::lock_guard<std::mutex> lock(mLock);
            mLoginVehicleList = list;
            // The old selection is cleared along with the list, so it cannot point to a vehicle of
            // the former one.
            mSelectedVehicle = VehicleInfo();
        }
        sendCurrentViewMode(SCENE_VEHICLE_SELECT);
        emit vehicleInfoSetting();
    });
}

void SceneController::setVehicleInfoListLastMode(std::vector<VehicleInfo> const& list, VehicleInfo const& last)
{
    if (showUnattendedRun()) return;
    runOnGuiThread(*this, [this, list, last] {
        __brdebug(LOG_DEBUG, "setVehicleInfoListLastMode",
                  "[SYSTEM][VEHICLE][LIST][MODE] loginVehicleInfoListSize:%d, LastVehicleInfoList.systemInfoName:%s",
                  static_cast<int>(list.size()), last.systemInfoName.c_str());
        {
            std::lock_guard<std::mutex> lock(mLock);
            mLoginVehicleList = list;
            // Unlike setVehicleInfoList, this restores the given last vehicle as the selection;
            // list and selection change under one lock, so a reader that takes both in one locked
            // section sees a matching pair.
            mSelectedVehicle = last;
        }
        sendCurrentViewMode(SCENE_VEHICLE_SELECT);
        emit vehicleInfoSetting();
    });
}

// Stores the list only: there is no page change, no signal and no check for an unattended run, and
// the selected vehicle stays as it was.
void SceneController::setVehicleInfoListDealer(std::vector<VehicleInfo> const& list)
{
    __brdebug(LOG_DEBUG, "setVehicleInfoListDealer", "[SYSTEM][VEHICLE][LIST][DEALER] size:%d",
              static_cast<int>(list.size()));
    setLoginVehicleList(list);
}

QVariantList SceneController::getDriveNameAllList() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mVehicleModelAllList;
}

void SceneController::setVehicleModelAllList(QVariantList const& models)
{
    runOnGuiThread(*this, [this, models] {
        std::lock_guard<std::mutex> lock(mLock);
        mVehicleModelAllList = models;
    });
}

void SceneController::setSelectedVehicle(VehicleInfo const& vehicle, StorageDeviceList const& drives, int step)
{
    // The login list is the last car-list reply's.
    if (HPlatformInterface* facade = mFacade) setLoginVehicleList(facade->getLoginInfo());
    runOnGuiThread(*this, [this, vehicle, drives, step] {
        __brdebug(LOG_INFO, "setSelectedVehicle", "[SELECT][VEHOCLE] dvcName:%s, step:%d", vehicle.deviceName.c_str(),
                  step);
        {
            // Vehicle and drives change in one locked step, so they cannot be seen half updated.
            // The page change and the two signals follow after the release, when slots can read
            // the new values.
            std::lock_guard<std::mutex> lock(mLock);
            mSelectedVehicle = vehicle;
            mSelectedDrives = drives;
        }
        sendCurrentViewMode(SCENE_VEHICLE_SELECT_INFO);
        emit vehicleInfoChanged();
        emit updateSelectedVehicleInfoScreen();
    });
}

VehicleInfo SceneController::getOtherBrandVehicle() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mOtherBrandVehicle;
}

void SceneController::setNotificationOtherBrandVehicleinfo(VehicleInfo const& vehicle)
{
    runOnGuiThread(*this, [this, vehicle] {
        std::lock_guard<std::mutex> lock(mLock);
        mOtherBrandVehicle = vehicle;
    });
}

void SceneController::setNotificationAuthenticatedVehicle(int brand)
{
    __brdebug(LOG_INFO, "setNotificationAuthenticatedVehicle", "[SCENECONTROL][NOTI][AUTH] brand (%d)", brand);
    setAuthenticatedVehicle(brand);
}

void SceneController::setOtherBrandVehicleUpdate(int type)
{
    __brdebug(LOG_INFO, "setOtherBrandVehicleUpdate", "[SCENECONTROL][OTHER][BRAND][UPDATE] type: %d", type);
    // The type goes to the log only; the signal carries no argument, so its receivers learn that
    // something changed but not which type.
    runOnGuiThread(*this, [this] { emit otherBrandVehicleUpdateChanged(); });
}

void SceneController::setDeeplinkRun(bool deeplink)
{
    runOnGuiThread(*this, [this, deeplink] {
        // The flag is set before the signal, so a slot that reads it in response gets the new
        // value.
        mDeeplinkRun = deeplink;
        emit deeplinkRunChanged();
    });
}

QList<QString> SceneController::getSameSoftwareVehicles() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mSameSoftwareVehicles;
}

// Sets this one list at once on the calling thread. The two-argument overload goes through the GUI
// thread and replaces both name lists under one lock, so use that one when they must match.
void SceneController::setSameSoftwareVehicles(QList<QString> const& names)
{
    std::lock_guard<std::mutex> lock(mLock);
    mSameSoftwareVehicles = names;
}

QList<QString> SceneController::getSameSoftwareVehiclesEnglish() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mSameSoftwareVehiclesEnglish;
}

void SceneController::setSameSoftwareVehiclesEnglish(QList<QString> const& names)
{
    std::lock_guard<std::mutex> lock(mLock);
    mSameSoftwareVehiclesEnglish = names;
}

void SceneController::setSameSoftwareVehicles(QStringList const& names, QStringList const& englishNames)
{
    runOnGuiThread(*this, [this, names, englishNames] {
        std::lock_guard<std::mutex> lock(mLock);
        mSameSoftwareVehicles = names;
        mSameSoftwareVehiclesEnglish = englishNames;
    });
}

// The return value separates an unknown code from a known one with an empty format; on false `out`
// keeps its former content.
bool SceneController::getPlf_plfFmt(int platformCode, std::string& out) const
{
    std::lock_guard<std::mutex> lock(mLock);
    const auto entry = mPlfDataMap.find(platformCode);
    if (entry == mPlfDataMap.end()) return false;
    out = entry->second.plfFmt;
    return true;
}

void SceneController::sendFinishComplete(bool force)
{
    __brdebug(LOG_INFO, "sendFinishComplete", "[SYSTEM][FINISH][COMPLETE][SEND] SceneController::sendFinishComplete: %d",
              force);
    runOnGuiThread(*this, [force] {
        // A forced finish quits the application's event loop without asking a window. Otherwise
        // the focused window gets a close event, which it can handle or refuse; with no focused
        // window nothing happens.
        if (force) {
            if (QCoreApplication* application = QCoreApplication::instance()) application->quit();
            return;
        }
        if (QWindow* window = QGuiApplication::focusWindow()) {
            // The event can live on the stack because sendEvent delivers it before returning and
            // does not take ownership; postEvent would need one allocated on the heap.
            QCloseEvent close;
            QCoreApplication::sendEvent(window, &close);
        }
    });
}
