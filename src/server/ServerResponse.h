#pragma once

#include <cstdint>
#include <memory>
#include <string>

class IHttpRequest;

// The record of one server exchange. A record is a ServerResponse exactly when `code` is 200.
struct IServerResponse {
    virtual ~IServerResponse() = default;

    int32_t requestId = 0;
    std::shared_ptr<IHttpRequest> request;
    int32_t requestType = 0;
    int32_t code = 0;
    // The number of the reply's respCode, -1 when the exchange got none. The screens' public
    // error code follows it: 0 for a reply, the number for a system failure.
    int32_t respCode = -1;
    // The server reported a system failure (9001, 9002 or 9999) for a request kind that shows
    // the system-error page; the record is then an ErrorResponse with code 9999.
    bool systemFailure = false;
    // The address of an exchange that ended in a system failure.
    std::string url;
};

// An accepted reply, to be parsed: `body` is the reply text exactly as received.
struct ServerResponse : IServerResponse {
    std::string body;
};

// A failed exchange: `code` is the error code (AuthenticationConstants::eError, 907 or 9999).
struct ErrorResponse : IServerResponse {
    std::string message;
};
