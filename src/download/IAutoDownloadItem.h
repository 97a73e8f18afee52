#pragma once

#include "domain/VehicleInfo.h"

#include <string>

// The current item (one vehicle) of the QA tools' unattended download mode, as the download engine
// fills it when something fails. The program implements it above this library and installs it at
// start-up (DownloadService::setAutoDownloadItem).
class IAutoDownloadItem {
public:
    virtual ~IAutoDownloadItem() = default;

    // The unattended download mode is on and one of its runs is under way.
    virtual bool isAutoDownloadStarted() const = 0;
    // A failure was already recorded for the current item.
    virtual bool isFailureRecorded() const = 0;
    // Records a failure on the current item (recorded, not successful, the file name, the error
    // kind and the reason) and writes its row to the results file.
    virtual void recordFailure(const std::string& fileName, const std::string& errorKind,
                               const std::string& reason) = 0;
    // "Region,Brand,Platform,ModelName" of the current item, for the line printed on a failure.
    virtual std::string summary() const = 0;
    // Dealer mode: true, once, when the item's one-shot skip flag was set (it is cleared).
    virtual bool takeSkipFlag() = 0;
    // Dealer mode: starts the item for `vehicle` (start time now, its identifying columns, counters
    // zeroed).
    virtual void startItem(const VehicleInfo& vehicle) = 0;
};
