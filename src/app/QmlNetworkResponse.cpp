/*
 * Caches the service region obtained through an injected fetch function and answers region
 * questions from it. declareQML has to store the fetch before the engine first asks for the
 * singleton.
 */
#include "app/QmlNetworkResponse.h"

#include <QtQml>

namespace {

// The fetch the engine's instance is made with.
QmlNetworkResponse::RegionFetch& declaredFetch()
{
    static QmlNetworkResponse::RegionFetch fetch;
    return fetch;
}

} // namespace

QmlNetworkResponse::QmlNetworkResponse(RegionFetch fetch, QObject* parent) : QObject(parent), mFetch(std::move(fetch))
{
}

int QmlNetworkResponse::declareQML(RegionFetch fetch)
{
    // The registration takes a plain function pointer, which cannot carry the fetch, so it is
    // parked in a static.
    declaredFetch() = std::move(fetch);
    return qmlRegisterSingletonType<QmlNetworkResponse>("QmlNetworkResponse", 1, 0, "QmlNetworkResponse",
                                                        &QmlNetworkResponse::qmlInstance);
}

QObject* QmlNetworkResponse::qmlInstance(QQmlEngine*, QJSEngine*)
{
    return new QmlNetworkResponse(declaredFetch());
}

Region QmlNetworkResponse::getCurrentServiceRegion()
{
    // A failed fetch leaves the region undefined, so each later call blocks on a new request.
    if (mRegion.isUndefined() && mFetch) mRegion = mFetch();
    return mRegion;
}

bool QmlNetworkResponse::isServiceSupportedRegion(int region)
{
    return getCurrentServiceRegion().isServiceSupportedRegion(Region(region));
}
