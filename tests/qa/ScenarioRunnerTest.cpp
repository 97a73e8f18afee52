/*
 * Runs ScenarioTestRunner on small script files and checks what comes out: the order of step
 * handler calls, the scenes shown, the report files and the log lines. Fake screens and fake step
 * handlers take the place of the real ones, and the handlers' records are the main evidence. Most
 * tests load a script list, select an entry, call Create and then Play, and pump events until a
 * counter in a fake shows that the run got far enough. Selecting again then waits for the run to
 * return, so what follows reads settled results. The configuration test at the end builds its own
 * runners and checks when scenario mode is switched on.
 */
#include "qa/FakeScenarioScreens.h"
#include "qa/IScenarioSteps.h"
#include "qa/OffGuiThread.h"
#include "qa/ScenarioTestRunner.h"
#include "support/LogReader.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Scripter = VTL_ScenarioTestScripter;
using Strings = std::vector<std::string>;

constexpr int kScenarioPage = ScenarioTestRunner::kScenarioTestScene;

std::string runnerFixtures()
{
    // VTL_FIXTURES has to be set in the environment, because the string is built straight from
    // what getenv returns.
    return std::string(std::getenv("VTL_FIXTURES")) + "/scenario/runner/";
}

QString reportFolder()
{
    // SetUp deletes this folder with all its content, so the tests need a home folder of their
    // own.
    return QDir::homePath() + "/Applications/Vantello/logReport";
}

using FakeScreens = FakeScenarioScreens;

// Step handlers that record what they are given. A result matches when its scene shows; an
// action "show:NAME" shows that scene; a jump goes to the first mark of its name as often as
// its limit allows, making the steps from the mark to it run again.
class FakeSteps : public IScenarioSteps {
public:
    explicit FakeSteps(FakeScreens& screens) : mScreens(screens) {}

    int ActionTag(_ST_VTL_RAW_ITEM& step, ST_VTL_SCRIPT& script) override
    {
        record(mActions, step.strArg);
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test; substr(5) then drops the five characters of "show:".
        if (step.strArg.rfind("show:", 0) == 0)
            mScreens.current = Scripter::VTL_GetSceneNo(script.stScene, step.strArg.substr(5));
        return 0;
    }
    int ResultTag(_ST_VTL_RAW_ITEM& step, ST_VTL_SCRIPT& script) override
    {
        const std::lock_guard<std::mutex> lock(mLock);
        // Counted before the comparison, so calls that do not match count too. Tests use this to
        // see that an unmet result is being asked again.
        ++mResultCalls[step.strArg];
        return Scripter::VTL_GetSceneNo(script.stScene, step.strArg) == mScreens.current ? step.nDepth : -1;
    }
    int LinkTag(_ST_VTL_RAW_ITEM& step, ST_VTL_SCRIPT&) override
    {
        // Links go into the same list as actions, so their order relative to each other is kept;
        // the prefix tells them apart.
        record(mActions, "link:" + step.strArg);
        return 0;
    }
    int GotoTag(_ST_VTL_RAW_ITEM& step, ST_VTL_SCRIPT& script, int index) override
    {
        {
            const std::lock_guard<std::mutex> lock(mLock);
            // A name missing from jumpLimits gets the limit 0 from operator[], so its jump is
            // refused at once. With LOOP at 2, the first two calls pass with counts 0 and 1, and
            // the third returns -1.
            if (mJumps[step.strArg] >= jumpLimits[step.strArg]) return -1;
            ++mJumps[step.strArg];
        }
        std::vector<_ST_VTL_RAW_ITEM>& items = script.stBody.vecItem;
        for (int m = 0; m < static_cast<int>(items.size()); ++m) {
            if (items[static_cast<size_t>(m)].nType != 5 || items[static_cast<size_t>(m)].strArg != step.strArg)
                continue;
            // The range includes the jump itself at `index`, so the jump is asked again on the
            // next pass until its limit refuses it. For a mark behind the jump the loop does
            // nothing, and those steps keep their flags.
            for (int k = m; k <= index; ++k)
                items[static_cast<size_t>(k)].bDone = items[static_cast<size_t>(k)].bRetry = false;
            return m;
        }
        // No mark has this name: the same answer as for a refused jump, though this try has
        // already been counted.
        return -1;
    }
    int MarkTag(_ST_VTL_RAW_ITEM& step, ST_VTL_SCRIPT&) override
    {
        record(mMarks, step.strArg);
        return 0;
    }
    // Adds one entry per call, so the length of the list tells how often the start scene was
    // applied.
    void PermissionField(ST_VTL_SCRIPT&, _ST_VTL_RAW_ITEM&) override { record(mPermissions, "env"); }

    // The lists are handed out as copies made under the lock, so a test can compare them while a
    // run may still be adding entries.
    Strings actions() { return copy(mActions); }
    Strings marks() { return copy(mMarks); }
    Strings permissions() { return copy(mPermissions); }
    // Asking for a scene that was never checked adds it with the count 0, which is why the method
    // is not const.
    int resultCalls(std::string const& scene)
    {
        const std::lock_guard<std::mutex> lock(mLock);
        return mResultCalls[scene];
    }

    // Set before the run.
    std::map<std::string, int> jumpLimits;

private:
    void record(Strings& to, std::string const& text)
    {
        const std::lock_guard<std::mutex> lock(mLock);
        to.push_back(text);
    }
    Strings copy(Strings const& from)
    {
        const std::lock_guard<std::mutex> lock(mLock);
        return from;
    }
    FakeScreens& mScreens;
    // Guards the lists and the counters, which handlers write during a run while the test reads
    // them. jumpLimits is filled in by the test without it, hence the rule to set it before the
    // run.
    std::mutex mLock;
    Strings mActions;
    Strings mMarks;
    Strings mPermissions;
    std::map<std::string, int> mResultCalls;
    std::map<std::string, int> mJumps;
};

// Gives each test a runner wired to fresh fakes, an empty report folder and a fixed clock, so that
// report names can be foretold.
class ScenarioRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With the fixed clock, reports of the same script get the same name in every test, so one
        // left over from an earlier test could be mistaken for a new one.
        QDir(reportFolder()).removeRecursively();
        changeReportContext([](ReportContext& context) { context = ReportContext(); });
        // One start minute for every run of a test.
        setLogClock([] { return QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)); });
        // The runner is given pointers to members of the fixture, which therefore have to outlive
        // it.
        mRunner.setScreens(&mScreens);
        mRunner.setStepHandlers(&mSteps);
        mRunner.setSimulationModeEnable(true);
        mRunner.setMainWindow(&mWindow);
    }
    void TearDown() override
    {
        // Closed before the count below is read, so that no run is still adding to it.
        mRunner.Close();
        setLogClock(nullptr);
        EXPECT_EQ(mScreens.callsOffGui, 0) << "the screens are called on the GUI thread only";
    }

    // A script folder in the home folder holding the fixtures and a list of `lines`.
    QString scriptFolder(Strings const& lines)
    {
        const QString folder = QDir::homePath() + "/scripts/";
        // Started afresh each time, since QFile::copy does not overwrite an existing file and a
        // test may call this more than once.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // The pattern has to match the whole name, so a fixture file ending in .vtls.list is not
        // copied; the list is written below from `lines`.
        for (const QString& name : QDir(QString::fromStdString(runnerFixtures())).entryList({"*.vtls"}))
            QFile::copy(QString::fromStdString(runnerFixtures()) + name, folder + name);
        // The file is closed by its destructor on return, so its content is on disk before the
        // caller loads the list.
        QFile list(folder + "vtl_script.vtls.list");
        list.open(QIODevice::WriteOnly);
        for (std::string const& line : lines)
            list.write(QByteArray::fromStdString(line + "\n"));
        return folder;
    }

    // Plays the first script of a list of `file` from the start to its end.
    void playToEnd(const char* file)
    {
        // A failed ASSERT leaves only this helper, not the test that called it; the checks after
        // the call still run.
        ASSERT_TRUE(mRunner.loadScriptList(scriptFolder({file})));
        ASSERT_TRUE(mRunner.selectScenario(0));
        ASSERT_TRUE(mRunner.Create());
        ASSERT_TRUE(mRunner.Play());
        // The count adds up over the whole test, so this wait suits only the first play; a later
        // one has to wait for the count to grow.
        ASSERT_TRUE(pumpUntil([&] { return mScreens.timesShown(kScenarioPage) > 0; }));
        // Selecting waits for the run to return.
        ASSERT_TRUE(mRunner.selectScenario(0));
    }

    QList<QByteArray> finalReport(QString const& title)
    {
        // The stamp comes from the clock set in SetUp: 2024-01-02 03:04:05 gives 20240102-0304,
        // without the seconds.
        QFile file(reportFolder() + "/Scenario_Report_" + title + "_20240102-0304.csv");
        // A missing report gives an empty list, so a check on the number of lines fails instead of
        // the read.
        if (!file.open(QIODevice::ReadOnly)) return {};
        QList<QByteArray> lines = file.readAll().split('\n');
        // Splitting text that ends in a line break leaves an empty last piece; without this the
        // line counts would be one too high.
        lines.removeAll(QByteArray());
        return lines;
    }

    // The order matters: mSteps needs mScreens when it is built, and the runner, being last, is
    // destroyed first, while everything it points to still exists.
    FakeScreens mScreens;
    FakeSteps mSteps{mScreens};
    QWindow mWindow;
    ScenarioTestRunner mRunner{0ms};
};

TEST_F(ScenarioRunnerTest, AScriptRunsAsOftenAsItsRepeatCountThenShowsTheScenarioPage)
{
    playToEnd("repeat.vtls");
    // Three runs of the same three steps, a1, n1 and a2, make nine entries.
    EXPECT_EQ(mSteps.actions(), (Strings{"a1", "n1", "a2", "a1", "n1", "a2", "a1", "n1", "a2"}));
    EXPECT_EQ(mSteps.permissions(), (Strings{"env", "env", "env"})) << "the start scene is applied every run";
    EXPECT_EQ(mScreens.timesShown(0), 3);
    // The scenario page comes once after the last repeat, not after each one.
    EXPECT_EQ(mScreens.timesShown(kScenarioPage), 1);
    EXPECT_FALSE(mRunner.isPlayingScenario());
    EXPECT_FALSE(mRunner.getSimulationTestRun());
    const QList<QByteArray> report = finalReport("Repeat");
    ASSERT_EQ(report.size(), 4) << "header and three start records";
    EXPECT_TRUE(report[1].contains("Start Scenario: Repeat"));
    EXPECT_TRUE(report[1].contains(", SCENE, ")) << report[1].data();
    EXPECT_FALSE(QFile::exists(reportFolder() + "/Scenario_Report_Repeat_20240102-0304.log"));
}

TEST_F(ScenarioRunnerTest, AScriptWithoutRepeatCountRunsOnce)
{
    playToEnd("once.vtls");
    EXPECT_EQ(mSteps.actions(), (Strings{"a1"}));
    // The header and one start record.
    EXPECT_EQ(finalReport("Once").size(), 2);
}

TEST_F(ScenarioRunnerTest, JumpsGoOnAtTheirMarkAndAMarkRunsItsHandlerOnlyAfterAJump)
{
    // LOOP may jump twice, so b runs 1 + 2 = 3 times; DEEP may jump once, so in2 runs twice while
    // in1, ahead of the mark, runs once.
    mSteps.jumpLimits = {{"LOOP", 2}, {"DEEP", 1}};
    playToEnd("jump.vtls");
    // Same depth: on at the mark; a deeper mark: a nested run that returns at the jump's depth.
    EXPECT_EQ(mSteps.actions(), (Strings{"a", "b", "b", "b", "in1", "in2", "in2", "c"}));
    EXPECT_EQ(mSteps.marks(), (Strings{"LOOP", "LOOP", "DEEP"})) << "LATER is reached without a jump";
}

TEST_F(ScenarioRunnerTest, ANoWaitResultRunsItsNestedStepsWhenItsSceneShowsLater)
{
    playToEnd("nowait.vtls");
    // "late" stands right after the action that shows OTHER and before x3: the waiting result is
    // checked again ahead of the next step.
    EXPECT_EQ(mSteps.actions(), (Strings{"x1", "show:OTHER", "late", "x3"}));
    EXPECT_EQ(mSteps.resultCalls("OTHER"), 5) << "at its own step, then before every later one until it matched";
}

TEST_F(ScenarioRunnerTest, StoppingInANestedRunReturnsFromEveryLevelAndFinishesTheReportOnce)
{
    ASSERT_TRUE(mRunner.loadScriptList(scriptFolder({"stop.vtls"})));
    ASSERT_TRUE(mRunner.selectScenario(0));
    ASSERT_TRUE(mRunner.Create());
    ASSERT_TRUE(mRunner.Play());
    // Three calls mean the run is held at the unmet result inside the nested steps, which is where
    // the stop has to reach it.
    ASSERT_TRUE(pumpUntil([&] { return mSteps.resultCalls("OTHER") >= 3; })) << "the unmet result is retried";
    ASSERT_TRUE(mRunner.StopScenario());
    // Selecting waits for the run to return.
    ASSERT_TRUE(mRunner.selectScenario(0));
    EXPECT_EQ(mSteps.actions(), (Strings{"s1", "n1"}));
    EXPECT_EQ(mScreens.timesShown(kScenarioPage), 1);
    EXPECT_EQ(finalReport("Stop").size(), 2);
    EXPECT_EQ(QDir(reportFolder()).entryList({"*.csv"}).size(), 1);
    EXPECT_TRUE(QDir(reportFolder()).entryList({"*.log"}).isEmpty());

    // Reset by the stop: played again, it starts from its first step.
    ASSERT_TRUE(mRunner.Play());
    // The records are not cleared between plays, so two old entries and two new ones make four.
    // The run then waits at the unmet result again, so the count stays there until TearDown closes
    // the runner.
    ASSERT_TRUE(pumpUntil([&] { return mSteps.actions().size() == 4; }));
    EXPECT_EQ(mSteps.actions(), (Strings{"s1", "n1", "s1", "n1"}));
}

TEST_F(ScenarioRunnerTest, CloseWhilePlayingSwitchesPlayOffAndEndsTheThread)
{
    ASSERT_TRUE(mRunner.loadScriptList(scriptFolder({"stop.vtls"})));
    ASSERT_TRUE(mRunner.selectScenario(0));
    ASSERT_TRUE(mRunner.Create());
    ASSERT_TRUE(mRunner.Play());
    ASSERT_TRUE(pumpUntil([&] { return mSteps.resultCalls("OTHER") >= 3; }));
    EXPECT_TRUE(mRunner.Close());
    EXPECT_FALSE(mRunner.isPlayingScenario());
    EXPECT_EQ(mScreens.timesShown(kScenarioPage), 1) << "the stopped run finished its report";
    // Only the first Close reports success; the one in TearDown is then a harmless repeat.
    EXPECT_FALSE(mRunner.Close());
    EXPECT_FALSE(mRunner.Create()) << "a closed runner starts no other thread";
}

// A script's pause before every step (20 s here) ends when play is switched off or the runner closes.
TEST_F(ScenarioRunnerTest, StoppingOrClosingEndsAScriptsPause)
{
    // Stop comes first because Close is final: a closed runner cannot be created again for a
    // second pass.
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "close" : "stop");
        ASSERT_TRUE(mRunner.loadScriptList(scriptFolder({"slow.vtls"})));
        ASSERT_TRUE(mRunner.selectScenario(0));
        // Not asserted, because on the second pass the thread from the first still exists and
        // Create returns false.
        mRunner.Create();
        ASSERT_TRUE(mRunner.Play());
        ASSERT_TRUE(pumpUntil([&] { return !mSteps.permissions().empty(); }));
        // Past the start scene's own pauses, into the script's.
        std::this_thread::sleep_for(600ms);
        const auto start = std::chrono::steady_clock::now();
        if (close) {
            EXPECT_TRUE(mRunner.Close());
        } else {
            ASSERT_TRUE(mRunner.StopScenario());
            // Selecting waits for the run to return.
            ASSERT_TRUE(mRunner.selectScenario(0));
        }
        // Far below the 20 s pause, so the run can only have returned in time if the pause was cut
        // short.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
        // The pause comes before the first step, so no action may have run yet.
        EXPECT_TRUE(mSteps.actions().empty());
    }
}

TEST_F(ScenarioRunnerTest, AScriptWithoutAUsableStartSceneStopsPlayWithALogLine)
{
    // Emptied first, so that the line found below must come from this run.
    testsupport::clearLog();
    ASSERT_TRUE(mRunner.loadScriptList(scriptFolder({"nostart.vtls"})));
    ASSERT_TRUE(mRunner.selectScenario(0));
    ASSERT_TRUE(mRunner.Create());
    ASSERT_TRUE(mRunner.Play());
    ASSERT_TRUE(pumpUntil([&] { return mScreens.timesShown(kScenarioPage) > 0; }));
    ASSERT_TRUE(mRunner.selectScenario(0));
    EXPECT_FALSE(mRunner.isPlayingScenario());
    EXPECT_TRUE(mSteps.actions().empty());
    EXPECT_NE(testsupport::readLog().find("the start scene \"MISSING\" is not in the scene list; play stopped"),
              std::string::npos);
    EXPECT_EQ(finalReport("No start").size(), 2) << "one start record";
}

TEST_F(ScenarioRunnerTest, AListLoadStopsAPlayingRunAndAScriptLoadedOnItsOwnStaysApartFromTheList)
{
    // Rounds run once a list is loaded.
    ASSERT_TRUE(mRunner.loadScriptList(QString::fromStdString(runnerFixtures())));
    // This script is played without being selected, although a list is loaded as well.
    ASSERT_TRUE(mRunner.LoadScenario(runnerFixtures() + "stop.vtls"));
    ASSERT_TRUE(mRunner.Create());
    ASSERT_TRUE(mRunner.Play());
    ASSERT_TRUE(pumpUntil([&] { return mSteps.resultCalls("OTHER") >= 2; }));

    ASSERT_TRUE(mRunner.loadScriptList(QString::fromStdString(runnerFixtures())));
    EXPECT_FALSE(mRunner.isPlayingScenario());
    // The list's third line is empty: two scripts; a carriage return ends a line.
    ASSERT_EQ(mRunner.getScriptListMax(), 2);
    EXPECT_EQ(mRunner.getScriptList(0), "Once");
    EXPECT_EQ(mRunner.getScriptList(1), "Jumps");
    // An index past the end gives an empty title.
    EXPECT_EQ(mRunner.getScriptList(2), "");

    // A script loaded on its own replaces only the one loaded so before, not the list's.
    ASSERT_TRUE(mRunner.LoadScenario(runnerFixtures() + "nowait.vtls"));
    EXPECT_FALSE(mRunner.LoadScenario(runnerFixtures() + "missing.vtls"));
    ASSERT_TRUE(mRunner.selectScenario(0));
    // Taken before Play because the page may already have been shown by the run stopped above; the
    // wait is for one showing more.
    const int shown = mScreens.timesShown(kScenarioPage);
    ASSERT_TRUE(mRunner.Play());
    ASSERT_TRUE(pumpUntil([&] { return mScreens.timesShown(kScenarioPage) > shown; }));
    ASSERT_TRUE(mRunner.selectScenario(0));
    // s1 and n1 come from the first run of stop.vtls, a1 from the list's first script. Nothing of
    // nowait.vtls, which begins with x1, may appear, since selecting went back to the list.
    EXPECT_EQ(mSteps.actions(), (Strings{"s1", "n1", "a1"}));
    ASSERT_TRUE(mRunner.loadScriptList(QString::fromStdString(runnerFixtures())));
    // Loading again replaces the list: still 2 scripts, not 4.
    EXPECT_EQ(mRunner.getScriptListMax(), 2);
}

TEST_F(ScenarioRunnerTest, AListEndsAtAShortLineAndSkipsScriptsThatDoNotLoad)
{
    setDebugLogEnable(true);
    testsupport::clearLog();
    // missing.vtls is passed over, and "ab" is too short and ends the list, so jump.vtls is not
    // reached and only one script remains.
    EXPECT_TRUE(mRunner.loadScriptList(scriptFolder({"once.vtls", "missing.vtls", "ab", "jump.vtls"})));
    EXPECT_EQ(mRunner.getScriptListMax(), 1);
    EXPECT_TRUE(mRunner.isEnableScenarioRun());
    EXPECT_FALSE(mRunner.selectScenario(1));
    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("[SCENARIO][LOAD] SCENARIO MODE Script load failed.."), std::string::npos);

    // A list that cannot be opened still empties the old one, and with no scripts left Play is
    // refused.
    EXPECT_FALSE(mRunner.loadScriptList(QDir::homePath() + "/none/"));
    EXPECT_NE(testsupport::readLog().find("Script list file open failed."), std::string::npos);
    EXPECT_EQ(mRunner.getScriptListMax(), 0) << "the old list is gone";
    EXPECT_FALSE(mRunner.isEnableScenarioRun());
    EXPECT_FALSE(mRunner.Play());
    // The test uses only EXPECT checks, which do not leave it on failure, so this switch is put
    // back in that case too.
    setDebugLogEnable(false);
}

TEST_F(ScenarioRunnerTest, ThreadFlags)
{
    // Start, Pause, Resume and Stop return whether they had an effect. Pausing twice is accepted,
    // pausing after Stop is not, and Start clears both the pause and the stop, so a second Start
    // finds nothing to clear.
    EXPECT_FALSE(mRunner.Start()) << "no thread yet";
    ASSERT_TRUE(mRunner.Create());
    EXPECT_FALSE(mRunner.Create());
    EXPECT_TRUE(mRunner.Pause());
    EXPECT_TRUE(mRunner.Pause());
    EXPECT_TRUE(mRunner.Stop());
    EXPECT_FALSE(mRunner.Pause()) << "stopped";
    EXPECT_TRUE(mRunner.Start());
    EXPECT_FALSE(mRunner.Start()) << "both flags were cleared";
    EXPECT_TRUE(mRunner.Pause());
    EXPECT_TRUE(mRunner.Resume());
    EXPECT_FALSE(mRunner.Resume());

    mScreens.current = 1;
    EXPECT_TRUE(mRunner.setOnLoadedQML("qrc:/qml/scene/VtlHome.qml"));
    EXPECT_EQ(mRunner.getLoadedQml(), "qrc:/qml/scene/VtlHome.qml");
    EXPECT_EQ(mRunner.getLoadedQmlScene(), 1);
    EXPECT_TRUE(mRunner.Close());
}

// One configuration file and what the runner should make of it; `name` labels the failure
// messages.
struct ConfigCase {
    const char* name;
    const char* xml; // nullptr: no file
    // Expected mode, and also the expected result of Create and Close, which succeed only with the
    // mode on.
    bool mode;
    // Whether the script folder should be set. This needs only a ScenarioMode element in a
    // well-formed file, so it can be true while the mode is off.
    bool folder;
};

TEST(ScenarioRunnerConfigTest, TheModeIsOnlyForScenarioModeEnableExactlyTrue)
{
    const ConfigCase cases[] = {
        {"no file", nullptr, false, false},
        {"on", "<c><ScenarioMode><ScenarioModeEnable>true</ScenarioModeEnable></ScenarioMode></c>", true, true},
        {"other case", "<c><ScenarioMode><ScenarioModeEnable>True</ScenarioModeEnable></ScenarioMode></c>", false,
         true},
        {"blanks kept", "<c><ScenarioMode><ScenarioModeEnable> true </ScenarioModeEnable></ScenarioMode></c>", false,
         true},
        {"no enable", "<c><ScenarioMode></ScenarioMode></c>", false, true},
        {"no ScenarioMode", "<c><ScenarioModeEnable>true</ScenarioModeEnable></c>", false, false},
        {"broken", "<c><ScenarioMode><ScenarioModeEnable>true</ScenarioModeEnable>", false, false},
    };
    const QString config = QDir::homePath() + "/Applications/Vantello/configInfo.xml";
    QDir().mkpath(QDir::homePath() + "/Applications/Vantello");
    FakeScreens screens;
    FakeSteps steps(screens);
    for (const ConfigCase& c : cases) {
        // Removes the file of the case before, or one left by an earlier run, so that "no file"
        // really finds none.
        QFile::remove(config);
        if (c.xml) {
            // The inner block closes the file, and so writes it out, before SetConfig reads it.
            QFile file(config);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.xml);
        }
        // A new runner for each case, so that no mode or folder carries over from the one before.
        ScenarioTestRunner runner(0ms);
        runner.setScreens(&screens);
        runner.setStepHandlers(&steps);
        runner.SetConfig("");
        EXPECT_EQ(runner.getSimulationModeEnable(), c.mode) << c.name;
        EXPECT_EQ(runner.getScriptFolder(),
                  c.folder ? (QDir::homePath() + "/Applications/Vantello/VTL SCRIPT/").toStdString() : "")
            << c.name;
        EXPECT_EQ(runner.Create(), c.mode) << c.name;
        EXPECT_EQ(runner.Start(), false) << c.name << ": no flag was set";
        EXPECT_EQ(runner.Close(), c.mode) << c.name;
    }
}

} // namespace
