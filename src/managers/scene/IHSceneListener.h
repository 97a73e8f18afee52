#pragma once

#include "core/EnumList.h"

#include <string>

// The manager masks of the screen events (a manager subscribes with its bit); AUTOTESTM and
// LIVEUPDATEM are reserved, SCENEMAX ends the list.
#define VTL_SCENE_FILTERS(X) \
    X(SCENENONE, 0) \
    X(AUTOTESTM, 1) \
    X(LIVEUPDATEM, 2) \
    X(LOGINM, 4) \
    X(SETTINGM, 8) \
    X(UPDATEM, 16) \
    X(VEHICLEM, 32) \
    X(SCENEMAX, 64)
enum eSceneFilter : int { VTL_SCENE_FILTERS(VTL_ENUMERATOR) };

// The name of a mask bit for log lines ("LOGINM"); the decimal number of any other value.
std::string sceneFilterName(int mask);

// Who sends an update state to onUpdateSceneState (its type, only logged): a flow of the program
// (the download after a format, the dealer's batch), the download buttons, or another screen.
enum eUpdateStateSender : int {
    UPDATE_FROM_FLOW = 0,
    UPDATE_FROM_BUTTONS = 10,
    UPDATE_FROM_SCREEN = 20,
};

// How the screen controller passes screen events to the managers, on the GUI thread. Every
// callback does nothing unless a manager overrides it.
class IHSceneListener {
public:
    virtual ~IHSceneListener() = default;

    virtual void onSceneState(int mask, int event) {}
    virtual void onUpdateSceneState(int state, int type) {}
    virtual void onUpdatePageSceneState(int page, int action) {}
};
