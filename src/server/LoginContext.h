#pragma once

#include "domain/AuthenticationConstants.h"

#include <cstdint>
#include <string>

// What the sign-in manager asks for when it signs in. The password is held only in memory.
struct LoginContext {
    std::string userId;
    std::string password;
    std::string extraText;
    AuthenticationConstants::eBrand brand = AuthenticationConstants::CV;
    AuthenticationConstants::eUserType userType = AuthenticationConstants::eUserType::none;
    // The sign-in manager's progress: 1 running, 2 succeeded, 3 failed.
    int32_t loginState = 0;
    // The consent answers of the screens: personal-data collection, and the second answer.
    bool allow1 = true;
    bool allow2 = true;
    // The screens' check boxes when the sign-in started: sign in by itself next time, keep the
    // member's and the dealer's credentials.
    bool autoLogin = false;
    bool saveLoginInfo = false;
    bool saveDealerLoginInfo = false;
};
