#pragma once

#include "server/errorlog/ErrorLogRepository.h"

#include <QCoreApplication>
#include <QFile>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace apptest {

// Waits for `predicate`, running the GUI thread's queued calls meanwhile.
inline bool eventually(const std::function<bool()>& predicate,
                       std::chrono::milliseconds timeout = std::chrono::seconds(15))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The error-log records written so far, one "[...]" line each.
inline std::string errorLog()
{
    QFile file(QString::fromStdString(ErrorLogRepository::errorLogPath()));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

} // namespace apptest
