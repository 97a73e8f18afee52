#include "server/IServerListener.h"

void IServerListener::onFinish(std::shared_ptr<IResponse>) {}

void IServerListener::onError(ErrorResponse const&) {}

void IServerListener::onReplyCode(IServerResponse const&) {}

void IServerListener::onDealerCheck(bool) {}
