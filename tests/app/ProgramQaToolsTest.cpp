// The QA tools in the program's own window on an X server (Xvfb), wired as the program wires
// them: a scenario played by the runner's thread against the scene controller and the root
// window, and the screen-capture tour that the main page's key sequence starts, every stop a
// picture of the window, ending the event loop.
#include "app/AppEngine.h"
#include "app/ScenarioScreens.h"
#include "app/UpdateSceneController.h"
#include "app/scenecontroller/SceneController.h"
#include "platform/HPlatformInterface.h"
#include "qa/InputRecorder.h"
#include "qa/ScenarioSteps.h"
#include "qa/ScenarioTestRunner.h"
#include "qa/Screenshot.h"
#include "support/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QStandardPaths>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

// The suite builds one facade, scene adapter and engine and shares them as statics, while SetUp
// loads the root page for a test and takes its window from the runner's singleton. The scenario
// test feeds a script in through files, then compares three traces of one run: scene ids
// signalled, input the window received and lines in the report. The tour test sends keys, hands
// control to the event loop until something quits it, then checks the pictures on disk. The scene
// controller is a singleton too, so both tests set their own start scene before driving the tools.
class ProgramQaToolsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The raw pointer is owned by the suite from here on, so TearDownTestSuite has to delete
        // it.
        sFacade = HPlatformInterface::create().release();
        sScreens = new ScenarioScreens(*SceneController::getInstance(), *UpdateSceneController::getInstance());
        Screenshot::setScenes(sScreens);
        sEngine = new AppEngine();
        sEngine->initialize(nullptr, *sFacade);
    }
    // The engine goes first because it was initialized with the facade, and Screenshot lets go of
    // the adapter before the adapter is deleted.
    static void TearDownTestSuite()
    {
        delete sEngine;
        Screenshot::setScenes(nullptr);
        delete sScreens;
        sFacade->release();
        delete sFacade;
    }

    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so mWindow is not used while
        // null.
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X server";
        ASSERT_TRUE(sEngine->createSceneMain("file://" VTL_QML_DIR "/VtlHome.qml"));
        mWindow = ScenarioTestRunner::GetInstance()->mainWindow();
        ASSERT_TRUE(mWindow);
        // Waiting here keeps the focus event of the window's own activation out of the recorder,
        // which is installed later.
        ASSERT_TRUE(QTest::qWaitForWindowActive(mWindow));
    }

    static HPlatformInterface* sFacade;
    static ScenarioScreens* sScreens;
    static AppEngine* sEngine;
    QWindow* mWindow = nullptr;
    SceneController& mScenes = *SceneController::getInstance();
};

HPlatformInterface* ProgramQaToolsTest::sFacade = nullptr;
ScenarioScreens* ProgramQaToolsTest::sScreens = nullptr;
AppEngine* ProgramQaToolsTest::sEngine = nullptr;

TEST_F(ProgramQaToolsTest, AScenarioDrivesTheSceneControllerAndTheWindow)
{
    const QString home = QDir::homePath() + "/Applications/Vantello/";
    testsupport::writeFile((home + "configInfo.xml").toStdString(),
                           "<c><ScenarioMode><ScenarioModeEnable>true</ScenarioModeEnable></ScenarioMode></c>");
    testsupport::writeFile((home + "VTL SCRIPT/vtl_script.vtls.list").toStdString(), "road.vtls\n");
    // The scene list counts up from 0, so LOGIN is 1 and VEHICLE_SELECT is 2. The click leads to
    // LOGIN, and the result block for LOGIN types "Ab" and leads to VEHICLE_SELECT, which gives
    // the 1 and 2 expected in `shown`.
    testsupport::writeFile((home + "VTL SCRIPT/road.vtls").toStdString(), R"(@ENV {
    title: "Road"
    scene: "HOME"
}
@SCENE {
    HOME = 0,
    LOGIN,
    VEHICLE_SELECT,
}
@BODY {
    #ACTION( "QMouseEvent" ) {
        type: "MouseButtonPress"
        key: "LeftButton"
        posX: "512"
        posY: "360"
        log: "clicked"
        scene: "LOGIN"
    }
    #RESULT( "LOGIN" ) {
        waitcount: "300"
        permission: "CUR_LANGUAGE_PRINT"
        scene: "VEHICLE_SELECT"
        #ACTION( "QKeyEvent" ) {
            key: "Ab"
            log: "typed"
        }
    }
}
)");
    // Scene 0 is set and its events handled before the connection below, so `shown` starts with
    // the scenario's first change.
    mScenes.sendCurrentViewMode(0);
    QCoreApplication::processEvents();
    InputRecorder recorder;
    mWindow->installEventFilter(&recorder);
    // With the recorder as the connection's context, the lambda runs in the test's thread even
    // when the signal comes from the runner's, so the vector needs no lock.
    std::vector<int> shown;
    QObject::connect(&mScenes, &SceneController::sceneIdChanged, &recorder,
                     [&] { shown.push_back(mScenes.getSceneID()); });

    // As the program starts it; the scenario page loads the list and plays.
    ScenarioTestRunner* runner = ScenarioTestRunner::GetInstance();
    ScenarioSteps steps(*runner);
    runner->setScreens(sScreens);
    runner->setStepHandlers(&steps);
    runner->SetConfig("");
    ASSERT_TRUE(runner->Create());
    runner->Start();
    ASSERT_TRUE(runner->loadScriptList(""));
    ASSERT_TRUE(runner->Play());
    QTimer deadline;
    deadline.start(60s);
    // qWait keeps this thread's event loop turning, which events posted from the runner's thread
    // need in order to arrive.
    while (deadline.isActive() && mScenes.getSceneID() != ScenarioTestRunner::kScenarioTestScene)
        QTest::qWait(20);
    runner->Close();
    mWindow->removeEventFilter(&recorder);

    EXPECT_EQ(shown, (std::vector<int>{1, 2, ScenarioTestRunner::kScenarioTestScene}));
    // The comparison is exact, so one extra event fails it. The single press action arrives as a
    // move, a press and two releases; "Ab" arrives as A with shift and b without, between the
    // focus events.
    EXPECT_EQ(recorder.events,
              (Strings{"move 512,360 -/-", "press 512,360 L/L", "release 512,360 L/L", "release 512,360 -/-",
                       "focus-in 7", "down A shift 'A'", "up A shift 'A'", "down B 'b'", "up B 'b'", "focus-out 7"}));
    const QStringList reports = QDir(home + "logReport").entryList({"Scenario_Report_Road_*.csv"});
    // A report left by an earlier run would match the pattern too and make this 2.
    ASSERT_EQ(reports.size(), 1);
    QFile report(home + "logReport/" + reports.front());
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString lines = QString::fromUtf8(report.readAll());
    const QString language = mScenes.getCurrentLanguage();
    // The commas around the message make it match a whole field of the report, not a part of a
    // longer one.
    for (QString const& message :
         {QString("Start Scenario: Road"), QString("clicked"),
          QString("CURRENT REGIEON: %1 / LANGUAGE: %2").arg(mScenes.getRegionNumber()).arg(language), QString("typed")})
        EXPECT_TRUE(lines.contains(", " + message + ",")) << message.toStdString() << "\n" << lines.toStdString();
    // The report heads name the scenes shown when each line was written.
    EXPECT_TRUE(lines.contains("1(SCENE_LOGIN)")) << lines.toStdString();
}

TEST_F(ProgramQaToolsTest, ATourFromScene50620PhotographsTheWindowThreeTimesAndQuits)
{
    // The pages of these ids come with the screens; the root page shows whatever it shows for them.
    mScenes.sendCurrentViewMode(50620);
    QCoreApplication::processEvents();
    ASSERT_EQ(mScenes.getSceneID(), 50620);

    // exec() returns alike whether the tour or the timer quits, so this flag tells the two apart.
    bool quitByTour = true;
    QTimer::singleShot(60s, [&] {
        quitByTour = false;
        QCoreApplication::quit();
    });
    // Both key strokes go out before exec(), and quit() has no effect without a running loop, so
    // the tour has to end inside it.
    QTest::keyClick(mWindow, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(mWindow, Qt::Key_K, Qt::ControlModifier);
    QCoreApplication::exec();
    EXPECT_TRUE(quitByTour);
    EXPECT_EQ(mScenes.getSceneID(), Screenshot::kLastTourScene);

    const QDir root(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/vtl_screen");
    const QStringList folders = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The tour's pictures share one folder; a folder from an earlier run would fail this.
    ASSERT_EQ(folders.size(), 1);
    const QDir folder(root.filePath(folders.front()));
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name),
              (QStringList{"vtl_50620.png", "vtl_50621.png", "vtl_50622.png"}));
    for (QString const& name : folder.entryList(QDir::Files)) {
        const QImage picture(folder.filePath(name));
        ASSERT_FALSE(picture.isNull()) << name.toStdString();
        // The window's size is in device-independent pixels: 800x600 at a ratio of 2 gives a
        // picture of 1600x1200.
        EXPECT_EQ(picture.size(), mWindow->size() * mWindow->devicePixelRatio()) << name.toStdString();
        // The window: its background at the left edge below the header, more than one colour inside.
        std::map<QRgb, int> colours;
        // Every fourth pixel each way is enough to find a second colour, at a sixteenth of the
        // reads.
        for (int y = 0; y < picture.height(); y += 4)
            for (int x = 0; x < picture.width(); x += 4)
                ++colours[picture.pixel(x, y)];
        EXPECT_GT(colours.size(), 1u) << name.toStdString() << ": not one colour";
        EXPECT_EQ(picture.pixelColor(2, picture.height() / 2), qobject_cast<QQuickWindow*>(mWindow)->color())
            << name.toStdString();
    }
}

} // namespace
