#pragma once

#include "platform/ConfigScript.h"

#include <memory>
#include <string>

// The platform facade: owns the back-end services and the developer configuration, one per process.
class HPlatformInterface {
public:
    static HPlatformInterface* getInstance();

    HPlatformInterface(const HPlatformInterface&) = delete;
    HPlatformInterface& operator=(const HPlatformInterface&) = delete;

    // Parses the developer configuration file into the facade's ConfigScript.
    bool parseConfigInfoXml(std::string path);
    // Never null.
    ConfigScript* getConfigScript() const { return mConfigScript.get(); }

private:
    HPlatformInterface();

    const std::unique_ptr<ConfigScript> mConfigScript;
};
