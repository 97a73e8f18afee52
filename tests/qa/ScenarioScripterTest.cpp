/*
 * Checks how a scenario script file becomes a ST_VTL_SCRIPT, and how the scripter's static helpers
 * read the result. Most tests call load(), which parses one fixture with a fresh scripter, and
 * then look straight into the parsed environment, scene list, event table and flattened body.
 * Lookup tests hand those parsed parts back to the static helpers; event-table lookups move a
 * cursor stored in the table, so the order of calls inside such a test is part of what it checks.
 * Comment removal and row splitting need no file and run over tables of strings.
 */
#include "qa/ScenarioTestScripter.h"
#include "support/LogReader.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Scripter = VTL_ScenarioTestScripter;

// Needs VTL_FIXTURES in the environment before the tests run. The joined string is also what
// strPath is compared with, so a changed way of joining must be the same for loading and for
// comparing.
std::string fixture(const char* name)
{
    return std::string(std::getenv("VTL_FIXTURES")) + "/scenario/" + name;
}

// Keeps the return value beside the script because a refused load still leaves parsed parts to
// look at: env_only.vtls gives ok == false while stEnv.bValid is true.
struct Loaded {
    bool ok = false;
    ST_VTL_SCRIPT script;
};

// The scripter ends with this call. The result outlives it because the parse writes through the
// pointer into the struct that is returned, not into the scripter's own script.
Loaded load(const char* name)
{
    Loaded loaded;
    Scripter scripter;
    loaded.ok = scripter.LoadVTLScript(fixture(name), &loaded.script);
    return loaded;
}

// Nested steps are in the list too, since the body is one flat sequence; a single comparison
// therefore checks both which steps were kept and their order.
std::vector<std::string> argsOf(ST_VTL_SCRIPT const& script)
{
    std::vector<std::string> args;
    for (const _ST_VTL_RAW_ITEM& step : script.stBody.vecItem)
        args.push_back(step.strArg);
    return args;
}

// In each row below, loads is true exactly when env and body both are. steps counts nested blocks
// as well: the 7 of login.vtls include one step inside a result.
struct LoadCase {
    const char* file;
    bool loads;
    bool env;
    bool body;
    size_t steps;
};

TEST(ScenarioScripterTest, LoadNeedsBothEnvAndBody)
{
    const LoadCase cases[] = {
        {"login.vtls", true, true, true, 7},
        {"env_only.vtls", false, true, false, 0},
        {"empty_blocks.vtls", true, true, true, 0},
        // The keyword on the last line, without a line feed after it, is not seen.
        {"keyword_last_line.vtls", false, true, false, 0},
        // The text ends at its first NUL byte.
        {"nul_byte.vtls", false, true, false, 0},
        // A malformed function block empties the body and ends the parse; the load still counts.
        {"malformed.vtls", true, true, true, 0},
        // A block without balanced braces ends the parse.
        {"unbalanced.vtls", false, true, false, 0},
    };
    for (const LoadCase& c : cases) {
        const Loaded loaded = load(c.file);
        EXPECT_EQ(loaded.ok, c.loads) << c.file;
        EXPECT_EQ(loaded.script.stEnv.bValid, c.env) << c.file;
        EXPECT_EQ(loaded.script.stBody.bValid, c.body) << c.file;
        EXPECT_EQ(loaded.script.stBody.vecItem.size(), c.steps) << c.file;
        // The path is recorded for refused loads too, as long as the file had text to parse.
        EXPECT_EQ(loaded.script.strPath, fixture(c.file)) << c.file;
    }
}

// One fixture holds all record kinds, so this test also shows that parsing one block does not
// disturb the others.
TEST(ScenarioScripterTest, ParsesEveryRecordKind)
{
    const Loaded loaded = load("login.vtls");
    ASSERT_TRUE(loaded.ok);
    const ST_VTL_SCRIPT& script = loaded.script;

    // @ENV: tabs are blanks, comments are gone.
    EXPECT_EQ(script.stEnv.stItem.vecKey, (std::vector<std::string>{"title:", "scene:", "interval:", "repeate:"}));
    // Keys and values are two parallel lists: index 2 pairs "interval:" with "300". Values stay
    // text here, and turning them into numbers is left to the field lookup.
    EXPECT_EQ(script.stEnv.stItem.vecValue, (std::vector<std::string>{"Login test", "SCENE_HOME", "300", "2"}));
    EXPECT_FALSE(script.bEnvPending);
    // The file says repeate: is 2, yet nRepeat stays 0, because loading stores the field without
    // applying it.
    EXPECT_EQ(script.nRepeat, 0) << "run state is the reset's";

    // @SCENE
    EXPECT_TRUE(script.stScene.bValid);
    EXPECT_EQ(script.stScene.vecName, (std::vector<std::string>{"SCENE_HOME", "SCENE_LOGIN", "SCENE_VEHICLE_SELECT"}));
    EXPECT_EQ(script.stScene.vecNo, (std::vector<int>{0, 1, 2}));

    // @EVENT_TABLE
    ASSERT_TRUE(script.stTable.bValid);
    // Stops the test here on a wrong size, since entries 0 and 1 are indexed below.
    ASSERT_EQ(script.stTable.vecEntry.size(), 2u);
    const ST_VTL_TABLE_ENTRY& mouse = script.stTable.vecEntry[0];
    EXPECT_EQ(mouse.strKind, "QMouseEvent");
    EXPECT_EQ(mouse.nCursor, 0);
    // Table entries carry kind 6, apart from the kinds 1 to 5 that body steps use.
    EXPECT_EQ(mouse.stItem.nType, 6);
    EXPECT_EQ(mouse.stItem.strArg, "LOGIN_BUTTON");
    EXPECT_EQ(mouse.stItem.vecKey, (std::vector<std::string>{"id:", "key:", "keymax:", "[0]:", "[1]:"}));
    // Index 3 belongs to the key "[0]:". The row is stored with its braces; it is cut into pieces
    // only when a lookup hands it out.
    EXPECT_EQ(mouse.stItem.vecValue[3], "{100},{200},{press}");
    EXPECT_EQ(script.stTable.vecEntry[1].strKind, "QKeyEvent");
    EXPECT_EQ(script.stTable.vecEntry[1].stItem.strArg, "USER_ID");

    // @BODY: steps in pre-order with kind, depth and argument; any spelling of a name.
    struct Step {
        int type;
        int depth;
        const char* arg;
    };
    // Kinds as the step handlers take them: 1 action, 2 result, 3 link, 4 jump, 5 mark. The third
    // step has depth 1 because it sits inside the result before it; the next one is back at 0.
    const Step expected[] = {{1, 0, "QMouseEvent"},
                             {2, 0, "SCENE_LOGIN"},
                             {1, 1, "QKeyEvent"},
                             {5, 0, "AGAIN"},
                             {4, 0, "AGAIN"},
                             {3, 0, "other.vtls"},
                             {2, 0, "{SCENE_LOGIN},{SCENE_HOME}"}};
    ASSERT_EQ(script.stBody.vecItem.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const _ST_VTL_RAW_ITEM& step = script.stBody.vecItem[i];
        EXPECT_EQ(step.nType, expected[i].type) << i;
        EXPECT_EQ(step.nDepth, expected[i].depth) << i;
        EXPECT_EQ(step.strArg, expected[i].arg) << i;
        // These flags belong to a run. A step that came out of the parser already marked would
        // start its first run in the wrong state.
        EXPECT_FALSE(step.bDone || step.bRetry || step.bPreset) << i;
    }
    // A result's own keys only: its nested action's lines are a level deeper.
    EXPECT_EQ(script.stBody.vecItem[1].vecKey, (std::vector<std::string>{"waitcount:"}));
    EXPECT_EQ(script.stBody.vecItem[2].vecKey, (std::vector<std::string>{"event_table:"}));
    // The pair names a table entry by label and id: {USER_ID},{2} is the QKeyEvent entry checked
    // above, found by id "2" in the event-table lookups.
    EXPECT_EQ(script.stBody.vecItem[2].vecValue, (std::vector<std::string>{"{USER_ID},{2}"}));
    EXPECT_TRUE(script.stBody.vecItem[3].vecKey.empty());
}

TEST(ScenarioScripterTest, FieldAndSceneLookups)
{
    const Loaded loaded = load("login.vtls");
    ASSERT_TRUE(loaded.ok);
    const _ST_VTL_RAW_ITEM& env = loaded.script.stEnv.stItem;
    EXPECT_EQ(Scripter::VTL_GetDataFieldString(env, "title:"), "Login test");
    // A missing key answers "@" as text and -1 as a number. A key that is present but holds no
    // digits gives 0, so callers can tell the two apart.
    EXPECT_EQ(Scripter::VTL_GetDataFieldString(env, "ignore:"), "@");
    EXPECT_EQ(Scripter::VTL_GetDataFieldString(env, "title"), "@") << "keys carry their colon";
    EXPECT_EQ(Scripter::VTL_GetDataFieldInteger(env, "interval:"), 300);
    EXPECT_EQ(Scripter::VTL_GetDataFieldInteger(env, "title:"), 0) << "no digits";
    EXPECT_EQ(Scripter::VTL_GetDataFieldInteger(env, "waitcount:"), -1);

    EXPECT_EQ(Scripter::VTL_GetSceneNo(loaded.script.stScene, "SCENE_VEHICLE_SELECT"), 2);
    EXPECT_EQ(Scripter::VTL_GetSceneNo(loaded.script.stScene, "SCENE_NONE"), -1);
    EXPECT_EQ(Scripter::VTL_GetSceneNo(ST_VTL_SCENE(), "SCENE_HOME"), -1) << "no scene list";
}

TEST(ScenarioScripterTest, SceneNumbersAndFieldLines)
{
    const Loaded loaded = load("scenes.vtls");
    ASSERT_TRUE(loaded.ok);
    // Unnumbered names count on from the last number; a name written with "=" and no blank keeps
    // the whole text; a last name without comma or blank adds nothing.
    EXPECT_EQ(loaded.script.stScene.vecName, (std::vector<std::string>{"SCENE_A", "SCENE_B", "SCENE_C", "SCENE_X=9"}));
    // SCENE_C has no number and follows 5, so it gets 5 + 1 = 6. SCENE_X=9 gets 9 from its own
    // text; counting on would have given 7.
    EXPECT_EQ(loaded.script.stScene.vecNo, (std::vector<int>{1, 5, 6, 9}));
    // A field on the opening brace's line takes the brace into its key; one on the closing
    // brace's line is not collected.
    EXPECT_EQ(loaded.script.stEnv.stItem.vecKey, (std::vector<std::string>{"{ title:", "scene:"}));
    EXPECT_EQ(loaded.script.stEnv.stItem.vecValue, (std::vector<std::string>{"inline", "SCENE_A"}));
}

TEST(ScenarioScripterTest, NestedBlocksComeRightAfterTheirParentOneLevelDeeper)
{
    const Loaded loaded = load("nested.vtls");
    ASSERT_TRUE(loaded.ok);
    const std::vector<_ST_VTL_RAW_ITEM>& steps = loaded.script.stBody.vecItem;
    // The sizes must agree before the loop, which indexes depths by the number of steps.
    ASSERT_EQ(argsOf(loaded.script), (std::vector<std::string>{"A", "B", "C", "QKeyEvent", "QMouseEvent"}))
        << "an unknown name is skipped";
    // A holds B, B holds C and C holds the QKeyEvent, giving 0, 1, 2, 3. The QMouseEvent after
    // them is outside all of these and returns to 0.
    const int depths[] = {0, 1, 2, 3, 0};
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(steps[i].nDepth, depths[i]) << i;
    EXPECT_EQ(Scripter::VTL_GetDataFieldString(steps[0], "log:"), "@") << "a nested block's key is not the outer's";
    EXPECT_EQ(Scripter::VTL_GetDataFieldString(steps[3], "log:"), "deep");
    EXPECT_EQ(Scripter::VTL_GetDataFieldString(steps[4], "log:"), "top");
}

TEST(ScenarioScripterTest, ASlashInAValueKeepsLaterCommentsInTheText)
{
    const Loaded loaded = load("comments.vtls");
    ASSERT_TRUE(loaded.ok) << "two block comments back to back both went";
    EXPECT_EQ(Scripter::VTL_GetDataFieldString(loaded.script.stEnv.stItem, "title:"), "a/b");
    ASSERT_EQ(argsOf(loaded.script), (std::vector<std::string>{"QKeyEvent"}))
        << "the block comment after the slash stayed, with the block inside it";
}

TEST(ScenarioScripterTest, MalformedAndUnbalancedBlocksKeepWhatCameBefore)
{
    const Loaded malformed = load("malformed.vtls");
    // What came before the bad block stays usable, while a scene list after it is never reached.
    // The flag is the only sign of that, as this load itself returns true.
    EXPECT_FALSE(malformed.script.stScene.bValid) << "the parse ended at the malformed block";
    EXPECT_EQ(Scripter::VTL_GetDataFieldString(malformed.script.stEnv.stItem, "title:"), "broken");

    const Loaded unbalanced = load("unbalanced.vtls");
    EXPECT_EQ(Scripter::VTL_GetDataFieldString(unbalanced.script.stEnv.stItem, "title:"), "t");
    EXPECT_FALSE(unbalanced.script.stScene.bValid);
}

TEST(ScenarioScripterTest, EventTableLookups)
{
    // Not const, unlike the other tests: lookups write the cursor back into the table.
    Loaded loaded = load("login.vtls");
    ASSERT_TRUE(loaded.ok);
    ST_VTL_TABLE& table = loaded.script.stTable;
    ST_VTL_EVENT_TABLE_ITEM out;
    // Clears the output before each call, so pieces seen afterwards can't be left over from an
    // earlier row. The return value depends on the operation: KEYMAX gives the limit, POSITION the
    // cursor, NEXT and PREV 0 or -1.
    const auto lookup = [&](Scripter::E_VTLS_OP op, const char* kind, const char* label, const char* id) {
        out = ST_VTL_EVENT_TABLE_ITEM();
        return Scripter::VTL_GetEventDataFromEventTable(table, op, kind, label, id, out);
    };
    EXPECT_EQ(lookup(Scripter::VTLS_OP_KEYMAX, "QMouseEvent", "LOGIN_BUTTON", "1"), 2);
    EXPECT_EQ(lookup(Scripter::VTLS_OP_NEXT, "QKeyEvent", "LOGIN_BUTTON", "1"), -1) << "kind, label and id must match";
    EXPECT_EQ(lookup(Scripter::VTLS_OP_NEXT, "QMouseEvent", "LOGIN_BUTTON", "2"), -1);

    ASSERT_EQ(lookup(Scripter::VTLS_OP_NEXT, "QMouseEvent", "LOGIN_BUTTON", "1"), 0);
    EXPECT_EQ(out.strKey, "left");
    EXPECT_EQ(out.strCondition, "@");
    EXPECT_EQ(out.vecSlice, (std::vector<std::string>{"100", "200", "press"}));
    EXPECT_EQ(lookup(Scripter::VTLS_OP_POSITION, "QMouseEvent", "LOGIN_BUTTON", "1"), 1);
    // PREV hands out the row under the cursor and then steps back. After one NEXT the cursor is 1,
    // so this returns row 1 and leaves 0, not row 0 again.
    ASSERT_EQ(lookup(Scripter::VTLS_OP_PREV, "QMouseEvent", "LOGIN_BUTTON", "1"), 0);
    EXPECT_EQ(out.vecSlice, (std::vector<std::string>{"110", "210"}));
    EXPECT_EQ(lookup(Scripter::VTLS_OP_POSITION, "QMouseEvent", "LOGIN_BUTTON", "1"), 0);
    // From cursor 0 two calls take rows 0 and 1. The cursor is then 2, equal to keymax, and the
    // third call fails until RESET puts it back to 0.
    ASSERT_EQ(lookup(Scripter::VTLS_OP_NEXT, "QMouseEvent", "LOGIN_BUTTON", "1"), 0);
    ASSERT_EQ(lookup(Scripter::VTLS_OP_NEXT, "QMouseEvent", "LOGIN_BUTTON", "1"), 0);
    EXPECT_EQ(lookup(Scripter::VTLS_OP_NEXT, "QMouseEvent", "LOGIN_BUTTON", "1"), -1) << "rows used up";
    EXPECT_EQ(lookup(Scripter::VTLS_OP_RESET, "QMouseEvent", "LOGIN_BUTTON", "1"), 0);
    EXPECT_EQ(lookup(Scripter::VTLS_OP_POSITION, "QMouseEvent", "LOGIN_BUTTON", "1"), 0);

    // Each entry has its own cursor, so the calls on LOGIN_BUTTON have not moved this one. Its
    // missing key field comes back as "@", like any absent field.
    ASSERT_EQ(lookup(Scripter::VTLS_OP_NEXT, "QKeyEvent", "USER_ID", "2"), 0);
    EXPECT_EQ(out.strKey, "@");
    EXPECT_EQ(out.strCondition, "@EVENT_TABLE");
}

TEST(ScenarioScripterTest, MissingRowsAreSkippedUpToKeymaxAndKeysMatchAsSubstrings)
{
    Loaded loaded = load("keys.vtls");
    ASSERT_TRUE(loaded.ok);
    ST_VTL_TABLE& table = loaded.script.stTable;
    ST_VTL_EVENT_TABLE_ITEM out;
    // "id:" is first found inside "vid:".
    EXPECT_EQ(Scripter::VTL_GetEventDataFromEventTable(table, Scripter::VTLS_OP_NEXT, "QMouseEvent", "BTN", "1", out),
              -1);
    std::vector<std::vector<std::string>> rows;
    int result = 0;
    // Three calls for two existing rows: the first gives row 0, the second passes over the missing
    // row 1 to row 2, and the third finds nothing more and moves the cursor on to 4.
    for (int i = 0; i < 3; ++i) {
        out = ST_VTL_EVENT_TABLE_ITEM();
        result =
            Scripter::VTL_GetEventDataFromEventTable(table, Scripter::VTLS_OP_NEXT, "QMouseEvent", "BTN", "9", out);
        if (result == 0) rows.push_back(out.vecSlice);
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"r0"}, {"r2a", "r2b"}}));
    EXPECT_EQ(table.vecEntry[0].nCursor, 4);
}

TEST(ScenarioScripterTest, CommentRemovalKeepsPositionsAndStopsWhereItCannotGoOn)
{
    struct Case {
        std::string text;
        std::string cleared;
        int result;
    };
    const Case cases[] = {
        {"a // b\nc", "a     \nc", 0},
        {"a /* b\n */c", "a" + std::string(9, ' ') + "c", 0},
        {"/* a *//* b */x", "              x", 0},
        {"a/b /* c */", "a/b /* c */", -1},
        {"x // no line feed", "x // no line feed", -1},
        {"x /* open", "x /* open", -1},
        {"y /**/ z /", "y" + std::string(6, ' ') + "z /", -1},
        {"plain", "plain", 0},
    };
    for (const Case& c : cases) {
        // Works on a copy because the function edits its argument in place, and c.text is still
        // needed for the failure message.
        std::string text = c.text;
        EXPECT_EQ(Scripter::VTL_CommentBlockClear(text), c.result) << c.text;
        EXPECT_EQ(text, c.cleared) << c.text;
    }
}

TEST(ScenarioScripterTest, RowSplit)
{
    struct Case {
        const char* row;
        std::vector<std::string> pieces;
    };
    // Only a comma between braces separates pieces, so "{a,b}" is one piece. Empty braces give one
    // empty piece, whereas text without a complete pair gives none.
    const Case cases[] = {
        {"{a},{b},{c}", {"a", "b", "c"}},
        {"{100}, {200}", {"100", "200"}},
        {"{}", {""}},
        {"no braces", {}},
        {"{a", {}},
        {"}a{", {}},
        {"{a,b}", {"a,b"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> pieces;
        Scripter::VTL_GetSlice(c.row, '{', '}', ',', pieces);
        EXPECT_EQ(pieces, c.pieces) << c.row;
    }
}

TEST(ScenarioScripterTest, FilesThatCannotBeReadAreLoggedAndNotParsed)
{
    // The checks below read the debug log, so it is switched on first and off again at the end for
    // the tests that follow.
    setDebugLogEnable(true);
    testsupport::clearLog();
    const QString folder = QDir::homePath() + "/scripts";
    QDir().mkpath(folder);
    // Opening for writing creates the file, and the temporary object closes it at the end of the
    // statement, which leaves zero bytes on disk.
    QFile(folder + "/empty.vtls").open(QIODevice::WriteOnly);
    Scripter scripter;
    EXPECT_FALSE(scripter.LoadVTLScript((folder + "/none.vtls").toStdString()));
    EXPECT_FALSE(scripter.LoadVTLScript((folder + "/empty.vtls").toStdString()));
    EXPECT_FALSE(scripter.LoadVTLScript(fixture("env_only.vtls")));
    // A long path is logged whole.
    const std::string longPath = folder.toStdString() + "/" + std::string(5000, 'p') + ".vtls";
    EXPECT_FALSE(scripter.LoadVTLScript(longPath));
    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("none.vtls file not found."), std::string::npos);
    EXPECT_NE(log.find("empty.vtls file size zero."), std::string::npos);
    EXPECT_NE(log.find("env_only.vtls file size 31 bytes."), std::string::npos);
    EXPECT_NE(log.find("env_only.vtls file not interpreted."), std::string::npos);
    EXPECT_NE(log.find(std::string(5000, 'p') + ".vtls file not found."), std::string::npos);
    // The long path was tried after env_only.vtls, yet the older path is still there: a file that
    // cannot be read leaves the object's script as it was.
    EXPECT_EQ(scripter.script().strPath, fixture("env_only.vtls")) << "the object's own script when none is given";
    setDebugLogEnable(false);
}

} // namespace
