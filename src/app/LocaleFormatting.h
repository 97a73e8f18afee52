#pragma once

#include <QObject>
#include <QString>

class QJSEngine;
class QQmlEngine;

// The pages' way to numbers and data amounts in the interface language (QML singleton
// "LocaleFormat"); passing the language keeps a binding current when it changes:
//     LocaleFormat.amount(free, 2, LocaleFormat.Gigabytes, SceneController.nCurrentLanguage)
class LocaleFormatting : public QObject {
    Q_OBJECT
public:
    enum Unit { Kilobytes = 1, Megabytes = 2, Gigabytes = 3 };
    Q_ENUM(Unit)

    using QObject::QObject;

    static int declareQML();
    static QObject* qmlInstance(QQmlEngine* engine, QJSEngine* scriptEngine);

    Q_INVOKABLE QString number(double value, int decimals, QString const& language) const;
    Q_INVOKABLE QString unitName(int unit, QString const& language) const;
    Q_INVOKABLE QString amount(double value, int decimals, int unit, QString const& language) const;
};
