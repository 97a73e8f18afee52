#pragma once

#include "core/http/ErrorCode.h"
#include "core/log/LogLevel.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <string>

// Set once at start-up, read by every thread afterwards.
extern QString gLogPath;
extern bool gLogInfoEnable;
extern bool gDebugLogEnable;
extern bool gDebugLogEnableQE;
extern bool gDebugLogEnableQE_Detail;
extern bool gDebugInfFolder;

void __qbrdebug(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void __qmllogutil_log(int level, const char* text);

int getLogLevel(int flags);
void initLogger();
void removeOverdueLogs(QString folder, int days);

void setLogInfoEnable(bool enable);
void setDebugLogEnable(bool enable);
void setDebugLogEnableQE(bool enable);
void setDebugLogEnableQE_Detail(bool enable);
void setDebugInfFolder(bool enable);
bool getDebugLogEnable();
bool getDebugInfFilder();

const char* getErrCode(http::ErrorCode code);
std::string formatCurrentTime(std::string const& format);

// The local time the log stamps its lines and file names with, and formatCurrentTime gives;
// tests replace it.
using LogClock = std::function<QDateTime()>;
void setLogClock(LogClock clock);
