#pragma once

#include "qa/IScenarioSteps.h"
#include "qa/ScenarioInput.h"

#include <string>
#include <vector>

class ScenarioTestRunner;

// The step handlers of the scenario runner, called on its run thread: the five step kinds, the
// general fields every step may carry ("log:", "permission:", "scene:", "interval:",
// "condition:") and the event-table presets. They reach the screens only through the runner
// (blocking calls on the GUI thread).
class ScenarioSteps : public IScenarioSteps {
public:
    explicit ScenarioSteps(ScenarioTestRunner& runner) : m_runner(runner), m_input(runner) {}

    // Log, permission, the action of the step's name ("QMouseEvent", "QKeyEvent"), the
    // "interval:" wait, scene.
    int ActionTag(_ST_VTL_RAW_ITEM& step, ST_VTL_SCRIPT& script) override;
    // Waits up to "waitcount:" attempts 10 ms apart for one of the step's scenes (a name of the
    // scene list, or several in braces); on it log, permission and scene, and the step's level.
    int ResultTag(_ST_VTL_RAW_ITEM& step, ST_VTL_SCRIPT& script) override;
    // Runs the script file of the step's name from the script folder to its end, then shows the
    // scene shown before again. A script already running is not linked again.
    int LinkTag(_ST_VTL_RAW_ITEM& step, ST_VTL_SCRIPT& script) override;
    int GotoTag(_ST_VTL_RAW_ITEM& step, ST_VTL_SCRIPT& script, int index) override;
    int MarkTag(_ST_VTL_RAW_ITEM& step, ST_VTL_SCRIPT& script) override;
    // Carries out one of the test commands of "permission:" (exact names); others do nothing.
    void PermissionField(ST_VTL_SCRIPT& script, _ST_VTL_RAW_ITEM& step) override;

    // A scene report with the "log:" text: 0, or -1 without the field.
    int LogField(_ST_VTL_RAW_ITEM const& step);
    // Shows the scene of "scene:" when the scene list gives it an id; the id, or -1.
    int SceneField(ST_VTL_SCENE const& scenes, _ST_VTL_RAW_ITEM const& step);
    // Whether a jump is taken. Only "@EVENT_TABLE<separator><event class>" conditions are known:
    // false once the entry of "event_table:" has handed out all its rows ("keymax:"), its row
    // counter then set back to 0; false, with a log line, when the entry cannot be found or has
    // no "keymax:".
    bool ConditionField(ST_VTL_SCRIPT& script, _ST_VTL_RAW_ITEM const& step);
    // Fills the event-table entries of preset "$CAR_PLATFORM_MAX" or "$CAR_MODEL_MAX" with rows
    // from the vehicle counts, once per entry and only when the counts are known.
    int TablePreset(ST_VTL_SCRIPT& script);

private:
    // The "interval:" wait, when it is above 0.
    void intervalWait(_ST_VTL_RAW_ITEM const& step);

    ScenarioTestRunner& m_runner;
    ScenarioInput m_input;
    // The scripts that linked to the one running now, outermost first.
    std::vector<std::string> m_linkingPaths;
};
