#pragma once

#include "domain/VehicleInfo.h"
#include "storage/StorageDeviceInfo.h"

#include <string>
#include <utility>

// What the drive and format flow reads and changes of the scene controller, which implements it
// (the update pages are IUpdatePages). The getters may be called from any thread; the flow makes every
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

    // Changes, on the GUI thread.
    virtual void sendCurrentViewMode(int sceneId) = 0;
    // Replaces the record of the selected drive whose key is `drive.first`.
    virtual void updateSelectedDiskInfo(std::pair<std::string, StorageDeviceInfo> const& drive) = 0;
};
