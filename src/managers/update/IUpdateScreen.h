#pragma once

#include "catalogue/DescriptorChoices.h"
#include "core/EnumList.h"
#include "core/region/Region.h"
#include "domain/VehicleInfo.h"
#include "managers/login/LoginConstants.h"
#include "managers/scene/ISceneEvents.h"
#include "storage/StorageDeviceInfo.h"

#include <QString>

#include <string>

// The update pages' dealer modes (getDealerModeJoin): none, individual, and the batch of the
// vehicle multi-selection page.
#define VTL_DEALER_MODES(X) \
    X(DM_None, 0) \
    X(DM_Individual, 1) \
    X(DM_Batch, 2)
enum eDealerMode { VTL_DEALER_MODES(VTL_ENUMERATOR) };

// Whether the selected drive is present when a copy error popup checks it.
#define VTL_REMOVABLE_STATUSES(X) \
    X(RemovableStorageEmpty, 0) \
    X(RemovableStorageSelected, 1) \
    X(RemovableStorageChanged, 2)
enum eRemovableStatus { VTL_REMOVABLE_STATUSES(VTL_ENUMERATOR) };

// What the update manager reads and changes of the scene controller, which implements it (the
// update pages are IUpdatePages). The getters may be called from any thread; the manager makes
// every change on the GUI thread, in the order of its changes, where each property change emits
// its change signal.
class IUpdateScreen : public ISceneEvents {
public:
    // nSceneID: the scene shown.
    virtual int getSceneID() const = 0;
    // nLoginType: a LoginConstants::eLoginType.
    virtual LoginConstants::eLoginType getLoginType() const = 0;
    // nSelectedDiskIndex: 0 the computer's download folder, 1 or more a removable drive.
    virtual int getSelectedDiskIndex() const = 0;
    // The selected vehicle and its name as the screens show it (strSelectedVehicleName).
    virtual VehicleInfo getSelectedVehicle() const = 0;
    virtual QString getStrSelectedVehicleName() const = 0;
    virtual Region getRegionType() const = 0;
    // nStorageFolder: the download folder the screens show.
    virtual QString getStorageFolder() const = 0;
    // The selected storage type: 0 the hard disk, other values an external drive.
    virtual int getSelectedStorageType() const = 0;
    // A text naming the selected vehicle's medium ("SD" or "USB" in it).
    virtual QString getStorageType() const = 0;
    // The SD-card guide page is switched off.
    virtual bool isAllowSDCardInfoUserGuideShowHide() const = 0;
    // The selected drive's volume path, and the selected-drive list (the selection first).
    virtual std::string getSelectDrivePath() const = 0;
    virtual StorageDeviceList getSelectDiskInfo() const = 0;
    // nSupportOnlineMap: the descriptor's online-navigation flag.
    virtual bool isSupportOnlineMap() const = 0;
    // The choices a package descriptor works with: nSupportOnlineMap, nDownloadSW, whether the
    // update pages' dealer mode is DM_Batch, and the region.
    virtual DescriptorChoices descriptorChoices() const = 0;
    // The map side of an online-map run: the map files take part (nDownloadMap), and the number of
    // the chosen map sub-region (nSelectSubRegionNumber; empty for none).
    virtual bool isMapDownloadChosen() const = 0;
    virtual std::string chosenSubRegionNumber() const = 0;
    // The unattended download mode is on and a run of it is under way.
    virtual bool isAutoDnStarted() const = 0;
    // Whether `text` (a Korean name) is the one to show.
    virtual bool checkKOR(QString const& text) const = 0;
    // Whether a region skips the save-path step.
    virtual bool is3depthProcessRegion(int region) const = 0;

    // Scene controller changes.
    // Shows the screen or popup `sceneId`.
    virtual void sendCurrentViewMode(int sceneId) = 0;
    virtual void setVehicleImagesPath(QString const& path) = 0;
    // The flag that the next download screen consumes to start the run.
    virtual void setStartDownloadPending(bool pending) = 0;
    // Re-reads the removable drives for the vehicle screen.
    virtual void setRemovableDetect() = 0;
    virtual void emitVehicleInfoChanged() = 0;
    // Rebuilds the storage-folder list and the selected drive from the stored selection.
    virtual void refreshStorageSelection() = 0;
    // nStoragePath.
    virtual void setStoragePath(QString const& path) = 0;
    // The portable-device copy page's progress (portableFileCopyProgressBar).
    virtual void emitPortableFileCopyProgressBar(long long copiedMiB, long long totalMiB, float speed,
                                                 int progress, int remain) = 0;
    // Ends the unattended run's current item (once).
    virtual void sendAutoDownloadForceComplete() = 0;

};
