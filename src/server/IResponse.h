#pragma once

#include "server/AuthenticationConstants.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class IHttpRequest;

// The base of every parsed server reply. The reply class parses the reply text in its
// constructor; readers test `requestType` and `resultCode` before they read its own fields.
class IResponse {
public:
    virtual ~IResponse();

    // The pieces of `text` between the matches of the regular expression `pattern` (ECMAScript).
    static std::vector<std::string> split(const std::string& text, const std::string& pattern);

    AuthenticationConstants::eRequestType requestType;
    // 200, or 905 when the class could not parse the reply.
    int32_t resultCode = 200;
    int32_t requestId = 0;
    std::shared_ptr<IHttpRequest> request;

protected:
    explicit IResponse(AuthenticationConstants::eRequestType type);

    // Runs a reply class's parse. A JSON value of an unexpected type anywhere in the reply ends
    // the parse as a refused reply (resultCode 905, an INFO line of `function`); nothing is thrown.
    void parseGuarded(const char* function, const std::function<void()>& parse);
};
