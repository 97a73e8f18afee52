// The screen-capture tour in the program's own window on an X server (Xvfb): the main page's key
// sequence starts it, every stop is a picture of the window, and the tour ends the event loop.
#include "app/AppEngine.h"
#include "app/SceneController.h"
#include "app/UpdateSceneController.h"
#include "platform/HPlatformInterface.h"
#include "qa/ScenarioTestRunner.h"
#include "qa/Screenshot.h"
#include "scenes/ScenarioScreens.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using namespace std::chrono_literals;

TEST(ScreenCaptureTourTest, ATourFromScene50620PhotographsTheWindowThreeTimesAndQuits)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X server";
    const std::unique_ptr<HPlatformInterface> facade = HPlatformInterface::create();
    SceneController* scenes = SceneController::getInstance();
    ScenarioScreens screens(*scenes, *UpdateSceneController::getInstance());
    Screenshot::setScenes(&screens);
    AppEngine engine;
    engine.initialize(nullptr, *facade);
    ASSERT_TRUE(engine.createSceneMain("file://" VTL_QML_DIR "/VtlHome.qml"));
    QWindow* window = ScenarioTestRunner::GetInstance()->mainWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The pages of these ids come with the screens; the root page shows whatever it shows for them.
    scenes->sendCurrentViewMode(50620);
    QCoreApplication::processEvents();
    ASSERT_EQ(scenes->getSceneID(), 50620);

    bool quitByTour = true;
    QTimer::singleShot(60s, [&] {
        quitByTour = false;
        QCoreApplication::quit();
    });
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
    QCoreApplication::exec();
    EXPECT_TRUE(quitByTour);
    EXPECT_EQ(scenes->getSceneID(), Screenshot::kLastTourScene);

    const QDir root(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/vtl_screen");
    const QStringList folders = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(folders.size(), 1);
    const QDir folder(root.filePath(folders.front()));
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name),
              (QStringList{"vtl_50620.png", "vtl_50621.png", "vtl_50622.png"}));
    for (QString const& name : folder.entryList(QDir::Files)) {
        const QImage picture(folder.filePath(name));
        ASSERT_FALSE(picture.isNull()) << name.toStdString();
        EXPECT_EQ(picture.size(), window->size() * window->devicePixelRatio()) << name.toStdString();
        // The page: its background around the brand text in the middle.
        std::map<QRgb, int> colours;
        for (int y = 0; y < picture.height(); y += 4)
            for (int x = 0; x < picture.width(); x += 4)
                ++colours[picture.pixel(x, y)];
        EXPECT_GT(colours.size(), 1u) << name.toStdString() << ": not one colour";
        EXPECT_EQ(picture.pixelColor(2, 2), QColor(Qt::white)) << name.toStdString();
    }

    Screenshot::setScenes(nullptr);
    facade->release();
}

} // namespace
