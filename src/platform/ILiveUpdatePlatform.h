#pragma once

#include "platform/IPlatformErrorLog.h"
#include "platform/IPlatformEvents.h"
#include "platform/IPlatformSettings.h"
#include "platform/liveupdate/LiveUpdateConstants.h"

#include <string>

class ConfigScript;

// What the self-update check needs of the platform facade (which forwards to its
// LiveUpdateService). Used on the GUI thread.
class ILiveUpdatePlatform : public IPlatformEvents, public IPlatformSettings, public IPlatformErrorLog {
public:
    // LiveUpdateService::requestNewVtlAppVersionInfo.
    virtual bool requestNewVtlAppVersionInfo(eHLiveUpdateState& state, std::string& version,
                                             std::string& unsupportedRegions) = 0;
    // LiveUpdateService::executeQuillonApp: true when the self-update program runs.
    virtual bool executeQuillonApp(std::string const& currentVersion, bool tuning) = 0;
    // The developer configuration (its SoftwareVersion); never null.
    virtual ConfigScript* getConfigScript() const = 0;
};
