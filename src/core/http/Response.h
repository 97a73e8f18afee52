#pragma once

#include "core/http/ErrorCode.h"
#include "core/http/Header.h"

#include <cstdint>
#include <string>

namespace http {

// Transport outcome of one exchange; OK when the exchange completed (whatever its HTTP status).
struct Error {
    ErrorCode code = ErrorCode::OK;
    std::string message;

    explicit operator bool() const { return code != ErrorCode::OK; }
};

// Everything one exchange reports. `statusCode` is 0 when no reply arrived.
struct Response {
    long statusCode = 0;
    std::string statusLine;
    std::string text;
    Header header;
    Error error;
    std::string url;
    std::string primaryIp;
    long redirectCount = 0;
    int64_t downloadedBytes = 0;
    int64_t uploadedBytes = 0;
    double elapsed = 0;
};

} // namespace http
