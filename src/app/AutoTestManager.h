#pragma once

#include "managers/scene/IHSceneListener.h"

// The scene listener reserved for automatic tests (mask AUTOTESTM). It handles no event and is
// registered with no controller; the program makes it once at start-up.
class AutoTestManager : public IHSceneListener {
public:
    static AutoTestManager* getInstance();

    AutoTestManager(const AutoTestManager&) = delete;
    AutoTestManager& operator=(const AutoTestManager&) = delete;

private:
    AutoTestManager() = default;
};
