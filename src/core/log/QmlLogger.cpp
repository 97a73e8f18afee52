/*
 * Passes lines from QML to the writer given at construction or, without one, to the program log.
 */
#include "core/log/QmlLogger.h"

#include "core/log/Log.h"

QmlLogger::QmlLogger(QObject* parent, Writer writer) : QObject(parent), mWriter(std::move(writer)) {}

QmlLogger* QmlLogger::getInstance()
{
    static QmlLogger* instance = new QmlLogger(nullptr);
    return instance;
}

void QmlLogger::printQmlLog(int logLevel, QString fileName, QString qmlLog)
{
    if (mWriter) {
        mWriter(logLevel, fileName, qmlLog);
        return;
    }
    __brdebug(LOG_INFO, "printQmlLog", "file:%s , data:%s", fileName.toUtf8().constData(), qmlLog.toUtf8().constData());
}

// Goes to the program log even when a writer is set.
void QmlLogger::printMessage(QString txt)
{
    __brdebug(LOG_INFO, "printMessage", "%s", txt.toUtf8().constData());
}
