/*
 * Connects the drive and format flow to the two screen controllers by plain forwarding, without
 * state of its own. Scene, drive and vehicle matters go to the scene controller; copy, format and
 * space matters go to the update pages' controller.
 */
#include "app/DriveFormatScreen.h"

#include "app/SceneController.h"
#include "app/UpdateSceneController.h"
#include "app/VehicleScreen.h"

DriveFormatScreen::DriveFormatScreen(SceneController& scenes, UpdateSceneController& pages,
                                     HPlatformInterface& facade)
    : mScenes(scenes), mPages(pages), mFacade(facade)
{
}

int DriveFormatScreen::getSceneID() const
{
    return mScenes.getSceneID();
}

StorageDeviceList DriveFormatScreen::getSelectDiskInfo() const
{
    return mScenes.getSelectDiskInfo();
}

VehicleInfo DriveFormatScreen::getSelectedVehicle() const
{
    return mScenes.getSelectedVehicle();
}

// The only use of the facade here: the shared helper needs it together with the scene controller.
std::string DriveFormatScreen::getPlf_plfFmt(int platformCode)
{
    return platformFileSystem(mScenes, mFacade, platformCode);
}

bool DriveFormatScreen::getCopyPauseState() const
{
    return mPages.getCopyPauseState();
}

void DriveFormatScreen::sendCurrentViewMode(int sceneId)
{
    mScenes.sendCurrentViewMode(sceneId);
}

void DriveFormatScreen::updateSelectedDiskInfo(std::pair<std::string, StorageDeviceInfo> const& drive)
{
    mScenes.updateSelectedDiskInfo(drive);
}

void DriveFormatScreen::setFormatState(bool started)
{
    mPages.setFormatState(started);
}

// Emits the controller's own signal from outside, so whatever is connected to the pages reacts as
// if the controller had raised it.
void DriveFormatScreen::formatStateChanged()
{
    emit mPages.formatStateChanged();
}

void DriveFormatScreen::setDiskLackOfSpaceInfo(double remaining, double required)
{
    mPages.setDiskLackOfSpaceInfo(remaining, required);
}

void DriveFormatScreen::initPortableUpdateStatus()
{
    emit mPages.initPortableUpdateStatus();
}
