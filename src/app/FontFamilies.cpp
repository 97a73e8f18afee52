/*
 * Lets QML pages turn a font resource name into the installed family and weight, both looked up in
 * the same face table on each call.
 */
#include "app/FontFamilies.h"

#include "core/fonts/FontFaces.h"

#include <QtQml>

int FontFamilies::declareQML()
{
    return qmlRegisterSingletonType<FontFamilies>("FontFamilies", 1, 0, "FontFamilies", &FontFamilies::qmlInstance);
}

QObject* FontFamilies::qmlInstance(QQmlEngine*, QJSEngine*)
{
    // Made without a parent: the QML engine owns the singleton object returned here.
    return new FontFamilies();
}

QString FontFamilies::family(QString const& resource) const
{
    return QString::fromStdString(fonts::installedFace(resource.toStdString()).family);
}

int FontFamilies::weight(QString const& resource) const
{
    return fonts::installedFace(resource.toStdString()).weight;
}
