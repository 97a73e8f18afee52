#pragma once

#include "domain/Brand.h"
#include "server/IPlatformPictures.h"

#include <QString>

#include <string>

// What the settings change on the screens: the unsupported-region list and whether the stored
// region was replaced by the default one. The program implements it above this library and
// installs it at start-up (HPlatformInterface::setCollaborators); it is told the current values
// at once.
class ISystemScreens {
public:
    virtual ~ISystemScreens() = default;
    virtual void setUnsupportedRegions(std::string const& regions) = 0;
    virtual void setSettingDefaultRegion(bool replaced) = 0;
};

// What the server's replies change on the screens: the public error code (0 after a reply, the
// number of a server's system failure), the system-error page the facade picks for that failure,
// and whether the signed-in account is a dealer's. The program implements it above this library
// and installs it at start-up (HPlatformInterface::setCollaborators). Called on the request thread.
class IServerReplyScreens {
public:
    virtual ~IServerReplyScreens() = default;
    virtual void setPubErrCode(int code) = 0;
    virtual void sendCurrentViewMode(int sceneId) = 0;
    virtual void setDealerCheck(bool dealer) = 0;
};

// The screens' state the server requests take: the facade builds each request's context from it
// and resolves the car lists' pictures through its platform table. The program implements it
// above this library and installs it at start-up (HPlatformInterface::setCollaborators). Any
// thread.
class IServerScreens : public IPlatformPictures {
public:
    virtual Brand getBrandType() const = 0;
    // The program's version text.
    virtual QString getAppVersion() const = 0;
    // The user's agreement to the terms of use and to the consignment of personal data.
    virtual bool getTermsAgreeCheck() const = 0;
    virtual bool getConsignmentAgreeCheck() const = 0;
};
