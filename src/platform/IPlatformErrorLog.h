#pragma once

namespace errorlog {
struct ErrorLog;
}

// The platform facade's error log: a record is handed over and written later on the log's thread.
class IPlatformErrorLog {
public:
    virtual ~IPlatformErrorLog() = default;

    virtual void addState(errorlog::ErrorLog const& record) = 0;
};
