// The worker pool and the run control: its size, the start and stop requests on the control
// thread, the free-space refusal and the restart.
#include "download/DownloadRunFakes.h"
#include "download/DownloadTestSupport.h"
#include "support/Eventually.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>

using cataloguetest::FakeDescriptorContext;
using testsupport::eventually;

namespace {

class WorkerPoolTest : public filetest::FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        FileUtils::mkpath(at("dl").c_str());
        target.storageFolder = at("dl");
        service.setDownloadTarget(&target);
        service.setRunScreens(&screens);
        service.setUnzipRun(&unzipRun);
        data.setVehicleInfo(cataloguetest::sampleVehicle());
        DownloadServiceProbe::descriptors(service) = {&data};
        service.setDownloadSavePath(at("dl"));
    }
    void start(eDiskInfo disk)
    {
        service.startDownloadThreadFunction(disk);
        DownloadServiceProbe::waitForControl(service);
    }
    static bool logged(const std::string& text) { return contains(testsupport::readLog(), text); }
    static size_t processorPool() { return std::max<size_t>(3, std::thread::hardware_concurrency()); }

    FakeDescriptorContext context;
    downloadtest::FakeTarget target;
    downloadtest::FakeRunScreens screens;
    downloadtest::FakeUnzipRun unzipRun;
    INFFileData data;
    DownloadService service{nullptr};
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
        EXPECT_FALSE(DownloadServiceProbe::isStopped(service));
        EXPECT_TRUE(service.isRunning());
        EXPECT_EQ(DownloadServiceProbe::workers(service), c.workers);
        EXPECT_TRUE(logged(c.line));
        service.stopDownloadThreadFunction();
        DownloadServiceProbe::waitForControl(service);
        EXPECT_TRUE(DownloadServiceProbe::isStopped(service));
        EXPECT_FALSE(service.isRunning());
        EXPECT_EQ(DownloadServiceProbe::workers(service), 0u);
    }
    EXPECT_TRUE(logged("[DOWNLOAD][THREAD][STOP] mDownloadThreads size: 3"));
}

TEST_F(WorkerPoolTest, OnlyTheLaterOfTwoPendingStartsRunsAndAStartWhileRunningOnlyLogs)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    DownloadServiceProbe::control(service).post([released] { released.wait(); });
    service.startDownloadThreadFunction(DiskInfo::SSD);
    service.startDownloadThreadFunction(DiskInfo::HDD);
    release.set_value();
    DownloadServiceProbe::waitForControl(service);
    EXPECT_TRUE(logged("SelectredDiskInfoType(HDD)"));
    EXPECT_FALSE(logged("SelectredDiskInfoType(SSD)"));

    start(DiskInfo::SSD);
    EXPECT_TRUE(logged("[DOWNLOAD][THREAD][START] Download thread has already started"));
    EXPECT_EQ(DownloadServiceProbe::workers(service), 3u);
}

TEST_F(WorkerPoolTest, TooLittleFreeSpaceShowsItsSceneOnTheGuiThread)
{
    target.freeGB = 2.0; // the reserve alone needs 2.5
    start(DiskInfo::SSD);
    EXPECT_TRUE(DownloadServiceProbe::isStopped(service));
    EXPECT_FALSE(service.isRunning());
    EXPECT_EQ(DownloadServiceProbe::workers(service), 0u);
    EXPECT_TRUE(logged("Disk place small Fail!: 2.500000, 2.000000"));
    // The control thread hands the call over; it runs when the GUI thread takes its events.
    EXPECT_TRUE(screens.shown().empty());
    ASSERT_TRUE(eventually([&] {
        QCoreApplication::processEvents();
        return !screens.shown().empty();
    }));
    const auto shown = screens.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, 56);
    EXPECT_EQ(shown[0].second, std::this_thread::get_id());
}

TEST_F(WorkerPoolTest, ARestartStopsEndsTheUnpackingAndStartsForTheDisk)
{
    target.diskType = DiskInfo::HDD;
    start(DiskInfo::SSD);
    testsupport::clearLog();
    service.restartDownload();
    DownloadServiceProbe::waitForControl(service);
    EXPECT_EQ(unzipRun.finished.load(), 1);
    EXPECT_FALSE(DownloadServiceProbe::isStopped(service));
    EXPECT_EQ(DownloadServiceProbe::workers(service), 3u);
    const std::string log = testsupport::readLog();
    EXPECT_LT(log.find("[DOWNLOAD][THREAD][STOP] mDownloadThreads clear"), log.find("SelectredDiskInfoType(HDD)"));
}
