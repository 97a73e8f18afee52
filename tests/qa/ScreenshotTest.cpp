// The screen-capture tour on the offscreen platform: picture names and folders, the order of the
// tour and its end, and what a picture holds.
#include "qa/Screenshot.h"
#include "qa/IScreenshotScenes.h"
#include "qa/ScenarioTestRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRasterWindow>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

class FakeScenes : public IScreenshotScenes {
public:
    int currentSceneId() override { return current; }
    Region currentRegionType() override { return region; }
    std::string currentLanguage() override { return language; }
    Brand currentBrand() override { return brand; }
    // Makes the stop current at once, so a later currentSceneId() names the scene just asked for.
    // shown holds requested scenes only, not the one a tour starts on.
    void showTourScene(int sceneId) override
    {
        shown.push_back(sceneId);
        current = sceneId;
    }

    int current = 0;
    Region region{std::string("EU")};
    std::string language = "de_DE";
    Brand brand{1};
    std::vector<int> shown;
};

// Blue in its 10 x 10 top-left corner, red elsewhere.
class Painted : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, width(), height()), Qt::red);
        painter.fillRect(QRect(0, 0, 10, 10), Qt::blue);
    }
};

QString pictureFolder()
{
    // The last folder follows the FakeScenes defaults: region EU, de_DE cut to de, and Brand 1 as
    // TV. A changed default needs the same change here.
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/vtl_screen/EU_de_TV";
}

// The scene ids a tour from `first` photographs, one range after another.
std::vector<int> tourFrom(int first)
{
    // Both ends belong to a range and the ids between ranges are skipped: 6 follows 4, and 200
    // follows 99. tourFrom(50621) gives 50621 and 50622.
    const std::vector<std::pair<int, int>> ranges = {{0, 4},   {6, 16},    {18, 42},   {44, 64},       {66, 78},
                                                     {80, 99}, {200, 201}, {500, 501}, {40106, 40107}, {50620, 50622}};
    std::vector<int> ids;
    for (auto const& [from, to] : ranges)
        for (int id = from; id <= to; ++id)
            if (id >= first) ids.push_back(id);
    return ids;
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // pictures() lists the folder, so pictures left by an earlier test would be counted in the
        // next one.
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/vtl_screen").removeRecursively();
        mWindow.setGeometry(300, 200, 64, 48);
        mWindow.show();
        ScenarioTestRunner::GetInstance()->setMainWindow(&mWindow);
        QCoreApplication::processEvents();
    }
    // The runner is a singleton and outlives the fixture, so it must let go of mWindow before that
    // member is destroyed.
    void TearDown() override { ScenarioTestRunner::GetInstance()->setMainWindow(nullptr); }

    // Runs the tour until it quits the event loop; false when it did not within a minute.
    bool runTour()
    {
        bool quitByTour = true;
        QTimer::singleShot(60s, [&] {
            quitByTour = false;
            QCoreApplication::quit();
        });
        // Qt ignores a quit made before exec() runs, so the tour has to end from inside the event
        // loop.
        mShot.takeScreens();
        QCoreApplication::exec();
        return quitByTour;
    }

    std::vector<int> pictures() const
    {
        std::vector<int> ids;
        // The prefix and the extension take four characters each: the 13 of vtl_00007.png leave
        // 00007, read as 7.
        for (QString const& name : QDir(pictureFolder()).entryList({"vtl_*.png"}, QDir::Files, QDir::Name))
            ids.push_back(name.mid(4, name.size() - 8).toInt());
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    FakeScenes mScenes;
    // Holds the address of mScenes, so mScenes must stay declared before it.
    Screenshot mShot{&mScenes, nullptr, 0ms};
    Painted mWindow;
};

TEST(ScreenshotNamesTest, FileNamesAndTourSteps)
{
    EXPECT_EQ(Screenshot::fileName(7), "vtl_00007.png");
    EXPECT_EQ(Screenshot::fileName(40106), "vtl_40106.png");
    EXPECT_EQ(Screenshot::fileName(123456), "vtl_123456.png");

    const std::vector<int> tour = tourFrom(0);
    // Stops one short of the end, as the last scene has no successor in the list.
    for (size_t i = 0; i + 1 < tour.size(); ++i)
        EXPECT_EQ(Screenshot::nextTourScene(tour[i]), tour[i + 1]) << tour[i];
}

TEST_F(ScreenshotTest, TheCurrentScreenIsTheWindowFromItsOwnCorner)
{
    mScenes.current = 7;
    mShot.takeCurrentScreen();
    const QString path = pictureFolder() + "/vtl_00007.png";
    EXPECT_EQ(mShot.picturePath(), path);
    QImage picture(path);
    ASSERT_FALSE(picture.isNull()) << "a window placed at (300, 200) is grabbed from its own (0, 0)";
    EXPECT_EQ(picture.size(), QSize(64, 48) * mWindow.devicePixelRatio());
    // A grab shifted by the window's position on the screen would miss the blue corner.
    EXPECT_EQ(picture.pixelColor(2, 2), QColor(Qt::blue));
    EXPECT_EQ(picture.pixelColor(picture.width() - 2, picture.height() - 2), QColor(Qt::red));

    // The same scene again overwrites its picture.
    QFile::remove(path);
    mShot.takeCurrentScreen();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(pictures(), std::vector<int>{7});
    EXPECT_TRUE(mScenes.shown.empty());
}

TEST_F(ScreenshotTest, TheFocusedWindowIsTakenAndTheMainWindowWhenNoneHasTheFocus)
{
    const auto pictureSize = [&](int sceneId) {
        mScenes.current = sceneId;
        mShot.takeCurrentScreen();
        // Dividing by the pixel ratio gives the window's logical size. A picture that was not
        // written loads as 0 x 0 and fails the comparison.
        return QImage(pictureFolder() + "/" + Screenshot::fileName(sceneId)).size() / mWindow.devicePixelRatio();
    };
    Painted focused;
    focused.setGeometry(0, 0, 20, 30);
    focused.show();
    focused.requestActivate();
    QCoreApplication::processEvents();
    ASSERT_EQ(QGuiApplication::focusWindow(), &focused);
    EXPECT_EQ(pictureSize(2), QSize(20, 30));

    // Destroying the platform window takes the focus away without giving it to mWindow, which is
    // the case wanted next.
    focused.destroy();
    QCoreApplication::processEvents();
    ASSERT_EQ(QGuiApplication::focusWindow(), nullptr);
    EXPECT_EQ(pictureSize(3), QSize(64, 48));
}

TEST_F(ScreenshotTest, ATourPhotographsEveryStopAndQuitsAfterTheLast)
{
    mScenes.current = 50621;
    ASSERT_TRUE(runTour());
    EXPECT_EQ(mScenes.shown, std::vector<int>{50622});
    EXPECT_EQ(pictures(), (std::vector<int>{50621, 50622}));

    // Clears 50621 and 50622, which the second tour has to write itself.
    QDir(pictureFolder()).removeRecursively();
    mScenes.shown.clear();
    mScenes.current = 4;
    ASSERT_TRUE(runTour());
    const std::vector<int> tour = tourFrom(4);
    // The starting scene is photographed without being shown first, hence the begin() + 1.
    EXPECT_EQ(mScenes.shown, std::vector<int>(tour.begin() + 1, tour.end()));
    EXPECT_EQ(pictures(), tour);
}

} // namespace
