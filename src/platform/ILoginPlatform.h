#pragma once

#include "domain/AuthenticationConstants.h"
#include "domain/Language.h"
#include "platform/IPlatformErrorLog.h"
#include "platform/IPlatformEvents.h"
#include "platform/IPlatformSettings.h"
#include "server/LoginContext.h"

// What the sign-in manager needs of the platform facade. The requests queue on the
// authentication service's thread and return their id at once; the answers come back through
// the facade's server events.
class ILoginPlatform : public IPlatformEvents, public IPlatformSettings, public IPlatformErrorLog {
public:
    virtual int requestGuid() = 0;
    virtual int requestNotice(AuthenticationConstants::eBrand brand, Language const& language) = 0;
    virtual int requestLogin(LoginContext const& context) = 0;
    virtual int requestLanguageList() = 0;
    // Sends the privacy-consent answers when they are due.
    virtual int chkPrivateV2_NeedForSend(bool fromScreen, bool collect, bool outsource, bool fourth) = 0;
};
