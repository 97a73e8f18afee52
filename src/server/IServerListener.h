#pragma once

#include <memory>

class IResponse;
struct ErrorResponse;
struct IServerResponse;

// How the authentication service reports a server reply: a parsed reply with HTTP status 200 goes
// to onFinish, every failure to onError. Called on the service's request thread.
// Before it, onReplyCode gets every exchange whose reply carried a respCode (the blocking queries'
// exchanges too, on their caller's thread), and onDealerCheck the account kind of a parsed car
// list: the parts of a reply that the screens show.
class IServerListener {
public:
    virtual ~IServerListener() = default;

    virtual void onFinish(std::shared_ptr<IResponse> response);
    virtual void onError(ErrorResponse const& error);
    virtual void onReplyCode(IServerResponse const& reply);
    virtual void onDealerCheck(bool dealer);
};
