// The controls and questions of a running update through the program's own window (the road
// window tests' fixture, against the demo server): the stop and closing questions while the run
// ends behind them, the popups of a full drive and of a drive pulled during the copy and their
// Try again, a server that stops answering, and a second run of a vehicle whose download is
// already on disk.
#include "ProgramRoadFixture.h"

#include <QRegularExpression>

#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The demo's package files, as the download host serves them.
const std::vector<std::string> kParts{"sw/sw.img", "nav/nav.z01", "nav/nav.z02", "nav/nav.zip", "map/map.zip"};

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
    bool onRoad(const std::string& shown) const { return std::count(mRoad.begin(), mRoad.end(), shown) > 0; }
};

// "Stop the update?" asked while the run goes on: Escape, as Enter, goes on with the run. Asked
// again, the run ends behind the question, which stays with the page it was asked on (no click
// lands on the completion page's buttons); Stop then has nothing left to stop and leads to the
// completion page, with no word of a stopped update.
TEST_F(ProgramRunControlsTest, StopAskedWhileTheRunEndsKeepsTheQuestionUntilItsAnswer)
{
    mShot = "controls_stop";
    for (const std::string& part : kParts)
        sServer->setDownloadKnobs({{"path", "/dl/demo/files/" + part}, {"rate", 4 * 1024 * 1024}});
    ASSERT_NO_FATAL_FAILURE(startRunOntoTheDrive());
    ASSERT_TRUE(click("secondaryButton"));
    ASSERT_TRUE(waitFor("page25", 5000));
    mView->grab(mShot + "_question");
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitFor("page7", 5000));
    EXPECT_NE(updateStatus(), 5);
    ASSERT_TRUE(click("secondaryButton"));
    ASSERT_TRUE(waitFor("page25", 5000));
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

// A second run of a vehicle whose download is on disk from the first: after the format question the
// copy page names the phase that runs (the format, then the run's phases in their order), offers no
// Start while they run, and the run ends by itself on the completion page.
TEST_F(ProgramRunControlsTest, DownloadOnDiskRunsByItselfNamingEachPhase)
{
    mShot = "controls_ondisk";
    ASSERT_NO_FATAL_FAILURE(startRunOntoTheDrive());
    ASSERT_NO_FATAL_FAILURE(waitForCompletion());
    SceneController::getInstance()->sendCurrentViewMode(SCENE_VEHICLE_SELECT);
    ASSERT_NO_FATAL_FAILURE(takeVehicle());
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

// A server that stops answering in the middle of the download (held, as a hung server): the page
// waits for it, says for how long nothing has come and what the user can do; once the server
// answers again the download goes on from where it was and the update finishes.
TEST_F(ProgramRunControlsTest, HeldServerSaysHowLongNothingCameThenGoesOn)
{
    mShot = "controls_held";
    for (const std::string& part : kParts)
        sServer->setDownloadKnobs({{"path", "/dl/demo/files/" + part}, {"rate", 2 * 1024 * 1024}});
    ASSERT_NO_FATAL_FAILURE(startRunOntoTheDrive());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            note();
            return updateStatus() == 2 && UpdateSceneController::getInstance()->getReceiveSize() > 0;
        },
        30000));
    sServer->hold(true);
    std::string first;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            note();
            first = textOf("progressNotice");
            return !first.empty();
        },
        40000))
        << "shown: " << mView->shown() << ", speed line: " << textOf("progressLine1");
    EXPECT_EQ(textOf("progressLine1"), "Waiting for the server");
    EXPECT_TRUE(textOf("progressLine2").empty()) << textOf("progressLine2");
    EXPECT_NE(first.find("Nothing has arrived for "), std::string::npos) << first;
    EXPECT_NE(first.find("try again later"), std::string::npos) << first;
    // The time counts on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return textOf("progressNotice") != first; }, 5000)) << first;
    mView->grab(mShot + "_waiting");
    sServer->hold(false);
    for (const std::string& part : kParts)
        sServer->setDownloadKnobs({{"path", "/dl/demo/files/" + part}, {"rate", kRate}});
    ASSERT_NO_FATAL_FAILURE(waitForCompletion());
    expectPackageIn(drive(), kVehicleFolder + ".ver");
    mShown.expectNeverWentBack();
}

// The amounts an English message names ("50.00 MB", "0.03 GB"), in bytes, in their order.
std::vector<double> amountsIn(const std::string& text)
{
    std::vector<double> found;
    QRegularExpressionMatchIterator match =
        QRegularExpression(R"((\d[\d.]*)\s*([KMG])B)").globalMatch(QString::fromStdString(text));
    while (match.hasNext()) {
        const QRegularExpressionMatch amount = match.next();
        const double unit = amount.captured(2) == "G" ? 1e9 : amount.captured(2) == "M" ? 1e6 : 1e3;
        found.push_back(amount.captured(1).toDouble() * unit);
    }
    return found;
}

// A drive that holds the update as a whole, filled by another program once the run has begun: the
// copy ends on the lack-of-space popup, which names what the update needs and the smaller room left
// on the drive and offers Try again and Back. Tried again with the drive still full, the popup comes
// again and says when it was tried; with space freed, Try again finishes the update.
TEST_F(ProgramRunControlsTest, LackOfSpaceThenRetriedOnceSpaceIsFreed)
{
    mShot = "controls_space";
    if (::mount("tmpfs", drive().c_str(), "tmpfs", 0, "size=60m") != 0)
        GTEST_SKIP() << "no tmpfs for a small drive: " << std::strerror(errno);
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{drive()};
    for (const std::string& part : kParts)
        sServer->setDownloadKnobs({{"path", "/dl/demo/files/" + part}, {"rate", 4 * 1024 * 1024}});
    ASSERT_NO_FATAL_FAILURE(startRunOntoTheDrive());
    ASSERT_TRUE(formatted());
    const QString filler = QString::fromStdString(drive() + "/filler.bin");
    {
        QFile file(filler);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray block(1024 * 1024, 'x');
        for (int i = 0; i < 35; ++i)
            ASSERT_EQ(file.write(block), block.size());
    }
    ASSERT_TRUE(waitFor("popup77"));
    const std::string message = textOf("popupMessage");
    // What the update needs, then the room the drive has: less, as the drive was filled.
    const std::vector<double> amounts = amountsIn(message);
    ASSERT_EQ(amounts.size(), 2u) << message;
    EXPECT_LT(amounts[1], amounts[0]) << message;
    EXPECT_EQ(textOf("popupAccept"), "Try again");
    EXPECT_EQ(textOf("popupReject"), "Back");
    EXPECT_EQ(textOf("popupRetried"), "");
    mView->grab(mShot + "_popup");

    ASSERT_NO_FATAL_FAILURE(tryAgainInVain("popup77", 60000));

    ASSERT_TRUE(QFile::remove(filler));
    ASSERT_TRUE(click("popupAccept"));
    ASSERT_NO_FATAL_FAILURE(waitForCompletion());
    expectPackageIn(drive(), kVehicleFolder + ".ver");
}

// The drive pulled while files are copied: the popup says the drive was removed. Tried again with
// the drive still gone, the popup comes again and says when it was tried; with the drive back, Try
// again finishes the update.
TEST_F(ProgramRunControlsTest, DrivePulledDuringTheCopySaysSoAndTriesAgain)
{
    mShot = "controls_pulled";
    // The map comes slowly: the copy of the other files runs while it still downloads.
    sServer->setDownloadKnobs({{"path", "/dl/demo/files/map/map.zip"}, {"rate", 512 * 1024}});
    ASSERT_NO_FATAL_FAILURE(startRunOntoTheDrive());
    ASSERT_TRUE(copying());
    const std::string pulled = drive() + ".pulled";
    ASSERT_EQ(std::rename(drive().c_str(), pulled.c_str()), 0);
    struct PlugBack {
        std::string from, to;
        ~PlugBack() { std::rename(from.c_str(), to.c_str()); }
    } plugBack{pulled, drive()};
    ASSERT_TRUE(waitFor("popup86", 30000));
    EXPECT_EQ(textOf("popupTitle"), "Drive removed");
    EXPECT_EQ(textOf("popupRetried"), "");
    mView->grab(mShot + "_popup");

    ASSERT_NO_FATAL_FAILURE(tryAgainInVain("popup86", 30000));

    ASSERT_EQ(std::rename(pulled.c_str(), drive().c_str()), 0);
    plugBack.from.clear();
    sServer->setDownloadKnobs({{"path", "/dl/demo/files/map/map.zip"}, {"rate", kRate}});
    ASSERT_TRUE(click("popupAccept"));
    ASSERT_NO_FATAL_FAILURE(waitForCompletion());
    expectPackageIn(drive(), kVehicleFolder + ".ver");
}

// A file that cannot be written on the drive (a folder is in its way): "Copy failed" names the
// file; with the folder gone, Try again finishes the update.
TEST_F(ProgramRunControlsTest, UnwritableFileIsNamed)
{
    mShot = "controls_unwritable";
    sServer->setDownloadKnobs({{"path", "/dl/demo/files/map/map.zip"}, {"rate", 2 * 1024 * 1024}});
    ASSERT_NO_FATAL_FAILURE(startRunOntoTheDrive());
    ASSERT_TRUE(formatted());
    const QString inTheWay = QString::fromStdString(drive() + "/MAP/map.bin");
    ASSERT_TRUE(QDir().mkpath(inTheWay + "/folder"));
    ASSERT_TRUE(waitFor("popup50"));
    const std::string message = textOf("popupMessage");
    EXPECT_NE(message.find("The file map.bin could not be copied to the drive."), std::string::npos) << message;
    mView->grab(mShot + "_popup");
    ASSERT_TRUE(QDir(inTheWay).removeRecursively());
    sServer->setDownloadKnobs({{"path", "/dl/demo/files/map/map.zip"}, {"rate", kRate}});
    ASSERT_TRUE(click("popupAccept"));
    ASSERT_NO_FATAL_FAILURE(waitForCompletion());
    expectPackageIn(drive(), kVehicleFolder + ".ver");
}

} // namespace
