/*
 * Joins the two screen controllers behind IUpdateScreen, so the update manager needs to know
 * neither class. The const members are queries that return their results by value; the others
 * register listeners, change what a screen shows or raise a signal. Each call is passed straight
 * on, with no queue in between, so a change runs on the caller's thread.
 */
#pragma once

#include "managers/update/IUpdateScreen.h"

// The two controllers are held by reference only, so users of this header do not pull in their Qt
// class definitions.
class SceneController;
class UpdateSceneController;

// The screens as the update manager reaches them: the scene controller and the update pages'
// controller. Connected at start-up; called on the GUI thread for changes, any thread for reads.
class UpdateScreen : public IUpdateScreen {
public:
    // Registers nothing by itself: events reach the manager only after the listener functions
    // below have been called.
    UpdateScreen(SceneController& scenes, UpdateSceneController& pages);

    void setEventListener(IHSceneListener* listener) override;
    void subscribeEvent(int mask, IHSceneListener* listener) override;
    void setUpdateSceneListener(IHSceneListener* listener) override;

    int getSceneID() const override;
    int getLoginType() const override;
    int getSelectedDiskIndex() const override;
    VehicleInfo getSelectedVehicle() const override;
    QString getSelectedVehicleName() const override;
    Region getRegionType() const override;
    QString getStorageFolder() const override;
    int getSelectedStorageType() const override;
    std::string getStorageType() const override;
    bool isAllowSDCardInfoUserGuideShowHide() const override;
    std::string getSelectDrivePath() const override;
    StorageDeviceList getSelectDiskInfo() const override;
    bool isSupportOnlineMap() const override;
    bool isAutoDnStarted() const override;
    bool checkKOR(QString const& text) const override;
    bool is3depthProcessRegion(int region) const override;
    int getDealerModeJoin() const override;

    void sendCurrentViewMode(int sceneId) override;
    void setVehicleImagesPath(QString const& path) override;
    void setStartDownloadPending() override;
    void setRemovableDetect() override;
    void emitVehicleInfoChanged() override;
    void refreshStorageSelection() override;
    void setStoragePath(QString const& path) override;
    // Both amounts are in MiB, unlike the sizes of setTotalSize() and setReceiveSize(), whose
    // names give no unit.
    void portableFileCopyProgressBar(long long copiedMiB, long long totalMiB, float speed, int progress,
                                     int remain) override;
    void sendAutoDownloadForceComplete() override;
    void setSceneUpdateCompleteData() override;

    // From here on the calls go to the update pages' controller; the commands above go to the
    // scene controller.
    void setUpdateStatus(int status) override;
    void setTotalSize(long long size) override;
    void setReceiveSize(long long size) override;
    void setDownloadPrograss(int progress) override;
    void setDownloadSpeed(float speed) override;
    void setDownRemainTime(int seconds) override;
    void setCopyRemainTime(int seconds) override;
    void setCopyPauseState(bool paused) override;
    void setCopyErrorFileName(QString const& name) override;
    void setDownloadErrorCode(int code) override;
    void sendDownloadPause() override;
    void setDiskLackOfSpaceInfo(double remaining, double required) override;
    void setUpdateCompleteData() override;

private:
    // References, not owned and not replaceable: both controllers have to outlive this object, and
    // the class cannot be copy-assigned.
    SceneController& mScenes;
    UpdateSceneController& mPages;
};
