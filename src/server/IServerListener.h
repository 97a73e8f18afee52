#pragma once

#include <memory>

class IResponse;
struct ErrorResponse;

// How the authentication service reports a server reply: a parsed reply with HTTP status 200 goes
// to onFinish, every failure to onError. Called on the service's request thread.
class IServerListener {
public:
    virtual ~IServerListener() = default;

    virtual void onFinish(std::shared_ptr<IResponse> response);
    virtual void onError(ErrorResponse const& error);
};
