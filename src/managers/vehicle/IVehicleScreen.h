#pragma once

#include "catalogue/DescriptorChoices.h"
#include "core/region/Region.h"
#include "domain/Brand.h"
#include "domain/VehicleInfo.h"
#include "download/DescriptorFindings.h"
#include "managers/login/LoginConstants.h"
#include "managers/scene/ISceneEvents.h"
#include "storage/StorageDeviceInfo.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <string>
#include <vector>

// What the vehicle manager reads and changes of the scene controller, which implements it (the
// update pages are IUpdatePages). The getters may be called from any thread; the manager makes every change
// on the GUI thread, where each emits its property's change signal.
class IVehicleScreen : public ISceneEvents {
public:
    // nSceneID: the scene shown now.
    virtual int getSceneID() const = 0;
    virtual E_REGION_ID getRegion() const = 0;
    // The choices a package descriptor works with (see IUpdateScreen::descriptorChoices).
    virtual DescriptorChoices descriptorChoices() const = 0;
    // Takes what a package descriptor found (its online-map switches, sub-regions and a moved
    // path for the selected vehicle), on the thread that asked for the descriptor.
    virtual void applyDescriptorFindings(DescriptorFindings const& found) = 0;
    virtual Brand getBrandType() const = 0;
    // Regions that skip the save-path step (KR, US, EU).
    virtual bool is3depthProcessRegion(int region) const = 0;
    // nDeeplinkRun: the program was started by a deeplink.
    virtual bool isDeeplinkRun() const = 0;
    // The navigation-software licence terms of the current region and brand count as agreed.
    virtual bool getNaviSoftwareLicenseCheck() const = 0;
    // nLoginType: a LoginConstants::eLoginType.
    virtual LoginConstants::eLoginType getLoginType() const = 0;
    virtual bool isAutoDownload() const = 0;
    virtual bool isAutoDnStarted() const = 0;
    // nSelectedDiskIndex: 0 the computer's download folder, 1 or more a removable drive.
    virtual int getSelectedDiskIndex() const = 0;
    // The selected drives, the one the user chose first; empty when none is chosen.
    virtual StorageDeviceList getSelectDiskInfo() const = 0;
    // The vehicle the list page or setSelectedVehicle left selected.
    virtual VehicleInfo getSelectedVehicle() const = 0;
    // The SD-card guide is switched off.
    virtual bool isAllowSDCardInfoUserGuideShowHide() const = 0;
    // The selected vehicle's medium kind (holds "SD" or "USB").
    virtual QString getStorageType() const = 0;
    // The file system the server's platform table gives for a platform code ("exFAT" for a code the
    // table lacks, empty for a platform listed without one). May block.
    virtual std::string getPlf_plfFmt(int platformCode) = 0;
    // Builds the model list of every login vehicle (reads their dealer descriptors); may run on any
    // thread and changes nothing.
    virtual QVariantList getVehicleModelAllList() const = 0;

    // Changes, on the GUI thread.
    virtual void sendCurrentViewMode(int sceneId) = 0;
    // A Brand number (0 LM, 1 TV, 2 CV; -1 none): applies it and starts its sign-in.
    virtual void selectBrand(int brand) = 0;
    // The vehicle list page, with nothing or with `last` preselected.
    virtual void setVehicleInfoList(std::vector<VehicleInfo> const& list) = 0;
    virtual void setVehicleInfoListLastMode(std::vector<VehicleInfo> const& list, VehicleInfo const& last) = 0;
    virtual void setVehicleInfoListDealer(std::vector<VehicleInfo> const& list) = 0;
    // Publishes the model list of the dealer and unattended-download pages.
    virtual void setVehicleModelAllList(QVariantList const& models) = 0;
    // Keeps the vehicle and its drives and shows the selected-vehicle page.
    virtual void setSelectedVehicle(VehicleInfo const& vehicle, StorageDeviceList const& drives, int step) = 0;
    virtual void setNotificationOtherBrandVehicleinfo(VehicleInfo const& vehicle) = 0;
    // nAuthenticatedVehicle: an AuthenticationConstants::eBrand.
    virtual void setNotificationAuthenticatedVehicle(int brand) = 0;
    virtual void setOtherBrandVehicleUpdate(int type) = 0;
    virtual void setRegionInfoShow(bool show) = 0;
    // nStoragePath (no change signal).
    virtual void setStoragePath(QString const& path) = 0;
    // nSameSoftwareVehicles and nSameSoftwareVehiclesEnglish: top model first (no change signal).
    virtual void setSameSoftwareVehicles(QStringList const& names, QStringList const& englishNames) = 0;
    // vehicleInfoChanged.
    virtual void emitVehicleInfoChanged() = 0;
    virtual void setVehicleImagesPath(QString const& path) = 0;
    // Re-reads the removable drives for the vehicle screen.
    virtual void setRemovableDetect() = 0;
    // The dealer download page's progress (dealerDownLoadProgressBar).
    virtual void emitDealerDownLoadProgressBar(int stage, long long received, long long total, float speed,
                                               int progress) = 0;
    virtual void setNotificationUpdatePreparation() = 0;
    virtual void setSceneState(int state) = 0;
    // true quits the program.
    virtual void sendFinishComplete(bool quit) = 0;
    // Passes a screen event to the managers subscribed to `mask`.
    virtual void onSceneState(int mask, int type) = 0;
};
