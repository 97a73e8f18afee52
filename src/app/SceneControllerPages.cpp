/*
 * Connects the managers' screen interfaces to the update pages: most calls go straight to the
 * UpdateSceneController singleton, which holds that state, while a few emit this controller's own
 * signals. The rest compute answers from the platform facade, the application context and the
 * stored car list. For a started unattended run, the dealer list is fetched, turned into rows for
 * the model page, and then the run's scene is shown. The facade pointer can be null, so each
 * method that uses it copies it once and tests the copy.
 */
#include "app/SceneController.h"

#include "app/UpdateSceneController.h"
#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "domain/ApplicationContext.h"
#include "domain/SceneIds.h"
#include "platform/HPlatformInterface.h"
#include "server/ProgramLinks.h"

#include <QVariantMap>

namespace {

// The result is dereferenced without a null test. The forwarding methods go through here on each
// call, in the caller's thread, and keep no copy of the values they pass.
UpdateSceneController& pages()
{
    return *UpdateSceneController::getInstance();
}

} // namespace

void SceneController::setUpdateSceneListener(IHSceneListener* listener)
{
    // The listener goes into the page controller's registration, not into the one filled by this
    // class's own setEventListener.
    pages().setEventListener(listener);
}

bool SceneController::isAutoDnStarted() const
{
    return programlinks::unattendedRun().isAutoDownloadStarted();
}

int SceneController::getDealerModeJoin() const
{
    return pages().getDealerModeJoin();
}

void SceneController::emitVehicleInfoChanged()
{
    // No value changes here: the signal makes QML bindings on strSelectedVehicleName read the name
    // again, so the vehicle must already be stored.
    emit vehicleInfoChanged();
}

void SceneController::emitPortableFileCopyProgressBar(long long copiedMiB, long long totalMiB, float speed,
                                                      int progress, int remain)
{
    emit portableFileCopyProgressBar(copiedMiB, totalMiB, speed, progress, remain);
}

void SceneController::setUpdateStatus(int status)
{
    pages().setUpdateStatus(status);
}

void SceneController::setTotalSize(long long size)
{
    pages().setTotalSize(size);
}

void SceneController::setReceiveSize(long long size)
{
    pages().setReceiveSize(size);
}

void SceneController::setDownloadPrograss(int progress)
{
    pages().setDownloadPrograss(progress);
}

void SceneController::setDownloadSpeed(float speed)
{
    pages().setDownloadSpeed(speed);
}

void SceneController::setDownRemainTime(int seconds)
{
    pages().setDownRemainTime(seconds);
}

void SceneController::setCopyRemainTime(int seconds)
{
    pages().setCopyRemainTime(seconds);
}

void SceneController::setCopyPauseState(bool paused)
{
    pages().setCopyPauseState(paused);
}

bool SceneController::getCopyPauseState() const
{
    return pages().getCopyPauseState();
}

void SceneController::setCopyErrorFileName(QString const& name)
{
    pages().setCopyErrorFileName(name);
}

void SceneController::setDownloadErrorCode(int code)
{
    pages().setDownloadErrorCode(code);
}

void SceneController::sendDownloadPause()
{
    pages().sendDownloadPause();
}

void SceneController::setDiskLackOfSpaceInfo(double remaining, double required)
{
    pages().setDiskLackOfSpaceInfo(remaining, required);
}

void SceneController::setUpdateCompleteData()
{
    pages().setUpdateCompleteData();
}

std::string SceneController::getPlf_plfFmt(int platformCode)
{
    // A code the table lacks (or a failed fetch) and a platform without a format give no format:
    // the caller's platform-code rule decides, never a blanket exFAT for a FAT32-only head unit.
    std::string format;
    // The returned bool can be ignored because an unknown code leaves `format` untouched, hence
    // still empty. The table's text "null" is turned into empty as well, so callers have one "no
    // format" value to test; "FAT32" would pass through as it is.
    getPlf_plfFmt(platformCode, format);
    return format == "null" ? std::string() : format;
}

void SceneController::setFormatState(bool started)
{
    pages().setFormatState(started);
}

void SceneController::formatStateChanged()
{
    // Raised on the page controller, so a receiver has to be connected to that object rather than
    // to this one.
    emit pages().formatStateChanged();
}

void SceneController::initPortableUpdateStatus()
{
    emit pages().initPortableUpdateStatus();
}

E_REGION_ID SceneController::getRegion() const
{
    return getRegionType();
}

bool SceneController::getNaviSoftwareLicenseCheck() const
{
    const E_REGION_ID region = getRegion();
    const Brand brand = getBrandType();
    // One read of the atomic pointer serves both the null test and the call, so clearing the
    // member in between cannot turn the call into a null dereference. Without a facade the answer
    // is false, and the terms version is compared only once the licence counts as agreed.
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
        // A vehicle without a descriptor name gets no row, so the result can be shorter than the
        // login list and its indexes need not match.
        if (vehicle.commonInfoName.empty()) continue;
        long long size = 0;
        const bool parsed =
            facade && facade->requestDealerINFFileParser(FileUtils::infsPath() + vehicle.commonInfoName, vehicle, size);
        // A missing facade or a failed parse gives "20" whatever the vehicle's own flag says.
        // After a successful parse "Y" becomes "1", "N" becomes "0", and other text is passed on
        // unchanged.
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
    // Called once after the loop, when no more descriptors are to be parsed for this list.
    ApplicationContext::getInstance()->clearMapInfFiles();
    return models;
}

bool SceneController::showUnattendedRun()
{
    // isAutoDownload is already true once a run has started, so the started run decides: with the
    // mode switched on but no run started, this returns false and the caller shows its normal list
    // page.
    if (!isAutoDownload() || !isAutoDnStarted()) return false;
    HPlatformInterface* facade = mFacade;
    // The dealer list is stored first, then the models are built and published, and the scene
    // comes last so that its page finds them. A null facade stores an empty list, and the scene is
    // still shown.
    setVehicleInfoListDealer(facade ? facade->getLoginInfo() : std::vector<VehicleInfo>());
    setVehicleModelAllList(getVehicleModelAllList());
    sendCurrentViewMode(SCENE_AUTO_DOWNLOAD);
    return true;
}

void SceneController::setOtherBrandPortableJoin(bool join)
{
    pages().setOtherBrandPortableJoin(join);
}

void SceneController::setRemovableDetectState(int state)
{
    pages().setRemovableDetectState(state);
}

void SceneController::emitDealerDownLoadProgressBar(int stage, long long received, long long total, float speed,
                                                    int progress)
{
    emit dealerDownLoadProgressBar(stage, received, total, speed, progress);
}

void SceneController::selectVehicleNetWorkJoin()
{
    emit pages().selectVehicleNetWorkJoin();
}
