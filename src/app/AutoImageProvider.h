#pragma once

#include <QObject>
#include <QQuickImageProvider>

// The image provider "auto": "image://auto/<percent-encoded path>" reads the picture at that
// absolute path, whatever its file name says it is, scaled to the size the page asks for. It
// keeps no state, so the QML engine may call it on its image-loading thread.
class AutoImageProvider : public QObject, public QQuickImageProvider {
    Q_OBJECT
public:
    explicit AutoImageProvider(QQmlImageProviderBase::ImageType type = QQmlImageProviderBase::Image);

    // A null image of size 0 by 0 for a file that is missing or no picture.
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};
