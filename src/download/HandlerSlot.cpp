/*
 * Guards one replaceable Handler with mLock: posts forward to it while holding the lock, so
 * release() cannot detach it halfway through a post.
 */
#include "download/HandlerSlot.h"

void HandlerSlot::create()
{
    // The old Handler is finished before its successor is built; posts arriving in between return
    // false.
    release();
    auto handler = std::make_unique<Handler>();
    std::lock_guard<std::mutex> lock(mLock);
    mHandler = std::move(handler);
}

void HandlerSlot::release()
{
    std::unique_ptr<Handler> handler;
    {
        std::lock_guard<std::mutex> lock(mLock);
        // Leaves mHandler null, so later posts are refused and a second release() finds nothing to
        // clear.
        handler = std::move(mHandler);
    }
    // Outside the lock: the running task may still post (and is refused) while it is awaited.
    if (handler) handler->clear();
}

bool HandlerSlot::exists() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mHandler != nullptr;
}

bool HandlerSlot::post(std::function<void()> task, int what)
{
    std::lock_guard<std::mutex> lock(mLock);
    if (!mHandler) return false;
    mHandler->post(std::move(task), what);
    return true;
}

bool HandlerSlot::postDelayed(std::function<void()> task, unsigned int delayMs, int what)
{
    std::lock_guard<std::mutex> lock(mLock);
    // Checks only at posting time; a release() during the delay still drops the accepted task.
    if (!mHandler) return false;
    mHandler->postDelayed(std::move(task), delayMs, what);
    return true;
}

void HandlerSlot::removeMessages(int what)
{
    std::lock_guard<std::mutex> lock(mLock);
    if (mHandler) mHandler->removeMessages(what);
}

void HandlerSlot::clear()
{
    std::lock_guard<std::mutex> lock(mLock);
    if (mHandler) mHandler->clear();
}
