/*
 * Passes the vehicle manager's reads and page changes to the scene controller or the update pages'
 * controller. Few methods hold logic of their own: the licence check, the automatic download
 * state, the dealer model list and the two list setters. Those setters first ask whether a started
 * unattended run takes over the screen; if so, the list they were given is dropped and the dealer
 * data is shown instead. No vehicle data is kept here, so reads reflect what the controllers and
 * the facade hold at that moment.
 */
#include "app/VehicleScreen.h"

#include "app/SceneController.h"
#include "app/UpdateSceneController.h"
#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "domain/ApplicationContext.h"
#include "domain/SceneIds.h"
#include "platform/HPlatformInterface.h"
#include "server/ProgramLinks.h"

#include <QVariantMap>

// Keeps references to all three objects, so they must outlive this one.
VehicleScreen::VehicleScreen(SceneController& scenes, UpdateSceneController& pages, HPlatformInterface& facade)
    : mScenes(scenes), mPages(pages), mFacade(facade)
{
}

void VehicleScreen::setEventListener(IHSceneListener* listener)
{
    mScenes.setEventListener(listener);
}

void VehicleScreen::subscribeEvent(int mask, IHSceneListener* listener)
{
    mScenes.subscribeEvent(mask, listener);
}

int VehicleScreen::getSceneID() const
{
    return mScenes.getSceneID();
}

E_REGION_ID VehicleScreen::getRegion() const
{
    return mScenes.getRegionType();
}

Brand VehicleScreen::getBrandType() const
{
    return mScenes.getBrandType();
}

bool VehicleScreen::is3depthProcessRegion(int region) const
{
    return mScenes.is3depthProcessRegion(region);
}

bool VehicleScreen::isDeeplinkRun() const
{
    return mScenes.isDeeplinkRun();
}

bool VehicleScreen::getNaviSoftwareLicenseCheck() const
{
    const E_REGION_ID region = getRegion();
    const Brand brand = getBrandType();
    // The terms version is compared only for a region and brand that pass the context's check; for
    // others the answer is false without asking the facade.
    return ApplicationContext::getInstance()->isNaviSoftwareLicenseBrandCheck(region, brand) &&
           mFacade.isEqualTermsVersion(region, brand);
}

int VehicleScreen::getLoginType() const
{
    return mScenes.getLoginType();
}

bool VehicleScreen::isAutoDownload() const
{
    // A started unattended run means the mode is on.
    return mScenes.isAutoDownload() || isAutoDnStarted();
}

bool VehicleScreen::isAutoDnStarted() const
{
    // The started state comes from the program-wide unattended run, while the mode itself is also
    // held by the scene controller.
    return programlinks::unattendedRun().isAutoDownloadStarted();
}

int VehicleScreen::getSelectedDiskIndex() const
{
    return mScenes.getSelectedDiskIndex();
}

StorageDeviceList VehicleScreen::getSelectDiskInfo() const
{
    return mScenes.getSelectDiskInfo();
}

VehicleInfo VehicleScreen::getSelectedVehicle() const
{
    return mScenes.getSelectedVehicle();
}

bool VehicleScreen::isAllowSDCardInfoUserGuideShowHide() const
{
    return mScenes.isAllowSDCardInfoUserGuideShowHide();
}

std::string VehicleScreen::getStorageType() const
{
    return mScenes.getStorageType();
}

std::string VehicleScreen::getPlf_plfFmt(int platformCode)
{
    return mScenes.getPlf_plfFmt(platformCode);
}

// Builds one map per login vehicle that names a descriptor, in list order. Though const, the
// method has side effects: it parses descriptor files through the facade and clears the context's
// descriptor files at the end.
QVariantList VehicleScreen::getVehicleModelAllList() const
{
    QVariantList models;
    for (const VehicleInfo& vehicle : mScenes.getLoginVehicleList()) {
        __brdebug(LOG_DEBUG, "sendVehicleModelAllList",
                  "[VEHICLE][INFO][LIST][PLATFORM] ModelName[%s], DownState[%s], Platform[%s]",
                  vehicle.deviceName.c_str(), vehicle.serviceYn.c_str(), vehicle.platformCode.c_str());
        // Without a descriptor name there is no file to parse, so the vehicle is logged but gets
        // no entry. The result can therefore be shorter than the login list.
        if (vehicle.commonInfoName.empty()) continue;
        // Declared inside the loop so that a parse that fails without writing a size reports 0,
        // not the size of the vehicle before.
        long long size = 0;
        const bool parsed = mFacade.requestDealerINFFileParser(FileUtils::infsPath() + vehicle.commonInfoName,
                                                               vehicle, size);
        // A failed parse overrides the vehicle's own service state, so a vehicle marked "Y" is
        // then reported as "20".
        const std::string state = parsed ? vehicle.serviceYn : "20";
        QVariantMap entry;
        entry["platform"] = QString::fromStdString(vehicle.platformCode);
        entry["currentDeviceName"] = QString::fromStdString(vehicle.deviceName);
        entry["mapImageName"] = QString::fromStdString(vehicle.mapImageName);
        entry["storageType"] = QString::fromStdString(vehicle.mediaType);
        entry["totalSize"] = static_cast<qlonglong>(size);
        // "Y" becomes "1" and "N" becomes "0"; other values pass unchanged, which is how the "20"
        // of a failed parse reaches the page.
        entry["downState"] = QString::fromStdString(state == "Y" ? "1" : state == "N" ? "0" : state);
        models.append(entry);
    }
    // Done after the loop, when no vehicle needs its descriptor any more, and also when all were
    // skipped.
    ApplicationContext::getInstance()->clearMapInfFiles();
    return models;
}

void VehicleScreen::sendCurrentViewMode(int sceneId)
{
    mScenes.sendCurrentViewMode(sceneId);
}

void VehicleScreen::selectBrand(int brand)
{
    mScenes.selectBrand(brand);
}

bool VehicleScreen::showUnattendedRun()
{
    // The mode being on is not enough: until the run has started this returns false and the
    // callers show their normal lists.
    if (!isAutoDownload() || !isAutoDnStarted()) return false;
    // Both lists are handed over before the view changes, so the page opens with the reloaded data
    // already in the controller.
    mScenes.setVehicleInfoListDealer(mFacade.getLoginInfo());
    mScenes.setVehicleModelAllList(getVehicleModelAllList());
    mScenes.sendCurrentViewMode(SCENE_AUTO_DOWNLOAD);
    return true;
}

void VehicleScreen::setVehicleInfoList(std::vector<VehicleInfo> const& list)
{
    // When the unattended page takes over, the list passed in is not used.
    if (!showUnattendedRun()) mScenes.setVehicleInfoList(list);
}

void VehicleScreen::setVehicleInfoListLastMode(std::vector<VehicleInfo> const& list, VehicleInfo const& last)
{
    if (!showUnattendedRun()) mScenes.setVehicleInfoListLastMode(list, last);
}

// Passed on without the unattended check made by the other list setters.
void VehicleScreen::setVehicleInfoListDealer(std::vector<VehicleInfo> const& list)
{
    mScenes.setVehicleInfoListDealer(list);
}

void VehicleScreen::setVehicleModelAllList(QVariantList const& models)
{
    mScenes.setVehicleModelAllList(models);
}

void VehicleScreen::setSelectedVehicle(VehicleInfo const& vehicle, StorageDeviceList const& drives, int step)
{
    // The login list is the last car-list reply's.
    mScenes.setLoginVehicleList(mFacade.getLoginInfo());
    // Comes after the login list, so the controller already holds the new list when the selection
    // arrives.
    mScenes.setSelectedVehicle(vehicle, drives, step);
}

void VehicleScreen::setNotificationOtherBrandVehicleinfo(VehicleInfo const& vehicle)
{
    mScenes.setNotificationOtherBrandVehicleinfo(vehicle);
}

void VehicleScreen::setOtherBrandPortableJoin(bool join)
{
    // Goes to the update pages' controller, unlike the neighbouring notifications, which go to the
    // scene controller.
    mPages.setOtherBrandPortableJoin(join);
}

void VehicleScreen::setNotificationAuthenticatedVehicle(int brand)
{
    mScenes.setNotificationAuthenticatedVehicle(brand);
}

void VehicleScreen::setOtherBrandVehicleUpdate(int type)
{
    mScenes.setOtherBrandVehicleUpdate(type);
}

void VehicleScreen::setRegionInfoShow(bool show)
{
    mScenes.setRegionInfoShow(show);
}

void VehicleScreen::setStoragePath(QString const& path)
{
    mScenes.setStoragePath(path);
}

void VehicleScreen::setSameSoftwareVehicles(QStringList const& names, QStringList const& englishNames)
{
    mScenes.setSameSoftwareVehicles(names, englishNames);
}

void VehicleScreen::vehicleInfoChanged()
{
    // The signal carries no data, so receivers have to read the vehicle details from the
    // controller themselves.
    emit mScenes.vehicleInfoChanged();
}

void VehicleScreen::setVehicleImagesPath(QString const& path)
{
    mScenes.setVehicleImagesPath(path);
}

void VehicleScreen::setRemovableDetect()
{
    mScenes.setRemovableDetect();
}

void VehicleScreen::setRemovableDetectState(int state)
{
    mPages.setRemovableDetectState(state);
}

void VehicleScreen::dealerDownLoadProgressBar(int stage, long long received, long long total, float speed,
                                              int progress)
{
    emit mScenes.dealerDownLoadProgressBar(stage, received, total, speed, progress);
}

void VehicleScreen::setNotificationUpdatePreparation()
{
    mScenes.setNotificationUpdatePreparation();
}

void VehicleScreen::setSceneState(int state)
{
    mScenes.setSceneState(state);
}

void VehicleScreen::sendFinishComplete(bool quit)
{
    mScenes.sendFinishComplete(quit);
}

void VehicleScreen::onSceneState(int mask, int type)
{
    mScenes.onSceneState(mask, type);
}

void VehicleScreen::selectVehicleNetWorkJoin()
{
    emit mPages.selectVehicleNetWorkJoin();
}
