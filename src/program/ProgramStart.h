#pragma once

#include <QStringList>

#include <memory>
#include <optional>

class AppEngine;
class DerivedQtSingleApplication;
class HPlatformInterface;
class ProgramWiring;
class SceneController;
class ScenarioTestRunner;
class VersionCheck;

// The program's start-up on the application object, up to the home page shown, then its event loop
// and its shutdown. main runs it whole; a test runs the start-up and drives the loop itself.
class ProgramStart {
public:
    // What is set before the application object exists: the QML type of the test tools, the
    // default locale, high-DPI scaling and the application's name, version and organisation.
    static void prepareProcess();

    explicit ProgramStart(DerivedQtSingleApplication& application);
    ~ProgramStart();
    ProgramStart(const ProgramStart&) = delete;
    ProgramStart& operator=(const ProgramStart&) = delete;

    // The start-up. Empty once the home page is shown and the tools are armed; otherwise the
    // program has ended and this is its exit code (another copy, the installer, the duplicate-start
    // page closed, or a home page that did not load).
    std::optional<int> start();
    // The event loop, then shutdown(); the exit code of a normal run.
    int execAndShutdown();
    // After the loop: the scenario runner stops and the wiring lets go of the managers.
    void shutdown();

    ProgramWiring& wiring() { return *mWiring; }

private:
    DerivedQtSingleApplication& mApplication;
    QStringList mArguments;
    bool mAfterSelfUpdate = false;
    AppEngine* mEngine = nullptr;
    SceneController* mScenes = nullptr;
    ScenarioTestRunner* mScenario = nullptr;
    // The facade until the wiring takes it.
    std::unique_ptr<HPlatformInterface> mFacade;
    std::unique_ptr<ProgramWiring> mWiring;
    std::unique_ptr<VersionCheck> mVersionCheck;
    bool mShutDown = false;
};
