#pragma once

#include <string>

// The current item (one vehicle) of the QA tools' unattended download mode, as the services fill
// it when something fails. The tools implement it above the services; the program installs its
// wider form (IAutoDownloadItem) on the facade at start-up, which records the server's system
// failures on it and hands it to the download engine.
class IUnattendedRun {
public:
    virtual ~IUnattendedRun() = default;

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
};

// Records a failure on the current item, then prints "<summary><tail>" and a blank line.
void recordUnattendedFailure(IUnattendedRun& run, const std::string& fileName, const std::string& errorKind,
                             const std::string& reason, const std::string& tail);
