#pragma once

#include <string>

// The manager masks of the screen events (a manager subscribes with its bit).
enum eSceneFilter : int {
    SCENENONE = 0,
    AUTOTESTM = 1,
    LIVEUPDATEM = 2,
    LOGINM = 4,
    SETTINGM = 8,
    UPDATEM = 16,
    VEHICLEM = 32,
    SCENEMAX = 64,
};

// The name of a mask bit for log lines ("LOGINM"); the decimal number of any other value.
std::string sceneFilterName(int mask);

// How the screen controller passes screen events to the managers, on the GUI thread. Every
// callback does nothing unless a manager overrides it.
class IHSceneListener {
public:
    virtual ~IHSceneListener() = default;

    virtual void onSceneState(int mask, int event) {}
    virtual void onUpdateSceneState(int state, int type) {}
    virtual void onUpdatePageSceneState(int page, int action) {}
};
