#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <list>
#include <mutex>

// A worker thread with a message queue. Callbacks run one at a time on the worker: immediate
// messages first in posting order, then delayed ones by due time (ties in posting order).
class Handler {
public:
    struct Message {
        std::function<void()> callback;
        int64_t dueTimeMs;
        int32_t what;
        int32_t delayed;
    };

    Handler();
    ~Handler();
    Handler(const Handler&) = delete;
    Handler& operator=(const Handler&) = delete;

    void post(std::function<void()>&& callback, int what = -1);
    void postDelayed(std::function<void()>&& callback, unsigned int delayMs, int what = -1);
    // Drops every queued message of kind `what`; a running callback is not affected.
    void removeMessages(int what);
    // Drops every queued message.
    void clear();

private:
    void enqueue(std::function<void()>&& callback, int64_t dueTimeMs, int what, bool delayed);
    void run();

    std::future<void> mWorker;
    std::mutex mLock;
    std::condition_variable mWakeUp;
    std::list<Message> mMessages;
    std::atomic<bool> mQuit{false};
};
