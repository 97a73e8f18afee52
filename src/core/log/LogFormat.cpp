/*
 * Formats a printf-style log call into at most 4095 characters and hands them to __logutil_log.
 */
#include "core/log/LogLevel.h"

#include <cstdarg>
#include <cstdio>

void __brdebug(int level, const char* function, const char* format, ...)
{
    char buffer[4096] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    __logutil_log(level, function, buffer);
}
