#pragma once

namespace errorlog {
struct ErrorLog;
}

// The error log as the download engine writes to it. The program implements it above this
// library (the facade) and hands it to the service at its construction. Called on the
// service's control thread and on the threads that ask for a stop.
class IDownloadErrorLog {
public:
    virtual ~IDownloadErrorLog() = default;

    // Hands a record to the error log; returns at once.
    virtual void addState(errorlog::ErrorLog const& record) = 0;
};
