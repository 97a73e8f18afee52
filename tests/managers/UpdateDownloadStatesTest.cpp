/*
 * Passes state reports of downloading, unpacking and copying straight to an UpdateManager and
 * checks the phase it takes, the changes its screen receives and the calls and records its
 * platform receives. The fakes collect these in growing lists, so a test that looks at one step
 * clears them first. The manager keeps its phase, its figures and its start time from report to
 * report, which makes the order of the reports part of each test. Time is moved by hand where a
 * speed or a start time is checked.
 */
#include "UpdateTestSupport.h"

#include "core/log/Log.h"
#include "domain/SceneIds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDateTime>

#include <regex>

using namespace managertest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Phase = UpdateManager::ePhase;

class UpdateDownloadStatesTest : public UpdateTest {
protected:
    // The defaults give a report without figures, for tests that care about the state alone.
    void state(eHUpdateManagerState s, long long received = 0, long long total = 0, float speed = 0, int progress = 0,
               int remain = -1)
    {
        mManager->onDownloadState(s, received, total, speed, progress, remain);
    }
};

// Each report moves the phase; the figures of the page are each phase's own, the copy's from the
// copy engine (its reports to the run monitor move the phase only). A phase ends at 100 % before the
// next one shows.
TEST_F(UpdateDownloadStatesTest, EachStateMovesThePhaseAndItsFigures)
{
    struct Case {
        eHUpdateManagerState state;
        long long received, total;
        uint32_t phase;
        std::vector<std::string> changes;
    };
    // The rows run in order on one manager and build on each other. Percentages are cut off, so
    // 300/9000 shows 3%. UpdateStateAllDownloadComplete brings no figures, yet 9000/9000 is shown
    // from the total reported before, ahead of status 6. The last two rows, a request and an
    // unknown state, leave the phase as it was.
    const Case cases[] = {
        {UpdateStateIdle, 0, 0, Phase::PHASE_RESET, {}},
        // While the run is prepared: what is on disk already.
        {UpdateStateDownloadCalcDatas, 300, 9000, Phase::PHASE_STARTED, {"status 1", "figures 0 300/9000 3%"}},
        {UpdateStateDownloadStart, 300, 9000, Phase::PHASE_STARTED, {"status 1", "figures 0 300/9000 3%"}},
        {UpdateStateDownloading, 900, 9000, Phase::PHASE_DOWNLOADING, {"status 2", "figures 0 900/9000 10%"}},
        {UpdateStateAllDownloadComplete, 0, 0, Phase::PHASE_DOWNLOADED, {"figures 0 9000/9000 100% 0 s", "status 6"}},
        // A late report of the download shows nothing.
        {UpdateStateDownloading, 9000, 9000, Phase::PHASE_DOWNLOADING, {"status 2"}},
        {ArchiveStateProgress, 5, 50, Phase::PHASE_UNPACKING, {"status 7", "figures 1 5/50 10%"}},
        {FileCopyStateProgress, 7, 70, Phase::PHASE_COPYING, {"status 9"}},
        {UpdateStateDownloadRequest, 0, 0, Phase::PHASE_COPYING, {}},
        {static_cast<eHUpdateManagerState>(99), 0, 0, Phase::PHASE_COPYING, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        mScreen.clearChanges();
        state(c.state, c.received, c.total, 0, 0, -1);
        EXPECT_EQ(mManager->getPhase(), c.phase);
        EXPECT_EQ(mScreen.changes(), c.changes);
    }
    // The copy engine's figures show once the unpacking has ended.
    mScreen.clearChanges();
    // The unpacking still stands at 5/50, so the copy's figures are held back.
    // FileCopyStateStarted then closes the unpacking at 50/50 and releases them: 20/70 shows as
    // 28%.
    mManager->onFileCopyState(FileCopyStateToSDProgress, 2, 20, 70, 0, 28, 0, "");
    EXPECT_THAT(mScreen.changes("figures"), IsEmpty());
    state(FileCopyStateStarted, 0, 70);
    EXPECT_THAT(mScreen.changes("figures"), ElementsAre("figures 1 50/50 100% 0 s", "figures 2 20/70 28%"));
}

// The speed shown is the phase's own over its last seconds: none while no byte came for three
// seconds (waiting for the server), again once bytes come; a new start measures afresh.
TEST_F(UpdateDownloadStatesTest, ADownloadWithoutBytesForAWhileShowsNoSpeed)
{
    // advanceMs counts from the step before, while received is the running total of bytes.
    struct Step {
        long long advanceMs;
        long long received;
        const char* speed;
    };
    // The second report shows 1000 bytes over 1000 ms, the fourth the same bytes over 3999 ms, so
    // 250 B/s. One millisecond later the last byte is three seconds old and the speed goes. At
    // 10000 ms another 1000 bytes have come since the report at 4000 ms, and 1000 bytes over 6000
    // ms give 166 B/s; at 12999 ms the same bytes over 8999 ms give 111 B/s.
    const Step steps[] = {
        {0, 1000, "none"},       {1000, 2000, "1000 B/s"}, {1000, 2000, "500 B/s"},
        {1999, 2000, "250 B/s"}, {1, 2000, "none"},        {5000, 2000, "none"},
        // Over the last five seconds: the wait is in it.
        {1000, 3000, "166 B/s"}, {2999, 3000, "111 B/s"},  {1, 3000, "none"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(mClockMs.load() + step.advanceMs);
        advanceClock(std::chrono::milliseconds(step.advanceMs));
        mScreen.clearChanges();
        // The speed of 0.5 and the 60 passed here are the same in each step, so the changing
        // speeds must come from the bytes and the clock.
        state(UpdateStateDownloading, step.received, 9000000, 0.5f, 1, 60);
        const std::vector<std::string> figures = mScreen.changes("figures");
        ASSERT_EQ(figures.size(), 1u);
        const std::regex speed(" ([0-9]+ B/s)");
        std::smatch found;
        // Figures without a speed do not match the pattern and count as "none".
        EXPECT_EQ(std::regex_search(figures[0], found, speed) ? found[1].str() : "none", step.speed) << figures[0];
    }
    // A new start counts afresh: no speed before a second of its own.
    mManager->startDownloadThreadFunctionManager();
    mScreen.clearChanges();
    state(UpdateStateDownloading, 3000, 9000000, 0.5f, 1, 60);
    // 3000 bytes had been reported before the new start as well; with a single report since then
    // there is nothing to measure a speed against.
    EXPECT_THAT(mScreen.changes("figures"), ElementsAre("figures 0 3000/9000000 0%"));
}

TEST_F(UpdateDownloadStatesTest, AllDownloadedLeavesThePhaseOnTheMultiSelectionAndInAnUnattendedRun)
{
    state(UpdateStateDownloading);
    mScreen.set(mScreen.sceneId, SCENE_VEHICLE_LIST_MULTI_SELECTION);
    state(UpdateStateAllDownloadComplete);
    EXPECT_EQ(mManager->getPhase(), Phase::PHASE_DOWNLOADING);
    // Leaves the multi selection again, so that the second check rests on autoStarted alone.
    mScreen.set(mScreen.sceneId, SCENE_UPDATE_DOWNLOAD);
    mScreen.set(mScreen.autoStarted, true);
    state(UpdateStateAllDownloadComplete);
    EXPECT_EQ(mManager->getPhase(), Phase::PHASE_DOWNLOADING);
}

TEST_F(UpdateDownloadStatesTest, TheStartTimeStaysForTheSameVehicleAndChangesWithTheVehicle)
{
    // The local time, as the log and the start-time text read it.
    struct LocalTime {
        // The time is captured by value, so the clock stands still until the next call of set.
        void set(int second)
        {
            const QDateTime time(QDate(2026, 1, 2), QTime(10, 0, second));
            setLogClock([time] { return time; });
        }
        // The log clock is shared by the whole program; the destructor takes the fixed time out
        // again however the test ends.
        ~LocalTime() { setLogClock({}); }
    } local;
    local.set(0);
    state(UpdateStateDownloadStart);
    EXPECT_EQ(mManager->getDownloadStartTimeText(), "20260102100000");
    local.set(5);
    // Five seconds later, but for the same vehicle, so the text still ends in 00. The start after
    // the change of name takes over the 05.
    state(UpdateStateDownloadStart);
    EXPECT_EQ(mManager->getDownloadStartTimeText(), "20260102100000");
    mScreen.set(mScreen.vehicleName, QString("Unit 2"));
    state(UpdateStateDownloadStart);
    EXPECT_EQ(mManager->getDownloadStartTimeText(), "20260102100005");
}

// The received argument carries the archive's index here: 0 is MAP/DATA/map.zip and 1 is
// MAPEXE.zip. Each is unpacked into the folder it lies in, and the index is handed on.
TEST_F(UpdateDownloadStatesTest, AFinishedArchiveIsHandedToUnpackingFromItsFolder)
{
    state(UpdateStateDownloadComplete, 0);
    state(UpdateStateDownloadComplete, 1);
    EXPECT_THAT(mPlatform.calls("unzip"),
                ElementsAre("unzip " + mDownloadDir + "/CARX/MAP/DATA/map.zip > " + mDownloadDir + "/CARX/MAP/DATA/ #0",
                            "unzip " + mDownloadDir + "/CARX/MAPEXE.zip > " + mDownloadDir + "/CARX/ #1"));
}

// The run's archives stay in the download folder its plan gave the run's descriptor, whatever the
// settings or the download service say by then.
TEST_F(UpdateDownloadStatesTest, AFinishedArchiveIsHandedOverFromTheRunsOwnFolder)
{
    // Both other sources of a folder are changed before the report, so a path looked up again at
    // this point would begin with /elsewhere.
    mPlatform.set(FakeUpdatePlatform::COMMON, inihelper::SECTION_COMMON, inihelper::KEY_STORAGE_FOLDER, "/elsewhere");
    mPlatform.savePath = "/elsewhere";
    state(UpdateStateDownloadComplete, 1);
    EXPECT_THAT(mPlatform.calls("unzip"),
                ElementsAre("unzip " + mDownloadDir + "/CARX/MAPEXE.zip > " + mDownloadDir + "/CARX/ #1"));
}

TEST_F(UpdateDownloadStatesTest, AllUnpackedReportsTheStatisticsOnlyWhenTheRunDownloaded)
{
    // Starts the run without a request or a finished archive, so nothing counts as downloaded: the
    // record is written, but no check is sent. The UpdateStateDownloadRequest further down makes
    // the difference.
    mManager->onUpdateSceneState(UpdateStateDownloadStart, 20);
    state(UpdateStateAllUnZipComplete);
    EXPECT_EQ(mManager->getPhase(), Phase::PHASE_UNPACKED);
    EXPECT_THAT(mPlatform.calls("unzipFinish"), ElementsAre("unzipFinish"));
    EXPECT_THAT(mPlatform.calls("check"), IsEmpty());
    EXPECT_EQ(mPlatform.records().back(), "D:12 NAME:Unit One");

    state(UpdateStateDownloadRequest);
    state(UpdateStateAllUnZipComplete);
    EXPECT_THAT(mPlatform.calls("check"), ElementsAre(::testing::StartsWith("check MAC,N,")));
}

TEST_F(UpdateDownloadStatesTest, AllUnpackedInIndividualDealerModeReportsOnlyForSopLogins)
{
    mScreen.set(mScreen.dealerMode, 1);
    mScreen.set(mScreen.loginType, 4);
    // Marks the run as one that downloaded, so the missing check for login type 4 is due to the
    // login. Type 5 then gets both check and record without another finished archive.
    state(UpdateStateDownloadComplete, 0);
    state(UpdateStateAllUnZipComplete);
    EXPECT_THAT(mPlatform.calls("check"), IsEmpty());
    EXPECT_THAT(mPlatform.records(), IsEmpty());

    mScreen.set(mScreen.loginType, 5);
    state(UpdateStateAllUnZipComplete);
    EXPECT_THAT(mPlatform.calls("check"), ElementsAre(::testing::StartsWith("check MAC,N,")));
    EXPECT_THAT(mPlatform.records(), ElementsAre("D:12 NAME:Unit One"));
}

TEST_F(UpdateDownloadStatesTest, CopyStartedMarksUnpackingCompleteAndReportsOutsideIndividualDealerMode)
{
    state(UpdateStateDownloadRequest);
    mScreen.set(mScreen.dealerMode, 1);
    state(FileCopyStateStarted, 0, 777);
    // The whole list is compared, so neither the request nor the copy's start caused another call.
    // The same report with dealerMode 0 sends the check.
    EXPECT_THAT(mPlatform.calls(), ElementsAre("decompressed"));
    EXPECT_EQ(mManager->getPhase(), Phase::PHASE_COPYING);
    EXPECT_THAT(mScreen.changes(), ElementsAre("status 9"));

    mScreen.set(mScreen.dealerMode, 0);
    state(FileCopyStateStarted, 0, 777);
    EXPECT_THAT(mPlatform.calls("check"), ElementsAre(::testing::StartsWith("check MAC,N,")));
}

TEST_F(UpdateDownloadStatesTest, CopyFinishedShowsTheRegionsCompletionPage)
{
    struct Case {
        std::string region;
        int scene;
        bool keepsStartTime;
    };
    // After EU the start time stays readable, after US it is empty. The start report at the top of
    // each pass sets it, so an empty text comes from the finish.
    for (const Case& c : {Case{"EU", SCENE_NO_IDLLING, true}, Case{"US", SCENE_UPDATE_DOWNLOAD_COMPLETE, false}}) {
        SCOPED_TRACE(c.region);
        mScreen.set(mScreen.region, Region(c.region));
        state(UpdateStateDownloadStart);
        mScreen.clearChanges();
        state(FileCopyStateFinish);
        EXPECT_EQ(mManager->getPhase(), Phase::PHASE_COMPLETE);
        EXPECT_THAT(mScreen.changes(),
                    ElementsAre("status 10", "complete", "scene " + std::to_string(c.scene)));
        EXPECT_EQ(mManager->getDownloadStartTimeText().empty(), !c.keepsStartTime);
    }
    EXPECT_EQ(mVehicle.completions, 2);
    // To the computer's folder: no statistics from this state.
    EXPECT_THAT(mPlatform.calls("check"), IsEmpty());
    EXPECT_THAT(mPlatform.records(), IsEmpty());
}

TEST_F(UpdateDownloadStatesTest, CopyFinishedToADriveAddsTheCopyRecordAndOnTheMultiSelectionNothingElse)
{
    // The drive makes the difference to the test above, where the same state writes no record.
    selectDrive("/media/usb");
    mScreen.set(mScreen.sceneId, SCENE_VEHICLE_LIST_MULTI_SELECTION);
    state(FileCopyStateFinish);
    EXPECT_THAT(mScreen.changes(), IsEmpty());
    EXPECT_THAT(mPlatform.calls("check"), IsEmpty());
    EXPECT_THAT(mPlatform.records(), ElementsAre("D:13 NAME:Unit One"));
}

TEST_F(UpdateDownloadStatesTest, ACancelledRunIgnoresEveryState)
{
    mManager->onUpdatePageSceneState(SCENE_UPDATE_DOWNLOAD, 43);
    // Drops the calls the cancelling itself made. The screen's list is not cleared, so the
    // cancelling must not have changed the screen either.
    mPlatform.clearCalls();
    for (eHUpdateManagerState s : {UpdateStateDownloading, UpdateStateDownloadComplete, UpdateStateAllUnZipComplete,
                                   FileCopyStateStarted, FileCopyStateFinish})
        state(s, 1, 2);
    EXPECT_THAT(mScreen.changes(), IsEmpty());
    EXPECT_THAT(mPlatform.calls(), IsEmpty());
    EXPECT_EQ(mManager->getPhase(), Phase::PHASE_CANCELLED);
}

} // namespace
