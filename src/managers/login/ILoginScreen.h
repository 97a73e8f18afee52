#pragma once

#include "domain/Brand.h"
#include "managers/scene/ISceneEvents.h"
#include "server/responses/NoticeResponse.h"

#include <QString>

#include <vector>

// What the sign-in manager reads and changes of the screens. The screen controller implements
// it. The manager makes every change on the GUI thread, where each emits its property's change
// signal; the getters may be called from any thread.
class ILoginScreen : public ISceneEvents {
public:
    // The brand the screens show.
    virtual Brand getBrandType() const = 0;
    // nDeeplinkRun, nDeeplinkEmail, nDeeplinkPassword: credentials a deeplink brought.
    virtual bool isDeeplinkRun() const = 0;
    virtual QString getDeeplinkEmail() const = 0;
    virtual QString getDeeplinkPassword() const = 0;
    // The login page's fields and check boxes.
    virtual QString getUserID() const = 0;
    virtual QString getUserPW() const = 0;
    virtual QString getDealerUserID() const = 0;
    virtual QString getDealerUserPW() const = 0;
    virtual bool getAutoLogin() const = 0;
    virtual bool getSaveUserInfo() const = 0;
    virtual bool getDealerSaveUserInfo() const = 0;
    // The guest guide's box for not showing it for 30 days.
    virtual bool getJoinInfo() const = 0;

    // Loads the server's platform table (a blocking request).
    virtual void setPlfCodeData() = 0;
    virtual void sendCurrentViewMode(int sceneId) = 0;
    virtual void setUserID(QString const& id) = 0;
    virtual void setUserPW(QString const& password) = 0;
    virtual void setDealerUserID(QString const& id) = 0;
    virtual void setDealerUserPW(QString const& password) = 0;
    virtual void setAutoLogin(bool on) = 0;
    virtual void setSaveUserInfo(bool on) = 0;
    virtual void setDealerSaveUserInfo(bool on) = 0;
    // nLoginType: a LoginConstants::eLoginType.
    virtual void setLoginType(int type) = 0;
    virtual void setAccountEMail(QString const& account) = 0;
    virtual void setParseErrorStatus(bool on) = 0;
    // The notice list (noticesChanged).
    virtual void setNotices(std::vector<NoticeInfo> const& notices) = 0;
    // The address the screens' link request opens in the browser: an http or https address, or
    // empty for none.
    virtual void setLinkText(QString const& link) = 0;
};
