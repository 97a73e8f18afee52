#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Lets QML write to a log: the program's, or the one its writer names (Quillon's).
class QmlLogger : public QObject {
    Q_OBJECT
public:
    enum Level { Error = 0, Warning = 1, Info = 2, Debug = 3, Trace = 4 };
    Q_ENUM(Level)

    // Where a screen's line goes.
    using Writer = std::function<void(int logLevel, QString const& fileName, QString const& qmlLog)>;

    // Without a writer a screen's line is an INFO line of the program log, "file:<name> , data:<text>",
    // whatever its level.
    explicit QmlLogger(QObject* parent = nullptr, Writer writer = {});
    // The program's, published to its screens as "QmlLogger".
    static QmlLogger* getInstance();

public slots:
    void printQmlLog(int logLevel, QString fileName, QString qmlLog);
    void printMessage(QString txt);

private:
    Writer mWriter;
};
