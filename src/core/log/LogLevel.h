#pragma once

// The log's levels and its two entry points, free of Qt so that code built without Qt (the
// Windows layer) logs through them too. The writer behind __logutil_log is Log.cpp in the
// program.

enum eLogLevel {
    LOG_FATAL = 1,
    LOG_ERROR = 2,
    LOG_WARN = 4,
    LOG_INFO = 8,
    LOG_DEBUG = 16,
    LOG_QE_RQ = 32,
    LOG_QE_RS = 64,
    LOG_QE_RS_ERR = 128,
    LOG_QE_RS_DETAIL = 256,
};

void __brdebug(int level, const char* function, const char* format, ...) __attribute__((format(printf, 3, 4)));
void __logutil_log(int level, const char* function, const char* text);
