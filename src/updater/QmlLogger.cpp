/*
 * Hands the screens' text on as arguments, so a percent sign in it is not read as a format.
 */
#include "updater/QmlLogger.h"

#include "updater/QuillonLog.h"

namespace quillon {

void QmlLogger::printQmlLog(int logLevel, QString fileName, QString qmlLog)
{
    writeQmlLog(logLevel, "%s %s", fileName.toUtf8().constData(), qmlLog.toUtf8().constData());
}

} // namespace quillon
