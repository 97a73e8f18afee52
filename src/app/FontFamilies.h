#pragma once

#include <QObject>
#include <QString>

class QJSEngine;
class QQmlEngine;

// The pages' way from a font resource name of the scene controller (nFontInfo, nBoldFontInfo,
// nRefFontInfo) to the installed family that stands for it (QML singleton "FontFamilies"):
//     font.family: FontFamilies.family(SceneController.nFontInfo)
//     font.weight: FontFamilies.weight(SceneController.nBoldFontInfo)
class FontFamilies : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    static int declareQML();
    static QObject* qmlInstance(QQmlEngine* engine, QJSEngine* scriptEngine);

    // The installed family; empty for a name the table does not know (Qt's default font shows).
    Q_INVOKABLE QString family(QString const& resource) const;
    // The weight in QML's numbers (Font.Normal, Font.Medium, Font.Bold).
    Q_INVOKABLE int weight(QString const& resource) const;
};
