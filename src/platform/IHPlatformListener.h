#pragma once

#include "download/IDownloadListener.h"
#include "server/IServerListener.h"
#include "storage/IArchiveListener.h"
#include "storage/ICopyListener.h"
#include "storage/IStorageListener.h"

#include <string>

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

// Everything the back-end services report, as the facade passes it on to the managers. Each
// service knows only its own small listener interface, which the facade implements; the facade
// then calls the same slot on every subscribed manager. Callbacks run on the sender's thread.
// Every slot has a default that does nothing or writes one INFO line, so a listener overrides
// only what it needs.
class IHPlatformListener : public IServerListener,
                           public IDownloadListener,
                           public ICopyListener,
                           public IArchiveListener,
                           public IStorageListener {
public:
    virtual void onNewVtlVersionInfo(std::string const& state, std::string const& verInfo);
    virtual void onVehicleImageDownload(std::string const& srcpath);
    virtual void onServerVersionCarInfo(std::string const& versionCarInfo, std::string const& savePath);
    virtual void onUpdateLimited(std::string const& limite);
};
