#pragma once

#include "platform/IHPlatformListener.h"
#include "server/IResponse.h"
#include "server/ServerResponse.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

// A listener that records the server events it receives, on whichever thread they come.
class RecordingListener : public IHPlatformListener {
public:
    struct Event {
        std::shared_ptr<IResponse> response; // set for onFinish
        ErrorResponse error;                 // meaningful for onError
        std::thread::id thread;
        bool isError() const { return !response; }
    };

    void onFinish(std::shared_ptr<IResponse> response) override
    {
        if (mOnEvent) mOnEvent();
        record({std::move(response), {}, std::this_thread::get_id()});
    }
    void onError(ErrorResponse const& error) override
    {
        if (mOnEvent) mOnEvent();
        record({nullptr, error, std::this_thread::get_id()});
    }

    void onDealerCheck(bool dealer) override { mDealerCheck = dealer ? 1 : 0; }
    // The last account kind reported: 1 a dealer's, 0 another, -1 none yet.
    int dealerCheck() const { return mDealerCheck; }

    // Runs inside every callback, before it is recorded; set before any request.
    void setOnEvent(std::function<void()> onEvent) { mOnEvent = std::move(onEvent); }

    // Waits until `count` events arrived (or the time is up) and returns those recorded.
    std::vector<Event> waitFor(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(mLock);
        mArrived.wait_for(lock, limit, [&] { return mEvents.size() >= count; });
        return mEvents;
    }
    // Waits until the reply or failure of request `id` arrived; false when the time is up. A
    // marker request queued behind others on the service's one thread: once its reply is here,
    // everything queued before it has been sent and reported.
    bool waitForReplyTo(int id, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(mLock);
        return mArrived.wait_for(lock, limit, [&] {
            for (const Event& event : mEvents)
                if ((event.response ? event.response->requestId : event.error.requestId) == id) return true;
            return false;
        });
    }
    std::vector<Event> events()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mEvents;
    }

private:
    void record(Event event)
    {
        std::lock_guard<std::mutex> lock(mLock);
        mEvents.push_back(std::move(event));
        mArrived.notify_all();
    }

    std::function<void()> mOnEvent;
    std::atomic<int> mDealerCheck{-1};
    std::mutex mLock;
    std::condition_variable mArrived;
    std::vector<Event> mEvents;
};

} // namespace testsupport
