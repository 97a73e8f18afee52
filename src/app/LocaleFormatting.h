#pragma once

#include <QObject>
#include <QString>

class QJSEngine;
class QQmlEngine;

// The pages' way to numbers, data amounts and the other figures in the interface language (QML
// singleton "LocaleFormat", domain/LocaleFormat.h); passing the language keeps a binding current
// when it changes:
//     LocaleFormat.size(free, LocaleFormat.DecimalGB, SceneController.nCurrentLanguage)
class LocaleFormatting : public QObject {
    Q_OBJECT
public:
    enum Unit { Kilobytes = 1, Megabytes = 2, Gigabytes = 3 };
    Q_ENUM(Unit)
    enum GigabyteBytes { BinaryGB = 0, DecimalGB = 1 };
    Q_ENUM(GigabyteBytes)

    using QObject::QObject;

    static int declareQML();
    static QObject* qmlInstance(QQmlEngine* engine, QJSEngine* scriptEngine);

    Q_INVOKABLE QString number(double value, int decimals, QString const& language) const;
    Q_INVOKABLE QString unitName(int unit, QString const& language) const;
    Q_INVOKABLE QString amount(double value, int decimals, int unit, QString const& language) const;
    Q_INVOKABLE QString size(double gigabytes, int base, QString const& language) const;
    Q_INVOKABLE QString quantity(QString const& figure, QString const& unitWord, QString const& language) const;
    Q_INVOKABLE QString percent(int value, QString const& language) const;
    Q_INVOKABLE QString labelled(QString const& label, QString const& value, QString const& language) const;
};
