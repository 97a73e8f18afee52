#include "core/thread/GuiThread.h"
#include "support/Eventually.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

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
        for (int i = 0; i < 50; ++i)
            runOnGuiThread([&, i] {
                allOnGui = allOnGui && std::this_thread::get_id() == gui;
                order.push_back(i);
            });
    });
    worker.join();
    EXPECT_TRUE(order.empty()) << "queued, not run on the worker";
    ASSERT_TRUE(testsupport::eventually([&] {
        QCoreApplication::processEvents();
        return order.size() == 50;
    }));
    EXPECT_TRUE(allOnGui);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
}

} // namespace
