#pragma once

#include <string>

class IAutoDownloadItem;
class ICopyEngine;
class ICopyListener;
class IDownloadErrorLog;
class IDriveQueries;
class IUnzipRun;
class IVehicleMatcher;

// What the download engine works with of the drives, the copy and unpacking services, the error
// log and the program above, given to the service at its construction (not owned; each outlives
// the engine). The program's two come later (DownloadService::bindProgram): without them nothing
// is recorded for the unattended mode and a vehicle is taken as matching its version file (the
// content check of the .ver file still decides). Without the drives no run starts; without the
// others a run copies nothing to a drive, records no error-log line and ends no unpacking.
struct DownloadCollaborators {
    IAutoDownloadItem* autoDownloadItem = nullptr;
    IVehicleMatcher* vehicleMatcher = nullptr;
    IDriveQueries* drives = nullptr;
    ICopyEngine* copyEngine = nullptr;
    ICopyListener* copyListener = nullptr;
    IDownloadErrorLog* errorLog = nullptr;
    IUnzipRun* unzipRun = nullptr;

    // Records a failure of the run on the unattended mode's current item (once per item unless
    // `always`) and prints its line: the item's summary and `tail`.
    void recordTransferFailure(std::string const& filePath, std::string const& errorKind, std::string const& reason,
                               std::string const& tail, bool always = false) const;
};
