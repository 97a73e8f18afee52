#pragma once

#include "managers/vehicle/IVehicleScreen.h"

class HPlatformInterface;
class SceneController;
class UpdateSceneController;

// The screens as the vehicle manager reaches them: the scene controller and the update pages'
// controller, with the facade for what the screens look up (the platform table's descriptor, the
// licence terms version, the dealer descriptors). Reads from any thread; changes on the GUI thread,
// where the controllers make them in the order they come.
class VehicleScreen : public IVehicleScreen {
public:
    VehicleScreen(SceneController& scenes, UpdateSceneController& pages, HPlatformInterface& facade);

    void setEventListener(IHSceneListener* listener) override;
    void subscribeEvent(int mask, IHSceneListener* listener) override;

    int getSceneID() const override;
    E_REGION_ID getRegion() const override;
    Brand getBrandType() const override;
    bool is3depthProcessRegion(int region) const override;
    bool isDeeplinkRun() const override;
    bool getNaviSoftwareLicenseCheck() const override;
    int getLoginType() const override;
    bool isAutoDownload() const override;
    bool isAutoDnStarted() const override;
    int getSelectedDiskIndex() const override;
    StorageDeviceList getSelectDiskInfo() const override;
    VehicleInfo getSelectedVehicle() const override;
    bool isAllowSDCardInfoUserGuideShowHide() const override;
    std::string getStorageType() const override;
    std::string getPlf_plfFmt(int platformCode) override;
    QVariantList getVehicleModelAllList() const override;

    void sendCurrentViewMode(int sceneId) override;
    void selectBrand(int brand) override;
    void setVehicleInfoList(std::vector<VehicleInfo> const& list) override;
    void setVehicleInfoListLastMode(std::vector<VehicleInfo> const& list, VehicleInfo const& last) override;
    void setVehicleInfoListDealer(std::vector<VehicleInfo> const& list) override;
    void setVehicleModelAllList(QVariantList const& models) override;
    void setSelectedVehicle(VehicleInfo const& vehicle, StorageDeviceList const& drives, int step) override;
    void setNotificationOtherBrandVehicleinfo(VehicleInfo const& vehicle) override;
    void setOtherBrandPortableJoin(bool join) override;
    void setNotificationAuthenticatedVehicle(int brand) override;
    void setOtherBrandVehicleUpdate(int type) override;
    void setRegionInfoShow(bool show) override;
    void setStoragePath(QString const& path) override;
    void setSameSoftwareVehicles(QStringList const& names, QStringList const& englishNames) override;
    void vehicleInfoChanged() override;
    void setVehicleImagesPath(QString const& path) override;
    void setRemovableDetect() override;
    void setRemovableDetectState(int state) override;
    void dealerDownLoadProgressBar(int stage, long long received, long long total, float speed,
                                   int progress) override;
    void setNotificationUpdatePreparation() override;
    void setSceneState(int state) override;
    void sendFinishComplete(bool quit) override;
    void onSceneState(int mask, int type) override;
    void selectVehicleNetWorkJoin() override;

private:
    // In a started unattended run the list pages give way to its page: the dealer list is reloaded
    // and its model list published. False otherwise.
    bool showUnattendedRun();

    SceneController& mScenes;
    UpdateSceneController& mPages;
    HPlatformInterface& mFacade;
};
