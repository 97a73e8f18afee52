#pragma once

#include "domain/AuthenticationConstants.h"
#include "domain/Language.h"
#include "platform/IPlatformEvents.h"
#include "platform/IPlatformSettings.h"

// What the settings manager needs of the platform facade.
class ISettingPlatform : public IPlatformEvents, public IPlatformSettings {
public:
    // The system service reads the common file again and loads the current region's file.
    virtual void initSystem() = 0;
    // Queues the notice request; the answer reaches the sign-in manager.
    virtual int requestNotice(AuthenticationConstants::eBrand brand, Language const& language) = 0;
    // Whether the internet is reachable.
    virtual bool requestNetworkState() = 0;
};
