/*
 * Hands an UpdateManager the errors of downloading and unpacking and checks what it does with
 * each: the calls that stop the run, the page it shows, the record it writes and the phase it ends
 * in. The outcome depends on the run as well as on the error: an attended run gets a page, an
 * unattended one is completed without a page, and a paused or cancelled one just gets its record.
 * The fixture therefore brings the manager into a running state before an error is sent.
 */
#include "UpdateTestSupport.h"

#include "domain/SceneIds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace managertest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Phase = UpdateManager::ePhase;

// The last two texts are filled for the size error alone and appear in its record as IF:600 and
// LF:599.
const UpdateError DOWNLOAD{UpdateStateDownloadError, "/d/CARX/map.z01", "CRC", "", ""};
const UpdateError NETWORK{UpdateStateNetworkError, "/d/CARX/map.z01", "TIMEOUT", "", ""};
const UpdateError SIZE{UpdateStateDownloadFileSizeError, "/d/CARX/map.z01", "SIZE", "600", "599"};
const UpdateError SPAN{UpdateStateDownloadNumSpanError, "/d/CARX/map.z01", "SPAN", "", ""};
const UpdateError RENAME{UpdateStateDownloadRenameError, "/d/CARX/map.z01", "RENAME", "", ""};

// The network record leaves out the path, and the span error has no text here because it writes no
// record.
const char* const RECORD_DOWNLOAD = "E:10 ED:CRC,FP:/d/CARX/map.z01";
const char* const RECORD_NETWORK = "E:1 PS:3,ED:TIMEOUT";
const char* const RECORD_SIZE = "E:10 ED:SIZE,IF:600,LF:599,FP:/d/CARX/map.z01";
const char* const RECORD_RENAME = "E:10 PS:3,ED:RENAME,FP:/d/CARX/map.z01";

class UpdateErrorsTest : public UpdateTest {
protected:
    // A run under way, after whatever page action ended the last one.
    void startRun()
    {
        // Has to come before the state report: a cancelled manager ignores states, and most errors
        // leave it cancelled. The report then sets the downloading phase.
        mManager->onUpdatePageSceneState(SCENE_UPDATE_DOWNLOAD, 42);
        mManager->onDownloadState(UpdateStateDownloading, 1, 2, 0, 0, 0);
        // Empties the changes and calls of the start itself. The records stay, so they add up over
        // several runs in one test.
        mScreen.clearChanges();
        mPlatform.clearCalls();
    }
    void unattended() { mScreen.set(mScreen.autoStarted, true); }
};

TEST_F(UpdateErrorsTest, EachDownloadErrorStopsTheRunShowsItsPageAndWritesItsRecord)
{
    struct Case {
        UpdateError error;
        std::vector<std::string> calls;
        std::vector<std::string> changes;
        std::vector<std::string> records;
        uint32_t phase;
    };
    // Calls and changes are compared in order. The rename error shows its page without an error
    // code, and the span error is the one that leaves no record.
    const Case cases[] = {
        {DOWNLOAD,
         {"stop", "unzipFinish", "pause"},
         {"errorCode 6", "scene 26"},
         {RECORD_DOWNLOAD},
         Phase::PHASE_CANCELLED},
        // The pause comes back as a stop event, which resets the phase and stops once more.
        {NETWORK,
         {"stop", "unzipFinish", "stop", "unzipFinish"},
         {"scene 9", "downloadPause", "copyPause 1"},
         {RECORD_NETWORK},
         Phase::PHASE_RESET},
        {SIZE, {"stop", "unzipFinish", "pause"}, {"errorCode 1", "scene 26"}, {RECORD_SIZE}, Phase::PHASE_CANCELLED},
        {SPAN, {"stop", "unzipFinish", "pause"}, {"errorCode 5", "scene 49"}, {}, Phase::PHASE_CANCELLED},
        {RENAME, {"stop", "unzipFinish", "pause"}, {"scene 53"}, {RECORD_RENAME}, Phase::PHASE_CANCELLED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.type);
        startRun();
        // Remembers where this case's records begin, so that the comparison below sees just the
        // new ones, none at all for the span error.
        const size_t recordsBefore = mPlatform.records().size();
        mManager->onDownloadError(c.error);
        EXPECT_EQ(mPlatform.calls(), c.calls);
        EXPECT_EQ(mScreen.changes(), c.changes);
        const auto records = mPlatform.records();
        EXPECT_EQ(std::vector<std::string>(records.begin() + static_cast<long>(recordsBefore), records.end()),
                  c.records);
        EXPECT_EQ(mManager->getPhase(), c.phase);
    }
}

// The engine reports a run it would not start for want of space with its figures; the manager
// picks the page.
TEST_F(UpdateErrorsTest, ARunShortOfSpaceShowsTheFreeSpacePopupAndNothingElse)
{
    startRun();
    // Taken beforehand, since a run that was not started must neither stop anything nor move the
    // phase.
    const uint32_t phase = mManager->getPhase();
    const size_t recordsBefore = mPlatform.records().size();
    mManager->onDownloadSpaceShort(12.5, 3.0);
    EXPECT_EQ(mScreen.changes(), std::vector<std::string>{"scene " + std::to_string(SCENE_HARDDISK_FREESIZE_ERROR)});
    EXPECT_THAT(mPlatform.calls(), IsEmpty());
    EXPECT_EQ(mPlatform.records().size(), recordsBefore);
    EXPECT_EQ(mManager->getPhase(), phase);
}

TEST_F(UpdateErrorsTest, ADownloadErrorWhilePausedOrCancelledOnlyWritesItsRecord)
{
    // Action 41 pauses the run and 43, further down, cancels it. The paused phase must survive
    // three errors that would cancel a live run.
    mManager->onUpdatePageSceneState(SCENE_UPDATE_DOWNLOAD, 41);
    mPlatform.clearCalls();
    mScreen.clearChanges();
    for (const UpdateError& error : {DOWNLOAD, SIZE, SPAN})
        mManager->onDownloadError(error);
    EXPECT_EQ(mManager->getPhase(), Phase::PHASE_PAUSED);
    mManager->onUpdatePageSceneState(SCENE_UPDATE_DOWNLOAD, 43);
    mPlatform.clearCalls();
    mManager->onDownloadError(RENAME);
    EXPECT_THAT(mPlatform.calls(), IsEmpty());
    EXPECT_THAT(mScreen.changes(), IsEmpty());
    // Four errors were sent but three records are expected, because the span error writes none in
    // this state either.
    EXPECT_THAT(mPlatform.records(), ElementsAre(RECORD_DOWNLOAD, RECORD_SIZE, RECORD_RENAME));
}

TEST_F(UpdateErrorsTest, AfterANetworkErrorTheNextDownloadErrorShowsItsPage)
{
    startRun();
    // Leaves the phase reset rather than cancelled, so the next error still gets its page. Only
    // the last change is compared, as the network error's own come first.
    mManager->onDownloadError(NETWORK);
    mManager->onDownloadError(DOWNLOAD);
    EXPECT_EQ(mScreen.changes().back(), "scene 26");
}

TEST_F(UpdateErrorsTest, AnUnattendedRunShowsNoPageAndFinishesTheItem)
{
    unattended();
    struct Case {
        UpdateError error;
        std::vector<std::string> calls;
        std::vector<std::string> changes;
    };
    // Compared with an attended run, the scene is gone and forceComplete comes last. The span
    // error loses its error code too, while the calls stay the same.
    const Case cases[] = {
        {DOWNLOAD, {"stop", "unzipFinish", "pause"}, {"errorCode 6", "forceComplete"}},
        {NETWORK, {"stop", "unzipFinish", "stop", "unzipFinish"}, {"downloadPause", "copyPause 1", "forceComplete"}},
        {SIZE, {"stop", "unzipFinish", "pause"}, {"errorCode 1", "forceComplete"}},
        {SPAN, {"stop", "unzipFinish", "pause"}, {"forceComplete"}},
        {RENAME, {"stop", "unzipFinish", "pause"}, {"forceComplete"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.type);
        startRun();
        const auto start = std::chrono::steady_clock::now();
        mManager->onDownloadError(c.error);
        // For this error the call itself must not return before spanErrorWait has passed. A steady
        // clock is used so that a change of the system time cannot disturb the measurement.
        if (c.error.type == UpdateStateDownloadNumSpanError) {
            EXPECT_GE(std::chrono::steady_clock::now() - start, timings().spanErrorWait);
        }
        EXPECT_EQ(mPlatform.calls(), c.calls);
        EXPECT_EQ(mScreen.changes(), c.changes);
    }
    // The same records as in an attended run, collected over the five cases; the span error again
    // adds none.
    EXPECT_THAT(mPlatform.records(), ElementsAre(RECORD_DOWNLOAD, RECORD_NETWORK, RECORD_SIZE, RECORD_RENAME));
}

TEST_F(UpdateErrorsTest, UnknownErrorTypesAreLoggedAndIgnored)
{
    startRun();
    // A state that is no error goes to the download handler and a copy error to the unpack
    // handler. Neither may stop the run, so the phase set by startRun stays.
    mManager->onDownloadError(UpdateError{UpdateStateDownloadComplete, "/x", "?", "", ""});
    mManager->onFileArchiveError(UpdateError{FileCopyStateError, "/x", "?", "", ""});
    EXPECT_THAT(mPlatform.calls(), IsEmpty());
    EXPECT_THAT(mScreen.changes(), IsEmpty());
    EXPECT_THAT(mPlatform.records(), IsEmpty());
    EXPECT_EQ(mManager->getPhase(), Phase::PHASE_DOWNLOADING);
}

TEST_F(UpdateErrorsTest, EachUnpackErrorStopsTheRunAndShowsItsPage)
{
    struct Case {
        UpdateError error;
        std::vector<std::string> changes;
        std::string record;
    };
    // The figures follow the path in these records, whereas the download's size record has them
    // before it. An archive error carries no figures, and its record leaves those fields out.
    const Case cases[] = {
        {{ArchiveStateError, "/d/CARX/map.zip", "OPEN", "", ""}, {"scene 52"}, "E:10 ED:OPEN,FP:/d/CARX/map.zip"},
        {{ArchvieStateCRCError, "/d/CARX/map.bin", "CRC", "99", "98"},
         {"errorCode 1", "scene 26"},
         "E:10 ED:CRC,FP:/d/CARX/map.bin,IF:99,LF:98"},
        {{ArChvieStateFileSizeError, "/d/CARX/map.bin", "SIZE", "1000", "999"},
         {"errorCode 1", "scene 26"},
         "E:10 ED:SIZE,FP:/d/CARX/map.bin,IF:1000,LF:999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.type);
        startRun();
        mManager->onFileArchiveError(c.error);
        // Unlike most download errors, an unpack error makes no pause call.
        EXPECT_THAT(mPlatform.calls(), ElementsAre("stop", "unzipFinish"));
        EXPECT_EQ(mScreen.changes(), c.changes);
        EXPECT_EQ(mPlatform.records().back(), c.record);
        EXPECT_EQ(mManager->getPhase(), Phase::PHASE_CANCELLED);
    }
}

TEST_F(UpdateErrorsTest, AnUnpackErrorInAnUnattendedRunFinishesTheItemWithoutAPage)
{
    unattended();
    startRun();
    // The same error as the first row above: forceComplete takes the place of scene 52, and the
    // record is unchanged.
    mManager->onFileArchiveError(UpdateError{ArchiveStateError, "/d/CARX/map.zip", "OPEN", "", ""});
    EXPECT_THAT(mScreen.changes(), ElementsAre("forceComplete"));
    EXPECT_THAT(mPlatform.records(), ElementsAre("E:10 ED:OPEN,FP:/d/CARX/map.zip"));
}

} // namespace
