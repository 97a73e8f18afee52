/*
 * Carries out the steps of a loaded script through the runner: input goes to ScenarioInput, while
 * scene changes, reports and screen queries are runner calls. Each tag method combines the same
 * field helpers, in an order of its own, and what it returns depends on the kind: the input's
 * result, the step's level or the index to go on from. The script's event tables tie the parts
 * together: TablePreset() writes rows, the input methods take them one by one, and
 * ConditionField() ends a loop when they are used up.
 */
#include "qa/ScenarioSteps.h"

#include "core/log/Log.h"
#include "qa/IScenarioScreens.h"
#include "qa/ScenarioTestRunner.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

using Scripter = VTL_ScenarioTestScripter;
using namespace std::chrono_literals;

// The nType of a mark; GotoTag() jumps to nothing else, even if another step has the same name.
constexpr int kMarkStep = 5;
constexpr char kEventTableCondition[] = "@EVENT_TABLE";

void stepError(const char* function, std::string const& text)
{
    __logutil_log(LOG_ERROR, function, ("[SCENARIO] " + text).c_str());
}

// "{NONE}" for 0, else that many "{DOWN}" joined by commas.
std::string downRow(int downs)
{
    // "NONE" is no name in the key table, so such a row presses nothing yet still counts as a row.
    // For 3 the result is "{DOWN},{DOWN},{DOWN}".
    if (downs == 0) return "{NONE}";
    std::string row = "{DOWN}";
    for (int i = 1; i < downs; ++i)
        row += ",{DOWN}";
    return row;
}

// Keys and values are parallel lists, so both grow together. Number 0 gives the key "[0]:".
void addRow(_ST_VTL_RAW_ITEM& entry, int number, std::string const& text)
{
    entry.vecKey.push_back("[" + std::to_string(number) + "]:");
    entry.vecValue.push_back(text);
}

} // namespace

void ScenarioSteps::intervalWait(_ST_VTL_RAW_ITEM const& step)
{
    const int interval = Scripter::VTL_GetDataFieldInteger(step, "interval:");
    if (interval > 0) m_runner.Interval(interval);
}

// Tags

int ScenarioSteps::ActionTag(_ST_VTL_RAW_ITEM& step, ST_VTL_SCRIPT& script)
{
    LogField(step);
    // Comes before the input because "CAR_TABLE_PRESET" may fill the very table the action then
    // takes its row from.
    PermissionField(script, step);
    int result = 0;
    // Any other name makes no input and gives 0; the wait and the scene still follow.
    if (step.strArg == "QMouseEvent")
        result = m_input.Action_QMouseEvent(step, script);
    else if (step.strArg == "QKeyEvent")
        result = m_input.Action_QKeyEvent(step, script);
    intervalWait(step);
    SceneField(script.stScene, step);
    return result;
}

int ScenarioSteps::ResultTag(_ST_VTL_RAW_ITEM& step, ST_VTL_SCRIPT& script)
{
    std::vector<int> expected;
    // The whole name is tried first, and only if it is no scene is it split at its braces. Unknown
    // names in the list are dropped.
    const int named = Scripter::VTL_GetSceneNo(script.stScene, step.strArg);
    if (named != -1) {
        expected.push_back(named);
    } else {
        std::vector<std::string> pieces;
        Scripter::VTL_GetSlice(step.strArg, '{', '}', ',', pieces);
        for (std::string const& piece : pieces) {
            const int id = Scripter::VTL_GetSceneNo(script.stScene, piece);
            if (id != -1) expected.push_back(id);
        }
    }
    // With no known scene there is nothing to wait for, so the step fails at once.
    if (expected.empty()) return -1;

    intervalWait(step);
    // A missing or zero count still gives one look. With 50, the sleeps add up to about 500 ms
    // before the step fails, on top of the "interval:" wait.
    const int attempts = std::max(Scripter::VTL_GetDataFieldInteger(step, "waitcount:"), 1);
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const int shown = m_runner.getCurrentSceneId();
        if (std::find(expected.begin(), expected.end(), shown) != expected.end()) {
            // The fields take effect only once an expected scene is shown; a failed step leaves no
            // report and changes no scene.
            LogField(step);
            PermissionField(script, step);
            SceneField(script.stScene, step);
            return step.nDepth;
        }
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(10ms);
        std::this_thread::yield();
        QCoreApplication::processEvents();
    }
    return -1;
}

int ScenarioSteps::LinkTag(_ST_VTL_RAW_ITEM& step, ST_VTL_SCRIPT& script)
{
    LogField(step);
    PermissionField(script, step);
    SceneField(script.stScene, step);
    intervalWait(step);

    auto linked = std::make_unique<Scripter>();
    // Folder and name are joined as they stand, with no separator added.
    const std::string path = m_runner.getScriptFolder() + step.strArg;
    if (!linked->LoadVTLScript(path)) return 0;

    // A script linking back to one that runs would run on for ever.
    const QString canonical = QFileInfo(QString::fromStdString(path)).canonicalFilePath();
    // m_linkingPaths holds only the outer scripts, so the current one is added here. If A links B
    // and B links A, the list is A, B and the second link is refused. Canonical paths make
    // different spellings of one file equal.
    std::vector<std::string> running = m_linkingPaths;
    running.push_back(script.strPath);
    for (std::string const& runningPath : running) {
        if (QFileInfo(QString::fromStdString(runningPath)).canonicalFilePath() == canonical) {
            stepError("LinkTag", path + " is already running: not linked again");
            return 0;
        }
    }

    // Read before the linked script runs, since that script may change scenes; shown again at the
    // end.
    const int shown = m_runner.getCurrentSceneId();
    _st_marking_point_info mark;
    ST_VTL_SCRIPT& linkedScript = linked->script();
    ScenarioTestRunner::ResetScenario(&linkedScript);
    // Pushed and popped around the run, so that links met during it see this script as running.
    m_linkingPaths.push_back(script.strPath);
    m_runner.RunScenario(&linkedScript, &mark, 0, 0, true);
    m_linkingPaths.pop_back();
    m_runner.sendCurrentViewMode(shown);
    return 0;
}

int ScenarioSteps::MarkTag(_ST_VTL_RAW_ITEM& step, ST_VTL_SCRIPT& script)
{
    // A mark does nothing but its fields; its name only serves GotoTag() as a target.
    LogField(step);
    PermissionField(script, step);
    SceneField(script.stScene, step);
    intervalWait(step);
    return 0;
}

int ScenarioSteps::GotoTag(_ST_VTL_RAW_ITEM& step, ST_VTL_SCRIPT& script, int index)
{
    // Comes before the condition, as a preset may add the "keymax:" that ConditionField() asks
    // for.
    PermissionField(script, step);
    if (!ConditionField(script, step)) return -1;
    LogField(step);
    std::vector<_ST_VTL_RAW_ITEM>& items = script.stBody.vecItem;
    // With several marks of one name, the first in the script is the target.
    const auto mark = std::find_if(items.begin(), items.end(), [&](_ST_VTL_RAW_ITEM const& item) {
        return item.nType == kMarkStep && item.strArg == step.strArg;
    });
    if (mark == items.end()) return -1;
    const int target = static_cast<int>(mark - items.begin());
    std::printf("FIND MARK...%s\n", step.strArg.c_str());
    // Clears the state from the mark up to and including the jump, so these steps can run again:
    // mark at 3 and jump at 7 clears 3 to 7. For a mark behind the jump the loop clears nothing.
    for (int i = target; i <= index && i < static_cast<int>(items.size()); ++i)
        items[static_cast<size_t>(i)].bDone = items[static_cast<size_t>(i)].bRetry = false;
    // The scene list of the script that holds the jump, a linked one too.
    SceneField(script.stScene, step);
    intervalWait(step);
    // A jump that is taken carries out the command a second time, now after the scene change and
    // the wait. Table entries filled before are not filled again, thanks to bPreset.
    PermissionField(script, step);
    return target;
}

// Fields

int ScenarioSteps::LogField(_ST_VTL_RAW_ITEM const& step)
{
    const std::string text = Scripter::VTL_GetDataFieldString(step, "log:");
    // "@" is what the getter gives for a missing field.
    if (text == "@") return -1;
    m_runner.sendSceneReport(text);
    return 0;
}

void ScenarioSteps::PermissionField(ST_VTL_SCRIPT& script, _ST_VTL_RAW_ITEM& step)
{
    const std::string command = Scripter::VTL_GetDataFieldString(step, "permission:");
    if (command == "CUR_VEHICLE_URL") {
        std::string update, guide;
        VehicleInfo vehicle;
        // One call gathers all the values, so they belong together; the report is sent after it,
        // back on the run thread.
        m_runner.withScreens([&](IScenarioScreens& screens) {
            update = screens.updateGuideUrl();
            vehicle = screens.selectedVehicle();
            screens.sendSystemInfoUrl(false);
            guide = screens.getSystemInfoUrl();
        });
        m_runner.sendSceneReport("UPDATE URL: " + update + " / GUIDE URL: " + guide + " / DEVICE IMAGE URL: " +
                                 vehicle.deviceImageUrl + " / MAP IMAGE URL: " + vehicle.mapImageUrl);
    } else if (command == "CUR_PLATFORM_DATA_RECORD") {
        m_runner.withScreens([](IScenarioScreens& screens) { screens.sendSystemInfoUrl(false); });
    } else if (command == "CUR_LANGUAGE_PRINT") {
        int region = -1;
        std::string language;
        m_runner.withScreens([&](IScenarioScreens& screens) {
            region = screens.currentRegion();
            language = screens.currentLanguage();
        });
        m_runner.sendSceneReport("CURRENT REGIEON: " + std::to_string(region) + " / LANGUAGE: " + language);
    } else if (command == "DOWNLOAD_OFF" || command == "DOWNLOAD_ON") {
        const bool off = command == "DOWNLOAD_OFF";
        // The flag is turned round: "DOWNLOAD_OFF" passes true, "DOWNLOAD_ON" false.
        m_runner.withScreens([off](IScenarioScreens& screens) { screens.setTestComplete(off); });
    } else if (command == "CAR_MODEL_PRINT") {
        std::string model;
        m_runner.withScreens([&](IScenarioScreens& screens) { model = screens.getSelectedDeviceName(); });
        m_runner.sendSceneReport("CURRENT CAR_MODEL: " + model);
    } else if (command == "CAR_TABLE_PRESET") {
        TablePreset(script);
    }
}

int ScenarioSteps::SceneField(ST_VTL_SCENE const& scenes, _ST_VTL_RAW_ITEM const& step)
{
    const std::string name = Scripter::VTL_GetDataFieldString(step, "scene:");
    if (name == "@" || !scenes.bValid) return -1;
    const int id = Scripter::VTL_GetSceneNo(scenes, name);
    if (id != -1) m_runner.sendCurrentViewMode(id);
    return id;
}

bool ScenarioSteps::ConditionField(ST_VTL_SCRIPT& script, _ST_VTL_RAW_ITEM const& step)
{
    const std::string condition = Scripter::VTL_GetDataFieldString(step, "condition:");
    const size_t prefix = sizeof(kEventTableCondition) - 1;
    // A step without a condition, or with one of another kind, jumps every time.
    if (condition == "@" || condition.compare(0, prefix, kEventTableCondition) != 0) return true;
    // One separator of any kind, then the event class.
    const std::string kind = condition.size() > prefix + 1 ? condition.substr(prefix + 1) : std::string();

    // For "@EVENT_TABLE:QKeyEvent" the prefix has 12 characters and the ':' is skipped, which
    // leaves the class "QKeyEvent".
    const std::string table = Scripter::VTL_GetDataFieldString(step, "event_table:");
    std::vector<std::string> pieces;
    Scripter::VTL_GetSlice(table, '{', '}', ',', pieces);
    if (table == "@" || pieces.size() < 2) return false;
    ST_VTL_EVENT_TABLE_ITEM unused;
    const int position = Scripter::VTL_GetEventDataFromEventTable(script.stTable, Scripter::VTLS_OP_POSITION, kind,
                                                                  pieces[0], pieces[1], unused);
    const int keyMax = Scripter::VTL_GetEventDataFromEventTable(script.stTable, Scripter::VTLS_OP_KEYMAX, kind,
                                                                pieces[0], pieces[1], unused);
    if (position == -1 || keyMax == -1) {
        stepError("ConditionField", "GOTO \"" + step.strArg + "\": the event-table entry " + kind + " \"" + pieces[0] +
                                        "\" id \"" + pieces[1] + "\" " +
                                        (position == -1 ? "is not found" : "has no keymax:") + "; no jump");
        return false;
    }
    // With "keymax:" 3 and one row taken per pass, the jump is reached at positions 1, 2 and 3:
    // two jumps, three passes. At 3 the counter is reset, so a later loop over the entry starts at
    // its first row.
    if (position < keyMax) return true;
    Scripter::VTL_GetEventDataFromEventTable(script.stTable, Scripter::VTLS_OP_RESET, kind, pieces[0], pieces[1],
                                             unused);
    return false;
}

int ScenarioSteps::TablePreset(ST_VTL_SCRIPT& script)
{
    if (!script.stTable.bValid) return 0;
    for (ST_VTL_TABLE_ENTRY& entry : script.stTable.vecEntry) {
        _ST_VTL_RAW_ITEM& item = entry.stItem;
        if (item.bPreset) continue;
        std::vector<int> counts;
        m_runner.withScreens([&](IScenarioScreens& screens) { counts = screens.getDeviceModelCounts(); });
        // The entry stays unmarked, so a later preset command tries again once the counts are
        // known.
        if (counts.empty()) continue;
        const std::string preset = Scripter::VTL_GetDataFieldString(item, "preset:");
        const bool platform = preset == "$CAR_PLATFORM_MAX";
        if (!platform && preset != "$CAR_MODEL_MAX") continue;
        item.bPreset = true;
        // Platform: the n-th row moves a name list to the name of the n-th device; model: a
        // device list to that device within its name.
        int rows = 0;
        // Counts {2, 1} make three rows, one per device. Platform: "{NONE}", "{NONE}", "{DOWN}";
        // model: "{NONE}", "{DOWN}", "{NONE}". Used side by side, the two entries reach every
        // device once.
        for (size_t name = 0; name < counts.size(); ++name)
            for (int device = 0; device < counts[name]; ++device)
                addRow(item, rows++, downRow(platform ? static_cast<int>(name) : device));
        // The row count is stored as a field of the entry, where ConditionField() finds its limit.
        item.vecKey.push_back("keymax:");
        item.vecValue.push_back(std::to_string(rows));
        entry.nCursor = 0;
    }
    return 0;
}
