#pragma once

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// Polls `predicate` until it holds; false when `timeout` passed first. On the application's
// thread the calls queued to it run meanwhile.
inline bool eventually(const std::function<bool()>& predicate,
                       std::chrono::milliseconds timeout = std::chrono::seconds(15))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const bool guiThread = QCoreApplication::instance() &&
                           QThread::currentThread() == QCoreApplication::instance()->thread();
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (guiThread) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(guiThread ? 5 : 20));
    }
    return true;
}

} // namespace testsupport
