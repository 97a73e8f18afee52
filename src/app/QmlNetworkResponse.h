#pragma once

#include "core/region/Region.h"

#include <QObject>

#include <functional>

class QJSEngine;
class QQmlEngine;

// The service region the server reports for the user (QML singleton "QmlNetworkResponse"): asked
// of the server on first use and kept; asked again while the answer stays empty. GUI thread.
class QmlNetworkResponse : public QObject {
    Q_OBJECT
    // E_REGION_ID of the service region; -1 while it is undefined. Asks the server when needed.
    Q_PROPERTY(int currentServiceRegion READ getCurrentServiceRegionNumber)
    // Whether no service region is kept; never asks the server.
    Q_PROPERTY(bool currentRegionUndefined READ isCurrentRegionUndefined)
public:
    // The synchronous request of the user's service region (the facade's); an empty region when
    // it fails.
    using RegionFetch = std::function<Region()>;

    explicit QmlNetworkResponse(RegionFetch fetch, QObject* parent = nullptr);

    // Registers the singleton (URI and name "QmlNetworkResponse", 1.0); its instances ask `fetch`.
    // The registration's result.
    static int declareQML(RegionFetch fetch);
    static QObject* qmlInstance(QQmlEngine* engine, QJSEngine* scriptEngine);

    // Whether the service region lets the user work with the region of that E_REGION_ID.
    Q_INVOKABLE bool isServiceSupportedRegion(int region);
    Region getCurrentServiceRegion();
    bool isCurrentRegionUndefined() const { return mRegion.isUndefined(); }

private:
    int getCurrentServiceRegionNumber() { return static_cast<int>(getCurrentServiceRegion()); }

    RegionFetch mFetch;
    Region mRegion;
};
