// Synthetic mouse and key input of scenario steps against a small QML window on the offscreen
// platform: the events the window receives, in order, and what its items make of them.
#include "qa/ScenarioInput.h"
#include "qa/FakeScenarioScreens.h"
#include "qa/InputRecorder.h"
#include "qa/OffGuiThread.h"
#include "qa/ScenarioSteps.h"
#include "qa/ScenarioTestRunner.h"
#include "support/LogReader.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Scripter = VTL_ScenarioTestScripter;
using Strings = std::vector<std::string>;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Builds a step as the script reader would hand it over. Names and values go into two parallel
// lists, so the same index must hold a name and its value; the names keep their trailing colon, as
// in "posX:".
_ST_VTL_RAW_ITEM makeStep(std::string const& name, Fields const& fields)
{
    _ST_VTL_RAW_ITEM step;
    step.nType = 1;
    step.strArg = name;
    for (auto const& [key, value] : fields) {
        step.vecKey.push_back(key);
        step.vecValue.push_back(value);
    }
    return step;
}

// Appends one entry to the script's event table. A step finds it by kind, label and id:
// "{PAD},{1}" means the entry labelled PAD whose id field is "1".
void addEntry(ST_VTL_SCRIPT& script, std::string const& kind, std::string const& label, Fields const& fields)
{
    script.stTable.bValid = true;
    ST_VTL_TABLE_ENTRY entry;
    entry.strKind = kind;
    entry.stItem = makeStep(label, fields);
    // Has to follow the assignment above, since makeStep() sets the type to 1.
    entry.stItem.nType = 6;
    script.stTable.vecEntry.push_back(entry);
}

// Opens scene 1 ("OTHER") when the window's left button was clicked, as a page's button would.
class PageOpener : public QObject {
    Q_OBJECT
public:
    explicit PageOpener(FakeScenarioScreens& screens) : mScreens(screens) {}
public slots:
    // Changes only the current scene, without sendCurrentViewMode(), so it is not counted among
    // the scenes the runner had shown.
    void open() { mScreens.current = 1; }

private:
    FakeScenarioScreens& mScreens;
};

// Shows the QML window, records what reaches it and connects it to a runner with fake screens.
// Members are destroyed in reverse order, so the screens outlive the runner and the runner
// outlives the input object that refers to it.
class ScenarioInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // VTL_FIXTURES must name the fixture folder; if the QML file does not load, the assertion
        // below keeps the test body from running.
        mView.setSource(QUrl::fromLocalFile(QString(std::getenv("VTL_FIXTURES")) + "/scenario/input/InputWindow.qml"));
        ASSERT_EQ(mView.status(), QQuickView::Ready);
        // Away from the screen's origin, window and global coordinates differ, so mixing them up
        // is noticed.
        mView.setPosition(100, 50);
        mView.show();
        // Lets the events of showing the window pass before the recorder is attached, so its list
        // starts empty.
        QCoreApplication::processEvents();
        mView.installEventFilter(&mRecorder);
        mRunner.setScreens(&mScreens);
        mRunner.setSimulationModeEnable(true);
        mRunner.setMainWindow(&mView);
    }
    // Whatever a test did from its worker thread, each question to the screens must have been
    // asked on the GUI thread.
    void TearDown() override { EXPECT_EQ(mScreens.callsOffGui, 0); }

    int mouse(_ST_VTL_RAW_ITEM const& step)
    {
        // The action runs on a worker while this thread delivers its events, as in a real run.
        // Capturing by reference is fine because offGuiThread() joins the worker before returning,
        // and it delivers the remaining posted events, so the recorder's list is complete
        // afterwards.
        return offGuiThread<int>([&] { return mInput.Action_QMouseEvent(step, mScript); });
    }
    int keys(_ST_VTL_RAW_ITEM const& step)
    {
        return offGuiThread<int>([&] { return mInput.Action_QKeyEvent(step, mScript); });
    }
    QVariant property(const char* name) { return mView.rootObject()->property(name); }

    FakeScenarioScreens mScreens;
    ScenarioTestRunner mRunner{0ms};
    ScenarioInput mInput{mRunner};
    QQuickView mView;
    InputRecorder mRecorder;
    // Kept for the whole test, because playing a table step uses up rows and the next step goes on
    // from there.
    ST_VTL_SCRIPT mScript;
};

TEST(ScenarioKeyTableTest, RowsAndMatches)
{
    // The digits take rows 0 to 9 and the letters 10 to 35, followed by the named keys. A
    // character row holds the shifted character first and the plain one second, as in ")0" and
    // "Aa".
    auto const& table = ScenarioInput::keyTable();
    ASSERT_EQ(table.size(), 56u);
    EXPECT_EQ(table[0].name, ")0");
    EXPECT_EQ(table[9].name, "(9");
    EXPECT_EQ(table[9].key, Qt::Key_9);
    EXPECT_EQ(table[10].name, "Aa");
    EXPECT_EQ(table[35].name, "Zz");
    EXPECT_EQ(table[35].key, Qt::Key_Z);
    EXPECT_EQ(table[36].name, "+Shift");
    EXPECT_EQ(table[38].key, Qt::Key_Alt);
    EXPECT_EQ(table[50].name, "+F12");
    EXPECT_EQ(table[50].key, Qt::Key_F12);
    EXPECT_EQ(table[55].name, "RETURN");

    struct Case {
        char character;
        int key; // 0: no row
        bool shift;
    };
    // Either character of a row matches, and the first one needs Shift: '%' is Shift with 5. A '+'
    // finds "+Shift", the first row that begins with it, and so means the Shift key itself; moving
    // that row behind "+F12" would change the result.
    const Case characters[] = {
        {'A', Qt::Key_A, true},  {'b', Qt::Key_B, false}, {'1', Qt::Key_1, false},
        {'%', Qt::Key_5, true},  {')', Qt::Key_0, true},  {'+', Qt::Key_Shift, true},
        {'z', Qt::Key_Z, false}, {' ', 0, false},         {'-', 0, false},
        {'.', 0, false},
    };
    for (Case const& c : characters) {
        const auto match = ScenarioInput::matchCharacter(c.character);
        ASSERT_EQ(match.has_value(), c.key != 0) << c.character;
        // A character without a row has nothing more to compare, and reading the empty match would
        // be an error.
        if (!match) continue;
        EXPECT_EQ(match->key, c.key) << c.character;
        EXPECT_EQ(match->shift, c.shift) << c.character;
    }
    // Tokens must equal a whole row name, case included: "Aa" is found, while "A" and "down" are
    // not.
    const std::pair<const char*, int> tokens[] = {
        {"DOWN", Qt::Key_Down},
        {"UP", Qt::Key_Up},
        {"LEFT", Qt::Key_Left},
        {"RIGHT", Qt::Key_Right},
        {"RETURN", Qt::Key_Return},
        {"+F1", Qt::Key_F1},
        {"+Control", Qt::Key_Control},
        {"Aa", Qt::Key_A},
        {"NONE", 0},
        {"down", 0},
        {"A", 0},
    };
    for (auto const& [name, key] : tokens) {
        // No match is compared as 0, which is none of the expected key codes.
        const auto match = ScenarioInput::matchToken(name);
        EXPECT_EQ(match ? match->key : 0, key) << name;
        if (match) {
            EXPECT_FALSE(match->shift) << name;
        }
    }
}

TEST_F(ScenarioInputTest, AClickIsAMovePressReleaseAndAReleaseWithoutButtonAndLeavesTheCursorThere)
{
    // One press step is enough for the whole click; the script needs no separate release.
    EXPECT_EQ(
        mouse(makeStep("QMouseEvent",
                       {{"type:", "MouseButtonPress"}, {"key:", "LeftButton"}, {"posX:", "30"}, {"posY:", "40"}})),
        0);
    // The first release still names the left button, and the second has no button at all.
    EXPECT_EQ(mRecorder.events,
              (Strings{"move 30,40 -/-", "press 30,40 L/L", "release 30,40 L/L", "release 30,40 -/-"}));
    const QPoint global = mView.mapToGlobal(QPoint(30, 40));
    EXPECT_EQ(mRecorder.lastGlobal, global);
    EXPECT_EQ(QCursor::pos(mView.screen()), global);
    EXPECT_EQ(property("leftClicks").toInt(), 1) << "the QML item took the click";
    // A grabber left over would mean that an item still waits for the end of the click and would
    // take later mouse events.
    EXPECT_FALSE(mView.mouseGrabberItem());
}

TEST_F(ScenarioInputTest, DirectModeSteps)
{
    struct Case {
        const char* name;
        Fields fields;
        int result;
        Strings events;
    };
    // An unknown or missing button name posts nothing yet still returns 0, while an unknown type
    // returns -1. Missing coordinates are taken as -1. A table reference needs two pieces in
    // braces, so "{T}" alone leaves the step's own fields in force.
    const Case cases[] = {
        {"move", {{"type:", "MouseMove"}, {"key:", "NoButton"}, {"posX:", "5"}, {"posY:", "6"}}, 0, {"move 5,6 -/-"}},
        {"a move needs a button name", {{"type:", "MouseMove"}, {"posX:", "5"}, {"posY:", "6"}}, 0, {}},
        {"unknown button", {{"type:", "MouseMove"}, {"key:", "leftbutton"}}, 0, {}},
        {"unknown type", {{"type:", "Click"}, {"key:", "LeftButton"}}, -1, {}},
        {"no point", {{"type:", "MouseMove"}, {"key:", "LeftButton"}}, 0, {"move -1,-1 -/-"}},
        {"wheel",
         {{"type:", "Wheel"}, {"key:", "RightButton"}, {"posX:", "50"}, {"posY:", "60"}, {"delta:", "-120"}},
         0,
         {"move 50,60 -/-", "wheel 50,60 -120 R"}},
        {"one piece in braces is direct mode",
         {{"event_table:", "{T}"}, {"type:", "MouseMove"}, {"key:", "NoButton"}, {"posX:", "7"}, {"posY:", "8"}},
         0,
         {"move 7,8 -/-"}},
    };
    for (Case const& c : cases) {
        // The cases share one window, so the list is emptied to show only the events of the
        // current one.
        mRecorder.events.clear();
        EXPECT_EQ(mouse(makeStep("QMouseEvent", c.fields)), c.result) << c.name;
        EXPECT_EQ(mRecorder.events, c.events) << c.name;
    }
    EXPECT_EQ(property("wheelDelta").toInt(), -120);
}

TEST_F(ScenarioInputTest, ATableRowIsAMoveAWheelTurnWhenItHasADeltaAndAClickPerPiece)
{
    // A row is a list of pieces, each with a button letter and numbers marked by their last
    // letter: "R,30x,40y,120d" is the right button at 30,40 with a wheel turn of 120.
    addEntry(mScript, "QMouseEvent", "PAD",
             {{"id:", "1"}, {"keymax:", "1"}, {"[0]:", "{L,10x,60y,0d},{R,30x,40y,120d},{X}"}});
    const _ST_VTL_RAW_ITEM step = makeStep("QMouseEvent", {{"event_table:", "{PAD},{1}"}, {"interval:", "0"}});
    EXPECT_EQ(mouse(step), 0);
    // A piece gives a move, then a move with a wheel turn if its delta is not 0, then a click of
    // four events. That is 5 events for L and 7 each for R and X, 19 in all.
    EXPECT_EQ(mRecorder.events, (Strings{
                                    "move 10,60 -/-",
                                    "move 10,60 -/-",
                                    "press 10,60 L/L",
                                    "release 10,60 L/L",
                                    "release 10,60 -/-",
                                    "move 30,40 -/-",
                                    "move 30,40 -/-",
                                    "wheel 30,40 120 R",
                                    "move 30,40 -/-",
                                    "press 30,40 R/R",
                                    "release 30,40 R/R",
                                    "release 30,40 -/-",
                                    // "X" keeps the point and the delta before it; any other letter is no button.
                                    "move 30,40 -/-",
                                    "move 30,40 -/-",
                                    "wheel 30,40 120 -",
                                    "move 30,40 -/-",
                                    "press 30,40 -/-",
                                    "release 30,40 -/-",
                                    "release 30,40 -/-",
                                }));
    // The press of the "X" piece carries no button, so neither click count goes beyond 1.
    EXPECT_EQ(property("leftClicks").toInt(), 1);
    EXPECT_EQ(property("rightClicks").toInt(), 1);

    mRecorder.events.clear();
    // With no row left the step still succeeds, but posts nothing.
    EXPECT_EQ(mouse(step), 0) << "the row is used up";
    EXPECT_TRUE(mRecorder.events.empty());
}

TEST_F(ScenarioInputTest, ATableRowWithoutIntervalWaits150MsAfterEveryAction)
{
    addEntry(mScript, "QMouseEvent", "PAD", {{"id:", "1"}, {"[0]:", "{L,10x,60y,0d}"}});
    // Three waits of 150 ms make at least 450 ms. Only the lower bound is tested, since a busy
    // machine may take longer.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(mouse(makeStep("QMouseEvent", {{"event_table:", "{PAD},{1}"}})), 0);
    // Once before the row, then after the move and after the click.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 3 * 150ms);
    EXPECT_EQ(mRecorder.events.size(), 5u) << "a move, and a click of four events";
}

TEST_F(ScenarioInputTest, WithoutMainWindowNothingIsPostedAndTheClickSaysSo)
{
    mRunner.setMainWindow(nullptr);
    // Logging must be on before the steps run, and the log is emptied so that the messages found
    // are theirs; it is switched off again at the end for the tests that follow.
    setDebugLogEnable(true);
    testsupport::clearLog();
    for (const char* type : {"MouseButtonPress", "MouseMove", "Wheel"})
        EXPECT_EQ(mouse(makeStep("QMouseEvent", {{"type:", type}, {"key:", "LeftButton"}})), 0);
    EXPECT_TRUE(mRecorder.events.empty());
    const std::string log = testsupport::readLog();
    // The start of the press is logged even though no window is there to receive it.
    EXPECT_NE(log.find("SCENARIO MODE QMouseEvent_Press Start"), std::string::npos);
    EXPECT_NE(log.find("SCENARIO MODE Main Window not found."), std::string::npos);
    setDebugLogEnable(false);
}

TEST_F(ScenarioInputTest, CharacterModeTypesEachCharacterWithShiftForTheFirstOfItsRow)
{
    // Six characters give five key strokes, because the blank has no row in the key table and is
    // passed over without an event.
    EXPECT_EQ(keys(makeStep("QKeyEvent", {{"key:", "%5 Ab+"}})), 0);
    EXPECT_EQ(mRecorder.events, (Strings{
                                    "focus-in 7",
                                    "down 5 shift '%'",
                                    "up 5 shift '%'",
                                    "down 5 '5'",
                                    "up 5 '5'",
                                    "down A shift 'A'",
                                    "up A shift 'A'",
                                    "down B 'b'",
                                    "up B 'b'",
                                    "down Shift shift '+'",
                                    "up Shift shift '+'",
                                    "focus-out 7",
                                }));
}

TEST_F(ScenarioInputTest, ClearingSelectsAllAndDeletesBeforeTheFirstKey)
{
    // Clearing is Ctrl+A followed by Delete, each with its own release, and comes after the focus
    // event so that the text field takes it.
    EXPECT_EQ(keys(makeStep("QKeyEvent", {{"key:", "Ab1"}, {"clear:", "true"}})), 0);
    EXPECT_EQ(mRecorder.events, (Strings{
                                    "focus-in 7",
                                    "down A ctrl ''",
                                    "up A ctrl ''",
                                    "down Delete ''",
                                    "up Delete ''",
                                    "down A shift 'A'",
                                    "up A shift 'A'",
                                    "down B 'b'",
                                    "up B 'b'",
                                    "down 1 '1'",
                                    "up 1 '1'",
                                    "focus-out 7",
                                }));
    EXPECT_EQ(property("typed").toString(), "Ab1") << "the text field was cleared, then typed into";

    mRecorder.events.clear();
    // Only the lower-case "true" clears; "TRUE" counts as no, and the text typed before stays in
    // the field.
    EXPECT_EQ(keys(makeStep("QKeyEvent", {{"key:", "b"}, {"clear:", "TRUE"}})), 0);
    EXPECT_EQ(mRecorder.events, (Strings{"focus-in 7", "down B 'b'", "up B 'b'", "focus-out 7"}));
}

TEST_F(ScenarioInputTest, TableRowsAreKeyNamesWhenTheEntryHasAKeyFieldElseText)
{
    // The mere presence of a "key:" field makes the rows lists of key names. The two rows are
    // played one per step, in the order of their numbers.
    addEntry(mScript, "QKeyEvent", "LIST",
             {{"id:", "1"}, {"key:", "names"}, {"[0]:", "{DOWN},{DOWN},{RETURN}"}, {"[1]:", "{NONE}"}});
    addEntry(mScript, "QKeyEvent", "TEXT", {{"id:", "2"}, {"[0]:", "{NONE}"}});
    const _ST_VTL_RAW_ITEM list = makeStep("QKeyEvent", {{"event_table:", "{LIST},{1}"}});
    EXPECT_EQ(keys(list), 0);
    EXPECT_EQ(mRecorder.events, (Strings{"focus-in 7", "down Down ''", "up Down ''", "down Down ''", "up Down ''",
                                         "down Return ''", "up Return ''", "focus-out 7"}));
    mRecorder.events.clear();
    // The second play takes row 1. Its only name matches no key, so only the focus events remain.
    EXPECT_EQ(keys(list), 0);
    EXPECT_EQ(mRecorder.events, (Strings{"focus-in 7", "focus-out 7"})) << "NONE names no key";
    mRecorder.events.clear();
    // From the third play on there is no row left; the events are the same as for NONE, so the
    // events alone do not tell the two apart.
    EXPECT_EQ(keys(list), 0) << "used up";
    EXPECT_EQ(mRecorder.events, (Strings{"focus-in 7", "focus-out 7"}));

    mRecorder.events.clear();
    // The TEXT entry has no "key:" field, so the same "{NONE}" is typed as the four letters N, O,
    // N, E, each with Shift.
    EXPECT_EQ(keys(makeStep("QKeyEvent", {{"event_table:", "{TEXT},{2}"}})), 0);
    EXPECT_EQ(mRecorder.events,
              (Strings{"focus-in 7", "down N shift 'N'", "up N shift 'N'", "down O shift 'O'", "up O shift 'O'",
                       "down N shift 'N'", "up N shift 'N'", "down E shift 'E'", "up E shift 'E'", "focus-out 7"}));
}

TEST_F(ScenarioInputTest, NothingToTypeIsMinusOneWithoutAnyEvent)
{
    // Neither a step without fields nor a table reference without braces gives anything to type,
    // and then even the focus events are left out.
    EXPECT_EQ(keys(makeStep("QKeyEvent", {})), -1);
    EXPECT_EQ(keys(makeStep("QKeyEvent", {{"event_table:", "@"}})), -1);
    EXPECT_TRUE(mRecorder.events.empty());
}

TEST_F(ScenarioInputTest, SpeedWaitsAfterEachTypedKey)
{
    const auto start = std::chrono::steady_clock::now();
    // Two typed keys make at least 200 ms. The six events are the two focus changes and a press
    // and a release for each key.
    EXPECT_EQ(keys(makeStep("QKeyEvent", {{"key:", "a b"}, {"speed:", "100"}})), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 2 * 100ms) << "after a and b, not after the blank";
    EXPECT_EQ(mRecorder.events.size(), 6u);
}

// The program's event hook, as the application object calls it.
class NotifyHook : public QObject {
public:
    explicit NotifyHook(ScenarioTestRunner& runner) : mRunner(runner) {}
    // As a filter on the application object it is asked before the receiver gets the event; true
    // from the runner drops the event.
    bool eventFilter(QObject* receiver, QEvent* event) override { return mRunner.notify(receiver, event); }

private:
    ScenarioTestRunner& mRunner;
};

TEST_F(ScenarioInputTest, WhileAScenarioPlaysOnlySyntheticMouseInputReachesTheWindow)
{
    NotifyHook hook(mRunner);
    QCoreApplication::instance()->installEventFilter(&hook);
    // Through the platform's input path: spontaneous events.
    const auto realClick = [&] { QTest::mouseClick(&mView, Qt::LeftButton, Qt::NoModifier, QPoint(30, 40)); };
    // Shows first that such a click gets through at all; without this, the unchanged count further
    // down would prove nothing.
    realClick();
    EXPECT_EQ(property("leftClicks").toInt(), 1) << "no scenario plays";

    ASSERT_TRUE(mRunner.LoadScenario(std::string(std::getenv("VTL_FIXTURES")) + "/scenario/runner/once.vtls"));
    ASSERT_TRUE(mRunner.Play());
    realClick();
    EXPECT_EQ(property("leftClicks").toInt(), 1) << "the real press was dropped";
    // Posted events are not spontaneous, which is how the runner can tell this click from the real
    // one while the scenario plays.
    mouse(makeStep("QMouseEvent",
                   {{"type:", "MouseButtonPress"}, {"key:", "LeftButton"}, {"posX:", "30"}, {"posY:", "40"}}));
    EXPECT_EQ(property("leftClicks").toInt(), 2) << "the synthetic click went through";
    mRunner.StopScenario();
    QCoreApplication::instance()->removeEventFilter(&hook);
}

TEST_F(ScenarioInputTest, AScenarioPlaysAgainstTheWindow)
{
    // A click opens the other page; a result waits for it; a loop types the rows that the platform
    // preset made from the vehicle counts until the table is used up.
    const QString folder = QDir::homePath() + "/window/";
    QDir().mkpath(folder);
    QFile script(folder + "window.vtls");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // OTHER follows HOME = 0 and so is scene 1, the one PageOpener sets. The result step holds the
    // run until that scene is current; then the key step and the jump back to NEXT repeat while
    // the DEVICES entry still has rows.
    script.write(R"(@ENV {
    title: "Window"
    scene: "HOME"
}
@SCENE {
    HOME = 0,
    OTHER,
}
@EVENT_TABLE {
    #QKeyEvent( "DEVICES" ) {
        id: "1"
        key: "names"
        preset: "$CAR_PLATFORM_MAX"
    }
}
@BODY {
    #ACTION( "QMouseEvent" ) {
        type: "MouseButtonPress"
        key: "LeftButton"
        posX: "30"
        posY: "40"
        permission: "CAR_TABLE_PRESET"
    }
    #RESULT( "OTHER" ) {
        waitcount: "500"
        log: "opened"
    }
    #~MARK( "NEXT" ) {
    }
    #ACTION( "QKeyEvent" ) {
        event_table: "{DEVICES},{1}"
    }
    #GOTO( "NEXT" ) {
        condition: "@EVENT_TABLE QKeyEvent"
        event_table: "{DEVICES},{1}"
    }
}
)");
    // Closing writes out what is still buffered; the runner reads the file by name later.
    script.close();
    QFile list(folder + "vtl_script.vtls.list");
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // The list names a single script, so it is scenario 0 below.
    list.write("window.vtls\n");
    list.close();

    PageOpener opener(mScreens);
    // The click count's change signal stands in for a page's button handler: the click reaches the
    // QML item, the count rises and the scene becomes 1. The slot is found by name, which needs
    // the generated code included at the end.
    QQmlProperty(mView.rootObject(), "leftClicks").connectNotifySignal(&opener, SLOT(open()));
    // Must be set before the run, because the preset builds its rows from these counts; here they
    // give three rows.
    mScreens.modelCounts = {1, 2};
    ScenarioSteps steps(mRunner);
    // The runner calls these handlers during the run, so they are declared in this scope and stay
    // alive until Close().
    mRunner.setStepHandlers(&steps);
    ASSERT_TRUE(mRunner.loadScriptList(folder));
    ASSERT_TRUE(mRunner.selectScenario(0));
    ASSERT_TRUE(mRunner.Create());
    ASSERT_TRUE(mRunner.Play());
    // The run asks the GUI thread for scenes and waits for the answers, so this thread has to keep
    // delivering events; simply sleeping would block both. The run is taken as over once the
    // scenario test scene has been shown.
    ASSERT_TRUE(pumpUntil([&] { return mScreens.timesShown(ScenarioTestRunner::kScenarioTestScene) > 0; }));
    // Selecting waits for the run to return.
    ASSERT_TRUE(mRunner.selectScenario(0));
    mRunner.Close();

    // The click comes once, then the loop goes round three times, once per row. Each pass has its
    // own pair of focus events, even the first, where NONE types nothing.
    EXPECT_EQ(mRecorder.events, (Strings{
                                    "move 30,40 -/-", "press 30,40 L/L", "release 30,40 L/L", "release 30,40 -/-",
                                    // Rows {NONE}, {DOWN}, {DOWN}.
                                    "focus-in 7", "focus-out 7",                               //
                                    "focus-in 7", "down Down ''", "up Down ''", "focus-out 7", //
                                    "focus-in 7", "down Down ''", "up Down ''", "focus-out 7", //
                                }));
    EXPECT_EQ(property("leftClicks").toInt(), 1);
    const QStringList reports = QDir(QDir::homePath() + "/Applications/Vantello/logReport").entryList({"*.csv"});
    // The file name is not known in advance, so the folder must hold just this one report; an
    // older one left in the home folder would fail here.
    ASSERT_EQ(reports.size(), 1);
    QFile report(QDir::homePath() + "/Applications/Vantello/logReport/" + reports[0]);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QByteArray lines = report.readAll();
    EXPECT_TRUE(lines.contains("Start Scenario: Window"));
    // "opened" is the log text of the result step, so finding it shows that the wait for scene 1
    // ended and was reported.
    EXPECT_TRUE(lines.contains(", opened,")) << lines.toStdString();
}

} // namespace

#include "ScenarioInputTest.moc"
