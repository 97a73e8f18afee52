#pragma once

#include "core/thread/Handler.h"
#include "server/errorlog/ErrorLog.h"
#include "server/errorlog/ErrorLogDownloadRequest.h"

#include <cstddef>
#include <mutex>
#include <string>

// The error log: every record becomes one line of a text file, which is uploaded once, when the
// program ends, and shortened by what the server confirmed. Lines are written and the log is
// uploaded on the store's own thread, one task at a time in posting order.
class ErrorLogRepository {
public:
    // The most one upload carries.
    static constexpr size_t MAX_UPLOAD_BYTES = 65535;

    // "error_log1.log" in the application-data folder, fixed on first use.
    static const std::string& errorLogPath();

    explicit ErrorLogRepository(std::string path = errorLogPath());
    // Runs what is queued (the upload at exit among it) before the thread ends.
    ~ErrorLogRepository() = default;
    ErrorLogRepository(const ErrorLogRepository&) = delete;
    ErrorLogRepository& operator=(const ErrorLogRepository&) = delete;

    // Copies the record's values into the pending upload and queues its line; returns at once.
    void add(errorlog::ErrorLog const& record);
    // Queues the upload; returns at once.
    void send();

private:
    void parse(errorlog::ErrorLog const& record);
    void addInternal(std::string const& type, std::string const& params);
    void sendInternal();
    // Removes `sent` from the front of the file, the whole file when nothing else is left; keeps
    // the file as it is when it no longer begins with `sent`.
    void removeSent(std::string const& sent);

    const std::string mPath;
    std::mutex mMutex;
    errorlog::ErrorLogDownloadRequest mRequest;
    // Declared last: destroyed first, so its queue runs while the members above still exist.
    Handler mHandler;
};
