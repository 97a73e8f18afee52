/*
 * Passes the update manager's calls on to the scene controller or to the update pages' controller.
 * Two queries go elsewhere: whether an unattended run has started comes from programlinks, and the
 * region test is a static function of SceneController. The class keeps no state and checks no
 * argument, so results, thread rules and failures are those of the function called.
 */
#include "app/UpdateScreen.h"

#include "app/SceneController.h"
#include "app/UpdateSceneController.h"
#include "server/ProgramLinks.h"

UpdateScreen::UpdateScreen(SceneController& scenes, UpdateSceneController& pages) : mScenes(scenes), mPages(pages) {}

void UpdateScreen::setEventListener(IHSceneListener* listener)
{
    mScenes.setEventListener(listener);
}

void UpdateScreen::subscribeEvent(int mask, IHSceneListener* listener)
{
    mScenes.subscribeEvent(mask, listener);
}

void UpdateScreen::setUpdateSceneListener(IHSceneListener* listener)
{
    // This listener gets the events of the update pages, while setEventListener() registers with
    // the scene controller. A manager that wants both kinds has to make both calls.
    mPages.setEventListener(listener);
}

int UpdateScreen::getSceneID() const
{
    return mScenes.getSceneID();
}

int UpdateScreen::getLoginType() const
{
    return mScenes.getLoginType();
}

int UpdateScreen::getSelectedDiskIndex() const
{
    return mScenes.getSelectedDiskIndex();
}

VehicleInfo UpdateScreen::getSelectedVehicle() const
{
    return mScenes.getSelectedVehicle();
}

QString UpdateScreen::getSelectedVehicleName() const
{
    return mScenes.getSelectedVehicleName();
}

Region UpdateScreen::getRegionType() const
{
    return mScenes.getRegionType();
}

QString UpdateScreen::getStorageFolder() const
{
    return mScenes.getStorageFolder();
}

int UpdateScreen::getSelectedStorageType() const
{
    return mScenes.getSelectedStorageType();
}

std::string UpdateScreen::getStorageType() const
{
    return mScenes.getStorageType();
}

bool UpdateScreen::isAllowSDCardInfoUserGuideShowHide() const
{
    return mScenes.isAllowSDCardInfoUserGuideShowHide();
}

std::string UpdateScreen::getSelectDrivePath() const
{
    return mScenes.getSelectDrivePath();
}

StorageDeviceList UpdateScreen::getSelectDiskInfo() const
{
    return mScenes.getSelectDiskInfo();
}

bool UpdateScreen::isSupportOnlineMap() const
{
    return mScenes.isSupportOnlineMap();
}

bool UpdateScreen::isAutoDnStarted() const
{
    // The answer comes from the process-wide unattended run and not from either controller, so it
    // does not depend on the page being shown.
    return programlinks::unattendedRun().isStarted();
}

bool UpdateScreen::checkKOR(QString const& text) const
{
    return mScenes.checkKOR(text);
}

bool UpdateScreen::is3depthProcessRegion(int region) const
{
    // Static, so the answer depends on the region passed in and not on the region that
    // getRegionType() reports.
    return SceneController::is3depthProcessRegion(region);
}

int UpdateScreen::getDealerModeJoin() const
{
    return mPages.getDealerModeJoin();
}

void UpdateScreen::sendCurrentViewMode(int sceneId)
{
    mScenes.sendCurrentViewMode(sceneId);
}

void UpdateScreen::setVehicleImagesPath(QString const& path)
{
    mScenes.setVehicleImagesPath(path);
}

void UpdateScreen::setStartDownloadPending()
{
    // Always passes true: this interface can raise the pending mark but offers no way to withdraw
    // it.
    mScenes.setStartDownloadPending(true);
}

void UpdateScreen::setRemovableDetect()
{
    mScenes.setRemovableDetect();
}

void UpdateScreen::emitVehicleInfoChanged()
{
    // Qt signals are public member functions and emit expands to nothing, so another class may
    // raise them. No value changes here; the connected handlers decide what to read again.
    emit mScenes.vehicleInfoChanged();
}

void UpdateScreen::refreshStorageSelection()
{
    mScenes.refreshStorageSelection();
}

void UpdateScreen::setStoragePath(QString const& path)
{
    mScenes.setStoragePath(path);
}

void UpdateScreen::portableFileCopyProgressBar(long long copiedMiB, long long totalMiB, float speed, int progress,
                                               int remain)
{
    // The five figures exist only as signal arguments and are not stored here, so a page that
    // connects later sees nothing until the next call.
    emit mScenes.portableFileCopyProgressBar(copiedMiB, totalMiB, speed, progress, remain);
}

void UpdateScreen::sendAutoDownloadForceComplete()
{
    mScenes.sendAutoDownloadForceComplete();
}

void UpdateScreen::setSceneUpdateCompleteData()
{
    // Goes to the scene controller; setUpdateCompleteData() at the end of this file is the pages'
    // counterpart, and neither calls the other here.
    mScenes.setUpdateCompleteData();
}

void UpdateScreen::setUpdateStatus(int status)
{
    mPages.setUpdateStatus(status);
}

void UpdateScreen::setTotalSize(long long size)
{
    // The signed size becomes an unsigned long. Sizes from 0 up keep their value where that type
    // has 64 bits, but -1 would turn into 18446744073709551615, so an unknown size must not be
    // passed as a negative number. setReceiveSize() converts in the same way.
    mPages.setTotalSize(size);
}

void UpdateScreen::setReceiveSize(long long size)
{
    mPages.setReceiveSize(size);
}

void UpdateScreen::setDownloadPrograss(int progress)
{
    // Leaves out the second argument, so force takes its default of true from
    // UpdateSceneController.
    mPages.setDownloadPrograss(progress);
}

void UpdateScreen::setDownloadSpeed(float speed)
{
    mPages.setDownloadSpeed(speed);
}

void UpdateScreen::setDownRemainTime(int seconds)
{
    mPages.setDownRemainTime(seconds);
}

void UpdateScreen::setCopyRemainTime(int seconds)
{
    mPages.setCopyRemainTime(seconds);
}

void UpdateScreen::setCopyPauseState(bool paused)
{
    mPages.setCopyPauseState(paused);
}

void UpdateScreen::setCopyErrorFileName(QString const& name)
{
    mPages.setCopyErrorFileName(name);
}

void UpdateScreen::setDownloadErrorCode(int code)
{
    mPages.setDownloadErrorCode(code);
}

void UpdateScreen::sendDownloadPause()
{
    mPages.sendDownloadPause();
}

void UpdateScreen::setDiskLackOfSpaceInfo(double remaining, double required)
{
    mPages.setDiskLackOfSpaceInfo(remaining, required);
}

void UpdateScreen::setUpdateCompleteData()
{
    mPages.setUpdateCompleteData();
}
