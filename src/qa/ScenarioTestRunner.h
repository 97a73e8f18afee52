#pragma once

#include "qa/ScenarioTestScripter.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class IScenarioScreens;
class IScenarioSteps;
class QEvent;
class QWindow;

// The jump state one scenario run shares with its nested runs.
struct _st_marking_point_info {
    // The step index a jump goes to and that step's depth; -1 for none.
    int nTarget = -1;
    int nLevel = -1;
    // A jump was taken and its mark has not been reached yet.
    bool bJump = false;
};

// Replays scenario scripts against the running program: switched on by the QA configuration
// ("ScenarioMode" of configInfo.xml), it loads the scripts of a list file, and a thread of its
// own walks the steps of the current script, hands each to the step handlers, waits for the
// expected scenes, follows jumps and writes the scenario report.
//
// It lives on the GUI thread; QML and the program call it there. It reaches the screens only
// through IScenarioScreens, by blocking queued calls from its thread. The step handlers post
// their synthetic input to the runner, which hands it to the main window in scenario mode. Loading a list or a script
// and selecting a script first stop a playing run and wait for it, so no script is freed or
// changed while the run thread walks it.
class ScenarioTestRunner : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        int nSimulationModeJoin READ getSimulationModeJoin WRITE setSimulationModeJoin NOTIFY simulationModeJoinChanged)
    Q_PROPERTY(bool bSimulationModeEnable READ getSimulationModeEnable WRITE setSimulationModeEnable NOTIFY
                   simulationModeEnableChanged)
    Q_PROPERTY(
        bool bSimulationTestRun READ getSimulationTestRun WRITE setSimulationTestRun NOTIFY simulationTestRunChanged)
public:
    // The scenario test page.
    static constexpr int kScenarioTestScene = 60000;

    // The program's runner, made on first use.
    static ScenarioTestRunner* GetInstance();

    // `warmUp`: how long the run thread waits before its first round, for the main window to come up.
    explicit ScenarioTestRunner(std::chrono::milliseconds warmUp = std::chrono::seconds(3));
    // Closes the run thread.
    ~ScenarioTestRunner() override;

    // The screens and the step handlers; both are needed before Create.
    void setScreens(IScenarioScreens* screens) { m_pScreens = screens; }
    void setStepHandlers(IScenarioSteps* steps) { m_pSteps = steps; }
    // The main window, once it is up: rounds run only with one. Set on the GUI thread; cleared
    // before the window goes.
    void setMainWindow(QWindow* window) { m_pMainWindow = window; }
    QWindow* mainWindow() const { return m_pMainWindow; }

    // Reads the QA configuration "<home>/Applications/Vantello/configInfo.xml" (the argument is
    // not used).
    void SetConfig(std::string const& unused);
    // Whether the configuration switches the scenario mode on; sets the script folder when it
    // has a "ScenarioMode" element.
    bool ScenarioModeEnableCheck();
    // The script folder, ending in "/"; linked scripts lie there too.
    std::string getScriptFolder() const { return m_strConfigScriptListPath; }

    // Loads the scripts named in "<folder>vtl_script.vtls.list" (the script folder for an empty
    // one) in place of the loaded list; the first becomes current. False when the list cannot be
    // opened (the old list is gone then).
    bool loadScriptList(QString const& folder);
    // Makes a script loaded from `path` current, apart from the list; it replaces the one loaded
    // this way before. False (nothing changed) when it does not load.
    bool LoadScenario(std::string const& path);
    int getScriptListMax() const { return static_cast<int>(m_vecTitle.size()); }
    // The title of a listed script; empty outside the list.
    QString getScriptList(int index) const;
    // Makes a listed script current and resets it; false outside the list.
    bool selectScenario(int index);
    bool isEnableScenarioRun() const { return m_pScenario != nullptr; }
    bool isPlayingScenario() const { return m_bPlayScenario; }

    // The run thread: started by Create (mode on, not started before), idle while paused.
    bool Create();
    bool Start();
    bool Resume();
    bool Pause();
    bool Stop();
    // Switches play off, ends the thread and joins it; whether it ran.
    bool Close();

    // Plays the current script: false while one plays or when there is none.
    bool Play();
    // Switches play off: the run returns at its next step.
    bool StopScenario();
    // Makes the script ready to be played again: start scene pending, the repeat count from
    // "repeate:" (-1 without), no step done or retried, every event cursor at 0.
    static bool ResetScenario(ST_VTL_SCRIPT* script);

    // A script's pause: waits `ms` milliseconds, or less when play is switched off or the runner
    // closes meanwhile (or was so before and play has not been switched on since).
    int Interval(int ms);
    // Runs the steps of `script` from `start` at depth `level` (the rules are at its
    // definition); `linked` for a script run from a link step.
    bool RunScenario(ST_VTL_SCRIPT* script, _st_marking_point_info* mark, int start, int level, bool linked);

    // The screens, called on the GUI thread.
    int getCurrentSceneId();
    void sendCurrentViewMode(int sceneId);
    // Runs `call` with the screens on the GUI thread and waits for it; nothing without screens.
    void withScreens(const std::function<void(IScenarioScreens&)>& call);

    // Hook of the program's event dispatch: true for real mouse presses, moves and wheel turns
    // on the main window while a scenario plays, which the program then drops.
    bool notify(QObject* receiver, QEvent* event);
    // Stores the page just loaded and the scene current then.
    bool setOnLoadedQML(QString const& address);
    std::string getLoadedQml() const { return m_strLoadedQml; }
    int getLoadedQmlScene() const { return m_nLoadedQmlScene; }

    // A line of the scenario report with that message, its head read from the screens.
    void sendSceneReport(std::string const& message);

    // Log lines "[SCENARIO][LOAD] SCENARIO MODE <text>" (debug level), on standard output while
    // the configuration's DebugConsole is on.
    static void log_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
    void log(QString const& text);

public slots:
    // The properties' accessors; the two flags read as 0 or 1.
    int getSimulationModeJoin() const { return nSimulationModeJoin; }
    void setSimulationModeJoin(int value);
    int getSimulationModeEnable() const { return bSimulationModeEnable ? 1 : 0; }
    void setSimulationModeEnable(bool on);
    int getSimulationTestRun() const { return bSimulationTestRun ? 1 : 0; }
    void setSimulationTestRun(int value);

signals:
    void simulationModeJoinChanged();
    void simulationModeEnableChanged();
    void simulationTestRunChanged();
    void loadScenarioTestComplete();

protected:
    // Synthetic input is posted to the runner; in scenario mode it goes on to the main window.
    bool event(QEvent* event) override;

private:
    void run();
    // One round: runs the current script when play is on.
    void playRound();
    // Switches play off and waits for a run in progress to return, delivering the run thread's
    // calls to the GUI thread meanwhile; the lock keeps the next run from starting.
    std::unique_lock<std::mutex> stopRun();
    // The top-level end of a run: the scenario page and the report's .csv file.
    void finishReport();
    // Sets bSimulationTestRun on the GUI thread.
    void announceTestRun(bool on);
    // The run thread's own pause: `ms` milliseconds, less when the runner closes.
    void pause(int ms);
    // Waits up to `ms` milliseconds for `done`, which the waits are woken to check.
    void waitUntil(int ms, const std::function<bool()>& done);
    // Wakes every wait to check its end.
    void wakeWaits();
    // Console traces of the current scene.
    struct SceneTrace {
        int id = 0;
        std::string name;
        std::string address;
        std::string text;
    };
    SceneTrace sceneTrace();

    static std::atomic<bool> m_bDebugConsole;

    const std::chrono::milliseconds m_warmUp;
    std::atomic<bool> m_bPause{false};
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bThreadEnded{false};
    // Play was switched off or the runner closed: scripts' pauses end at once.
    std::atomic<bool> m_bHalted{false};
    std::mutex m_waitLock;
    std::condition_variable m_waitEnd;
    std::unique_ptr<std::thread> m_pThread;
    std::string m_strConfigPath;
    std::string m_strHomePath;
    std::string m_strConfigScriptListPath;
    std::string m_strLoadedQml;
    int m_nLoadedQmlScene = 0;

    std::atomic<IScenarioScreens*> m_pScreens{nullptr};
    std::atomic<IScenarioSteps*> m_pSteps{nullptr};
    std::atomic<QWindow*> m_pMainWindow{nullptr};
    std::atomic<bool> m_bListLoaded{false};
    std::atomic<bool> m_bPlayScenario{false};

    // Held by the run thread while it runs a script; the scripts, the titles and the current
    // script change only under it.
    std::mutex m_runLock;
    std::vector<std::string> m_vecTitle;
    std::vector<std::unique_ptr<VTL_ScenarioTestScripter>> m_vecScript;
    // The script loaded on its own (LoadScenario).
    std::unique_ptr<VTL_ScenarioTestScripter> m_pLoadedScenario;
    VTL_ScenarioTestScripter* m_pScenario = nullptr;

    // QML-facing properties, changed on the GUI thread.
    int nSimulationModeJoin = 0;
    bool bSimulationModeEnable = false;
    bool bSimulationTestRun = false;
};
