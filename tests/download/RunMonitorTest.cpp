// The unzip hand-over, single ticks of the run monitor and the queries it answers: network,
// address status and capacity.
#include "download/DownloadRunFakes.h"
#include "download/DownloadTestSupport.h"
#include "support/Eventually.h"
#include "support/FakeServerTest.h"
#include "support/LogReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testsupport::eventually;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock does not jump when the system time is set, but its zero point is arbitrary, so
// only differences between two values mean something.
int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// The numbers are turned into the text fields a record consists of. A split archive has its number
// of parts in numSpan and the size of all parts together in zipSize: 3 and 300 for Map.zip, hence
// 100 for each part in the tests.
INFFileData::Record record(const std::string& dest, const std::string& name, long long size, int numSpan = 0,
                           const std::string& zipName = "", long long zipSize = 0)
{
    return cataloguetest::fileRecord(dest, name, "1", "77", std::to_string(size), "", "", std::to_string(numSpan),
                                     zipName, std::to_string(zipSize));
}

// Short enough for a test to live through several ticks. afterNextLook() relies on the fixture's
// service using this same interval.
DownloadTiming quickTicks()
{
    DownloadTiming timing;
    timing.tickInterval = std::chrono::milliseconds(100);
    return timing;
}

// Drives the monitor in two ways: through a started run, whose thread looks by itself, or through
// tick(), which makes one pass on the test's own thread. The amounts of a phase are set by hand
// with setDownload(), setArchive() and setCopy(), so no real transfer is needed to reach its end.
class RunMonitorTest : public filetest::FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        // Created here rather than as a plain member because its folder comes from at(), which is
        // used only after the base class is set up.
        network = std::make_unique<downloadtest::FakeNetwork>(at("net"));
        FileUtils::mkpath(at("dl/CARX").c_str());
        data.setVehicleInfo(cataloguetest::sampleVehicle());
        data.addDownloadVehicleInfo("UPDATE_VERSION", "2025.1");
        data.addFileRecord(record("SW", "sw.img", 10), false);
        // The second record, so index 1; the unzip announcement reports this number.
        data.addFileRecord(record("MAP", "map.bin", 500, 3, "Map.zip", 300), false);
        target.storageFolder = dl();
        setUpService(service);
    }
    // The descriptor of this test for `download`.
    void setUpService(DownloadService& download)
    {
        // The list holds the address of `data`. A test that assigns a new descriptor to `data`
        // therefore changes what the service sees, without setting the list again.
        download.descriptors().setINFFileDataList({&data});
        download.descriptors().setDownloadSavePath(dl());
    }
    // The target and the unattended item of this test.
    DownloadCollaborators collaborators()
    {
        // Called from the initialiser of `service`, so the members whose addresses it hands out
        // have to be declared before that one.
        DownloadCollaborators c;
        c.drives = &target;
        c.autoDownloadItem = &autoItem;
        return c;
    }
    // Ticks a minute apart.
    static DownloadTiming slowTicks()
    {
        // With ticks this far apart, something that happens within a test's ten seconds of waiting
        // cannot have been caused by a tick.
        DownloadTiming timing;
        timing.tickInterval = std::chrono::minutes(1);
        return timing;
    }
    std::string dl() const { return at("dl"); }
    std::string mapFolder() const { return dl() + "/CARX/MAP/"; }
    // Writing the same name again replaces the part, which is how a test lets one grow to its full
    // size.
    void placePart(const std::string& name, size_t size)
    {
        FileUtils::mkpath(mapFolder().c_str());
        testsupport::writeFile(mapFolder() + name, std::string(size, 'p'));
    }
    // Every file of the descriptor downloaded and unpacked, flagged so in the .ver file.
    void completeDownload()
    {
        // The .ver file has to exist before its flags can be indexed and set. A failed ASSERT
        // leaves only this helper, not the calling test.
        ASSERT_TRUE(data.createVerFile(dl()));
        cataloguetest::indexFlags(data, data.vehicleFolder(dl()).verFile());
        FileUtils::mkpath((dl() + "/CARX/SW").c_str());
        FileUtils::mkpath(mapFolder().c_str());
        // The files have exactly the sizes of their records, 10 and 500 bytes.
        testsupport::writeFile(dl() + "/CARX/SW/sw.img", std::string(10, 's'));
        testsupport::writeFile(mapFolder() + "map.bin", std::string(500, 'm'));
        // The .ver file names folders with the vehicle in front, CARX\SW, while the record itself
        // says only SW.
        ASSERT_TRUE(data.setVerFileVectorFlag(dl(), "CARX\\SW", "sw.img", '1'));
        ASSERT_TRUE(data.setVerFileVectorFlag(dl(), "CARX\\MAP", "map.bin", '1'));
    }
    // Makes `change` on the run thread, between two looks of the unzip check, and returns
    // once the next look has been made and what it reported has reached the listener.
    void afterNextLook(const std::function<void()>& change)
    {
        // Captured by reference in a job that runs later; the wait below keeps it alive until that
        // job has set it.
        std::promise<void> looked;
        HandlerSlot& inner = service.pool().runThread();
        // On the run thread no look can fall into the middle of the change, for instance while a
        // part is half written.
        ASSERT_TRUE(inner.post([&] {
            change();
            // Queued behind the pending look, which is due within a tick.
            inner.postDelayed([&looked] { looked.set_value(); },
                              static_cast<unsigned>(quickTicks().tickInterval.count()));
        }));
        // First the look itself has to be over, then its report has to be delivered; in the other
        // order a report could still be on its way when the test reads the listener.
        looked.get_future().wait();
        downloadtest::waitForPublish(service);
    }
    // Takes the plan anew each time, so a test can change `target`, such as its diskIndex, right
    // up to the call. The pass runs on the calling thread, but its reports are delivered elsewhere
    // and have to be waited for.
    void tick()
    {
        service.run().setPlan(target.plan());
        service.monitor().loopForCheckingState(nowMs() - 1000);
        downloadtest::waitForPublish(service);
    }

    std::unique_ptr<downloadtest::FakeNetwork> network;
    downloadtest::FakeTarget target;
    downloadtest::RecordingDownloadListener listener;
    downloadtest::FakeAutoDownloadItem autoItem;
    INFFileData data;
    // Declared last, so it is destroyed first, while the listener, the target, the item and the
    // descriptor it points to still exist.
    DownloadService service{&listener, collaborators(), quickTicks()};
};

} // namespace

// The parts must come to exactly 300 bytes. With 100 + 100 + 99 the archive is unfinished, with
// 101 in the last part it is wrong too, and only 100 in each gets it announced.
TEST_F(RunMonitorTest, ASplitArchiveIsAnnouncedOnlyWithAllItsPartsAtTheirSize)
{
    downloadtest::startRun(service);
    // Jobs still queued: the check keeps looking.
    ASSERT_TRUE(service.pool().enqueueJob(false, [] {}));
    const std::string archive = mapFolder() + "Map.zip";
    placePart("Map.z01", 100);
    placePart("Map.z02", 100);
    placePart("Map.zip", 99);
    service.monitor().requestDownloadUnzipCheck(archive, false);
    downloadtest::waitForPublish(service);
    EXPECT_TRUE(listener.states().empty());
    // Waits for a look that has certainly seen the 101 bytes. Checking the listener straight away
    // would prove nothing, as no look might have happened yet.
    afterNextLook([&] { placePart("Map.zip", 101); });
    EXPECT_TRUE(listener.states().empty());
    // The right size; the path told in other letter case still names the archive.
    placePart("Map.zip", 100);
    // No new request is made: the one still pending has to find the completed part by itself.
    ASSERT_TRUE(eventually([&] { return !listener.states().empty(); }));
    // The run is ended and its end awaited before the calls are counted, so a second announcement
    // would show up here.
    service.stopDownloadThreadFunction();
    downloadtest::waitForControl(service);
    const std::vector<downloadtest::RecordingDownloadListener::Call> calls = listener.waitFor(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].state, UpdateStateDownloadComplete);
    EXPECT_EQ(calls[0].received, 1); // the record's index, not a part number
    EXPECT_TRUE(listener.errors().empty());

    // Matched without regard to letter case.
    downloadtest::startRun(service);
    // The parts are still in place from above, so this request succeeds at its first look. Only
    // the spelling differs from the name in the record.
    service.monitor().requestDownloadUnzipCheck(mapFolder() + "MAP.ZIP", false);
    downloadtest::waitForPublish(service);
    EXPECT_EQ(listener.states().size(), 2u);
}

TEST_F(RunMonitorTest, WhileTransfersGoOnAnArchiveIsAnnouncedSoonAfterItsLastPartWithoutWaitingForATick)
{
    // A second service on the same listener. The fixture's own one is never started in this test,
    // so what the listener gets comes from here.
    DownloadService slow{&listener, collaborators(), slowTicks()};
    setUpService(slow);
    downloadtest::startRun(slow);
    // Keeps the queue from being empty, which would otherwise end the run after one further look.
    ASSERT_TRUE(slow.pool().enqueueJob(false, [] {}));
    placePart("Map.z01", 100);
    placePart("Map.zip", 100);
    slow.monitor().requestDownloadUnzipCheck(mapFolder() + "Map.zip", false);
    downloadtest::waitForPublish(slow);
    EXPECT_TRUE(listener.states().empty());
    placePart("Map.z02", 100);
    // Ten seconds are far less than the one-minute tick, so the monitor must be looking at shorter
    // intervals while an archive is pending. The list must hold this single state and nothing
    // else.
    EXPECT_TRUE(eventually([&] { return listener.states() == std::vector<int>{UpdateStateDownloadComplete}; }, 10s));
    slow.stopDownloadThreadFunction();
    downloadtest::waitForControl(slow);
}

// Map.z02 is missing and no job is queued, so nothing can bring it any more. One further look is
// still granted, for a part that was just being finished, and then the run fails.
TEST_F(RunMonitorTest, AnArchiveNeverCompletedEndsTheRunAfterOneMoreLook)
{
    downloadtest::startRun(service);
    placePart("Map.z01", 100);
    placePart("Map.zip", 100);
    service.monitor().requestDownloadUnzipCheck(mapFolder() + "Map.zip", false);
    ASSERT_TRUE(eventually([&] { return !listener.errors().empty(); }));
    const UpdateError error = listener.errors().front();
    EXPECT_EQ(error.type, UpdateStateDownloadRenameError);
    EXPECT_EQ(error.path, mapFolder() + "Map.zip");
    EXPECT_EQ(error.detail, "ZIP_DIFF");
    EXPECT_TRUE(listener.states().empty());
    const std::string log = testsupport::readLog();
    // Counts the matches by searching on from one character past the last hit. Exactly one means
    // the extra look is not granted again and again.
    size_t onceMore = 0;
    for (size_t at = log.find("will be performed once again"); at != std::string::npos;
         at = log.find("will be performed once again", at + 1))
        ++onceMore;
    EXPECT_EQ(onceMore, 1u);
    // The run ends at the look after the one that found the archive incomplete.
    const size_t lookedAgain = log.find("will be performed once again");
    // The order of the two log lines shows that the run was not ended at the first incomplete
    // look.
    const size_t ended = log.find("Files to unzip were not formed but downloads has been done");
    ASSERT_NE(ended, std::string::npos);
    EXPECT_LT(lookedAgain, ended);
    ASSERT_EQ(autoItem.failures.size(), 1u);
    EXPECT_EQ(autoItem.failures[0].errorKind, "DownloadJobs empty");
    // The error is reported before the stop has been carried out, so the pool's state may only be
    // read after this wait.
    downloadtest::waitForControl(service);
    EXPECT_TRUE(service.pool().isStopped());
}

TEST_F(RunMonitorTest, AnArchiveOfNoPartsIsAnnouncedAtOnce)
{
    // Assigned in place, so the service's list, which holds the address of `data`, now leads to
    // the new record.
    data = INFFileData();
    data.setVehicleInfo(cataloguetest::sampleVehicle());
    data.addFileRecord(record("MAP", "empty.bin", 0, 0, "empty.zip", 0), false);
    // Zero parts of zero bytes are complete by definition: no file is placed and no run is
    // started, yet the announcement comes from the request itself.
    service.monitor().requestDownloadUnzipCheck(mapFolder() + "empty.zip", false);
    downloadtest::waitForPublish(service);
    EXPECT_EQ(listener.states(), std::vector<int>{UpdateStateDownloadComplete});
}

// Only failures in a row count. Two failures, a good check and two more failures leave the count
// at 2; the next one is the third and ends the run.
TEST_F(RunMonitorTest, TheThirdFailedNetworkCheckInARowStopsTheRun)
{
    downloadtest::setDownload(service.run(), 1000, 500);
    // With the flag set, a single failed check would be enough, as the next test shows.
    service.pool().setRetryFlag(false);
    network->setOnline(false);
    tick();
    tick();
    network->setOnline(true);
    tick(); // a good check starts the count again
    network->setOnline(false);
    tick();
    tick();
    EXPECT_TRUE(listener.errors().empty());
    tick();
    ASSERT_EQ(listener.errors().size(), 1u);
    EXPECT_EQ(listener.errors()[0].type, UpdateStateNetworkError);
    // The detail carries the first amount given to setDownload(), as text.
    EXPECT_EQ(listener.errors()[0].detail, "1000");
    ASSERT_EQ(autoItem.failures.size(), 1u);
    EXPECT_EQ(autoItem.failures[0].errorKind, "Network Error");
    EXPECT_TRUE(contains(testsupport::readLog(), "countOfNetworkError(2)"));
}

// When every worker already waits for a retry, no transfer is left that could still succeed, so
// the monitor does not wait for three failures.
TEST_F(RunMonitorTest, WorkersAllWaitingForARetryWithoutNetworkStopTheRunAtOnce)
{
    downloadtest::setDownload(service.run(), 1000, 500);
    service.pool().setRetryFlag(true);
    network->setOnline(false);
    tick();
    ASSERT_EQ(listener.errors().size(), 1u);
    EXPECT_EQ(listener.errors()[0].type, UpdateStateNetworkError);
    EXPECT_EQ(listener.errors()[0].detail, "1000");
    ASSERT_EQ(autoItem.failures.size(), 1u);
    EXPECT_EQ(autoItem.failures[0].reason, "mThreadState error");
}

// One pass goes through all phases, because each is already complete: 510 of 510 bytes downloaded,
// nothing to unpack and no drive to copy to. Each still reports its end, so a listener sees the
// same order of states as in a longer run.
TEST_F(RunMonitorTest, TheEndOfTheDownloadWithNothingToUnpackOrCopyEndsTheRunInOneTick)
{
    completeDownload();
    downloadtest::setDownload(service.run(), 510, 510);
    downloadtest::setArchive(service.run(), 0, 0);
    tick();
    // Each phase ends with its whole amount.
    EXPECT_EQ(listener.states(),
              (std::vector<int>{UpdateStateDownloading, UpdateStateAllDownloadComplete, ArchiveStateProgress,
                                UpdateStateAllUnZipComplete, FileCopyStateFinish, DealerthreadFinish}));
    const std::vector<downloadtest::RecordingDownloadListener::Call> calls = listener.waitFor(3);
    EXPECT_EQ(calls[0].received, 510);
    EXPECT_EQ(calls[0].total, 510);
    EXPECT_EQ(calls[0].progress, 100);
    EXPECT_TRUE(listener.errors().empty());
    // The header flag marks the package as a whole, on top of the flags of its files. It is set
    // once the unpacking has ended well.
    EXPECT_EQ(data.getVerFileHeaderFlag(dl()), '1');
    EXPECT_TRUE(service.run().isCopyState());
    EXPECT_TRUE(contains(testsupport::readLog(), "[DOWNLOAD][THREAD][UNZIP][FINISH][REPORT] >>> Total"));
}

TEST_F(RunMonitorTest, WithADriveTheCopyPhaseFollowsAndEndsWhenAllBytesAreCopied)
{
    completeDownload();
    // Set before tick(), which takes the plan from the target.
    target.diskIndex = 1;
    downloadtest::setDownload(service.run(), 20 * 1048576, 20 * 1048576);
    downloadtest::setArchive(service.run(), 24 * 1048576, 24 * 1048576);
    // The odd 5 bytes would be lost if amounts were rounded to MiB on the way, so the totals
    // checked below have to be exact.
    downloadtest::setCopy(service.run(), 3 * 1048576 + 5, 0);
    tick();
    // The download and the unpacking end with their whole amounts, in bytes, then the copy starts.
    std::vector<downloadtest::RecordingDownloadListener::Call> calls = listener.waitFor(4);
    // An ASSERT, since the lines below index up to calls[3].
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0].state, UpdateStateDownloading);
    EXPECT_EQ(calls[0].progress, 100);
    EXPECT_EQ(calls[1].state, UpdateStateAllDownloadComplete);
    EXPECT_EQ(calls[2].state, ArchiveStateProgress);
    EXPECT_EQ(calls[2].received, 24 * 1048576);
    EXPECT_EQ(calls[2].total, 24 * 1048576);
    EXPECT_EQ(calls[2].progress, 100);
    EXPECT_EQ(calls[3].state, FileCopyStateStarted);
    EXPECT_EQ(calls[3].total, 3 * 1048576 + 5);
    // Adds to the copied bytes rather than setting them: this 1 MiB and the 2 MiB + 5 given
    // further down make up the whole of 3 MiB + 5.
    service.run().setCopyBytes(1048576);
    tick();
    EXPECT_EQ(listener.states().back(), FileCopyStateProgress);
    // The copy's own percentage, from the same amounts: 1 of 3 MiB, not the share of the whole run.
    const std::vector<downloadtest::RecordingDownloadListener::Call> progress = listener.waitFor(5);
    EXPECT_EQ(progress.back().state, FileCopyStateProgress);
    EXPECT_EQ(progress.back().received, 1048576);
    EXPECT_EQ(progress.back().total, 3 * 1048576 + 5);
    // 1048576 of 3145733 bytes is 33.3 percent, cut to 33. Over all three phases it would be 45 of
    // 47 MiB, about 95 percent.
    EXPECT_EQ(progress.back().progress, 33);
    service.run().setCopyBytes(2 * 1048576 + 5);
    tick();
    EXPECT_EQ(listener.states().back(), FileCopyStateFinish);
    EXPECT_TRUE(listener.errors().empty());
    EXPECT_TRUE(contains(testsupport::readLog(), "[DOWNLOAD][THREAD][UNZIP][COPY][ALL][FINISH][REPORT] >>> Copy"));
}

// For states that may be mixed with repeated progress reports, where the length of the list says
// nothing. The cast is there because std::count returns a signed number.
size_t countOf(const std::vector<int>& states, int state)
{
    return static_cast<size_t>(std::count(states.begin(), states.end(), state));
}

// The engine's finish makes the monitor look at once, but the amounts decide: the run ends only if
// all bytes are copied.
TEST_F(RunMonitorTest, TheCopyEnginesFinishEndsTheRunWithoutWaitingForATick)
{
    completeDownload();
    target.diskIndex = 1;
    // The run's end can only come from the engine's finish.
    DownloadService slow{&listener, collaborators(), slowTicks()};
    setUpService(slow);
    slow.run().setPlan(target.plan());
    // The run thread is created by hand because no run is started; the engine's finish is handled
    // there.
    slow.pool().runThread().create();
    downloadtest::setDownload(slow.run(), 20 * 1048576, 20 * 1048576);
    downloadtest::setArchive(slow.run(), 24 * 1048576, 24 * 1048576);
    downloadtest::setCopy(slow.run(), 3 * 1048576, 0);
    // A single pass by hand ends the download and the unpacking and starts the copy, so only the
    // copy's end is left to happen.
    slow.monitor().loopForCheckingState(nowMs() - 1000);
    downloadtest::waitForPublish(slow);
    ASSERT_EQ(countOf(listener.states(), FileCopyStateStarted), 1u);

    // A finish with bytes still missing (the engine stopped short) ends nothing.
    slow.copyEngineFinished();
    // The finish is handled on the run thread and may publish from there. That thread is therefore
    // emptied first and the publishing waited for second, or the zero below could simply be too
    // early.
    downloadtest::waitForQueued(slow.pool().runThread());
    downloadtest::waitForPublish(slow);
    EXPECT_EQ(countOf(listener.states(), FileCopyStateFinish), 0u);

    slow.run().setCopyBytes(3 * 1048576);
    slow.copyEngineFinished();
    ASSERT_TRUE(eventually([&] { return countOf(listener.states(), FileCopyStateFinish) == 1; }, 10s));
    // The report is logged on the run thread after the finish is published.
    downloadtest::waitForQueued(slow.pool().runThread());
    EXPECT_TRUE(contains(testsupport::readLog(), "[DOWNLOAD][THREAD][UNZIP][COPY][ALL][FINISH][REPORT] >>> Copy"));
    // Ends the thread while `slow` still exists.
    slow.pool().runThread().release();
}

// The engine's finish and a tick can both see the copy complete. Whichever comes first has to end
// the run, and the other must find nothing left to do.
TEST_F(RunMonitorTest, TheRunEndsOnceWhenTheCopyEnginesFinishMeetsADueTick)
{
    completeDownload();
    target.diskIndex = 1;
    service.pool().runThread().create();
    downloadtest::setDownload(service.run(), 20 * 1048576, 20 * 1048576);
    downloadtest::setArchive(service.run(), 24 * 1048576, 24 * 1048576);
    downloadtest::setCopy(service.run(), 3 * 1048576, 0);
    // Ticks go on every 100 ms from here.
    tick();
    ASSERT_EQ(countOf(listener.states(), FileCopyStateStarted), 1u);
    service.run().setCopyBytes(3 * 1048576);
    // Two finishes in direct succession, so the second arrives when the first has ended the run or
    // is about to.
    service.copyEngineFinished();
    service.copyEngineFinished();
    // Half a second, time for several ticks that could each report the end again.
    std::this_thread::sleep_for(5 * quickTicks().tickInterval);
    downloadtest::waitForQueued(service.pool().runThread());
    downloadtest::waitForPublish(service);
    EXPECT_EQ(countOf(listener.states(), FileCopyStateFinish), 1u);
    service.pool().runThread().release();
}

TEST_F(RunMonitorTest, TheUnpackingEndsOnlyOnceTheUpdateManagerHasFlaggedTheLastPackage)
{
    // Every byte unpacked, but the last package's unpack finish not yet handled: its line is '0'.
    completeDownload();
    // Takes back one flag after completeDownload() has set both. The bytes are all there; only the
    // record of them is missing.
    ASSERT_TRUE(data.setVerFileVectorFlag(dl(), "CARX\\MAP", "map.bin", '0'));
    target.diskIndex = 1;
    downloadtest::setDownload(service.run(), 510, 510);
    downloadtest::setArchive(service.run(), 500, 500);
    downloadtest::setCopy(service.run(), 1048576, 0);
    // The phase has to stay open here. If the copy started now, it would take along a .ver file in
    // which map.bin still counts as not done.
    tick();
    EXPECT_THAT(listener.states(), ::testing::Not(::testing::Contains(FileCopyStateStarted)));
    EXPECT_FALSE(service.run().isCopyState()) << "the copy must not take the .ver file yet";
    EXPECT_NE(data.getVerFileHeaderFlag(dl()), '1');

    // Stands for the handling of the last unpack finish. The next pass then closes the unpacking,
    // sets the header flag and starts the copy.
    ASSERT_TRUE(data.setVerFileVectorFlag(dl(), "CARX\\MAP", "map.bin", '1'));
    tick();
    EXPECT_THAT(listener.states(), ::testing::Contains(FileCopyStateStarted));
    EXPECT_TRUE(service.run().isCopyState());
    EXPECT_EQ(data.getVerFileHeaderFlag(dl()), '1');
}

// Waiting for a flag must not hang the run for good. Once verFlagWait is over, the unpacking ends
// without the flag, but the header is not marked, so the package does not pass as complete.
TEST_F(RunMonitorTest, ALineThatNeverGetsItsFlagHoldsTheUnpackingsEndOnlyForTheBoundedWait)
{
    DownloadTiming timing = quickTicks();
    // Zero lets the wait run out at the first pass, so the test needs no sleeping.
    timing.verFlagWait = std::chrono::milliseconds(0);
    DownloadService quick{&listener, collaborators(), timing};
    setUpService(quick);
    completeDownload();
    ASSERT_TRUE(data.setVerFileVectorFlag(dl(), "CARX\\MAP", "map.bin", '0'));
    downloadtest::setDownload(quick.run(), 510, 510);
    downloadtest::setArchive(quick.run(), 500, 500);
    quick.run().setPlan(target.plan());
    // The steps of tick() are written out because that helper works on the fixture's service, not
    // on this one.
    quick.monitor().loopForCheckingState(nowMs() - 1000);
    downloadtest::waitForPublish(quick);
    EXPECT_TRUE(quick.run().isCopyState());
    EXPECT_NE(data.getVerFileHeaderFlag(dl()), '1');
}

// Flags alone are not believed: before the unpacking is declared finished, the flagged files are
// looked up on disk.
TEST_F(RunMonitorTest, AFileFlaggedDoneButMissingFailsTheCheckAfterUnpacking)
{
    completeDownload();
    // Removed after its flag was set to '1', so the .ver file and the folder now contradict each
    // other.
    FileUtils::removeFile((dl() + "/CARX/SW/sw.img").c_str());
    downloadtest::setDownload(service.run(), 510, 510);
    downloadtest::setArchive(service.run(), 500, 500);
    tick();
    ASSERT_EQ(listener.errors().size(), 1u);
    EXPECT_EQ(listener.errors()[0].type, UpdateStateDownloadFileSizeError);
    EXPECT_EQ(listener.errors()[0].detail, "VER_FILE_CHK");
    // The error names the .ver file, not the missing sw.img.
    EXPECT_EQ(listener.errors()[0].path, data.vehicleFolder(dl()).verFile());
    // Its flag is reset, so a later run fetches it again.
    EXPECT_EQ(data.getVerFileVectorFlag(dl(), "CARX\\SW", "sw.img"), '0');
    EXPECT_NE(data.getVerFileHeaderFlag(dl()), '1');
}

TEST_F(RunMonitorTest, CapacityQueries)
{
    data = INFFileData();
    data.setVehicleInfo(cataloguetest::sampleVehicle());
    // One byte short of 4 * 10^9. The whole-number query cuts down to 3 instead of rounding to 4,
    // and the other one gives 3.999999999, so the unit is 10^9 bytes and not 2^30.
    data.addFileRecord(record("SW", "big.img", 3999999999LL), false);
    EXPECT_EQ(service.descriptors().getDataCapacity(), 3);
    EXPECT_DOUBLE_EQ(service.descriptors().getDataCapacityDouble(), 3.999999999);
    EXPECT_DOUBLE_EQ(service.descriptors().calculateNeededSpaceInf(), data.calculateNeededSpace());
    // Without a descriptor all three queries answer -1, which cannot be mistaken for a real amount
    // such as 0.
    service.descriptors().setINFFileDataList({});
    EXPECT_EQ(service.descriptors().getDataCapacity(), -1);
    EXPECT_DOUBLE_EQ(service.descriptors().getDataCapacityDouble(), -1);
    EXPECT_DOUBLE_EQ(service.descriptors().calculateNeededSpaceInf(), -1);
    EXPECT_TRUE(contains(testsupport::readLog(), "[DOWNLOAD][CALC][NEED][SPACE][ERROR] mINFFileDataList 0 empty"));
}

class UrlStatusTest : public testsupport::FakeServerTest<> {
protected:
    // Registers a file whose odd behaviour is given by `knobs` and returns its address. The path
    // is the same each time, so the tests count on the latest registration being the one that is
    // served.
    std::string hostFile(const nlohmann::json& knobs)
    {
        // Copied because the parameter is const. A call with {} passes a null value, which the
        // first access by key turns into an object.
        nlohmann::json spec = knobs;
        spec["path"] = "/dl/status/file.bin";
        spec["body"] = "content";
        sServer->addDownloadFile(spec);
        return sServer->httpUrl() + "/dl/status/file.bin";
    }
    DownloadService service{nullptr};
};

// What counts is a reply with a good status. The length is not needed, while 404, 503 and any
// failure to get a reply at all make the answer false.
TEST_F(UrlStatusTest, AnAddressAnswersUnlessItsStatusOrItsTransportFails)
{
    EXPECT_TRUE(service.monitor().requestUrlResposeStatus(hostFile({})));
    // A reply without a length but with a good status answers.
    EXPECT_TRUE(service.monitor().requestUrlResposeStatus(hostFile({{"headStatus", 204}})));
    EXPECT_TRUE(service.monitor().requestUrlResposeStatus(hostFile({{"headNoLength", true}})));
    EXPECT_FALSE(service.monitor().requestUrlResposeStatus(hostFile({{"headStatus", 404}})));
    EXPECT_FALSE(service.monitor().requestUrlResposeStatus(hostFile({{"headStatus", 503}})));
    // Transport failures of every kind: refused, closed without a reply, not HTTP at all.
    EXPECT_FALSE(service.monitor().requestUrlResposeStatus(testsupport::FakeServer::closedUrl() + "/x"));
    EXPECT_FALSE(service.monitor().requestUrlResposeStatus(hostFile({{"emptyReply", "HEAD"}})));
    // Speaks TLS to the port that serves plain HTTP, so the handshake fails and no status is ever
    // received.
    EXPECT_FALSE(
        service.monitor().requestUrlResposeStatus("https://127.0.0.1:" + std::to_string(sServer->httpPort()) + "/x"));
    EXPECT_FALSE(service.monitor().requestUrlResposeStatus("no address"));
}

// The set code is used only where the reply has no length. With 503 set, such a reply fails, but
// an ordinary one still answers by its own status.
TEST_F(UrlStatusTest, TheDeveloperStatusStandsInForAReplyWithoutALength)
{
    service.monitor().setHttpResponseCode("503");
    EXPECT_FALSE(service.monitor().requestUrlResposeStatus(hostFile({{"headNoLength", true}})));
    EXPECT_TRUE(service.monitor().requestUrlResposeStatus(hostFile({})));
    // Text that yields no usable status must not turn a good reply into a failure: the result is
    // the same as with no code set.
    for (const char* code : {"0", "abc", ""}) {
        service.monitor().setHttpResponseCode(code);
        EXPECT_TRUE(service.monitor().requestUrlResposeStatus(hostFile({{"headNoLength", true}}))) << code;
    }
}
