#pragma once

#include "domain/VehicleInfo.h"
#include "storage/StorageDeviceInfo.h"

#include <string>
#include <utility>

// What the drive and format flow reads and changes of the screens: the scene controller implements
// it (the update pages' part through the pages' controller). The getters may be called from any thread; the flow makes every
// change on the GUI thread.
class IDriveFormatScreen {
public:
    virtual ~IDriveFormatScreen() = default;

    virtual int getSceneID() const = 0;
    // The selected drives, the one the user chose first; empty when none is chosen.
    virtual StorageDeviceList getSelectDiskInfo() const = 0;
    virtual VehicleInfo getSelectedVehicle() const = 0;
    // The file system of a platform in the server's platform table (may block).
    virtual std::string getPlf_plfFmt(int platformCode) = 0;
    // nCopyPauseState: the user or a network error paused the download or the copy.
    virtual bool getCopyPauseState() const = 0;

    // Changes, on the GUI thread.
    virtual void sendCurrentViewMode(int sceneId) = 0;
    // Replaces the record of the selected drive whose key is `drive.first`.
    virtual void updateSelectedDiskInfo(std::pair<std::string, StorageDeviceInfo> const& drive) = 0;
    // nFormatState (no signal), and its change signal.
    virtual void setFormatState(bool started) = 0;
    virtual void formatStateChanged() = 0;
    // The sizes the lack-of-space page shows (GB).
    virtual void setDiskLackOfSpaceInfo(double remaining, double required) = 0;
    // The portable-device copy page returns to its ready state.
    virtual void initPortableUpdateStatus() = 0;
};
