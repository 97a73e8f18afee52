#include "app/AutoImageProvider.h"

#include <QImageReader>
#include <QUrl>

AutoImageProvider::AutoImageProvider(QQmlImageProviderBase::ImageType type) : QQuickImageProvider(type) {}

QImage AutoImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    QImageReader reader(QUrl::fromPercentEncoding(id.toUtf8()));
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    // The page fixes one side (the other 0) or both; a negative side asks for the picture as it is.
    const int width = requestedSize.width();
    const int height = requestedSize.height();
    if (!image.isNull() && width >= 0 && height >= 0) {
        if (width > 0 && height > 0)
            image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::FastTransformation);
        else if (width > 0)
            image = image.scaledToWidth(width, Qt::FastTransformation);
        else if (height > 0)
            image = image.scaledToHeight(height, Qt::FastTransformation);
    }
    if (size) *size = image.size();
    return image;
}
