#pragma once

#include "platform/ConfigScript.h"
#include "server/errorlog/ErrorLogRepository.h"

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

    // Hands a record to the error log; its line is written later on the log's thread.
    void addState(errorlog::ErrorLog const& record);
    // Queues the upload of the error log; called once, when the event loop has ended.
    void sendErrorLog();

private:
    HPlatformInterface();

    const std::unique_ptr<ConfigScript> mConfigScript;
    ErrorLogRepository mErrorLogRepository;
};
