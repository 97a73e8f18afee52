#pragma once

#include "server/errorlog/ErrorLog.h"

#include <nlohmann/json.hpp>

#include <mutex>
#include <string>

class ApplicationContext;
class IReportScenes;

namespace errorlog {

// The upload of the error log with a description of the installation (API 010). The body holds
// one text field per argument kind; records fill some of them while the program runs, `post`
// the rest when it sends.
class ErrorLogDownloadRequest {
public:
    ErrorLogDownloadRequest();
    // Waits for a running post.
    ~ErrorLogDownloadRequest();
    ErrorLogDownloadRequest(const ErrorLogDownloadRequest&) = delete;
    ErrorLogDownloadRequest& operator=(const ErrorLogDownloadRequest&) = delete;

    // Sets the body field named by the argument to its recorded value. Not during a post.
    void setArgument(IArgument const& argument);
    std::string getHost();
    std::string getPath();

    // Uploads `errorLog` with the body; true only when the server confirmed the upload, so the
    // sent text may be deleted. Never throws, never retries.
    bool post(std::string&& errorLog);
    // The API self-test: sends the body as it stands and writes one VTL_010 report record, its
    // head read from `scenes` (may be null).
    void testPost(std::string brand, IReportScenes* scenes);

private:
    nlohmann::json body;
    ApplicationContext* context;
    std::mutex mutex;
};

} // namespace errorlog
