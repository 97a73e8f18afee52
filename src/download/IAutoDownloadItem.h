#pragma once

#include "domain/VehicleInfo.h"
#include "server/IUnattendedRun.h"

#include <string>

// The unattended download mode's current item as the download engine fills it: besides what every
// service records, the run's figures and the dealers' item control. The program implements it
// above this library and installs it at start-up (DownloadService::bindProgram).
class IAutoDownloadItem : public IUnattendedRun {
public:
    // Dealer mode: true, once, when the item's one-shot skip flag was set (it is cleared).
    virtual bool takeSkipFlag() = 0;
    // A run of the item is prepared: its number of files, their size in bytes and the root URL.
    virtual void setRunFigures(int filesCount, long long totalSize, const std::string& rootUrl) = 0;
    // Dealer mode: starts the item for `vehicle` (start time now, its identifying columns, counters
    // zeroed).
    virtual void startItem(const VehicleInfo& vehicle) = 0;
};
