#pragma once

#include "server/LogReport.h"

#include <string>

// The screens as the scenario runner drives them: the scene controller's side, installed by the
// program. The runner calls it only on the GUI thread (blocking queued calls from its own thread).
class IScenarioScreens : public IReportScenes {
public:
    // Shows the page of that scene id and makes it the current scene.
    virtual void sendCurrentViewMode(int sceneId) = 0;
    // The current page address and the screens' second page text, for the runner's traces.
    virtual std::string pageAddress() = 0;
    virtual std::string pageText() = 0;
};
