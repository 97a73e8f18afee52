/*
 * Callbacks posted to a Handler run one after another on its worker, and the tests check their
 * order, removal, errors and shutdown. Trace records which ones ran, and Gate holds the worker
 * inside a callback while the queue is filled, so that order does not hang on timing. Most tests
 * put the Handler in an inner scope: its destructor finishes the remaining messages before
 * returning, so the trace can be read right after without sleeping. Whatever the callbacks use is
 * declared before the Handler and therefore outlives it.
 */
#include "core/thread/Handler.h"

#include "support/LogReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Collects the order in which callbacks ran, from any thread.
class Trace {
public:
    // The callback keeps a pointer to this Trace and its own copy of the name, so the Trace must
    // live until the last callback has run.
    std::function<void()> mark(std::string name)
    {
        return [this, name] {
            std::lock_guard<std::mutex> lock(mLock);
            mNames.push_back(name);
        };
    }
    // Returns a copy made under the lock, so the caller can read it while callbacks still add
    // names.
    std::vector<std::string> names()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mNames;
    }

private:
    std::mutex mLock;
    std::vector<std::string> mNames;
};

// Holds the worker inside a callback until released, so the queue can be filled meanwhile.
class Gate {
public:
    // Usable once for each Gate: a second run of the callback would throw, since a promise gives
    // out its future only once.
    std::function<void()> wait()
    {
        return [this] { mOpened.get_future().wait(); };
    }
    // Opening before the worker has begun to wait also works, because the promise keeps its value.
    // A second call would throw.
    void open() { mOpened.set_value(); }

private:
    std::promise<void> mOpened;
};

TEST(Handler, RunsImmediateMessagesInPostingOrderBeforeDelayedOnes)
{
    Trace trace;
    {
        Gate gate; // outlives the handler that waits on it
        Handler handler;
        handler.post(gate.wait());
        // A delay of 0 still counts as delayed: this is posted before a, b and c but runs after
        // them.
        handler.postDelayed(trace.mark("delayed0"), 0);
        handler.post(trace.mark("a"));
        handler.post(trace.mark("b"));
        handler.postDelayed(trace.mark("delayed500"), 500);
        // Delayed messages run by due time, not by posting order, so this one overtakes the 500 ms
        // message. Equal delays keep the order in which they were posted.
        handler.postDelayed(trace.mark("delayed100"), 100);
        handler.postDelayed(trace.mark("delayed100-second"), 100);
        handler.post(trace.mark("c"));
        // The gate must open before the scope ends, or the destructor would wait for a worker that
        // is never released.
        gate.open();
    }
    EXPECT_EQ(trace.names(),
              (std::vector<std::string>{"a", "b", "c", "delayed0", "delayed100", "delayed100-second", "delayed500"}));
}

TEST(Handler, RemoveMessagesDropsOnlyThatKind)
{
    Trace trace;
    {
        Gate gate;
        std::promise<void> started;
        Handler handler;
        handler.post(
            [&] {
                started.set_value();
                // The first call builds the waiting callback and the second runs it.
                gate.wait()();
                trace.mark("running7")();
            },
            7);
        handler.post(trace.mark("x7"), 7);
        handler.post(trace.mark("y3"), 3);
        // Here the delay comes first and the kind second: 10 ms, kind 7.
        handler.postDelayed(trace.mark("z7"), 10, 7);
        // Without this wait the first message might still be in the queue and be removed with the
        // others.
        started.get_future().wait();
        // Drops x7 and z7, immediate and delayed alike. The callback already running is not
        // interrupted, and y3 is of another kind.
        handler.removeMessages(7);
        gate.open();
    }
    EXPECT_EQ(trace.names(), (std::vector<std::string>{"running7", "y3"}));
}

TEST(Handler, ClearDropsEverythingAndDestructionReturnsAtOnce)
{
    Trace trace;
    const auto start = std::chrono::steady_clock::now();
    {
        Gate gate; // outlives the handler that waits on it
        std::promise<void> started;
        Handler handler;
        // Clearing an empty queue must do no harm.
        handler.clear();
        // The worker is held inside a callback, so nothing posted after it can run before clear().
        handler.post([&] {
            started.set_value();
            gate.wait()();
        });
        started.get_future().wait();
        handler.postDelayed(trace.mark("late"), 2000);
        handler.post(trace.mark("now"), 1);
        handler.clear();
        gate.open();
    }
    // The limit lies below the 2000 ms delay, so a "late" message that survived clear() would push
    // the destructor past it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
    EXPECT_TRUE(trace.names().empty());
}

TEST(Handler, DestructorDrainsDelayedMessages)
{
    Trace trace;
    const auto start = std::chrono::steady_clock::now();
    {
        Handler handler;
        // The destructor does not drop a pending message; it waits out the 200 ms and runs it.
        handler.postDelayed(trace.mark("due"), 200);
    }
    // Due times are whole milliseconds, so the message may run up to 1 ms early.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 199ms);
    EXPECT_EQ(trace.names(), std::vector<std::string>{"due"});
}

TEST(Handler, CallbackMayPostToItsOwnHandler)
{
    Trace trace;
    {
        Handler handler;
        handler.post([&] {
            // The destructor may already be draining the queue at this moment, yet the new message
            // still has to run. It comes after "first" because the worker is busy with this
            // callback.
            handler.post(trace.mark("second"));
            trace.mark("first")();
        });
    }
    EXPECT_EQ(trace.names(), (std::vector<std::string>{"first", "second"}));
}

TEST(Handler, ThrowingCallbackIsLoggedAndTheQueueGoesOn)
{
    testsupport::clearLog();
    Trace trace;
    {
        Handler handler;
        handler.post([] { throw std::runtime_error("boom"); });
        // An empty function is logged like a thrown error and must not end the worker either.
        handler.post(std::function<void()>());
        handler.post(trace.mark("after"));
    }
    EXPECT_EQ(trace.names(), std::vector<std::string>{"after"});
    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("[LOG_ERROR]run [HANDLER][CALLBACK][ERROR] boom"), std::string::npos) << log;
    EXPECT_NE(log.find("[HANDLER][CALLBACK][ERROR] empty callback"), std::string::npos) << log;
}

TEST(Handler, PostsFromManyThreadsAllRun)
{
    std::atomic<int> count{0};
    {
        Handler handler;
        std::vector<std::thread> posters;
        for (int t = 0; t < 4; ++t)
            posters.emplace_back([&] {
                for (int i = 0; i < 250; ++i)
                    handler.post([&] { ++count; });
            });
        // The posters are joined while the Handler still exists, so no post can reach a destroyed
        // one. The expected total is 4 threads times 250 posts, 1000.
        for (auto& poster : posters)
            poster.join();
    }
    EXPECT_EQ(count, 1000);
}

} // namespace
