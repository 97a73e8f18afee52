#pragma once

#include "support/Eventually.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// Lets the GUI thread deliver what other threads post, and answer their blocking calls, until
// `done` holds; false when `timeout` passed first.
inline bool pumpUntil(const std::function<bool()>& done, std::chrono::seconds timeout = std::chrono::seconds(60))
{
    const bool held = testsupport::eventually(done, timeout);
    QCoreApplication::processEvents();
    return held;
}

// Runs `action` on a thread of its own, as the scenario runner's thread does, while the calling
// (GUI) thread delivers what it posts and answers its blocking calls; then delivers what is left.
template <typename Result>
Result offGuiThread(const std::function<Result()>& action)
{
    std::atomic<bool> done{false};
    Result result{};
    std::thread worker([&] {
        result = action();
        done = true;
    });
    pumpUntil([&] { return done.load(); });
    worker.join();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return result;
}
