#pragma once

#include <memory>

class IResponse;
class InfoResponse;
struct ErrorResponse;
struct IServerResponse;

// How the authentication service reports a server reply: a parsed reply with HTTP status 200 goes
// to onFinish, every failure to onError. Called on the service's request thread.
// Before it, onReplyCode gets every exchange whose reply carried a respCode (the blocking queries'
// exchanges too, on their caller's thread), and onDealerCheck the account kind of a parsed car
// list: the parts of a reply that the screens show and an unattended run records. onCarList gets every parsed car list first, to
// give its vehicles their pictures (InfoResponse::resolvePictures) from the platform table the
// listener holds; by default from the reply alone.
class IServerListener {
public:
    virtual ~IServerListener() = default;

    virtual void onFinish(std::shared_ptr<IResponse> response);
    virtual void onError(ErrorResponse const& error);
    virtual void onReplyCode(IServerResponse const& reply);
    virtual void onDealerCheck(bool dealer);
    virtual void onCarList(InfoResponse& carList);
};
