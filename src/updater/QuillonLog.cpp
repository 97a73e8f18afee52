#include "updater/QuillonLog.h"

#include "core/log/Log.h"

#include <QString>

#include <cstdarg>
#include <cstdio>

namespace quillon {

namespace {

// The program log's level for one of ours; 0 for none.
int programLevel(int level)
{
    switch (level) {
    case LOG_LEVEL_FATAL: return LOG_FATAL;
    case LOG_LEVEL_ERROR: return LOG_ERROR;
    case LOG_LEVEL_WARN: return LOG_WARN;
    case LOG_LEVEL_INFO: return LOG_INFO;
    case LOG_LEVEL_NONE: return 0;
    default: return LOG_DEBUG;
    }
}

// Formats the message into the buffer of one line and hands it to `write` with the log's level.
template <typename Write>
void writeFormatted(int level, const char* format, va_list args, Write&& write)
{
    const int flags = programLevel(level);
    if (flags == 0) return;
    char message[LOG_MESSAGE_SIZE] = {};
    std::vsnprintf(message, sizeof message, format, args);
    write(flags, message);
}

} // namespace

void writeLog(int level, const char* function, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    writeFormatted(level, format, args,
                   [function](int flags, const char* text) { __logutil_log(flags, function, text); });
    va_end(args);
}

void writeQmlLog(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    writeFormatted(level, format, args, [](int flags, const char* text) { __qmllogutil_log(flags, text); });
    va_end(args);
}

void writeScreenLog(int level, QString const& fileName, QString const& qmlLog)
{
    writeQmlLog(level, "%s %s", fileName.toUtf8().constData(), qmlLog.toUtf8().constData());
}

} // namespace quillon
