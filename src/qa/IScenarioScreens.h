#pragma once

#include "domain/VehicleInfo.h"
#include "server/LogReport.h"

#include <string>
#include <vector>

// The screens as the scenario runner drives them: the scene controller's side, installed by the
// program. The runner calls it only on the GUI thread (blocking queued calls from its own thread).
class IScenarioScreens : public IReportScenes {
public:
    // Shows the page of that scene id and makes it the current scene.
    virtual void sendCurrentViewMode(int sceneId) = 0;
    // The current page address and the screens' second page text, for the runner's traces.
    virtual std::string pageAddress() = 0;
    virtual std::string pageText() = 0;

    // The test commands of a step's "permission:" field.
    // The update-guide link for the current brand, region and language.
    virtual std::string updateGuideUrl() = 0;
    // Rebuilds the system-guide link of the selected vehicle (`popup` as the controller takes it).
    virtual void sendSystemInfoUrl(bool popup) = 0;
    virtual std::string getSystemInfoUrl() = 0;
    // A copy of the selected vehicle's record and its device name.
    virtual VehicleInfo selectedVehicle() = 0;
    virtual std::string getSelectedDeviceName() = 0;
    // The current region's number (-1 for an unknown region) and the language text.
    virtual int currentRegion() = 0;
    virtual std::string currentLanguage() = 0;
    // While set, the selected-vehicle pages skip the download and show it complete.
    virtual void setTestComplete(bool on) = 0;
    // One count per vehicle name of the account's vehicle list, in name order: its devices.
    // Empty before the list is known.
    virtual std::vector<int> getDeviceModelCounts() = 0;
};
