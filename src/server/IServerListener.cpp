/*
 * Default reactions of a listener: they ignore their arguments, except that a car list still
 * resolves its pictures, without a platform table.
 */
#include "server/IServerListener.h"

#include "server/responses/InfoResponse.h"

void IServerListener::onFinish(std::shared_ptr<IResponse>) {}

void IServerListener::onError(ErrorResponse const&) {}

void IServerListener::onReplyCode(IServerResponse const&) {}

void IServerListener::onDealerCheck(bool) {}

void IServerListener::onCarList(InfoResponse& carList)
{
    carList.resolvePictures(nullptr);
}
