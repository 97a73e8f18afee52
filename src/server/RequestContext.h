#pragma once

#include "domain/Brand.h"

#include <string>

// What a request takes from the screens, as the caller above found it when it asked. The facade
// builds it for every request from the screens installed at start-up; nothing below reads the
// screens.
struct RequestContext {
    // The brand the screens show (Brand(3) for none).
    Brand brand{3};
    // The program's version text.
    std::string appVersion;
    // The user's answers to the terms of use and to the consignment of personal data.
    bool termsAgreed = false;
    bool consignmentAgreed = false;
    // An unattended download run is under way: a sign-in fetches the package descriptors too.
    bool unattendedRun = false;
};
