#pragma once

#include <QObject>

// The sign-in vocabulary the screens share with the sign-in manager (import LoginConstants 1.0).
class LoginConstants : public QObject {
    Q_OBJECT
public:
    // How the user is signed in (SceneController::nLoginType).
    enum eLoginType : int {
        Idle = 0,
        InMember = 1,
        InNonMember = 2,
        InDealer = 3,
        InDealerPrivate = 4,
        InDealerSop = 5,
    };
    Q_ENUM(eLoginType)

    // The buttons of the brand and login screens: the sign-in manager's screen events.
    enum eLoginButtonType : int {
        SelectBrand = 0,
        MemberLogin = 1,
        PreNonMemberLogin = 2,
        NonMemberLogin = 3,
        DealerLogin = 4,
        DealerLoginPrivate = 5,
        DealerLoginSop = 6,
        RetryLogin = 7,
        Logout = 8,
    };
    Q_ENUM(eLoginButtonType)
};
