#pragma once

#include "qa/IScenarioScreens.h"
#include "qa/IScreenshotScenes.h"
#include "qa/ScenarioTestCompare.h"

class SceneController;
class UpdateSceneController;

// The scene controller as the QA tools see it: the scenario runner's screens (and the heads of
// its report lines), the screen-capture tour's and the compare file's codes. Called on the GUI
// thread only; the program makes one and installs it at start-up.
class ScenarioScreens : public IScenarioScreens, public IScreenshotScenes, public ICompareSource {
public:
    ScenarioScreens(SceneController& scenes, UpdateSceneController& updateScenes)
        : mScenes(scenes), mUpdateScenes(updateScenes)
    {
    }

    int currentSceneId() override;
    int previousSceneId() override;
    std::string sceneName(int sceneId) override;
    void sendCurrentViewMode(int sceneId) override;
    std::string pageAddress() override;
    std::string pageText() override;

    std::string updateGuideUrl() override;
    void sendSystemInfoUrl(bool popup) override;
    std::string getSystemInfoUrl() override;
    VehicleInfo selectedVehicle() override;
    std::string getSelectedDeviceName() override;
    int currentRegion() override;
    std::string currentLanguage() override;
    void setTestComplete(bool on) override;
    std::vector<int> getDeviceModelCounts() override;

    Region currentRegionType() override;
    Brand currentBrand() override;
    void showTourScene(int sceneId) override;

    std::string savedRegion() override;
    int brandType() override;
    std::string getChangedCountryLang(std::string const& language, std::string const& region) override;

private:
    SceneController& mScenes;
    UpdateSceneController& mUpdateScenes;
};
