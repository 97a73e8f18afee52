#pragma once

#include "core/region/Region.h"
#include "core/settings/DeploymentSettings.h"
#include "core/settings/DeploymentValue.h"

#include <string>

// The start-up server status check: reads the operator's status file "servercheck.xml" and
// tells whether the update service is out of order for the user's part of the world.
class ServerConfirm {
public:
    // Results besides the transfer error codes of the HTTP client (1 for a connection failure, ...).
    enum eResult : int {
        UNREADABLE = 4, // the file is no XML or has no root element
        NORMAL = 2000,
        ERROR_ASIA = 4100,
        ERROR_EUROPE = 4200,
        ERROR_ALL = 4900,
    };

    // The self-update download host, a deployment setting, and the status file's path on it.
    static constexpr DeploymentValue UPDATE_HOST{DeploymentSettings::UPDATE_HOST};
    static inline const std::string SERVER_CHECK_PATH = "/update_program_download/server_check/servercheck.xml";

    // `region`: the screens' region. `configuredUrl`: the developer configuration's
    // ServerConfirmUrl, used in place of the built-in address when it is longer than ten characters.
    explicit ServerConfirm(Region region, std::string configuredUrl = std::string());
    virtual ~ServerConfirm() = default;

    // Downloads and reads the status file; blocks for up to 60 s. Only ERROR_ASIA, ERROR_EUROPE
    // and ERROR_ALL mean out of service.
    int isServerConfirmErr();
    // True when the region belongs to the European server group (EU, RU, TR).
    int GetServerRegion();

private:
    int readStatus(const std::string& path);

    const Region mRegion;
    const std::string mConfiguredUrl;
};
