/*
 * Stands in for the application's scenes, guide links and vehicle data during scenario tests: a
 * test fills the public fields, the code under test reads them through the interface, and the test
 * then looks at what was recorded. Each override goes through checked(), so a call that should
 * have been moved to the GUI thread but was not shows up in callsOffGui. The scene numbers and
 * counters are atomic and the list of shown scenes is locked; the remaining fields have no
 * protection and belong to the GUI thread once a run has started.
 */
#pragma once

#include "qa/IScenarioScreens.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

// The scene controller's side for the scenario tests: scenes 0 "HOME" and 1 "OTHER"; counts the
// calls made off the GUI thread and records the test commands.
class FakeScenarioScreens : public IScenarioScreens {
public:
    int currentSceneId() override
    {
        ++sceneReads;
        return checked(current.load());
    }
    int previousSceneId() override { return checked(previous.load()); }
    std::string sceneName(int sceneId) override
    {
        checked(0);
        return sceneId == 0 ? "HOME" : sceneId == 1 ? "OTHER" : "PAGE";
    }
    void sendCurrentViewMode(int sceneId) override
    {
        checked(0);
        // The old scene must be saved before current is overwritten: going from 0 to 1 leaves
        // previous at 0 and current at 1.
        previous = current.load();
        current = sceneId;
        const std::lock_guard<std::mutex> lock(mLock);
        mShown.push_back(sceneId);
    }
    // The comma operator runs the thread check first, drops its value and returns the text.
    std::string pageAddress() override { return checked(0), "qrc:/qml/Page.qml"; }
    std::string pageText() override { return checked(0), "page"; }

    std::string updateGuideUrl() override { return checked(0), "https://guide.test/update"; }
    void sendSystemInfoUrl(bool) override
    {
        checked(0);
        // Counting first makes each build give a new link, ending in 1, then 2, so a test can tell
        // a rebuilt link from an old one.
        ++systemLinkBuilds;
        systemLink = "https://guide.test/system/" + std::to_string(systemLinkBuilds);
    }
    std::string getSystemInfoUrl() override { return checked(0), systemLink; }
    VehicleInfo selectedVehicle() override { return checked(0), vehicle; }
    std::string getSelectedDeviceName() override { return checked(0), vehicle.deviceName; }
    int currentRegion() override { return checked(region); }
    std::string currentLanguage() override { return checked(0), language; }
    void setTestComplete(bool on) override { checked(0), testComplete = on; }
    std::vector<int> getDeviceModelCounts() override { return checked(0), modelCounts; }

    int timesShown(int sceneId)
    {
        const std::lock_guard<std::mutex> lock(mLock);
        return static_cast<int>(std::count(mShown.begin(), mShown.end(), sceneId));
    }
    std::vector<int> shown()
    {
        const std::lock_guard<std::mutex> lock(mLock);
        return mShown;
    }

    std::atomic<int> current{0};
    std::atomic<int> previous{0};
    std::atomic<int> callsOffGui{0};
    std::atomic<int> sceneReads{0};
    // Read and written on the GUI thread (or before the run).
    int systemLinkBuilds = 0;
    std::string systemLink;
    VehicleInfo vehicle;
    int region = 0;
    std::string language;
    bool testComplete = false;
    std::vector<int> modelCounts;

private:
    int checked(int value)
    {
        // The GUI thread is the one the application object lives on, so that object must exist
        // before any override is called.
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) ++callsOffGui;
        return value;
    }
    std::mutex mLock;
    std::vector<int> mShown;
};
