/*
 * Walks scenario scripts on a thread of its own while the objects and screens stay on the GUI
 * thread. The configuration check decides whether the thread may be created; after a warm-up it
 * makes round after round, and a round runs the current script once play is switched on.
 * RunScenario calls itself for nested steps, the levels sharing one jump record, and hands the
 * steps to the connected handlers. The run lock is held for a whole round, so replacing or
 * selecting a script first halts play and waits for that lock. Code that makes the GUI thread wait
 * for the run thread keeps delivering queued calls, because the run thread may itself be waiting
 * for one.
 */
#include "qa/ScenarioTestRunner.h"

#include "catalogue/XmlFile.h"
#include "core/file/FileUtils.h"
#include "core/file/TrustedFile.h"
#include "core/log/Log.h"
#include "core/thread/GuiThread.h"
#include "qa/IScenarioScreens.h"
#include "qa/IScenarioSteps.h"
#include "server/LogReport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <sstream>

namespace {

using Scripter = VTL_ScenarioTestScripter;
using namespace std::chrono_literals;

// Values of a step's nType that RunScenario acts on; a step of another type is passed over without
// effect.
constexpr int kActionStep = 1;
constexpr int kResultStep = 2;
constexpr int kLinkStep = 3;
constexpr int kJumpStep = 4;
constexpr int kMarkStep = 5;

// printf-style text of any length.
std::string formatted(const char* format, va_list args)
{
    va_list count;
    // The measuring pass uses up the list it is given, so it gets a copy and the original stays
    // valid for the second pass.
    va_copy(count, args);
    const int size = std::vsnprintf(nullptr, 0, format, count);
    va_end(count);
    // Covers both an empty result (0) and a formatting error (negative).
    if (size <= 0) return {};
    // One byte more than the text, because vsnprintf also writes a terminating zero; the resize
    // below drops it again. A text of 5 characters is written into 6 bytes and returned as 5.
    std::string text(static_cast<size_t>(size) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(size));
    return text;
}

void runnerLog(const char* function, std::string const& text)
{
    __logutil_log(LOG_DEBUG, function, ("[SCENARIO][LOAD] SCENARIO MODE " + text).c_str());
}

// A result step that does not hold the run up when its scene is not shown yet.
bool isNoWait(_ST_VTL_RAW_ITEM const& step)
{
    return Scripter::VTL_GetDataFieldString(step, "ignore:") == "true" ||
           Scripter::VTL_GetDataFieldString(step, "nowait:") == "true";
}

// The events synthetic input posts to the runner.
bool isSyntheticInput(QEvent::Type type)
{
    // Queued calls to the runner also reach it as events, of type MetaCall. They must stay out of
    // this list, or event() would send them to the window instead of carrying them out.
    switch (type) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::FocusOut: return true;
    default: return false;
    }
}

} // namespace

// Atomic because the configuration check writes it while the run thread may be logging.
std::atomic<bool> ScenarioTestRunner::m_bDebugConsole{false};

ScenarioTestRunner* ScenarioTestRunner::GetInstance()
{
    // Allocated with new and not deleted here, so leaving the program does not run its destructor
    // by itself.
    static ScenarioTestRunner* instance = new ScenarioTestRunner();
    return instance;
}

ScenarioTestRunner::ScenarioTestRunner(std::chrono::milliseconds warmUp) : m_warmUp(warmUp) {}

ScenarioTestRunner::~ScenarioTestRunner()
{
    // Destroying a std::thread that is still joinable ends the program, so the thread must be
    // joined first. After an earlier Close this call does nothing.
    Close();
}

// Configuration

void ScenarioTestRunner::SetConfig(std::string const&)
{
    m_strHomePath = FileUtils::homePath();
    m_strConfigPath = m_strHomePath + "/Applications/Vantello/configInfo.xml";
    ScenarioModeEnableCheck();
}

bool ScenarioTestRunner::ScenarioModeEnableCheck()
{
    // Off first, so the early return below leaves the mode off. With the mode configured on,
    // listeners therefore get two change signals, off and then on.
    setSimulationModeEnable(false);
    if (m_strConfigPath.empty()) return false;
    log_printf("Scenario Mode Config Load:\n%s\n", m_strConfigPath.c_str());
    log_printf("Scenario Mode Config File: ");
    bool on = false;
    if (!FileUtils::fileExists(m_strConfigPath.c_str())) {
        log_printf("Not Found.\n");
    } else {
        log_printf("FIND.\n");
        tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        const tinyxml2::XMLElement* root =
            xmlfile::loadTrusted(document, m_strConfigPath, "ScenarioModeEnableCheck") == tinyxml2::XML_SUCCESS
                ? document.RootElement()
                : nullptr;
        const tinyxml2::XMLElement* mode = root ? root->FirstChildElement("ScenarioMode") : nullptr;
        if (mode) {
            on = xmlElementToText(mode->FirstChildElement("ScenarioModeEnable")) == "true";
            // Set even when the mode turns out to be off. The closing slash matters:
            // loadScriptList appends file names directly to this path.
            m_strConfigScriptListPath = m_strHomePath + "/Applications/Vantello/VTL SCRIPT/";
            log_printf("%s path read.", m_strConfigScriptListPath.c_str());
            m_bDebugConsole = xmlElementToText(mode->FirstChildElement("DebugConsole")) == "true";
        }
    }
    log_printf("Scenario Mode Enable: %s\n", on ? "true" : "false");
    setSimulationModeEnable(on);
    return on;
}

// Scripts

std::unique_lock<std::mutex> ScenarioTestRunner::stopRun()
{
    // Switching play off first makes the run return at its next step and cuts its script pauses
    // short; otherwise the loop below could last as long as the script.
    if (m_bPlayScenario) StopScenario();
    std::unique_lock<std::mutex> lock(m_runLock, std::defer_lock);
    QCoreApplication* application = QCoreApplication::instance();
    // Locking outright could block for good: the run thread may hold the lock while it waits for a
    // call on this GUI thread. Each failed try therefore delivers the calls queued for the
    // application object.
    while (!lock.try_lock()) {
        if (application) QCoreApplication::sendPostedEvents(application, QEvent::MetaCall);
        std::this_thread::sleep_for(1ms);
    }
    return lock;
}

bool ScenarioTestRunner::loadScriptList(QString const& folder)
{
    const std::unique_lock<std::mutex> lock = stopRun();
    m_vecTitle.clear();
    m_vecScript.clear();
    // The list's scripts have just been freed, so a current script from the list must be
    // forgotten. One loaded by LoadScenario is owned separately and stays current if the new list
    // yields no script.
    if (m_pScenario != m_pLoadedScenario.get()) m_pScenario = nullptr;

    const std::string dir = folder.isEmpty() ? m_strConfigScriptListPath : folder.toStdString();
    const std::string listPath = dir + "vtl_script.vtls.list";
    log_printf("Try to Script list %s file open.", listPath.c_str());
    std::string listText;
    if (trustedfile::read(listPath, listText, "loadScriptList") != trustedfile::Outcome::Trusted) {
        log_printf("Script list file open failed.");
        return false;
    }
    log_printf("Script list file open succes.");
    std::istringstream list(listText);
    for (std::string line; std::getline(list, line);) {
        // Cuts a carriage return left by Windows line ends. Without one the search gives npos and
        // min keeps the full length: "run1.vtls" plus a carriage return is 10 characters, found at
        // 9, cut to 9.
        line.resize(std::min(line.find_first_of("\r\n"), line.size()));
        // A line of fewer than three characters, such as a blank one, ends the list; lines after
        // it are not read.
        if (line.size() < 3) break;
        const std::string path = dir + line;
        log_printf("Try to Script load %s file.", path.c_str());
        auto scripter = std::make_unique<Scripter>();
        if (scripter->LoadVTLScript(path)) {
            // Title and script are added together so that one index serves both. A script that
            // fails to load leaves no gap, so indexes can differ from the line positions in the
            // list file.
            m_vecTitle.push_back(Scripter::VTL_GetDataFieldString(scripter->script().stEnv.stItem, "title:"));
            m_vecScript.push_back(std::move(scripter));
        } else {
            log_printf("Script load failed..");
        }
        std::this_thread::sleep_for(10ms);
    }
    if (!m_vecScript.empty()) m_pScenario = m_vecScript.front().get();
    // Set even when no script loaded; rounds then begin, but playRound returns at once for want of
    // a current script.
    m_bListLoaded = true;
    // The run lock is still held here, so no round can start until directly connected slots have
    // returned.
    emit loadScenarioTestComplete();
    return true;
}

bool ScenarioTestRunner::LoadScenario(std::string const& path)
{
    // Loaded into a local object before the run is stopped, so a failure leaves a playing scenario
    // undisturbed.
    auto scripter = std::make_unique<Scripter>();
    if (!scripter->LoadVTLScript(path)) return false;
    const std::unique_lock<std::mutex> lock = stopRun();
    // Frees the script loaded this way before, which may be the current one; hence the lock is
    // taken first.
    m_pLoadedScenario = std::move(scripter);
    m_pScenario = m_pLoadedScenario.get();
    return true;
}

QString ScenarioTestRunner::getScriptList(int index) const
{
    if (index < 0 || index >= getScriptListMax()) return {};
    return QString::fromStdString(m_vecTitle[static_cast<size_t>(index)]);
}

bool ScenarioTestRunner::selectScenario(int index)
{
    // Checked before stopRun, so an index outside the list does not interrupt a playing run.
    if (index < 0 || index >= static_cast<int>(m_vecScript.size())) return false;
    const std::unique_lock<std::mutex> lock = stopRun();
    m_pScenario = m_vecScript[static_cast<size_t>(index)].get();
    ResetScenario(&m_pScenario->script());
    return true;
}

// The run thread and its flags

bool ScenarioTestRunner::Create()
{
    // Close joins the thread but keeps m_pThread, so a runner can have one run thread in its
    // lifetime.
    if (m_pThread || !bSimulationModeEnable) return false;
    if (!m_pScreens || !m_pSteps) {
        log_printf("The screens or the step handlers are not connected: no run thread.");
        return false;
    }
    // Must be set before the thread starts, since run() leaves its loop as soon as it finds this
    // false.
    m_bRunning = true;
    m_pThread = std::make_unique<std::thread>(&ScenarioTestRunner::run, this);
    return true;
}

bool ScenarioTestRunner::Start()
{
    return m_pThread && Resume();
}

bool ScenarioTestRunner::Resume()
{
    // Two separate exchanges, so both flags are cleared; joined directly by ||, the second would
    // be skipped whenever the first had been set.
    const bool stopped = m_bStop.exchange(false);
    const bool paused = m_bPause.exchange(false);
    return stopped || paused;
}

bool ScenarioTestRunner::Pause()
{
    if (m_bStop) return false;
    // Looked at between rounds: a script already being walked goes on to its end.
    m_bPause = true;
    return true;
}

bool ScenarioTestRunner::Stop()
{
    m_bPause = false;
    m_bStop = true;
    return true;
}

bool ScenarioTestRunner::Close()
{
    // Makes a second call harmless, such as the destructor's after an explicit Close.
    if (!m_pThread || !m_pThread->joinable()) return false;
    // A run that waits for a scene returns at its next step.
    if (m_bPlayScenario) StopScenario();
    // Both flags must change before wakeWaits, because a woken wait checks them again and sleeps
    // on if they are unchanged. m_bRunning ends the thread's own pauses, m_bHalted those of a
    // script.
    m_bRunning = false;
    m_bHalted = true;
    wakeWaits();
    QCoreApplication* application = QCoreApplication::instance();
    // As in stopRun, a plain join could block for good while the run thread waits for a GUI call,
    // so calls are delivered until the thread reports its end.
    while (!m_bThreadEnded) {
        if (application) QCoreApplication::sendPostedEvents(application, QEvent::MetaCall);
        std::this_thread::sleep_for(1ms);
    }
    m_pThread->join();
    return true;
}

void ScenarioTestRunner::run()
{
    m_bStop = false;
    m_bPause = false;
    pause(static_cast<int>(m_warmUp.count()));
    while (m_bRunning) {
        std::this_thread::yield();
        while (m_bRunning && m_bListLoaded && !m_bPause) {
            if (m_pMainWindow) {
                playRound();
                const SceneTrace trace = sceneTrace();
                std::printf("SCENE: %d (%s:%s)\n", trace.id, trace.address.c_str(), trace.text.c_str());
                pause(200);
            }
            std::this_thread::sleep_for(1ms);
        }
        if (!m_bRunning) break;
        // Idle: the list is not loaded or the runner is paused.
        pause(100);
    }
    // Last statement of the thread: from here on it makes no GUI calls, so Close can join without
    // delivering any.
    m_bThreadEnded = true;
}

void ScenarioTestRunner::playRound()
{
    const std::lock_guard<std::mutex> lock(m_runLock);
    // Checked under the lock: once stopRun has switched play off and holds the lock, a round
    // waiting here finds play off when it gets in.
    if (!m_bPlayScenario || !m_pScenario) return;
    _st_marking_point_info mark;
    log_printf("SCENARIO START: %d", 1);
    RunScenario(&m_pScenario->script(), &mark, 0, 0, false);
    log_printf("SCENARIO FINISH: %d", m_bPlayScenario ? 1 : 0);
}

// Play

bool ScenarioTestRunner::Play()
{
    if (!m_pScenario) return false;
    bool off = false;
    // Tests and sets in one step, so of two calls at the same time one succeeds. This only raises
    // the flag; the run thread picks it up in its next round.
    if (!m_bPlayScenario.compare_exchange_strong(off, true)) return false;
    m_bHalted = false;
    announceTestRun(true);
    return true;
}

bool ScenarioTestRunner::StopScenario()
{
    m_bPlayScenario = false;
    m_bHalted = true;
    wakeWaits();
    announceTestRun(false);
    return true;
}

void ScenarioTestRunner::announceTestRun(bool on)
{
    // Play and StopScenario are also called by RunScenario on the run thread, while the property
    // belongs to the GUI thread.
    runOnGuiThread(*this, [this, on] { setSimulationTestRun(on); });
}

bool ScenarioTestRunner::ResetScenario(ST_VTL_SCRIPT* script)
{
    if (!script) return false;
    script->bEnvPending = true;
    // Also undoes the countdown RunScenario keeps in nRepeat, which is why that stores the reduced
    // count after calling this.
    script->nRepeat = Scripter::VTL_GetDataFieldInteger(script->stEnv.stItem, "repeate:");
    for (_ST_VTL_RAW_ITEM& step : script->stBody.vecItem)
        step.bDone = step.bRetry = false;
    for (ST_VTL_TABLE_ENTRY& entry : script->stTable.vecEntry)
        entry.nCursor = 0;
    return true;
}

int ScenarioTestRunner::Interval(int ms)
{
    waitUntil(ms, [this] { return m_bHalted.load(); });
    std::this_thread::yield();
    return 0;
}

void ScenarioTestRunner::pause(int ms)
{
    // Watches m_bRunning rather than m_bHalted, so switching play off does not shorten the
    // thread's own pauses.
    waitUntil(ms, [this] { return !m_bRunning; });
}

void ScenarioTestRunner::waitUntil(int ms, const std::function<bool()>& done)
{
    std::unique_lock<std::mutex> lock(m_waitLock);
    // Returns at once when the condition already holds, and sleeps on after a wake-up that did not
    // fulfil it. Negative times, such as the -1 of an absent field, count as 0.
    m_waitEnd.wait_for(lock, std::chrono::milliseconds(std::max(ms, 0)), done);
}

void ScenarioTestRunner::wakeWaits()
{
    // Taken so that no wait is between its check and its sleep.
    { const std::lock_guard<std::mutex> lock(m_waitLock); }
    m_waitEnd.notify_all();
}

void ScenarioTestRunner::finishReport()
{
    sendCurrentViewMode(kScenarioTestScene);
    sendLogScenarioFinal();
}

// Runs the steps from `start` while their depth is `level`: steps done already and deeper ones
// are passed over, a shallower one ends the run. An action or a link is done once carried out; a
// result whose scene shows is done and runs the steps nested in it, one whose scene does not is
// tried again on the next round ("ignore:"/"nowait:" ones instead before every later step); a
// jump goes on at its mark (in a nested run when the mark is deeper, by returning when it is
// shallower); a mark calls its handler only when a jump led to it. Play switched off ends every
// level. A top-level run writes its start record; its end resets the script and plays it again
// for its repeats, or shows the scenario page and turns the report into its .csv file.
bool ScenarioTestRunner::RunScenario(ST_VTL_SCRIPT* script, _st_marking_point_info* mark, int start, int level,
                                     bool linked)
{
    IScenarioSteps* steps = m_pSteps;
    if (!script || !mark || !steps) return false;
    _ST_VTL_RAW_ITEM& env = script->stEnv.stItem;
    // The nested calls below pass a level of at least 1, so they keep the shared jump record and
    // write no start record.
    if (start == 0 && level == 0) {
        *mark = _st_marking_point_info();
        if (!linked) {
            const std::string title = Scripter::VTL_GetDataFieldString(env, "title:");
            changeReportContext([&](ReportContext& context) {
                context.startTimeDate = formatCurrentTime("%Y%m%d-%H%M");
                context.testName = title;
            });
            sendSceneReport("Start Scenario: " + title);
        }
    }
    if (script->bEnvPending) {
        const std::string name = Scripter::VTL_GetDataFieldString(env, "scene:");
        const int scene = Scripter::VTL_GetSceneNo(script->stScene, name);
        if (scene == -1) {
            // Played again every round, it would only write another start record.
            __logutil_log(LOG_ERROR, "RunScenario",
                          ("[SCENARIO] " + script->strPath + ": the start scene \"" + name +
                           "\" is not in the scene list; play stopped")
                              .c_str());
            if (!linked) {
                StopScenario();
                ResetScenario(script);
                finishReport();
            }
            return false;
        }
        sendCurrentViewMode(scene);
        // Gives the screens extra time only if the requested scene is not current yet.
        if (getCurrentSceneId() != scene) Interval(200);
        steps->PermissionField(*script, env);
        script->bEnvPending = false;
        Interval(200);
    }

    std::vector<_ST_VTL_RAW_ITEM>& items = script->stBody.vecItem;
    const int count = static_cast<int>(items.size());
    // Result steps whose scene is awaited before every later step.
    std::vector<char> waiting(items.size() + 1, 0);
    const int envInterval = Scripter::VTL_GetDataFieldInteger(env, "interval:");
    int i = start;
    while (i <= count) {
        Interval(envInterval);
        const SceneTrace trace = sceneTrace();
        std::printf("SCENARIO FILE: %s (%d / %d)\nSCENE: %d(%s) (%s:%s)\n", script->strPath.c_str(), i, count, trace.id,
                    trace.name.c_str(), trace.address.c_str(), trace.text.c_str());
        // Each level finds play off in turn and returns, but only level 0 closes the report. The
        // result is true here as well, so it does not tell a stopped run from a finished one.
        if (!m_bPlayScenario) {
            if (!linked) {
                ResetScenario(script);
                if (level == 0) finishReport();
            }
            return true;
        }
        // Carries a jump out through the levels. For a jump at depth 2 to step 3 at depth 0, the
        // level 2 run returns, level 1 finds 0 below its own level and returns too, and level 0
        // goes on at step 3.
        if (mark->nTarget != -1) {
            if (mark->nLevel == level) {
                i = mark->nTarget;
                mark->nTarget = mark->nLevel = -1;
                continue;
            }
            if (mark->nLevel < level) return true;
        }
        // Comes before the look at the awaited results, so those whose scenes have not shown by
        // the last step are given up.
        if (i == count) break;

        // The flags belong to this call: results awaited by an outer level are not looked at until
        // the nested run returns.
        for (int j = 0; j < count; ++j) {
            _ST_VTL_RAW_ITEM& awaited = items[static_cast<size_t>(j)];
            if (awaited.bDone) {
                waiting[static_cast<size_t>(j)] = 0;
            } else if (waiting[static_cast<size_t>(j)]) {
                const int depth = steps->ResultTag(awaited, *script);
                if (depth < 0) continue;
                // Must come before the nested run, which starts at this same step and passes over
                // it because it is done.
                awaited.bDone = true;
                awaited.bRetry = false;
                waiting[static_cast<size_t>(j)] = 0;
                RunScenario(script, mark, j, depth + 1, linked);
            }
        }

        _ST_VTL_RAW_ITEM& step = items[static_cast<size_t>(i)];
        if (!step.bRetry) {
            // With depths 0, 1, 1, 0 and a result at step 0, the nested run at level 1 passes over
            // the done step 0, carries out steps 1 and 2 and returns at step 3. Level 0 then
            // passes over 1 and 2 and carries out step 3.
            if (step.bDone || step.nDepth > level) {
                ++i;
                continue;
            }
            if (step.nDepth < level) return true;
        }
        switch (step.nType) {
        case kActionStep:
            steps->ActionTag(step, *script);
            step.bDone = true;
            break;
        case kResultStep: {
            const int depth = steps->ResultTag(step, *script);
            if (depth >= 0) {
                step.bDone = true;
                step.bRetry = false;
                // Once an ordinary result shows, the optional ones before it are no longer
                // awaited.
                if (!isNoWait(step)) std::fill(waiting.begin(), waiting.begin() + i, 0);
                RunScenario(script, mark, i, depth + 1, linked);
            } else if (isNoWait(step)) {
                waiting[static_cast<size_t>(i)] = 1;
            } else {
                // Evaluated again on the next round.
                step.bRetry = true;
                // The index stays, so this level is held here, paced by "interval:", until the
                // scene shows, play is switched off or the steps of an awaited result jump
                // elsewhere.
                continue;
            }
            break;
        }
        case kLinkStep:
            steps->LinkTag(step, *script);
            step.bDone = true;
            break;
        // Jumps and marks are not set done here, so they act again when a loop brings the walk
        // back to them.
        case kJumpStep: {
            const int target = steps->GotoTag(step, *script, i);
            // An index outside the script cancels the jump, and the walk goes on with the next
            // step.
            if (target < 0 || target >= count) {
                mark->nTarget = -1;
                break;
            }
            mark->nTarget = target;
            mark->nLevel = items[static_cast<size_t>(target)].nDepth;
            mark->bJump = true;
            if (mark->nLevel == level) {
                i = target;
                mark->nTarget = mark->nLevel = -1;
                continue;
            }
            if (mark->nLevel < level) return true;
            // The target is left set on purpose: the nested run finds the mark's depth equal to
            // its own level in its first round, moves there and clears it.
            RunScenario(script, mark, target, mark->nLevel, linked);
            break;
        }
        case kMarkStep:
            if (mark->bJump) {
                steps->MarkTag(step, *script);
                mark->bJump = false;
            }
            break;
        default: break;
        }
        ++i;
    }

    if (level == 0 && !linked) {
        // Read before ResetScenario puts the full count back. A count of 3 goes to 2 and then 1,
        // which makes three plays; 1, 0 or an absent count makes one.
        const int repeat = script->nRepeat;
        // Play refuses while the flag is still on, so it must be switched off before a repeat.
        StopScenario();
        ResetScenario(script);
        if (repeat >= 2) {
            script->nRepeat = repeat - 1;
            Play();
        } else {
            finishReport();
        }
    }
    return true;
}

// The screens

void ScenarioTestRunner::withScreens(const std::function<void(IScenarioScreens&)>& call)
{
    // The pointer is read once, so the check and the call use the same object. Capturing by
    // reference works because this waits until the call has run.
    if (IScenarioScreens* screens = m_pScreens) runOnGuiThreadAndWait([&] { call(*screens); });
}

int ScenarioTestRunner::getCurrentSceneId()
{
    int id = 0;
    withScreens([&](IScenarioScreens& screens) { id = screens.currentSceneId(); });
    return id;
}

void ScenarioTestRunner::sendCurrentViewMode(int sceneId)
{
    withScreens([&](IScenarioScreens& screens) { screens.sendCurrentViewMode(sceneId); });
}

ScenarioTestRunner::SceneTrace ScenarioTestRunner::sceneTrace()
{
    SceneTrace trace;
    // One call reads all four values, so they belong to the same moment and the run thread waits
    // once.
    if (IScenarioScreens* screens = m_pScreens)
        runOnGuiThreadAndWait([&] {
            trace.id = screens->currentSceneId();
            trace.name = screens->sceneName(trace.id);
            trace.address = screens->pageAddress();
            trace.text = screens->pageText();
        });
    return trace;
}

bool ScenarioTestRunner::event(QEvent* event)
{
    QWindow* window = m_pMainWindow;
    if (!window || !bSimulationModeEnable || !isSyntheticInput(event->type())) return QObject::event(event);
    // Delivered synchronously and without taking ownership; the event still belongs to whoever
    // sent it to the runner.
    QCoreApplication::sendEvent(window, event);
    return true;
}

bool ScenarioTestRunner::notify(QObject* receiver, QEvent* event)
{
    // Spontaneous events come from the window system. Those event() passes on with sendEvent are
    // not, so a script's own input gets through while the user's is dropped.
    if (!m_bPlayScenario || !receiver || receiver != m_pMainWindow.load() || !event->spontaneous()) return false;
    const QEvent::Type type = event->type();
    return type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::Wheel;
}

bool ScenarioTestRunner::setOnLoadedQML(QString const& address)
{
    m_strLoadedQml = address.toStdString();
    m_nLoadedQmlScene = getCurrentSceneId();
    return true;
}

// Log lines and properties

void ScenarioTestRunner::sendSceneReport(std::string const& message)
{
    logReportScene record(m_pScreens.load());
    record.respMsg = message;
    sendLogReport(record);
}

void ScenarioTestRunner::log_printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = formatted(format, args);
    va_end(args);
    // The finished text goes through "%s", so a percent sign in a path or title is not read as a
    // format.
    if (m_bDebugConsole)
        std::printf("%s\n", text.c_str());
    else
        runnerLog("log_printf", text);
}

void ScenarioTestRunner::log(QString const& text)
{
    if (m_bDebugConsole)
        std::printf("%s\n", text.toUtf8().constData());
    else
        runnerLog("log", text.toStdString());
}

void ScenarioTestRunner::setSimulationModeJoin(int value)
{
    nSimulationModeJoin = value;
    emit simulationModeJoinChanged();
}

void ScenarioTestRunner::setSimulationModeEnable(bool on)
{
    bSimulationModeEnable = on;
    emit simulationModeEnableChanged();
}

void ScenarioTestRunner::setSimulationTestRun(int value)
{
    // Any value but 0 counts as on: after 2 the property reads back as 1.
    bSimulationTestRun = value != 0;
    emit simulationTestRunChanged();
}
