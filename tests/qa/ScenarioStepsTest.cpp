// The step handlers of scenario scripts against recording screens: result waits, jumps and
// their event-table conditions, links, the test commands, the presets and the report lines.
#include "qa/ScenarioSteps.h"
#include "qa/FakeScenarioScreens.h"
#include "qa/OffGuiThread.h"
#include "qa/ScenarioTestRunner.h"
#include "support/Files.h"
#include "support/LogReader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Scripter = VTL_ScenarioTestScripter;
using Strings = std::vector<std::string>;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Gives HOME = 0, OTHER = 1 by counting on, NOID = -1 and FAR = 7. NOID is in the list but has the
// same number as a name that isn't found. Tests append at least a @BODY block, without which the
// script would not load.
constexpr char kScenes[] = R"(@ENV {
    title: "Steps"
    scene: "HOME"
}
@SCENE {
    HOME = 0,
    OTHER,
    NOID = -1,
    FAR = 7,
}
)";

QString reportFolder()
{
    return QDir::homePath() + "/Applications/Vantello/logReport";
}

// Ends with a slash, unlike reportFolder(), so file names are appended to it directly.
QString scriptFolder()
{
    return QDir::homePath() + "/Applications/Vantello/VTL SCRIPT/";
}

// Builds a step as the parser would leave it, with colons kept in the keys, at depth 0 and with no
// run flags set. Handlers can then be called without writing a script for each case.
_ST_VTL_RAW_ITEM makeStep(int kind, std::string const& name, Fields const& fields)
{
    _ST_VTL_RAW_ITEM step;
    step.nType = kind;
    step.strArg = name;
    for (auto const& [key, value] : fields) {
        step.vecKey.push_back(key);
        step.vecValue.push_back(value);
    }
    return step;
}

// Joins a runner, the step handlers and recording screens for each test. Most tests call one
// handler directly through onRunThread() with a hand-made step; the link tests play scripts
// through the runner. Results are read from two places: what the screens recorded, and the message
// column of the report file on disk.
class ScenarioStepsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reports from an earlier test would otherwise be read as this test's messages, since the
        // name and time below are the same for each.
        QDir(reportFolder()).removeRecursively();
        // Test name and start time make up the report's file name, here
        // Scenario_Report_Steps_20240102-0304.log, which reportMessages() opens by default.
        changeReportContext([](ReportContext& context) {
            context = ReportContext();
            context.testName = "Steps";
            context.startTimeDate = "20240102-0304";
        });
        setLogClock([] { return QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)); });
        // The scenario mode and its script folder.
        QDir().mkpath(scriptFolder());
        // Has to be on disk before SetConfig() is called, as the scenario mode is taken from this
        // file.
        testsupport::writeFile((QDir::homePath() + "/Applications/Vantello/configInfo.xml").toStdString(),
                               "<c><ScenarioMode><ScenarioModeEnable>true</ScenarioModeEnable></ScenarioMode></c>");
        mRunner.SetConfig("");
        mRunner.setScreens(&mScreens);
        mRunner.setStepHandlers(&mSteps);
        // The empty body is there only to make the load count; what the tests use from mScript is
        // its scene list.
        ASSERT_TRUE(Scripter::VTL_ScriptRead(std::string(kScenes) + "@BODY {\n}\n", mScript));
    }
    void TearDown() override
    {
        // Closing comes before the count is checked, so calls made while the runner shuts down are
        // counted too.
        mRunner.Close();
        setLogClock(nullptr);
        // Handlers run on another thread in these tests, so a zero here means each screen call was
        // passed over to the GUI thread.
        EXPECT_EQ(mScreens.callsOffGui, 0) << "the screens are called on the GUI thread only";
    }

    // The messages of the scene report lines written so far.
    Strings reportMessages(QString const& file = "Scenario_Report_Steps_20240102-0304.log")
    {
        QFile report(reportFolder() + "/" + file);
        // A report that was never created reads as no messages, which is how tests check that
        // nothing was logged.
        if (!report.open(QIODevice::ReadOnly)) return {};
        Strings messages;
        const QList<QByteArray> lines = report.readAll().split('\n');
        // Starts at 1 to skip the heading line.
        for (int i = 1; i < lines.size(); ++i) {
            // Splitting at commas is enough because messages have theirs replaced by blanks before
            // they are written. The empty text after the last line feed has a single column and is
            // dropped by the size check.
            const QList<QByteArray> columns = lines[i].split(',');
            // Date, kind, region, brand, user type, scene, before, respectYn, resultYn, headAuth,
            // userAuth, inputUrl, resStatus, RespCode, respMsg.
            if (columns.size() > 14) messages.push_back(columns[14].trimmed().toStdString());
        }
        return messages;
    }

    // Handlers must be called away from the GUI thread, as in a real run. The result type is taken
    // from the call itself, so a handler's return value can be compared directly in an
    // expectation.
    template <typename Call>
    auto onRunThread(Call call)
    {
        return offGuiThread<decltype(call())>(call);
    }
    void permission(std::string const& command)
    {
        _ST_VTL_RAW_ITEM step = makeStep(1, "none", {{"permission:", command}});
        // The comma expression makes the lambda return an int, whatever PermissionField() itself
        // returns.
        onRunThread([&] { return mSteps.PermissionField(mScript, step), 0; });
    }

    // The order of these members matters. The runner holds a pointer to the screens and the
    // handlers hold the runner, so each is declared after what it uses and destroyed before it.
    FakeScenarioScreens mScreens;
    ScenarioTestRunner mRunner{0ms};
    ScenarioSteps mSteps{mRunner};
    ST_VTL_SCRIPT mScript;
};

TEST_F(ScenarioStepsTest, AResultStepWaitsForOneOfItsScenesAndCarriesOutItsFieldsOnceItShows)
{
    // shown is the scene number on the screen, and attempts is how often the handler may read it
    // before giving up.
    struct Case {
        const char* name;
        std::string scenes;
        Fields fields;
        int shown;
        int result;
        int attempts;
    };
    // A missing waitcount, 0 and 1 all mean a single look; 30 means thirty. Names without a usable
    // number are dropped first, so {MISSING},{OTHER} still waits for OTHER, while {MISSING},{NOID}
    // has nothing left to wait for and never reads the screen, even with a waitcount of 30.
    const Case cases[] = {
        {"shown", "HOME", {{"scene:", "OTHER"}}, 0, 2, 1},
        {"not shown, no waitcount", "OTHER", {}, 0, -1, 1},
        {"waitcount 0", "OTHER", {{"waitcount:", "0"}}, 0, -1, 1},
        {"waitcount 1", "OTHER", {{"waitcount:", "1"}}, 0, -1, 1},
        {"waitcount 30", "OTHER", {{"waitcount:", "30"}}, 0, -1, 30},
        {"the second of two in braces", "{MISSING},{OTHER}", {}, 1, 2, 1},
        {"the first of two is not in the list", "{MISSING},{OTHER}", {}, 0, -1, 1},
        {"neither in the list: no attempt", "{MISSING},{NOID}", {{"waitcount:", "30"}}, 0, -1, 0},
    };
    for (Case const& c : cases) {
        mScreens.current = c.shown;
        mScreens.sceneReads = 0;
        _ST_VTL_RAW_ITEM step = makeStep(2, c.scenes, c.fields);
        // A match returns the step's own depth, so 2 is expected below. A depth other than 0 keeps
        // that apart from a plain success value; the logged step further down has depth 0 and
        // returns 0.
        step.nDepth = 2;
        EXPECT_EQ(onRunThread([&] { return mSteps.ResultTag(step, mScript); }), c.result) << c.name;
        EXPECT_EQ(mScreens.sceneReads, c.attempts) << c.name;
    }
    // Of the cases only the first has a scene: field, and it matched. Steps that time out leave
    // the screens alone.
    EXPECT_EQ(mScreens.shown(), (std::vector<int>{1})) << "the scene: of the step that matched";
    EXPECT_TRUE(reportMessages().empty());

    mScreens.current = 0;
    // The comma and the blank after it end up as two blanks in the report. Without that
    // replacement the message would spill into another column.
    _ST_VTL_RAW_ITEM logged = makeStep(2, "HOME", {{"log:", "home, at last"}, {"permission:", "DOWNLOAD_OFF"}});
    EXPECT_EQ(onRunThread([&] { return mSteps.ResultTag(logged, mScript); }), 0);
    EXPECT_EQ(reportMessages(), (Strings{"home  at last"})) << "commas become blanks";
    EXPECT_TRUE(mScreens.testComplete);

    ST_VTL_SCRIPT noScenes;
    _ST_VTL_RAW_ITEM step = makeStep(2, "HOME", {});
    EXPECT_EQ(onRunThread([&] { return mSteps.ResultTag(step, noScenes); }), -1) << "no scene list never matches";
}

TEST_F(ScenarioStepsTest, AnActionOfAnotherNameCarriesOutItsFieldsOnly)
{
    // "Tap" is no event class, so there is no input to send and no table to look up; log,
    // permission and scene are still carried out.
    _ST_VTL_RAW_ITEM step = makeStep(
        1, "Tap", {{"log:", "tapped"}, {"permission:", "DOWNLOAD_OFF"}, {"interval:", "20"}, {"scene:", "OTHER"}});
    EXPECT_EQ(onRunThread([&] { return mSteps.ActionTag(step, mScript); }), 0);
    EXPECT_EQ(reportMessages(), (Strings{"tapped"}));
    EXPECT_TRUE(mScreens.testComplete);
    EXPECT_EQ(mScreens.shown(), (std::vector<int>{1}));

    // A scene of the list without an id, or not in the list, shows nothing.
    for (const char* scene : {"NOID", "MISSING"}) {
        const _ST_VTL_RAW_ITEM other = makeStep(1, "Tap", {{"scene:", scene}});
        // Both names give -1: MISSING is not found, and NOID is found but its number is -1. The
        // single shown scene checked next is still the one from the step above.
        EXPECT_EQ(onRunThread([&] { return mSteps.SceneField(mScript.stScene, other); }), -1) << scene;
    }
    EXPECT_EQ(mScreens.shown(), (std::vector<int>{1}));
    const _ST_VTL_RAW_ITEM silent = makeStep(1, "Tap", {});
    // Without a log: field the handler reports -1 and writes no line, not even an empty one.
    EXPECT_EQ(onRunThread([&] { return mSteps.LogField(silent); }), -1);
    EXPECT_EQ(reportMessages().size(), 1u);
}

TEST_F(ScenarioStepsTest, AJumpGoesToTheFirstMarkOfItsNameAndMakesTheStepsBackToItRunAgain)
{
    std::vector<_ST_VTL_RAW_ITEM>& body = mScript.stBody.vecItem;
    // Positions matter here: the mark M stands at 0 and again at 3, the jump at 2 and LATER at 5.
    body = {makeStep(5, "M", {}), makeStep(1, "a", {}), makeStep(4, "M", {}),
            makeStep(5, "M", {}), makeStep(1, "b", {}), makeStep(5, "LATER", {})};
    const auto setFlags = [&] {
        for (_ST_VTL_RAW_ITEM& item : body)
            item.bDone = item.bRetry = true;
    };
    // A dot needs both flags cleared, so a jump that reset only one of them would still show as x.
    const auto flags = [&] {
        std::string done;
        for (_ST_VTL_RAW_ITEM const& item : body)
            done += item.bDone || item.bRetry ? 'x' : '.';
        return done;
    };

    setFlags();
    _ST_VTL_RAW_ITEM back = makeStep(4, "M", {{"log:", "back"}, {"scene:", "FAR"}});
    // The jump sits at 2. Both marks named M would fit, and the result 0 shows that the search
    // starts at the top of the body, not at the jump.
    EXPECT_EQ(onRunThread([&] { return mSteps.GotoTag(back, mScript, 2); }), 0) << "the first mark of the name";
    // Steps 0 to 2 are cleared, the jump itself included, or it would be passed over on the next
    // time round. Steps after the jump keep their flags.
    EXPECT_EQ(flags(), "...xxx");
    EXPECT_EQ(mScreens.shown(), (std::vector<int>{7}));

    setFlags();
    _ST_VTL_RAW_ITEM ahead = makeStep(4, "LATER", {});
    EXPECT_EQ(onRunThread([&] { return mSteps.GotoTag(ahead, mScript, 2); }), 5);
    EXPECT_EQ(flags(), "xxxxxx") << "a mark ahead clears nothing";

    _ST_VTL_RAW_ITEM nowhere = makeStep(4, "NOWHERE", {});
    EXPECT_EQ(onRunThread([&] { return mSteps.GotoTag(nowhere, mScript, 2); }), -1);

    // A condition that does not hold: no jump, and no log line.
    _ST_VTL_RAW_ITEM blocked =
        makeStep(4, "M", {{"log:", "blocked"}, {"condition:", "@EVENT_TABLE QKeyEvent"}, {"event_table:", "@"}});
    // event_table: "@" is the same text a missing field gives, so the condition has no entry to
    // check and fails. The jump then returns the same -1 as one without a mark, and the log line
    // is held back.
    EXPECT_EQ(onRunThread([&] { return mSteps.GotoTag(blocked, mScript, 2); }), -1);
    EXPECT_EQ(reportMessages(), (Strings{"back"}));
}

TEST_F(ScenarioStepsTest, AnEventTableConditionHoldsUntilTheEntryHasHandedOutKeymaxRows)
{
    ASSERT_TRUE(Scripter::VTL_ScriptRead(std::string(kScenes) + R"(@EVENT_TABLE {
    #QKeyEvent( "LIST" ) {
        id: "1"
        keymax: "3"
    }
    #QKeyEvent( "OPEN" ) {
        id: "2"
    }
}
@BODY {
}
)",
                                         mScript));
    // A reference into the script, so setting the cursor here stands in for key steps that have
    // already taken rows.
    ST_VTL_TABLE_ENTRY& entry = mScript.stTable.vecEntry[0];
    const auto condition = [&](std::string const& text, std::string const& table) {
        const _ST_VTL_RAW_ITEM step = makeStep(4, "M", {{"condition:", text}, {"event_table:", table}});
        return onRunThread([&] { return mSteps.ConditionField(mScript, step); });
    };
    // With keymax 3 the condition holds at cursors 0, 1 and 2, while rows are left, and fails at
    // 3. The entry has no rows of its own, so only the cursor and keymax decide.
    for (int row = 0; row < 3; ++row) {
        entry.nCursor = row;
        EXPECT_TRUE(condition("@EVENT_TABLE QKeyEvent", "{LIST},{1}")) << row;
    }
    entry.nCursor = 3;
    EXPECT_FALSE(condition("@EVENT_TABLE QKeyEvent", "{LIST},{1}"));
    EXPECT_EQ(entry.nCursor, 0) << "the next loop starts from the first row";

    EXPECT_TRUE(condition("@", "{LIST},{1}")) << "no condition";
    EXPECT_TRUE(condition("SCENE_HOME", "{LIST},{1}")) << "no other kind of condition is known";
    // The table field must give both a label and an id; nothing, or a label alone, is refused.
    EXPECT_FALSE(condition("@EVENT_TABLE QKeyEvent", "@"));
    EXPECT_FALSE(condition("@EVENT_TABLE QKeyEvent", "{LIST}"));

    // Without these refusals a mistyped table would loop for ever.
    testsupport::clearLog();
    // The class name is empty, which is why the expected log line has two blanks before "LIST".
    EXPECT_FALSE(condition("@EVENT_TABLE", "{LIST},{1}")) << "no event class";
    EXPECT_FALSE(condition("@EVENT_TABLE QKeyEvent", "{LIST},{9}")) << "no such entry";
    EXPECT_FALSE(condition("@EVENT_TABLE QKeyEvent", "{OPEN},{2}")) << "no keymax:";
    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("the event-table entry  \"LIST\" id \"1\" is not found; no jump"), std::string::npos) << log;
    EXPECT_NE(log.find("the event-table entry QKeyEvent \"LIST\" id \"9\" is not found; no jump"), std::string::npos);
    EXPECT_NE(log.find("the event-table entry QKeyEvent \"OPEN\" id \"2\" has no keymax:; no jump"), std::string::npos);
}

TEST_F(ScenarioStepsTest, TestCommandsAndTheirReportLines)
{
    // The comma shows up again in the CAR_MODEL_PRINT line below, where it must have become a
    // blank.
    mScreens.vehicle.deviceName = "DEV, ONE";
    mScreens.vehicle.deviceImageUrl = "https://img.test/device.png";
    // Long links are written whole.
    mScreens.vehicle.mapImageUrl = "https://img.test/" + std::string(3000, 'm') + ".png";
    mScreens.region = -1;
    mScreens.language = "de_DE";

    permission("CUR_VEHICLE_URL");
    EXPECT_EQ(mScreens.systemLinkBuilds, 1);
    // Both commands build the system links, taking the count from 1 to 2, yet the report gets a
    // single URL line from the two.
    permission("CUR_PLATFORM_DATA_RECORD");
    EXPECT_EQ(mScreens.systemLinkBuilds, 2);
    permission("CUR_LANGUAGE_PRINT");
    permission("CAR_MODEL_PRINT");
    permission("DOWNLOAD_OFF");
    EXPECT_TRUE(mScreens.testComplete);
    // Comes while the flag is still true, so a match that ignored case would clear it and be
    // noticed.
    permission("download_on");
    EXPECT_TRUE(mScreens.testComplete) << "commands are exact";
    permission("DOWNLOAD_ON");
    EXPECT_FALSE(mScreens.testComplete);
    permission("UNKNOWN");

    // Eight commands leave three lines. The download switches and the unknown command write
    // nothing to the report.
    EXPECT_EQ(reportMessages(), (Strings{
                                    "UPDATE URL: https://guide.test/update / GUIDE URL: https://guide.test/system/1 / "
                                    "DEVICE IMAGE URL: https://img.test/device.png / MAP IMAGE URL: " +
                                        mScreens.vehicle.mapImageUrl,
                                    "CURRENT REGIEON: -1 / LANGUAGE: de_DE",
                                    "CURRENT CAR_MODEL: DEV  ONE",
                                }));
}

TEST_F(ScenarioStepsTest, PresetsFillTheirEntriesOnceTheVehicleCountsAreKnown)
{
    ASSERT_TRUE(Scripter::VTL_ScriptRead(std::string(kScenes) + R"(@EVENT_TABLE {
    #QKeyEvent( "PLATFORM" ) {
        id: "1"
        key: "names"
        preset: "$CAR_PLATFORM_MAX"
    }
    #QKeyEvent( "MODEL" ) {
        id: "2"
        key: "names"
        preset: "$CAR_MODEL_MAX"
    }
    #QKeyEvent( "OWN" ) {
        id: "3"
        preset: "$CAR_MODEL_MAX"
        keymax: "1"
        [0]: "{UP}"
    }
    #QKeyEvent( "OTHER" ) {
        id: "4"
        preset: "$CAR_COUNT"
    }
}
@BODY {
}
)",
                                         mScript));
    std::vector<ST_VTL_TABLE_ENTRY>& entries = mScript.stTable.vecEntry;
    // Collects an entry's rows the way a key step would, by asking for the next one until the
    // lookup fails, and then puts the cursor back so that reading doesn't use the rows up.
    const auto rows = [&](ST_VTL_TABLE_ENTRY& entry) {
        Strings all;
        for (int cursor = 0;; ++cursor) {
            ST_VTL_EVENT_TABLE_ITEM row;
            if (Scripter::VTL_GetEventDataFromEventTable(
                    mScript.stTable, Scripter::VTLS_OP_NEXT, entry.strKind, entry.stItem.strArg,
                    Scripter::VTL_GetDataFieldString(entry.stItem, "id:"), row) != 0)
                break;
            std::string text;
            for (std::string const& piece : row.vecSlice)
                text += (text.empty() ? "" : ",") + piece;
            all.push_back(text);
        }
        entry.nCursor = 0;
        return all;
    };

    // No vehicle list yet: nothing is filled.
    permission("CAR_TABLE_PRESET");
    // An entry must not be marked as filled while the counts are missing, or the later call would
    // skip it and it would stay empty.
    for (ST_VTL_TABLE_ENTRY const& entry : entries)
        EXPECT_FALSE(entry.stItem.bPreset);
    EXPECT_EQ(Scripter::VTL_GetDataFieldInteger(entries[0].stItem, "keymax:"), -1);

    mScreens.modelCounts = {2, 1, 3};
    // A cursor left over from earlier use would start in the middle of the new rows; filling must
    // set it back to 0.
    entries[0].nCursor = 4;
    permission("CAR_TABLE_PRESET");
    EXPECT_EQ(entries[0].nCursor, 0);
    EXPECT_EQ(Scripter::VTL_GetDataFieldInteger(entries[0].stItem, "keymax:"), 6);
    // One row per vehicle, 2 + 1 + 3 = 6. For the platform preset a row holds as many DOWN as
    // platforms come before it: two rows with none, one with one, three with two. No DOWN at all
    // is written as NONE.
    EXPECT_EQ(rows(entries[0]), (Strings{"NONE", "NONE", "DOWN", "DOWN,DOWN", "DOWN,DOWN", "DOWN,DOWN"}));
    // The same six vehicles, but counted within their platform, so the number of DOWN starts again
    // at each: 0, 1, then 0, then 0, 1, 2.
    EXPECT_EQ(rows(entries[1]), (Strings{"NONE", "DOWN", "NONE", "NONE", "DOWN", "DOWN,DOWN"}));
    // The script's own row 0 and keymax: come first.
    _ST_VTL_RAW_ITEM const& own = entries[2].stItem;
    // Four fields from the script, six generated rows and one keymax: make 11. Nothing is
    // replaced, so "[0]:" and "keymax:" are now there twice, and the lookup returns the first,
    // which is the script's.
    EXPECT_EQ(own.vecKey.size(), 4u + 6u + 1u);
    EXPECT_EQ(Scripter::VTL_GetDataFieldString(own, "[0]:"), "{UP}");
    EXPECT_EQ(Scripter::VTL_GetDataFieldInteger(own, "keymax:"), 1);
    EXPECT_EQ(Scripter::VTL_GetDataFieldString(own, "[5]:"), "{DOWN},{DOWN}");
    EXPECT_FALSE(entries[3].stItem.bPreset) << "unknown preset";

    const size_t fields = entries[0].stItem.vecKey.size();
    permission("CAR_TABLE_PRESET");
    // A second fill would append another six rows and a keymax:, so the unchanged field count
    // shows that it was skipped.
    EXPECT_EQ(entries[0].stItem.vecKey.size(), fields) << "filled once";

    // Uses a script of its own because the entries of mScript are already filled and would not be
    // filled again.
    ST_VTL_SCRIPT single;
    ASSERT_TRUE(Scripter::VTL_ScriptRead(
        std::string(kScenes) +
            "@EVENT_TABLE {\n #QKeyEvent( \"P\" ) {\n id: \"1\"\n preset: \"$CAR_PLATFORM_MAX\"\n }\n}\n@BODY {\n}\n",
        single));
    mScreens.modelCounts = {1};
    onRunThread([&] { return mSteps.TablePreset(single); });
    EXPECT_EQ(Scripter::VTL_GetDataFieldString(single.stTable.vecEntry[0].stItem, "[0]:"), "{NONE}");
    EXPECT_EQ(Scripter::VTL_GetDataFieldInteger(single.stTable.vecEntry[0].stItem, "keymax:"), 1);
}

TEST_F(ScenarioStepsTest, ALinkedScriptRunsWithItsOwnScenesAndTheSceneBeforeIsShownAgain)
{
    // The child loops twice over its key row with a jump whose scene is its own FAR (7), not
    // the parent's (9), and links back to the parent, which is refused.
    testsupport::writeFile((scriptFolder() + "parent.vtls").toStdString(), R"(@ENV {
    title: "Parent"
    scene: "HOME"
}
@SCENE {
    HOME = 0,
    OTHER,
    FAR = 9,
}
@BODY {
    #ACTION( "none" ) {
        scene: "OTHER"
    }
    #LINK( "child.vtls" ) {
        log: "linking"
    }
    #LINK( "missing.vtls" ) {
        log: "missing"
    }
}
)");
    // The jump runs once. The first key step takes row 0 and leaves the cursor at 1, below keymax
    // 2, so the jump goes back; the second takes row 1, the cursor reaches 2 and the script ends.
    // That gives "key" twice and scene 7 once.
    testsupport::writeFile((scriptFolder() + "child.vtls").toStdString(), R"(@ENV {
    title: "Child"
    scene: "HOME"
}
@SCENE {
    HOME = 0,
    FAR = 7,
}
@EVENT_TABLE {
    #QKeyEvent( "K" ) {
        id: "1"
        key: "names"
        keymax: "2"
        [0]: "{NONE}"
        [1]: "{NONE}"
    }
}
@BODY {
    #ACTION( "none" ) {
        log: "in child"
    }
    #LINK( "parent.vtls" ) {
    }
    #~MARK( "M" ) {
    }
    #ACTION( "QKeyEvent" ) {
        event_table: "{K},{1}"
        log: "key"
    }
    #GOTO( "M" ) {
        condition: "@EVENT_TABLE QKeyEvent"
        event_table: "{K},{1}"
        scene: "FAR"
    }
}
)");
    testsupport::clearLog();
    mRunner.setSimulationModeEnable(true);
    // The list must be written before it is loaded, and the selection below takes its first entry,
    // the parent.
    testsupport::writeFile((scriptFolder() + "vtl_script.vtls.list").toStdString(), "parent.vtls\n");
    ASSERT_TRUE(mRunner.loadScriptList(""));
    ASSERT_TRUE(mRunner.selectScenario(0));
    QWindow window;
    mRunner.setMainWindow(&window);
    ASSERT_TRUE(mRunner.Create());
    ASSERT_TRUE(mRunner.Play());
    // Keeps the GUI thread handling events while it waits. Blocking here instead would hold up the
    // run, whose screen calls need this thread.
    ASSERT_TRUE(pumpUntil([&] { return mScreens.timesShown(ScenarioTestRunner::kScenarioTestScene) > 0; }));
    // Selecting waits for the run to return.
    ASSERT_TRUE(mRunner.selectScenario(0));

    // In order: the parent's HOME, OTHER from its action, the child's HOME, the child's FAR, OTHER
    // again once the child has returned, and the closing test scene. The missing link shows
    // nothing.
    EXPECT_EQ(mScreens.shown(), (std::vector<int>{0, 1, 0, 7, 1, ScenarioTestRunner::kScenarioTestScene}));
    const QStringList reports = QDir(reportFolder()).entryList({"*.csv"});
    // Parent and child share one report, so the child's lines stand between the parent's in the
    // order they ran. The link's own log line comes before the child starts, and is written for a
    // missing script too.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reportMessages(reports[0]),
              (Strings{"Start Scenario: Parent", "linking", "in child", "key", "key", "missing"}));
    EXPECT_NE(testsupport::readLog().find("parent.vtls is already running: not linked again"), std::string::npos);
}

TEST_F(ScenarioStepsTest, ALinkedScriptPathOfAnyLengthIsUsedWhole)
{
    QString folders;
    // Adds 101 bytes a pass until the folder alone has at least 1100. The length is spread over
    // many folders because file systems limit a single name far more tightly than a whole path.
    while ((scriptFolder() + folders).toUtf8().size() < 1100)
        folders += QString(100, 'd') + "/";
    ASSERT_TRUE(QDir().mkpath(scriptFolder() + folders));
    testsupport::writeFile((scriptFolder() + folders + "deep.vtls").toStdString(), std::string(kScenes) + R"(@BODY {
    #ACTION( "none" ) {
        log: "deep"
    }
}
)");
    testsupport::writeFile((scriptFolder() + "top.vtls").toStdString(), std::string(kScenes) + "@BODY {\n}\n");
    ASSERT_TRUE(mRunner.LoadScenario((scriptFolder() + "top.vtls").toStdString()));
    // The link handler is called by hand below, so a loaded script with an empty body is played
    // first; it adds no lines of its own to the report.
    ASSERT_TRUE(mRunner.Play());
    _ST_VTL_RAW_ITEM link = makeStep(3, (folders + "deep.vtls").toStdString(), {});
    EXPECT_EQ(onRunThread([&] { return mSteps.LinkTag(link, mScript); }), 0);
    mRunner.StopScenario();
    // The line can only come from the linked script, which shows that its path was not cut short
    // on the way.
    EXPECT_EQ(reportMessages(), (Strings{"deep"}));
}

} // namespace
