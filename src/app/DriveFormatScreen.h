#pragma once

#include "managers/vehicle/IDriveFormatScreen.h"

class HPlatformInterface;
class SceneController;
class UpdateSceneController;

// The screens as the drive and format flow reaches them: the scene controller, the update pages'
// controller and, for the platform table's descriptor, the facade. Reads from any thread; changes
// on the GUI thread.
class DriveFormatScreen : public IDriveFormatScreen {
public:
    DriveFormatScreen(SceneController& scenes, UpdateSceneController& pages, HPlatformInterface& facade);

    int getSceneID() const override;
    StorageDeviceList getSelectDiskInfo() const override;
    VehicleInfo getSelectedVehicle() const override;
    std::string getPlf_plfFmt(int platformCode) override;
    bool getCopyPauseState() const override;

    void sendCurrentViewMode(int sceneId) override;
    void updateSelectedDiskInfo(std::pair<std::string, StorageDeviceInfo> const& drive) override;
    void setFormatState(bool started) override;
    void formatStateChanged() override;
    void setDiskLackOfSpaceInfo(double remaining, double required) override;
    void initPortableUpdateStatus() override;

private:
    SceneController& mScenes;
    UpdateSceneController& mPages;
    HPlatformInterface& mFacade;
};
