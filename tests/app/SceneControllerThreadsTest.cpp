#include "app/AppTestSupport.h"
#include "app/scenecontroller/SceneController.h"
#include "managers/scene/IHSceneListener.h"
#include "support/Eventually.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 4;
constexpr int kChanges = 200;
// Thread t shows the values kBase * (t + 1) + i, which are no scene ids: the pages stay empty
// and no page rule runs.
constexpr int kBase = 100000;

// Several threads show scenes and change page state while the GUI thread reads; every change is
// made on the GUI thread, each thread's in the order it made them, and the readers on the other
// threads get consistent values from the snapshot.
TEST(SceneControllerThreadsTest, ChangesFromWorkersArriveInOrderOnTheGuiThread)
{
    SceneController& controller = *SceneController::getInstance();
    QThread* const gui = QCoreApplication::instance()->thread();
    std::map<int, std::vector<int>> shown; // by thread
    std::atomic<bool> offGuiThread{false};
    const QMetaObject::Connection watch = QObject::connect(&controller, &SceneController::sceneIdChanged, [&] {
        if (QThread::currentThread() != gui) offGuiThread = true;
        const int id = controller.getSceneID();
        if (id >= kBase) shown[id / kBase - 1].push_back(id % kBase);
    });

    std::atomic<int> readsOnWorkers{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < kChanges; ++i) {
                controller.sendCurrentViewMode(kBase * (t + 1) + i);
                controller.setAccountEMail(QString::number(i));
                controller.updateFontInfo(i % 4);
                // What a worker reads back comes from the locked snapshot.
                if (controller.getBeforeSceneID() >= 0 && controller.getSceneQmlAddress().isEmpty() &&
                    !controller.getFontInfo().isEmpty())
                    ++readsOnWorkers;
            }
        });
    }
    const bool arrived = testsupport::eventually([&] {
        // The GUI thread reads while the workers post.
        (void)controller.getAccountEMail();
        (void)controller.getBrandColor();
        size_t total = 0;
        for (const auto& [thread, ids] : shown)
            total += ids.size();
        return total == static_cast<size_t>(kThreads * kChanges);
    });
    for (std::thread& worker : workers)
        worker.join();
    QObject::disconnect(watch);

    ASSERT_TRUE(arrived);
    EXPECT_FALSE(offGuiThread);
    EXPECT_EQ(readsOnWorkers, kThreads * kChanges);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(shown[t].size(), static_cast<size_t>(kChanges));
        for (int i = 0; i < kChanges; ++i)
            ASSERT_EQ(shown[t][i], i) << "thread " << t;
    }
}

// A screen event reaches the listeners on the thread that raised it, not later on the GUI thread.
struct ThreadListener : IHSceneListener {
    void onSceneState(int, int event) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        threads.emplace_back(event, std::this_thread::get_id());
    }
    std::mutex mutex;
    std::vector<std::pair<int, std::thread::id>> threads;
};

TEST(SceneControllerThreadsTest, EventsFanOutOnTheCallersThread)
{
    static ThreadListener listener;
    SceneController& controller = *SceneController::getInstance();
    controller.setEventListener(&listener);
    controller.subscribeEvent(SETTINGM, &listener);
    std::vector<std::thread> raisers;
    std::vector<std::thread::id> ids(kThreads);
    for (int t = 0; t < kThreads; ++t)
        raisers.emplace_back([&, t] {
            ids[t] = std::this_thread::get_id();
            for (int i = 0; i < 50; ++i)
                controller.onSceneState(SETTINGM, t);
        });
    for (std::thread& raiser : raisers)
        raiser.join();
    std::lock_guard<std::mutex> lock(listener.mutex);
    ASSERT_EQ(listener.threads.size(), static_cast<size_t>(kThreads * 50));
    for (const auto& [event, thread] : listener.threads)
        EXPECT_EQ(thread, ids[event]);
}

} // namespace
