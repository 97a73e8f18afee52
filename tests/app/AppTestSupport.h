#pragma once

#include "server/errorlog/ErrorLogRepository.h"

#include <QFile>

#include <string>

namespace apptest {

// The error-log records written so far, one "[...]" line each.
inline std::string errorLog()
{
    QFile file(QString::fromStdString(ErrorLogRepository::errorLogPath()));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

} // namespace apptest
