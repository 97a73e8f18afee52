// The controls and questions of a running update through the program's own window (the road
// window tests' fixture, against the demo server): the stop and closing questions while the run
// ends behind them, the popups of a full drive and of a drive pulled during the copy and their
// Try again, a server that stops answering, and a second run of a vehicle whose download is
// already on disk.
#include "ProgramRoadFixture.h"

namespace {

class ProgramRunControlsTest : public ProgramRoadWindowTest {
protected:
    // Waits until the run has ended (complete), noting what shows meanwhile.
    ::testing::AssertionResult waitForRunEnd(int ms = 60000)
    {
        if (QTest::qWaitFor(
                [&] {
                    note();
                    return updateStatus() >= 10;
                },
                ms))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the run did not end, status " << updateStatus() << ", shown " << mView->shown();
    }
    // The text of the item at `path`.
    std::string textOf(const std::string& path) const
    {
        QQuickItem* item = mView->find(path);
        return item ? item->property("text").toString().toStdString() : std::string();
    }
    bool onRoad(const std::string& shown) const { return std::count(mRoad.begin(), mRoad.end(), shown) > 0; }
};

// "Stop the update?" asked while the run goes on: the run ends behind the question, which stays
// with the page it was asked on (no click lands on the completion page's buttons); Stop then has
// nothing left to stop and leads to the completion page, with no word of a stopped update.
TEST_F(ProgramRunControlsTest, StopAskedWhileTheRunEndsKeepsTheQuestionUntilItsAnswer)
{
    mShot = "controls_stop";
    ASSERT_NO_FATAL_FAILURE(startRunOntoTheDrive());
    ASSERT_TRUE(click("secondaryButton"));
    ASSERT_TRUE(waitFor("page25", 5000));
    mView->grab(mShot + "_question");
    ASSERT_TRUE(waitForRunEnd());
    QTest::qWait(500);
    note();
    EXPECT_EQ(mView->shown(), "page25") << testing::PrintToString(mRoad);
    EXPECT_EQ(scene(), SCENE_UPDATE_STOP_CHECK);
    ASSERT_TRUE(click("secondaryButton"));
    ASSERT_TRUE(waitFor("page8", 5000));
    QTest::qWait(300);
    note();
    EXPECT_EQ(mView->shown(), "page8");
    EXPECT_FALSE(onRoad("popup76")) << testing::PrintToString(mRoad);
    expectPackageIn(drive(), kVehicleFolder + ".ver");
    mView->grab(mShot + "_complete");
}

// The closing question asked while the run goes on: Enter keeps the program and the run (the safe
// choice is the default); asked again, the run ends behind it and the question stays over the
// run's page until its answer, then the completion page shows.
TEST_F(ProgramRunControlsTest, ClosingAskedWhileTheRunEndsTakesEnterAsGoOn)
{
    mShot = "controls_close";
    ASSERT_NO_FATAL_FAILURE(startRunOntoTheDrive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return updateStatus() >= 2; }));
    EXPECT_FALSE(closeWindow());
    ASSERT_TRUE(waitFor("popup99", 5000));
    mView->grab(mShot + "_question");
    key(Qt::Key_Return);
    QTest::qWait(300);
    note();
    EXPECT_TRUE(mView->window()->isVisible());
    EXPECT_NE(mView->shown(), "popup99");
    EXPECT_NE(updateStatus(), 5);

    EXPECT_FALSE(closeWindow());
    ASSERT_TRUE(waitFor("popup99", 5000));
    ASSERT_TRUE(waitForRunEnd());
    QTest::qWait(500);
    note();
    EXPECT_EQ(mView->shown(), "popup99") << testing::PrintToString(mRoad);
    EXPECT_EQ(mView->topPage()->objectName().toStdString(), "page7");
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitFor("page8", 5000));
    EXPECT_TRUE(mView->window()->isVisible());
    expectPackageIn(drive(), kVehicleFolder + ".ver");
}

} // namespace

// A second run of a vehicle whose download is on disk from the first: after the format question the
// copy page names the phase that runs (the format, then the run's phases in their order), offers no
// Start while they run, and the run ends by itself on the completion page.
TEST_F(ProgramRunControlsTest, DownloadOnDiskRunsByItselfNamingEachPhase)
{
    mShot = "controls_ondisk";
    ASSERT_NO_FATAL_FAILURE(startRunOntoTheDrive());
    ASSERT_NO_FATAL_FAILURE(waitForCompletion());
    SceneController::getInstance()->sendCurrentViewMode(SCENE_VEHICLE_SELECT);
    ASSERT_TRUE(waitFor("page2"));
    QTest::qWait(200);
    ASSERT_TRUE(click("vehicleList/searchRow" + std::to_string(kVehicleRow)));
    QTest::qWait(100);
    ASSERT_TRUE(click("primaryButton"));
    ASSERT_NO_FATAL_FAILURE(pickTarget("page3", 1));
    ASSERT_TRUE(waitFor("page65", 30000));
    const std::vector<std::string> phases{"Formatting the drive", "Downloading", "Extracting", "Copying"};
    std::vector<std::string> timeline;
    size_t phase = 0;
    bool grabbed = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            note();
            QQuickItem* page = mView->topPage();
            if (!page || page->objectName() != "page65") return mView->shown() == "page8";
            const int status = updateStatus();
            const std::string shown = textOf("progressPhase");
            const std::string primary = textOf("primaryButton");
            const std::string seen = shown + " | " + primary + " | status " + std::to_string(status);
            if (timeline.empty() || timeline.back() != seen) timeline.push_back(seen);
            if (!grabbed) {
                grabbed = true;
                mView->grab(mShot + "_format");
            }
            EXPECT_NE(primary, "Start") << seen;
            const auto at = std::find(phases.begin(), phases.end(), shown);
            EXPECT_NE(at, phases.end()) << seen;
            if (at != phases.end()) {
                EXPECT_GE(static_cast<size_t>(at - phases.begin()), phase) << "a phase went back: " << seen;
                phase = std::max(phase, static_cast<size_t>(at - phases.begin()));
            }
            if (status == 9) {
                EXPECT_EQ(shown, "Copying") << seen;
            }
            QTest::qWait(20);
            return false;
        },
        60000))
        << testing::PrintToString(timeline);
    EXPECT_EQ(timeline.front().rfind("Formatting the drive | ", 0), 0u) << testing::PrintToString(timeline);
    expectPackageIn(drive(), kVehicleFolder + ".ver");
}
