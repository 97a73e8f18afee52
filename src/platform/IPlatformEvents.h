#pragma once

class IHPlatformListener;

// The platform facade's listener registry, as a manager registers with it at construction.
class IPlatformEvents {
public:
    virtual ~IPlatformEvents() = default;

    // Registers `listener` (with no events yet).
    virtual void setEventListener(IHPlatformListener* listener) = 0;
    // Chooses the events (ePlatformEvent bits) of a registered listener.
    virtual void subscribeEvent(int mask, IHPlatformListener* listener) = 0;
};
