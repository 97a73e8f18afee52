#pragma once

// The manager masks of the screen events (a manager subscribes with its bit).
enum eSceneFilter : int {
    AUTOTESTM = 1,
    LIVEUPDATEM = 2,
    LOGINM = 4,
    SETTINGM = 8,
    UPDATEM = 16,
    VEHICLEM = 32,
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
