#pragma once

#include <QObject>
#include <QString>

namespace quillon {

// Lets the screens write to Quillon's log; published to QML as "QmlLogger".
class QmlLogger : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    // One line of the screens' form: `fileName`, a blank and `qmlLog`, at `logLevel` (0 to 3).
    void printQmlLog(int logLevel, QString fileName, QString qmlLog);
};

} // namespace quillon
