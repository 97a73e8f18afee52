// Scene-controller operations behind the dealer's model selection and the unattended download's
// page: starting one model's download, its size and the devices of a platform. The common-model
// operations of the pages do nothing here: there is no common package (isCommonSource() is false).
#include "app/scenecontroller/SceneController.h"

#include "app/UpdateSceneController.h"
#include "app/VehicleNames.h"
#include "core/log/Log.h"
#include "domain/ApplicationContext.h"
#include "managers/update/UpdateManager.h"
#include "managers/vehicle/DescriptorErrorScene.h"
#include "platform/HPlatformInterface.h"
#include "qa/AutoDownload.h"
#include "storage/UpdateState.h"

// Finds vehicles of the login list by device name and starts the chosen one's download, for a
// dealer at the screen or for an unattended run. The names come from vehiclenames::deviceName both
// when they are listed and when they are looked up, so a listed name leads back to its vehicle.
// Where several vehicles share a name, the first in the list is taken.
QStringList SceneController::getVehiclePlatformModelList(QString searchPlatform)
{
    QStringList devices;
    for (const VehicleInfo& vehicle : getLoginVehicleList()) {
        // Part of the platform code is enough and case does not count: "ab" finds "XAB1". An empty
        // search text matches each vehicle.
        if (QString::fromStdString(vehicle.platformCode).contains(searchPlatform, Qt::CaseInsensitive))
            devices.append(QString::fromStdString(vehiclenames::deviceName(*this, vehicle)));
    }
    return devices;
}

void SceneController::setCommonModelListZero() {}

void SceneController::addCommonModelList(QString) {}

void SceneController::setCommonModelReg() {}

void SceneController::setVehiclePlatformModelList(QString searchModel)
{
    AutoDownload& run = *AutoDownload::getInstance();
    const bool unattended = isAutoDownload() && isAutoDnStarted();
    if (unattended) {
        // A row with empty fields is started before the search. A match starts it again with the
        // vehicle's data, so a name that finds nothing leaves the empty one.
        run.startRow({}, {}, {}, {}, {});
        mAutoDownloadForceCompleted = false;
        run.setStartTime();
    }
    const std::string wanted = searchModel.toStdString();
    for (const VehicleInfo& vehicle : getLoginVehicleList()) {
        const std::string device = vehiclenames::deviceName(*this, vehicle);
        if (device != wanted) continue;
        mPages.sendDebugLogD4(searchModel);
        if (unattended) {
            run.startRow(vehicle.platformCode, ApplicationContext::getInstance()->getRegion(), device,
                     vehicle.swVersion, vehicle.mcode);
            mAutoDownloadForceCompleted = false;
        }
        HPlatformInterface* facade = mFacade;
        // The descriptor has to load before the report is filled and the download page is told to
        // start. Without a facade this counts as a failed load.
        if (facade && loadDescriptor(*facade, vehicle)) {
            if (UpdateManager* manager = mUpdateManager) {
                // A reference to the manager's own record, filled in place. The contents list is
                // cleared so that nothing of a model chosen earlier stays in it.
                DownloadCheckInfo& report = *manager->dealerDownloadCheckInfo();
                report.brand = vehicle.brand;
                report.carName = wanted;
                report.commonInfoName = vehicle.commonInfoName;
                report.mcode = vehicle.mcode;
                report.downloadContents.clear();
                report.userAuth = vehicle.userAuth;
                report.downloadCode = vehicle.infDownloadPath;
            }
            mPages.onUpdateSceneState(DealerUpdateDownloadStart, UPDATE_FROM_FLOW);
        } else if (unattended) {
            // An unattended run has nobody to answer an error page, so it is completed by force.
            // Otherwise the error page is chosen from the descriptor's result code.
            sendAutoDownloadForceComplete();
        } else {
            sendCurrentViewMode(descriptorErrorScene(ApplicationContext::getInstance()->getInfResultCode()));
        }
        // One vehicle is handled per call, even if others share the name. If no name matches, the
        // loop ends and no page changes.
        return;
    }
}

qlonglong SceneController::getDealerSelectedDeivceName(QString deviceName)
{
    const std::string wanted = deviceName.toStdString();
    VehicleInfo vehicle;
    for (const VehicleInfo& candidate : getLoginVehicleList()) {
        if (vehiclenames::deviceName(*this, candidate) != wanted) continue;
        vehicle = candidate;
        break;
    }
    // The descriptor load can fill this in; without a facade it stays 0, and 0 is returned.
    long long size = 0;
    if (HPlatformInterface* facade = mFacade) loadDealerDescriptor(*facade, vehicle, size);
    __brdebug(LOG_INFO, "getDealerSelectedDeivceName",
              "[VEHICLE][DEVICE][NAME][SELECT][DEALER][SIZE] deviceName[%s], plarform[%s], vehicle[%s], totSize[%lld]",
              wanted.c_str(), vehicle.platformCode.c_str(), vehicle.systemInfoName.c_str(), size);
    return size;
}

void SceneController::eraseCommonsFolder() {}

void SceneController::setCarSelectedCount(int) {}

bool SceneController::isCommonSource()
{
    return false;
}

bool SceneController::is_2777()
{
    return false;
}
