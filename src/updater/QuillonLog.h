#pragma once

#include <cstddef>

class QString;

// Quillon's log lines, written into the main program's hourly log folder as files of their own
// ("Quillon yyyy_MM_dd-hh.log") through the program's log. Levels: 0 fatal, 1 error, 2 warning,
// 3 information; 4 writes nothing; any other number is a debug line, which the log keeps only while
// debug logging is on. A message longer than LOG_MESSAGE_SIZE - 1 bytes is cut there.
namespace quillon {

constexpr size_t LOG_MESSAGE_SIZE = 1024;

enum LogLevel : int {
    LOG_LEVEL_FATAL = 0,
    LOG_LEVEL_ERROR = 1,
    LOG_LEVEL_WARN = 2,
    LOG_LEVEL_INFO = 3,
    LOG_LEVEL_NONE = 4
};

// `function` is the caller's qualified name.
void writeLog(int level, const char* function, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The screens' form, without a function field.
void writeQmlLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The writer of the screens' QmlLogger: `fileName`, a blank and `qmlLog`, at `level`.
void writeScreenLog(int level, QString const& fileName, QString const& qmlLog);

} // namespace quillon
