// The worker pool and the run control: its size, the start and stop requests on the control
// thread, the free-space refusal and the restart.
#include "download/DownloadRunFakes.h"
#include "download/DownloadTestSupport.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <algorithm>

using testsupport::eventually;

namespace {

// The run monitor's first tick comes only when a test calls it.
DownloadTiming noTicks()
{
    DownloadTiming timing;
    timing.tickInterval = std::chrono::hours(1);
    return timing;
}

class WorkerPoolTest : public filetest::FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        FileUtils::mkpath(at("dl").c_str());
        target.storageFolder = at("dl");
        data.setVehicleInfo(cataloguetest::sampleVehicle());
        service.descriptors().setINFFileDataList({&data});
        service.descriptors().setDownloadSavePath(at("dl"));
    }
    void start(eDiskInfo disk)
    {
        service.startDownloadThreadFunction(target.plan(disk));
        downloadtest::waitForControl(service);
    }
    static bool logged(const std::string& text) { return contains(testsupport::readLog(), text); }
    static size_t processorPool() { return std::max<size_t>(3, std::thread::hardware_concurrency()); }

    downloadtest::FakeTarget target;
    downloadtest::FakeUnzipRun unzipRun;
    downloadtest::RecordingDownloadListener listener;
    INFFileData data;
    DownloadService service{&listener, [this] {
        DownloadCollaborators c;
        c.drives = &target;
        c.unzipRun = &unzipRun;
        return c;
    }(), noTicks()};
};

} // namespace

TEST_F(WorkerPoolTest, ThePoolHasThreeWorkersOnARotatingDiskElseOneAProcessor)
{
    struct Case {
        eDiskInfo disk;
        size_t workers;
        const char* line;
    } cases[] = {
        {DiskInfo::HDD, 3, "SelectredDiskInfoType(HDD)"},
        {DiskInfo::SSD, processorPool(), "SelectredDiskInfoType(SSD)"},
        {DiskInfo::NO_DISK, processorPool(), "SelectredDiskInfoType(NO_DISK)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        start(c.disk);
        EXPECT_FALSE(service.pool().isStopped());
        EXPECT_TRUE(service.isRunning());
        EXPECT_EQ(service.pool().workers(), c.workers);
        EXPECT_TRUE(logged(c.line));
        service.stopDownloadThreadFunction();
        downloadtest::waitForControl(service);
        EXPECT_TRUE(service.pool().isStopped());
        EXPECT_FALSE(service.isRunning());
        EXPECT_EQ(service.pool().workers(), 0u);
    }
    EXPECT_TRUE(logged("[DOWNLOAD][THREAD][STOP] mDownloadThreads size: 3"));
}

TEST_F(WorkerPoolTest, OnlyTheLaterOfTwoPendingStartsRunsAndAStartWhileRunningOnlyLogs)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    service.controlThread().post([released] { released.wait(); });
    service.startDownloadThreadFunction(target.plan(DiskInfo::SSD));
    service.startDownloadThreadFunction(target.plan(DiskInfo::HDD));
    release.set_value();
    downloadtest::waitForControl(service);
    EXPECT_TRUE(logged("SelectredDiskInfoType(HDD)"));
    EXPECT_FALSE(logged("SelectredDiskInfoType(SSD)"));

    start(DiskInfo::SSD);
    EXPECT_TRUE(logged("[DOWNLOAD][THREAD][START] Download thread has already started"));
    EXPECT_EQ(service.pool().workers(), 3u);
}

TEST_F(WorkerPoolTest, TooLittleFreeSpaceIsReportedWithItsFiguresAndNothingElse)
{
    target.freeGB = 2.0; // the reserve alone needs 2.5
    start(DiskInfo::SSD);
    EXPECT_TRUE(service.pool().isStopped());
    EXPECT_FALSE(service.isRunning());
    EXPECT_EQ(service.pool().workers(), 0u);
    EXPECT_TRUE(logged("Disk place small Fail!: 2.500000, 2.000000"));
    // The listener hears of it on the publish thread, with the needed and the free space.
    const auto reported = listener.spaceShort();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_DOUBLE_EQ(reported[0].needed, 2.5);
    EXPECT_DOUBLE_EQ(reported[0].free, 2.0);
    EXPECT_NE(reported[0].thread, std::this_thread::get_id());
    // No error is reported.
    EXPECT_TRUE(listener.errors().empty());
}

TEST_F(WorkerPoolTest, ARestartStopsEndsTheUnpackingAndStartsForTheDisk)
{
    start(DiskInfo::HDD);
    testsupport::clearLog();
    service.restartDownload();
    downloadtest::waitForControl(service);
    EXPECT_EQ(unzipRun.finished.load(), 1);
    EXPECT_FALSE(service.pool().isStopped());
    EXPECT_EQ(service.pool().workers(), 3u);
    const std::string log = testsupport::readLog();
    EXPECT_LT(log.find("[DOWNLOAD][THREAD][STOP] mDownloadThreads clear"), log.find("SelectredDiskInfoType(HDD)"));
}

// A tick that finds the transfers ended short of the total restarts the run. A stop asked for
// before that restart (the stop a transfer's error asks for, or the user's cancel) or while it is
// under way wins: the run stays stopped, and the error is reported once.
TEST_F(WorkerPoolTest, AStopAskedForBeforeOrDuringARestartWins)
{
    enum class Stop { ErrorBefore, CancelBefore, CancelDuring };
    for (Stop stop : {Stop::ErrorBefore, Stop::CancelBefore, Stop::CancelDuring}) {
        SCOPED_TRACE(static_cast<int>(stop));
        start(DiskInfo::SSD);
        ASSERT_FALSE(service.pool().isStopped());
        // No transfer left: the tick below finds the run short of bytes with nothing to wait for.
        ASSERT_TRUE(eventually([&] { return service.pool().isIdle(); }));
        testsupport::clearLog();
        // The control thread waits until the stop and the restart are both asked for: their order
        // alone decides.
        std::promise<void> release;
        service.controlThread().post([held = release.get_future().share()] { held.wait(); });
        if (stop == Stop::ErrorBefore)
            service.stopWithError(UpdateError{UpdateStateDownloadError, "map.z01", "404", "", ""});
        if (stop == Stop::CancelBefore) service.stopDownloadThreadFunction();
        if (stop == Stop::CancelDuring) unzipRun.onFinish = [this] { service.stopDownloadThreadFunction(); };
        downloadtest::setDownload(service.run(), 100, 50);
        service.monitor().loopForCheckingState(0);
        EXPECT_TRUE(logged("Re-examine files to download"));
        unzipRun.onFinish = nullptr;
        release.set_value();
        downloadtest::waitForControl(service);
        EXPECT_TRUE(service.pool().isStopped());
        EXPECT_EQ(service.pool().workers(), 0u);
        EXPECT_FALSE(logged("SelectredDiskInfoType"));
    }
    downloadtest::waitForPublish(service);
    ASSERT_EQ(listener.errors().size(), 1u);
    EXPECT_EQ(listener.errors()[0].detail, "404");
}

// Reports of a run that the listener has not heard yet when another run begins are dropped: an
// archive announced just before a restart is not handed to unpacking beside the new run.
TEST_F(WorkerPoolTest, ReportsOfAnEarlierRunAreDroppedOnceANewRunHasBegun)
{
    start(DiskInfo::SSD);
    downloadtest::waitForPublish(service);
    const size_t before = listener.count();
    // The listener is held in a first report while the run announces an archive and restarts.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> holding{false};
    listener.onState = [&] {
        if (!holding.exchange(true)) released.wait();
    };
    service.publish(UpdateStateDownloading, 1, 0, 0, 0, 0);
    ASSERT_TRUE(eventually([&] { return holding.load(); }));
    service.publish(UpdateStateDownloadComplete, 0, 0, 0, 0, 0);
    service.publish(UpdateError{UpdateStateDownloadRenameError, "map.zip", "ZIP_DIFF", "", ""});
    service.restartDownload();
    downloadtest::waitForControl(service);
    ASSERT_FALSE(service.pool().isStopped());
    release.set_value();
    // The new run's own report comes behind them.
    service.publish(UpdateStateDownloading, 2, 0, 0, 0, 0);
    downloadtest::waitForPublish(service);
    // Heard: the report in hand, the new run's start and its report.
    const std::vector<downloadtest::RecordingDownloadListener::Call> calls = listener.waitFor(0);
    std::vector<int> heard;
    for (size_t i = before; i < calls.size(); ++i)
        heard.push_back(calls[i].state);
    EXPECT_EQ(heard, (std::vector<int>{UpdateStateDownloading, UpdateStateDownloadStart, UpdateStateDownloading}));
    EXPECT_EQ(calls.back().received, 2);
    EXPECT_TRUE(listener.errors().empty());
}
