#pragma once

#include <QObject>
#include <QString>

// Lets QML write to the program's log.
class QmlLogger : public QObject {
    Q_OBJECT
public:
    enum Level { Error = 0, Warning = 1, Info = 2, Debug = 3, Trace = 4 };
    Q_ENUM(Level)

    explicit QmlLogger(QObject* parent = nullptr);
    static QmlLogger* getInstance();

public slots:
    void printQmlLog(int logLevel, QString fileName, QString qmlLog);
    void printMessage(QString txt);
};
