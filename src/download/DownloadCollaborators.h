#pragma once

#include <string>

class IAutoDownloadItem;
class ICopyEngine;
class ICopyListener;
class IDownloadCodeChange;
class IDownloadErrorLog;
class IDriveQueries;
class IOnlineMapSwitches;
class IRunScreens;
class IUnzipRun;
class IVehicleMatcher;

// What the download engine reads and sets of upper code and of the drives, installed once at
// start-up before the first request (not owned; each outlives the engine). Without the switches
// they are left alone, no download code is changed, nothing is recorded for the unattended mode
// and a vehicle is taken as matching its version file (the content check of the .ver file still
// decides). Without the drives no run starts; without the others a run copies nothing to a drive,
// shows no screen, records no error-log line and ends no unpacking.
struct DownloadCollaborators {
    IOnlineMapSwitches* onlineMapSwitches = nullptr;
    IDownloadCodeChange* downloadCodeChange = nullptr;
    IAutoDownloadItem* autoDownloadItem = nullptr;
    IVehicleMatcher* vehicleMatcher = nullptr;
    IDriveQueries* drives = nullptr;
    ICopyEngine* copyEngine = nullptr;
    ICopyListener* copyListener = nullptr;
    IRunScreens* runScreens = nullptr;
    IDownloadErrorLog* errorLog = nullptr;
    IUnzipRun* unzipRun = nullptr;

    // Records a failure of the run on the unattended mode's current item (once per item unless
    // `always`) and prints its line: the item's summary and `tail`.
    void recordTransferFailure(std::string const& filePath, std::string const& errorKind, std::string const& reason,
                               std::string const& tail, bool always = false) const;
};
