#include "UpdateTestSupport.h"

#include "core/log/Log.h"
#include "domain/SceneIds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDateTime>

using namespace managertest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Phase = UpdateManager::ePhase;

class UpdateDownloadStatesTest : public UpdateTest {
protected:
    void state(eHUpdateManagerState s, long long received = 0, long long total = 0, float speed = 0, int progress = 0,
               int remain = -1)
    {
        mManager->onDownloadState(s, received, total, speed, progress, remain);
    }
};

TEST_F(UpdateDownloadStatesTest, EachStateMovesThePhaseAndItsFigures)
{
    struct Case {
        eHUpdateManagerState state;
        long long received, total;
        int progress, remain;
        uint32_t phase;
        std::vector<std::string> changes;
    };
    mPlatform.copyRemainSeconds = 42;
    const Case cases[] = {
        {UpdateStateIdle, 0, 0, 0, 0, Phase::PHASE_RESET, {}},
        {UpdateStateDownloadCalcDatas, 0, 0, 0, 0, Phase::PHASE_STARTED, {"status 1"}},
        {UpdateStateDownloadStart, 0, 9000, 0, 0, Phase::PHASE_STARTED, {"status 1", "total 9000"}},
        {UpdateStateDownloading,
         10,
         9000,
         1,
         -1,
         Phase::PHASE_DOWNLOADING,
         {"status 2", "receive 10", "progress 1", "speed 0"}},
        {UpdateStateDownloading,
         20,
         9000,
         2,
         30,
         Phase::PHASE_DOWNLOADING,
         {"status 2", "receive 20", "progress 2", "speed 0", "remain 30"}},
        {UpdateStateAllDownloadComplete, 0, 0, 0, 0, Phase::PHASE_DOWNLOADED, {"status 6"}},
        {ArchiveStateProgress,
         5,
         50,
         10,
         8,
         Phase::PHASE_UNPACKING,
         {"status 7", "receive 5", "total 50", "progress 10", "remain 8"}},
        {FileCopyStateProgress,
         7,
         70,
         11,
         -1,
         Phase::PHASE_COPYING,
         {"status 9", "receive 7", "progress 11", "copyRemain 42"}},
        {UpdateStateDownloadRequest, 0, 0, 0, 0, Phase::PHASE_COPYING, {}},
        {static_cast<eHUpdateManagerState>(99), 0, 0, 0, 0, Phase::PHASE_COPYING, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        mScreen.clearChanges();
        state(c.state, c.received, c.total, 0, c.progress, c.remain);
        EXPECT_EQ(mManager->getPhase(), c.phase);
        EXPECT_EQ(mScreen.changes(), c.changes);
    }
}

// The engine's speed is an average that lingers: a download that got no byte for three seconds
// shows a speed of 0 (waiting for the server) until bytes come again.
TEST_F(UpdateDownloadStatesTest, ADownloadWithoutBytesForAWhileShowsNoSpeed)
{
    struct Step {
        long long advanceMs;
        long long received;
        const char* speed;
    };
    const Step steps[] = {
        {0, 100, "speed 0.5"},   {1000, 200, "speed 0.5"}, {1000, 200, "speed 0.5"}, {1999, 200, "speed 0.5"},
        {1, 200, "speed 0"},     {5000, 200, "speed 0"},   {1000, 300, "speed 0.5"}, {2999, 300, "speed 0.5"},
        {1, 300, "speed 0"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(mClockMs.load() + step.advanceMs);
        advanceClock(std::chrono::milliseconds(step.advanceMs));
        mScreen.clearChanges();
        state(UpdateStateDownloading, step.received, 9000, 0.5f, 1, 60);
        EXPECT_THAT(mScreen.changes("speed"), ElementsAre(step.speed));
    }
    // A new start counts afresh: its first report has a speed.
    mManager->startDownloadThreadFunctionManager();
    mScreen.clearChanges();
    state(UpdateStateDownloading, 300, 9000, 0.5f, 1, 60);
    EXPECT_THAT(mScreen.changes("speed"), ElementsAre("speed 0.5"));
}

TEST_F(UpdateDownloadStatesTest, AllDownloadedLeavesThePhaseOnTheMultiSelectionAndInAnUnattendedRun)
{
    state(UpdateStateDownloading);
    mScreen.set(mScreen.sceneId, SCENE_VEHICLE_LIST_MULTI_SELECTION);
    state(UpdateStateAllDownloadComplete);
    EXPECT_EQ(mManager->getPhase(), Phase::PHASE_DOWNLOADING);
    mScreen.set(mScreen.sceneId, SCENE_UPDATE_DOWNLOAD);
    mScreen.set(mScreen.autoStarted, true);
    state(UpdateStateAllDownloadComplete);
    EXPECT_EQ(mManager->getPhase(), Phase::PHASE_DOWNLOADING);
}

TEST_F(UpdateDownloadStatesTest, TheStartTimeStaysForTheSameVehicleAndChangesWithTheVehicle)
{
    // The local time, as the log and the start-time text read it.
    struct LocalTime {
        void set(int second)
        {
            const QDateTime time(QDate(2026, 1, 2), QTime(10, 0, second));
            setLogClock([time] { return time; });
        }
        ~LocalTime() { setLogClock({}); }
    } local;
    local.set(0);
    state(UpdateStateDownloadStart);
    EXPECT_EQ(mManager->getDownloadStartTimeText(), "20260102100000");
    local.set(5);
    state(UpdateStateDownloadStart);
    EXPECT_EQ(mManager->getDownloadStartTimeText(), "20260102100000");
    mScreen.set(mScreen.vehicleName, QString("Unit 2"));
    state(UpdateStateDownloadStart);
    EXPECT_EQ(mManager->getDownloadStartTimeText(), "20260102100005");
}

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
    mPlatform.set(FakeUpdatePlatform::COMMON, inihelper::SECTION_COMMON, inihelper::KEY_STORAGE_FOLDER, "/elsewhere");
    mPlatform.savePath = "/elsewhere";
    state(UpdateStateDownloadComplete, 1);
    EXPECT_THAT(mPlatform.calls("unzip"),
                ElementsAre("unzip " + mDownloadDir + "/CARX/MAPEXE.zip > " + mDownloadDir + "/CARX/ #1"));
}

TEST_F(UpdateDownloadStatesTest, AllUnpackedReportsTheStatisticsOnlyWhenTheRunDownloaded)
{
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
    EXPECT_THAT(mPlatform.calls(), ElementsAre("decompressed"));
    EXPECT_EQ(mManager->getPhase(), Phase::PHASE_COPYING);
    EXPECT_THAT(mScreen.changes(), ElementsAre("total 777", "status 9"));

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
    mPlatform.clearCalls();
    for (eHUpdateManagerState s : {UpdateStateDownloading, UpdateStateDownloadComplete, UpdateStateAllUnZipComplete,
                                   FileCopyStateStarted, FileCopyStateFinish})
        state(s, 1, 2);
    EXPECT_THAT(mScreen.changes(), IsEmpty());
    EXPECT_THAT(mPlatform.calls(), IsEmpty());
    EXPECT_EQ(mManager->getPhase(), Phase::PHASE_CANCELLED);
}

} // namespace
