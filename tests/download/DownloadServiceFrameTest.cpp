// The frame of the download service: the publish thread, the Handlers' end, the pool's stop, the
// download folder and the tokenizer.
#include "download/DownloadTestSupport.h"
#include "support/Eventually.h"
#include "support/LogReader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using downloadtest::RecordingDownloadListener;
using testsupport::eventually;

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

TEST(DownloadServiceFrame, ListenerCallsComeOnThePublishThreadInPostingOrder)
{
    RecordingDownloadListener listener;
    DownloadService service(&listener);
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i)
            service.publish(UpdateStateDownloading, i, 0, 0, 0, 0);
        service.publish(UpdateError{UpdateStateNetworkError, "", "1000", "", ""});
    });
    worker.join();
    const auto calls = listener.waitFor(51);
    ASSERT_EQ(calls.size(), 51u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(calls[i].received, i);
    EXPECT_EQ(calls[50].state, -UpdateStateNetworkError);
    for (const auto& call : calls) {
        EXPECT_EQ(call.thread, calls[0].thread);
        EXPECT_NE(call.thread, std::this_thread::get_id());
        EXPECT_NE(call.thread, worker.get_id());
    }
}

TEST(DownloadServiceFrame, DestructionWithQueuedTasksIsPromptAndCallsTheListenerNoMore)
{
    RecordingDownloadListener listener;
    std::atomic<int> late{0};
    auto service = std::make_unique<DownloadService>(&listener);
    // A slow screen: the first call holds the publish thread while more pile up behind it.
    std::atomic<bool> slowStarted{false};
    listener.onState = [&] {
        if (!slowStarted.exchange(true)) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    };
    for (int i = 0; i < 100; ++i)
        service->publish(UpdateStateDownloading, i, 0, 0, 0, 0);
    downloadtest::startRun(*service);
    service->pool().startWorkers(1);
    DownloadService* raw = service.get();
    // Every task holds a share of `queued`: a task still queued anywhere keeps its share.
    const auto queued = std::make_shared<int>(0);
    for (HandlerSlot* slot : {&service->controlThread(), &service->pool().runThread()}) {
        slot->postDelayed([&late, queued] { ++late; }, 30000);
        slot->post([&late, queued] { ++late; }, 7);
    }
    // A run tick that keeps itself going and reports.
    std::function<void()> tick = [&, queued] {
        raw->publish(UpdateStateDownloading, -1, 0, 0, 0, 0);
        raw->pool().runThread().postDelayed(tick, 5);
    };
    service->pool().runThread().post(tick);
    ASSERT_TRUE(eventually([&] { return slowStarted.load(); }));

    const auto begin = Clock::now();
    service.reset();
    EXPECT_LT(Clock::now() - begin, std::chrono::seconds(3));
    EXPECT_LT(listener.count(), 100u);
    // Nothing is left to run later: every queued task went with its thread (the local tick holds
    // the one share left besides ours).
    EXPECT_EQ(queued.use_count(), 2);
    EXPECT_NE(testsupport::readLog().find("[DOWNLOAD][THREAD][STOP] mDownloadThreads size: 1"), std::string::npos);
}

TEST(DownloadServiceFrame, AReleasedHandlerTakesNoMoreTasks)
{
    HandlerSlot slot;
    EXPECT_FALSE(slot.post([] {}));
    slot.create();
    std::atomic<bool> running{false};
    std::atomic<int> postedDuringRelease{-1};
    // The refused tasks hold a share of `refused`: a refused task is dropped at once, not kept.
    const auto refused = std::make_shared<int>(0);
    ASSERT_TRUE(slot.post([&] {
        running = true;
        // The release has taken the Handler away and waits for this task.
        while (slot.exists())
            std::this_thread::yield();
        postedDuringRelease = slot.post([refused] {}) ? 1 : 0;
    }));
    ASSERT_TRUE(eventually([&] { return running.load(); }));
    slot.release();
    EXPECT_EQ(postedDuringRelease.load(), 0);
    EXPECT_FALSE(slot.exists());
    EXPECT_FALSE(slot.postDelayed([refused] {}, 0));
    EXPECT_EQ(refused.use_count(), 1);
}

TEST(DownloadServiceFrame, TheStoppedPoolRefusesJobsAndItsHandlerGoesOn)
{
    RecordingDownloadListener listener;
    DownloadService service(&listener);
    HandlerSlot& inner = service.pool().runThread();
    inner.create();
    std::atomic<int> queued{-1};
    std::atomic<bool> later{false};
    // The pool is stopped: a queueing task meets the stop and the Handler runs its next task.
    inner.post([&] { queued = service.pool().enqueueJob(false, [] {}) ? 1 : 0; });
    inner.post([&] { later = true; });
    ASSERT_TRUE(eventually([&] { return later.load(); }));
    EXPECT_EQ(queued.load(), 0);

    // Jobs queued while running are dropped by the stop, unrun.
    downloadtest::startRun(service);
    std::atomic<int> ran{0};
    for (bool front : {false, true, false})
        EXPECT_TRUE(service.pool().enqueueJob(front, [&] { ++ran; }));
    EXPECT_EQ(service.pool().queuedJobs(), 3u);
    service.stopDownloadThreadFunction();
    // The stop has run when a task posted after it on the control thread runs.
    std::atomic<bool> stopped{false};
    service.controlThread().post([&] { stopped = true; });
    ASSERT_TRUE(eventually([&] { return stopped.load(); }));
    EXPECT_TRUE(service.pool().isStopped());
    EXPECT_FALSE(service.pool().runThread().exists());
    EXPECT_EQ(service.pool().queuedJobs(), 0u);
    EXPECT_EQ(ran.load(), 0);
    EXPECT_FALSE(service.pool().enqueueJob(true, [] {}));
}

TEST(DownloadServiceFrame, TheSavePathReachesEveryDescriptor)
{
    DownloadService service(nullptr);
    service.publish(UpdateStateDownloading, 0, 0, 0, 0, 0); // no listener: nothing happens
    INFFileData first, second;
    service.descriptors().setINFFileDataList({&first, &second});
    service.descriptors().setDownloadSavePath("/data/Vtl");
    EXPECT_EQ(service.descriptors().getDownloadSavePath(), "/data/Vtl");
    EXPECT_EQ(first.getPathToDownloadFiles(), "/data/Vtl");
    EXPECT_EQ(second.getPathToDownloadFiles(), "/data/Vtl");
}

TEST(DownloadServiceFrame, TokenizerSplitsToTheEndOfTheText)
{
    struct Case {
        const char* text;
        const char* delimiter;
        std::vector<std::string> tokens;
    } cases[] = {
        {"a,b,", ",", {"a", "b", ""}}, {"a,b", ",", {"a", "b"}}, {"x::y::", "::", {"x", "y", ""}},
        {",", ",", {"", ""}},          {"abc", "", {"abc"}},     {"", ",", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> tokens;
        std::string token;
        int position = 0;
        while (DownloadService::funcTokenizer(token, c.text, position, c.delimiter))
            tokens.push_back(token);
        EXPECT_EQ(tokens, c.tokens);
        EXPECT_EQ(position, c.tokens.empty() ? 0 : -1);
    }
    std::string token = "kept";
    int beyond = 4;
    EXPECT_FALSE(DownloadService::funcTokenizer(token, "abc", beyond, ","));
    EXPECT_EQ(token, "kept");

    std::vector<std::pair<int, std::string>> seen;
    auto record = [&](int index, std::string& piece) {
        seen.emplace_back(index, piece);
        return true;
    };
    EXPECT_TRUE(DownloadService::funcTokenizeCallback("x;y", ";", record));
    EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{0, "x"}, {1, "y"}}));
    seen.clear();
    EXPECT_TRUE(DownloadService::funcTokenizeCallback("", ";", record));
    EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{0, ""}}));
    seen.clear();
    EXPECT_FALSE(DownloadService::funcTokenizeCallback("x;y", ";", [&](int index, std::string& piece) {
        seen.emplace_back(index, piece);
        return false;
    }));
    EXPECT_EQ(seen.size(), 1u);
}
