// What the managers and the download engine change of the screens beyond the QML properties: the
// system service's region list and a moved descriptor's new path.
#include "app/scenecontroller/SceneController.h"

#include "core/log/Log.h"
#include "managers/vehicle/VehicleManager.h"
#include "platform/HPlatformInterface.h"

void SceneController::setUnsupportedRegions(std::string const& regions)
{
    setUnsupportedRegions(QString::fromStdString(regions));
}

bool SceneController::changeDownloadCode(const std::string& mcode, const std::string& infDownloadPath)
{
    HPlatformInterface* facade = mFacade;
    return facade && facade->changeDownloadCode(mcode, infDownloadPath);
}

void SceneController::setSelectedVehicleDownloadPath(const std::string& infDownloadPath)
{
    std::lock_guard<std::mutex> lock(mLock);
    mSelectedVehicle.infDownloadPath = infDownloadPath;
}

std::vector<VehicleInfo> SceneController::getLoginVehicleInfo() const
{
    std::vector<VehicleInfo> vehicles;
    if (VehicleManager* manager = mVehicleManager) manager->getLoginVehicleInfo(vehicles);
    return vehicles;
}
