#pragma once

class IHSceneListener;

// The screen controller's listener registry, as a manager registers with it at construction.
class ISceneEvents {
public:
    virtual ~ISceneEvents() = default;

    // Registers `listener` (with an empty mask).
    virtual void setEventListener(IHSceneListener* listener) = 0;
    // Sets the eSceneFilter mask of a registered listener.
    virtual void subscribeEvent(int mask, IHSceneListener* listener) = 0;
};
