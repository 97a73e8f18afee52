/*
 * Runs posted callbacks on one worker that lives as long as the object. Posting inserts each
 * message at its place in the running order, so the worker only has to look at the front of the
 * list. The mutex guards the list but is released while a callback runs. Destruction waits until
 * the queue has run empty, delayed messages included.
 */
#include "core/thread/Handler.h"

#include "core/log/Log.h"

#include <chrono>
#include <exception>

namespace {

int64_t nowMs()
{
    using namespace std::chrono;
    // The steady clock keeps due times unaffected by changes to the system time.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Running order: immediate before delayed, then earlier due time first.
bool runsBefore(const Handler::Message& a, const Handler::Message& b)
{
    if (a.delayed != b.delayed) return a.delayed == 0;
    return a.dueTimeMs < b.dueTimeMs;
}

void runGuarded(std::function<void()>& callback)
{
    // An exception leaving the callback would end run, and the messages behind it would stay in
    // the queue.
    try {
        callback();
    } catch (const std::exception& e) {
        __brdebug(LOG_ERROR, "run", "[HANDLER][CALLBACK][ERROR] %s", e.what());
    } catch (...) {
        __brdebug(LOG_ERROR, "run", "[HANDLER][CALLBACK][ERROR] unknown exception");
    }
}

} // namespace

Handler::Handler()
{
    // Started in the body because mWorker is declared before the mutex, the condition and the
    // list, which run needs constructed.
    mWorker = std::async(std::launch::async, &Handler::run, this);
}

Handler::~Handler()
{
    {
        std::lock_guard<std::mutex> lock(mLock);
        mQuit = true;
        mWakeUp.notify_one();
    }
    mWorker.wait();
    mMessages.clear();
}

void Handler::post(std::function<void()>&& callback, int what)
{
    enqueue(std::move(callback), 0, what, false);
}

void Handler::postDelayed(std::function<void()>&& callback, unsigned int delayMs, int what)
{
    enqueue(std::move(callback), delayMs, what, true);
}

void Handler::enqueue(std::function<void()>&& callback, int64_t delayMs, int what, bool delayed)
{
    std::lock_guard<std::mutex> lock(mLock);
    Message message{std::move(callback), nowMs() + delayMs, what, delayed ? 1 : 0};
    // Insert after every message that does not run after the new one: the order a stable sort gives.
    auto pos = mMessages.end();
    // With delayed messages due at 500 and 900, a new one due at 700 steps back past 900 and lands
    // between them.
    while (pos != mMessages.begin() && runsBefore(message, *std::prev(pos)))
        --pos;
    mMessages.insert(pos, std::move(message));
    mWakeUp.notify_one();
}

void Handler::removeMessages(int what)
{
    std::lock_guard<std::mutex> lock(mLock);
    mMessages.remove_if([what](const Message& message) { return message.what == what; });
    // The worker may be sleeping until a message just removed was due.
    mWakeUp.notify_one();
}

void Handler::clear()
{
    std::lock_guard<std::mutex> lock(mLock);
    mMessages.clear();
}

void Handler::run()
{
    for (;;) {
        std::unique_lock<std::mutex> lock(mLock);
        if (mMessages.empty()) {
            if (mQuit) return;
            mWakeUp.wait(lock, [this] { return mQuit || !mMessages.empty(); });
            continue;
        }
        const int64_t remaining = mMessages.front().dueTimeMs - nowMs();
        if (remaining > 0) {
            // A notification ends the wait early, and the loop then looks at the front again, as
            // an earlier message may now be there.
            mWakeUp.wait_for(lock, std::chrono::milliseconds(remaining));
            continue;
        }
        std::function<void()> callback = std::move(mMessages.front().callback);
        mMessages.pop_front();
        // Unlocked before the call so that the callback can itself post or remove messages without
        // a deadlock.
        lock.unlock();
        if (callback)
            runGuarded(callback);
        else
            __brdebug(LOG_ERROR, "run", "[HANDLER][CALLBACK][ERROR] empty callback");
    }
}
