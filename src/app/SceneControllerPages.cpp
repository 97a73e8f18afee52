#include "app/SceneController.h"

#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "domain/ApplicationContext.h"
#include "domain/SceneIds.h"
#include "platform/HPlatformInterface.h"
#include "server/ProgramLinks.h"

#include <QVariantMap>

bool SceneController::isAutoDnStarted() const
{
    return programlinks::unattendedRun().isAutoDownloadStarted();
}

void SceneController::emitVehicleInfoChanged()
{
    emit vehicleInfoChanged();
}

void SceneController::emitPortableFileCopyProgressBar(long long copiedMiB, long long totalMiB, float speed,
                                                      int progress, int remain)
{
    emit portableFileCopyProgressBar(copiedMiB, totalMiB, speed, progress, remain);
}

std::string SceneController::getPlf_plfFmt(int platformCode)
{
    std::string format;
    if (getPlf_plfFmt(platformCode, format)) return format;
    if (HPlatformInterface* facade = mFacade) facade->requestINFFileDownload(getSelectedVehicle());
    return "exFAT";
}

E_REGION_ID SceneController::getRegion() const
{
    return getRegionType();
}

bool SceneController::getNaviSoftwareLicenseCheck() const
{
    const E_REGION_ID region = getRegion();
    const Brand brand = getBrandType();
    HPlatformInterface* facade = mFacade;
    return ApplicationContext::getInstance()->isNaviSoftwareLicenseBrandCheck(region, brand) && facade &&
           facade->isEqualTermsVersion(region, brand);
}

QVariantList SceneController::getVehicleModelAllList() const
{
    QVariantList models;
    HPlatformInterface* facade = mFacade;
    for (const VehicleInfo& vehicle : getLoginVehicleList()) {
        __brdebug(LOG_DEBUG, "sendVehicleModelAllList",
                  "[VEHICLE][INFO][LIST][PLATFORM] ModelName[%s], DownState[%s], Platform[%s]",
                  vehicle.deviceName.c_str(), vehicle.serviceYn.c_str(), vehicle.platformCode.c_str());
        if (vehicle.commonInfoName.empty()) continue;
        long long size = 0;
        const bool parsed =
            facade && facade->requestDealerINFFileParser(FileUtils::infsPath() + vehicle.commonInfoName, vehicle, size);
        const std::string state = parsed ? vehicle.serviceYn : "20";
        QVariantMap entry;
        entry["platform"] = QString::fromStdString(vehicle.platformCode);
        entry["currentDeviceName"] = QString::fromStdString(vehicle.deviceName);
        entry["mapImageName"] = QString::fromStdString(vehicle.mapImageName);
        entry["storageType"] = QString::fromStdString(vehicle.mediaType);
        entry["totalSize"] = static_cast<qlonglong>(size);
        entry["downState"] = QString::fromStdString(state == "Y" ? "1" : state == "N" ? "0" : state);
        models.append(entry);
    }
    ApplicationContext::getInstance()->clearMapInfFiles();
    return models;
}

bool SceneController::showUnattendedRun()
{
    if (!isAutoDownload() || !isAutoDnStarted()) return false;
    HPlatformInterface* facade = mFacade;
    setVehicleInfoListDealer(facade ? facade->getLoginInfo() : std::vector<VehicleInfo>());
    setVehicleModelAllList(getVehicleModelAllList());
    sendCurrentViewMode(SCENE_AUTO_DOWNLOAD);
    return true;
}

void SceneController::emitDealerDownLoadProgressBar(int stage, long long received, long long total, float speed,
                                                    int progress)
{
    emit dealerDownLoadProgressBar(stage, received, total, speed, progress);
}

