#pragma once

#include "platform/UpdateState.h"
#include "storage/StorageDeviceInfo.h"

#include <memory>
#include <string>

class IResponse;
struct ErrorResponse;

// The event bits with which a listener chooses what the facade passes on to it.
enum ePlatformEvent : int {
    PE_ARCHIVE = 1,
    PE_SERVER = 2,
    PE_DOWNLOAD = 4,
    PE_COPY = 8,
    PE_LIVEUPDATE = 16,
    PE_STORAGE = 32,
    PE_SETTING = 64,
};

// How the back-end services report: every service has one listener (the facade), which passes
// the events on to the subscribed managers. Callbacks run on the sender's thread. Every slot has
// a default that does nothing or writes one INFO line, so a listener overrides only what it needs.
class IHPlatformListener {
public:
    virtual ~IHPlatformListener() = default;

    virtual void onFinish(std::shared_ptr<IResponse> response);
    virtual void onError(ErrorResponse const& error);
    virtual void onDownloadState(eHUpdateManagerState const& state, long long bytesReceived, long long bytesTotal,
                                 float speed, int progress, int remain);
    virtual void onDownloadError(UpdateError const& error);
    virtual void onFileCopyState(eHUpdateManagerState const& state, int const& index, long long const& copied,
                                 long long const& total, long long const& speed, int const& progress, int const& remain,
                                 std::string const& fileName);
    virtual void onFileArchiveState(eHUpdateManagerState const& state, int const& index,
                                    unsigned long long const& unzipped, unsigned long long const& total);
    virtual void onFileArchiveError(UpdateError const& error);
    virtual void onFormatState(eHUpdateManagerState const& state);
    virtual void onDetectDriverInfo(StorageDeviceList const& drives, eDetectRemovableDrive const& change);
    virtual void onNewVtlVersionInfo(std::string const& state, std::string const& verInfo);
    virtual void onVehicleImageDownload(std::string const& srcpath);
    virtual void onServerVersionCarInfo(std::string const& versionCarInfo, std::string const& savePath);
    virtual void onUpdateLimited(std::string const& limite);
};
