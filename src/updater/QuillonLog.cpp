#include "updater/QuillonLog.h"

#include "core/log/Log.h"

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

} // namespace

void writeLog(int level, const char* function, const char* format, ...)
{
    const int flags = programLevel(level);
    if (flags == 0) return;
    char message[LOG_MESSAGE_SIZE] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    __logutil_log(flags, function, message);
}

void writeQmlLog(int level, const char* format, ...)
{
    const int flags = programLevel(level);
    if (flags == 0) return;
    char message[LOG_MESSAGE_SIZE] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    __qmllogutil_log(flags, message);
}

} // namespace quillon
