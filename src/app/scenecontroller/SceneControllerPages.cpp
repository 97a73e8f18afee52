#include "app/scenecontroller/SceneController.h"

#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "domain/ApplicationContext.h"
#include "domain/SceneIds.h"
#include "platform/HPlatformInterface.h"
#include "qa/AutoDownload.h"

#include <QVariantMap>

bool SceneController::isAutoDnStarted() const
{
    return AutoDownload::getInstance()->isAutoDownloadStarted();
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
    // A code the table lacks (or a failed fetch) and a platform without a format give no format:
    // the caller's platform-code rule decides, never a blanket exFAT for a FAT32-only head unit.
    std::string format;
    getPlf_plfFmt(platformCode, format);
    return format == "null" ? std::string() : format;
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

void SceneController::emitDealerDownLoadProgressBar(int stage, long long received, long long total, float speed,
                                                    int progress)
{
    emit dealerDownLoadProgressBar(stage, received, total, speed, progress);
}

