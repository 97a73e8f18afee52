// What QML sees of the scenario runner: the type QIScenarioTestRunner over the runner, and the
// runner's own properties, signals and slots.
#include "app/QIScenarioTestRunner.h"
#include "qa/ScenarioTestRunner.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The path ends in a slash because callers append to it: the test further down adds "missing/" to
// name a folder that is not there. If VTL_FIXTURES is unset, the result is "/scenario/runner/", at
// the root of the file system.
QString runnerFixtures()
{
    return qEnvironmentVariable("VTL_FIXTURES") + "/scenario/runner/";
}

// The signatures of the class's own methods of one kind, in meta-object order.
std::vector<std::string> methods(QMetaObject const& meta, QMetaMethod::MethodType type)
{
    std::vector<std::string> found;
    // Starting at methodOffset() skips what QObject contributes, such as destroyed() and
    // deleteLater(), so the expected lists hold the class's own methods alone.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        if (meta.method(i).methodType() == type) found.push_back(meta.method(i).methodSignature().toStdString());
    return found;
}

// The lists are compared whole, so a member added, renamed, retyped or moved in either class fails
// here and the expected text has to change with it.
TEST(ScenarioRunnerFaceTest, TheTypesMembersInTheirOrder)
{
    const QMetaObject& face = QIScenarioTestRunner::staticMetaObject;
    std::vector<std::string> all;
    // Return types are joined on because a signature does not carry them: a bool turned into an
    // int would otherwise go unnoticed by the pages' test.
    for (int i = face.methodOffset(); i < face.methodCount(); ++i)
        all.push_back(face.method(i).methodSignature().toStdString() + " " + face.method(i).typeName());
    EXPECT_EQ(all, (std::vector<std::string>{
                       "loadScenarioTestComplete() void", "log(QString) void", "getScriptListMax() int",
                       "getScriptList(int) QString", "loadScriptList(QString) bool", "selectScenario(int) bool",
                       "isEnableScenarioRun() bool", "isPlayingScenario() bool", "playScenario() bool",
                       "stopScenario() bool", "isEnableScenarioMode() bool", "setOnLoadedQML(QString) bool"}));

    const QMetaObject& runner = ScenarioTestRunner::staticMetaObject;
    EXPECT_EQ(methods(runner, QMetaMethod::Signal),
              (std::vector<std::string>{"simulationModeJoinChanged()", "simulationModeEnableChanged()",
                                        "simulationTestRunChanged()", "loadScenarioTestComplete()"}));
    EXPECT_EQ(methods(runner, QMetaMethod::Slot),
              (std::vector<std::string>{"getSimulationModeJoin()", "setSimulationModeJoin(int)",
                                        "getSimulationModeEnable()", "setSimulationModeEnable(bool)",
                                        "getSimulationTestRun()", "setSimulationTestRun(int)"}));
    std::vector<std::string> properties;
    // Each entry reads type, name, notify signal. A property that lost its NOTIFY would end in a
    // blank, and QML bindings to it would no longer update.
    for (int i = runner.propertyOffset(); i < runner.propertyCount(); ++i)
        properties.push_back(std::string(runner.property(i).typeName()) + " " + runner.property(i).name() + " " +
                             runner.property(i).notifySignal().name().toStdString());
    EXPECT_EQ(properties, (std::vector<std::string>{"int nSimulationModeJoin simulationModeJoinChanged",
                                                    "bool bSimulationModeEnable simulationModeEnableChanged",
                                                    "bool bSimulationTestRun simulationTestRunChanged"}));
}

TEST(ScenarioRunnerFaceTest, ListsSelectionAndModeGoThroughToTheRunner)
{
    // The runner is declared before the face that refers to it, so it is destroyed after it.
    ScenarioTestRunner runner(0ms);
    QIScenarioTestRunner face(runner);
    int completions = 0;
    QObject::connect(&face, &QIScenarioTestRunner::loadScenarioTestComplete, [&] { ++completions; });

    EXPECT_EQ(face.getScriptListMax(), 0);
    EXPECT_FALSE(face.isEnableScenarioMode());
    EXPECT_FALSE(face.selectScenario(0));

    ASSERT_TRUE(face.loadScriptList(runnerFixtures()));
    // The count is read right after the call, so the signal has to be sent before loadScriptList
    // returns, not later from an event loop.
    EXPECT_EQ(completions, 1);
    ASSERT_EQ(face.getScriptListMax(), runner.getScriptListMax());
    // More than one script is needed, since index 1 is read and selected below.
    ASSERT_GT(face.getScriptListMax(), 1);
    EXPECT_EQ(face.getScriptList(1), runner.getScriptList(1));
    EXPECT_FALSE(face.getScriptList(1).isEmpty());
    // Valid indices run from 0 to the count less one; these two values lie just outside either
    // end.
    for (int outside : {-1, face.getScriptListMax()})
        EXPECT_FALSE(face.selectScenario(outside)) << outside;
    EXPECT_TRUE(face.selectScenario(1));
    EXPECT_TRUE(face.isEnableScenarioRun());
    EXPECT_FALSE(face.isPlayingScenario());

    // A list that cannot be read: the runner's false, and the announcement all the same.
    EXPECT_FALSE(face.loadScriptList(runnerFixtures() + "missing/"));
    EXPECT_EQ(completions, 2);
    // The failed load also empties the list that the first load had filled.
    EXPECT_EQ(face.getScriptListMax(), 0);

    // The mode is set on the runner and read through the face, and the loaded page goes the other
    // way, which shows that both work on the same state.
    runner.setSimulationModeEnable(true);
    EXPECT_TRUE(face.isEnableScenarioMode());
    EXPECT_TRUE(runner.property("bSimulationModeEnable").toBool());
    EXPECT_TRUE(face.setOnLoadedQML("qrc:/qml/VtlHome.qml"));
    EXPECT_EQ(runner.getLoadedQml(), "qrc:/qml/VtlHome.qml");
}

TEST(ScenarioRunnerFaceTest, PagesCreateTheRegisteredType)
{
    // The type has to be registered before a page imports it; a negative id means that the
    // registration failed.
    ASSERT_GE(QIScenarioTestRunner::declareQML(), 0);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQml 2.15\nimport QIScenarioTestRunner 1.0\nQIScenarioTestRunner {}\n", QUrl());
    // The caller owns what create() returns. Being declared last, the object is also destroyed
    // before its component and engine.
    std::unique_ptr<QObject> made(component.create());
    ASSERT_TRUE(made) << component.errorString().toStdString();
    EXPECT_NE(qobject_cast<QIScenarioTestRunner*>(made.get()), nullptr);
}

} // namespace
