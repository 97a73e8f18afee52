/*
 * Adapts the scene controllers to the interfaces of the QA tools. Nearly every call goes straight
 * to SceneController, with QString results converted to std::string, and nothing is cached, so
 * each answer reflects the controller at the moment of the call. Showing a tour scene is the one
 * operation that also involves UpdateSceneController.
 */
#include "app/ScenarioScreens.h"

#include "app/GuideLinks.h"
#include "app/URL.h"
#include "app/UpdateSceneController.h"
#include "app/scenecontroller/SceneController.h"
#include "core/log/Log.h"

int ScenarioScreens::currentSceneId()
{
    return mScenes.getSceneID();
}

int ScenarioScreens::previousSceneId()
{
    return mScenes.getBeforeSceneID();
}

std::string ScenarioScreens::sceneName(int sceneId)
{
    // The name lookup is static, so it works for any scene number and not just the current scene.
    return SceneController::getSceneNameStr(sceneId);
}

void ScenarioScreens::sendCurrentViewMode(int sceneId)
{
    mScenes.sendCurrentViewMode(sceneId);
}

std::string ScenarioScreens::pageAddress()
{
    return mScenes.getSceneQmlAddress().toStdString();
}

std::string ScenarioScreens::pageText()
{
    return mScenes.getSceneQmlUrl().toStdString();
}

std::string ScenarioScreens::updateGuideUrl()
{
    // The address is taken from the links current at this call, so it can differ from one call to
    // the next.
    return mScenes.currentLinks().updateGuideURL();
}

void ScenarioScreens::sendSystemInfoUrl(bool popup)
{
    mScenes.sendSystemInfoUrl(popup);
}

std::string ScenarioScreens::getSystemInfoUrl()
{
    return mScenes.getSystemInfoUrl().toStdString();
}

VehicleInfo ScenarioScreens::selectedVehicle()
{
    return mScenes.getSelectedVehicle();
}

std::string ScenarioScreens::getSelectedDeviceName()
{
    return mScenes.getSelectedDeviceName().toStdString();
}

int ScenarioScreens::currentRegion()
{
    return mScenes.getRegionNumber();
}

std::string ScenarioScreens::currentLanguage()
{
    return mScenes.getCurrentLanguage().toStdString();
}

void ScenarioScreens::setTestComplete(bool on)
{
    mScenes.setTestComplete(on);
}

std::vector<int> ScenarioScreens::getDeviceModelCounts()
{
    // The controller fills a vector passed by reference, and a fresh one for each call keeps
    // earlier counts out of the result.
    std::vector<int> counts;
    mScenes.getDeviceModelCounts(counts);
    return counts;
}

Region ScenarioScreens::currentRegionType()
{
    return mScenes.getRegionType();
}

Brand ScenarioScreens::currentBrand()
{
    return mScenes.getBrandType();
}

void ScenarioScreens::showTourScene(int sceneId)
{
    // The update controller gets the scene number first, so it is already set when the view mode
    // is sent.
    mUpdateScenes.setValueScene(sceneId);
    mScenes.sendCurrentViewMode(sceneId);
}

std::string ScenarioScreens::savedRegion()
{
    return mScenes.savedRegionCode();
}

int ScenarioScreens::brandType()
{
    return mScenes.getBrandNumber();
}

std::string ScenarioScreens::getChangedCountryLang(std::string const& language, std::string const& region)
{
    QString changed = QString::fromStdString(language);
    // The helper takes the region first and rewrites the language in place, hence the local copy.
    // With language "NB" and region "EU" the result is "NO". Both parameters here are strings, so
    // a caller that swaps them still compiles.
    GuideLinks::getChangedCountryLang(region, changed);
    return changed.toStdString();
}
