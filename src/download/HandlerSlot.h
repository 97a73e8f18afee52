#pragma once

#include "core/thread/Handler.h"

#include <functional>
#include <memory>
#include <mutex>

// A Handler that several threads post to while its owner may create, replace or release it at
// any time. A post after the release is dropped (false) and never reaches a destroyed Handler;
// releasing drops the pending messages and waits only for the task that is running.
// Release and create never run on the slot's own Handler thread.
class HandlerSlot {
public:
    HandlerSlot() = default;
    ~HandlerSlot() { release(); }
    HandlerSlot(const HandlerSlot&) = delete;
    HandlerSlot& operator=(const HandlerSlot&) = delete;

    // A new Handler in place of the current one, which is released first.
    void create();
    void release();
    bool exists() const;

    // False (the task dropped) when there is no Handler.
    bool post(std::function<void()> task, int what = -1);
    bool postDelayed(std::function<void()> task, unsigned int delayMs, int what = -1);
    void removeMessages(int what);
    void clear();

private:
    mutable std::mutex mLock;
    std::unique_ptr<Handler> mHandler;
};
