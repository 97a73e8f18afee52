/*
 * Work handed to runOnGuiThread and runOnGuiThreadAndWait must run on the GUI thread, which here
 * is the thread of the test body. Calls made on that thread run at once. Calls from a worker are
 * queued and run only while the test pumps processEvents, so the tests poll with eventually()
 * until the work has arrived.
 */
#include "core/thread/GuiThread.h"
#include "support/Eventually.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

TEST(GuiThreadTest, RunsAtOnceOnTheGuiThread)
{
    bool ran = false;
    runOnGuiThread([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(GuiThreadTest, ChangesFromAnotherThreadArriveOnTheGuiThreadInOrder)
{
    const std::thread::id gui = std::this_thread::get_id();
    std::vector<int> order;
    bool allOnGui = true;
    std::thread worker([&] {
        // The counter is captured by value because the callbacks run after the loop has moved on.
        // The shared vector needs no lock: only the GUI thread writes it.
        for (int i = 0; i < 50; ++i)
            runOnGuiThread([&, i] {
                allOnGui = allOnGui && std::this_thread::get_id() == gui;
                order.push_back(i);
            });
    });
    worker.join();
    // No events were processed yet, so the worker's return shows that posting does not wait.
    EXPECT_TRUE(order.empty()) << "queued, not run on the worker";
    ASSERT_TRUE(testsupport::eventually([&] {
        QCoreApplication::processEvents();
        return order.size() == 50;
    }));
    EXPECT_TRUE(allOnGui);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
}

TEST(GuiThreadTest, BlockingCallRunsOnTheGuiThreadBeforeTheCallerGoesOn)
{
    const std::thread::id gui = std::this_thread::get_id();
    std::atomic<bool> done{false};
    std::vector<std::thread::id> ranOn;
    std::vector<int> seenByWorker;
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i) {
            // The vector needs no lock here, as the worker stands still while the GUI thread
            // writes to it.
            runOnGuiThreadAndWait([&] { ranOn.push_back(std::this_thread::get_id()); });
            // The call has run when the caller goes on: the worker reads what the GUI thread wrote.
            seenByWorker.push_back(static_cast<int>(ranOn.size()));
        }
        done = true;
    });
    // Events must be pumped before the join: the worker waits for this thread in each call, so
    // joining first would block both for good.
    ASSERT_TRUE(testsupport::eventually([&] {
        QCoreApplication::processEvents();
        return done.load();
    }));
    worker.join();
    ASSERT_EQ(ranOn.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(ranOn[i], gui);
        EXPECT_EQ(seenByWorker[i], i + 1);
    }
    bool direct = false;
    // Queueing and then waiting on the GUI thread would leave it waiting for itself, so the call
    // has to run directly.
    runOnGuiThreadAndWait([&] { direct = true; });
    EXPECT_TRUE(direct) << "on the GUI thread the call runs at once";
}

} // namespace
