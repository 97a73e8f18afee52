/*
 * Records what a sign-in manager does to its two neighbours, so that tests can run it without real
 * screens or a server. One class plays the screens: tests fill in its fields, the manager reads
 * and changes them, and the tests read the result back. The other plays the platform: it turns
 * each sign-in request into a short string and returns a number for it, but sends no answer, so a
 * test has to deliver one itself. Both keep their lists under a lock, because answers may come in
 * on a worker thread.
 */
#pragma once

#include "FakePlatform.h"
#include "GuardedFake.h"

#include "platform/ILoginPlatform.h"
#include "managers/login/ILoginScreen.h"
#include "managers/scene/IHSceneListener.h"

#include <QCoreApplication>
#include <QThread>

#include <mutex>
#include <string>
#include <vector>

namespace managertest {

// The screens as the sign-in manager sees them: the values it reads, everything it changes,
// and whether any change arrived off the GUI thread.
class FakeLoginScreen : public ILoginScreen, public GuardedFake {
public:
    void setEventListener(IHSceneListener* listener) override { sceneListener = listener; }
    void subscribeEvent(int mask, IHSceneListener* listener) override
    {
        // The mask counts only for the listener that setEventListener() already stored.
        // Subscribing first leaves sceneMask at 0, so a test of the mask also tests the order of
        // the two calls.
        if (listener == sceneListener) sceneMask = mask;
    }

    Brand getBrandType() const override { return read(brand); }
    bool isDeeplinkRun() const override { return read(deeplinkRun); }
    QString getDeeplinkEmail() const override { return read(deeplinkEmail); }
    QString getDeeplinkPassword() const override { return read(deeplinkPassword); }
    QString getUserID() const override { return read(userId); }
    QString getUserPW() const override { return read(userPw); }
    QString getDealerUserID() const override { return read(dealerUserId); }
    QString getDealerUserPW() const override { return read(dealerUserPw); }
    bool getAutoLogin() const override { return read(autoLogin); }
    bool getSaveUserInfo() const override { return read(saveUserInfo); }
    bool getDealerSaveUserInfo() const override { return read(dealerSaveUserInfo); }
    bool getJoinInfo() const override { return read(joinInfo); }

    void setPlfCodeData() override { change([&] { ++platformTableLoads; }); }
    void sendCurrentViewMode(int sceneId) override { change([&] { scenes.push_back(sceneId); }); }
    void setUserID(QString const& value) override { change([&] { userId = value; }); }
    void setUserPW(QString const& value) override { change([&] { userPw = value; }); }
    void setDealerUserID(QString const& value) override { change([&] { dealerUserId = value; }); }
    void setDealerUserPW(QString const& value) override { change([&] { dealerUserPw = value; }); }
    void setAutoLogin(bool on) override { change([&] { autoLogin = on; }); }
    void setSaveUserInfo(bool on) override { change([&] { saveUserInfo = on; }); }
    void setDealerSaveUserInfo(bool on) override { change([&] { dealerSaveUserInfo = on; }); }
    void setLoginType(int type) override { change([&] { loginType = type; }); }
    void setAccountEMail(QString const& value) override { change([&] { accountEMail = value; }); }
    void setParseErrorStatus(bool on) override { change([&] { parseErrorStatus = on; }); }
    void setNotices(std::vector<NoticeInfo> const& list) override
    {
        // The list and its counter change together, so a test that has seen noticeChanges grow
        // finds the matching list. An empty list counts as a change too.
        change([&] {
            notices = list;
            ++noticeChanges;
        });
    }
    void setLinkText(QString const& link) override { change([&] { linkText = link; }); }

    // The last scene shown; -1 before any.
    int scene() const
    {
        // The empty check and back() share one lock, so no change from another thread can fall
        // between them.
        std::lock_guard<std::mutex> lock(mStateLock);
        return scenes.empty() ? -1 : scenes.back();
    }

    IHSceneListener* sceneListener = nullptr;
    int sceneMask = 0;

    Brand brand{2};
    bool deeplinkRun = false;
    QString deeplinkEmail, deeplinkPassword;
    QString userId, userPw, dealerUserId, dealerUserPw;
    bool autoLogin = false, saveUserInfo = false, dealerSaveUserInfo = false, joinInfo = false;

    int platformTableLoads = 0;
    std::vector<int> scenes;
    int loginType = 0;
    QString accountEMail;
    bool parseErrorStatus = false;
    std::vector<NoticeInfo> notices;
    int noticeChanges = 0;
    // Differs from an empty link, so a test can tell a link that was cleared from one that was not
    // set at all.
    QString linkText = "<unset>";
};

// The facade's sign-in requests, recorded as "guid", "notice CV ko", "login 1 user@example" (user
// type and id), "language", "consent 1000", with ids counting from 1.
class RecordingLoginPlatform : public FakePlatform<ILoginPlatform> {
public:
    int requestGuid() override { return record("guid"); }
    int requestNotice(AuthenticationConstants::eBrand brand, Language const& language) override
    {
        return record("notice " + AuthenticationConstants::brandCode(brand) + " " + language.code());
    }
    int requestLogin(LoginContext const& context) override
    {
        // The recorded string holds only the type and id; the password and the flags can be
        // checked only through this copy.
        lastLogin = context;
        return record("login " + std::to_string(static_cast<int>(context.userType)) + " " + context.userId);
    }
    int requestLanguageList() override { return record("language"); }
    int chkPrivateV2_NeedForSend(bool fromScreen, bool collect, bool outsource, bool fourth) override
    {
        record(std::string("consent ") + (fromScreen ? "1" : "0") + (collect ? "1" : "0") + (outsource ? "1" : "0") +
               (fourth ? "1" : "0"));
        // Returns 1 and not the recorded id, yet the entry still takes up a number: after three
        // requests and a consent the next id is 5.
        return 1;
    }

    std::vector<std::string> requests()
    {
        std::lock_guard<std::mutex> lock(mRequestLock);
        return mRequests;
    }
    void clearRequests()
    {
        // Emptying the list also restarts the ids, so the next request gets 1 again.
        std::lock_guard<std::mutex> lock(mRequestLock);
        mRequests.clear();
    }

    LoginContext lastLogin;

private:
    int record(std::string request)
    {
        std::lock_guard<std::mutex> lock(mRequestLock);
        mRequests.push_back(std::move(request));
        // The id is the new length of the list: the first request gets 1, the second 2, whatever
        // their kind.
        return static_cast<int>(mRequests.size());
    }

    std::mutex mRequestLock;
    std::vector<std::string> mRequests;
};

} // namespace managertest
