#pragma once

#include "core/ini/inihelper.h"
#include "core/region/Region.h"
#include "managers/scene/IHSceneListener.h"
#include "platform/IHPlatformListener.h"
#include "server/LoginContext.h"

#include <QString>

#include <functional>
#include <mutex>
#include <unordered_map>

namespace errorlog {
struct ErrorLog;
}
class ILoginPlatform;
class ILoginScreen;
class Language;

// Brand selection and sign-in: turns the brand and login screens' events into server requests
// and the server's answers into screens and settings. The screen events and the sign-in start
// run on the GUI thread, the answers on the thread that delivers them; the screens are changed
// on the GUI thread. Lives until the program ends.
class LoginManager : public IHPlatformListener, public IHSceneListener {
public:
    // Registers with the facade (server events) and the screens (LOGINM).
    LoginManager(ILoginPlatform& platform, ILoginScreen& screen);

    void selectBrand();
    // The context brand and the saved brand only: no screen, no sign-in.
    void selectBrand_AutoDownload();
    void createLoginContext(AuthenticationConstants::eUserType type);
    void startLogin();
    // `event` a LoginConstants::eLoginButtonType.
    void onSceneState(int mask, int event) override;

    // The server's answers.
    void onFinish(std::shared_ptr<IResponse> response) override;
    void onError(ErrorResponse const& error) override;
    void onLoginFailed(int code);
    void onLoginSucceeded();

private:
    using LanguageContinuation = std::function<void(Language const&)>;
    using GuidContinuation = std::function<void()>;

    // The INI section of the context's brand.
    inihelper::eSection brandSection() const;
    void showSavedDealerCredentials(AuthenticationConstants::eBrand brand);
    void setLoginState(int32_t state);
    int32_t loginState() const;
    LoginContext context() const;
    void show(int sceneId);
    void addRecord(errorlog::ErrorLog const& record);

    // Answers by kind.
    void onGuid(IResponse const& response);
    void onCarList(IResponse const& response);
    void onLanguageList(IResponse const& response);
    void onNotices(IResponse const& response);
    // Asks for the language list and keeps the retry of the notices in `language`.
    void startNoticeLanguageFallback(std::string const& language);
    void saveMemberSignIn(LoginContext const& signedIn);
    void saveDealerSignIn(LoginContext const& signedIn);
    void saveGuestSignIn(LoginContext const& signedIn);

    ILoginPlatform& mPlatform;
    ILoginScreen& mScreen;
    // Guards the context and the continuations.
    mutable std::mutex mLock;
    LoginContext mLoginContext;
    std::unordered_map<int, LanguageContinuation> mLanguageCallbacks;
    std::unordered_map<int, GuidContinuation> mGuidCallbacks;
    // True until the first brand selection in a member region has run (GUI thread only).
    bool mFirstSelection = true;
    const Region mStartRegion;
};
