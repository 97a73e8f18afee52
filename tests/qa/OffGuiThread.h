#pragma once

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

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
    while (!done) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return result;
}
