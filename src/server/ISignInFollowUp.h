#pragma once

#include "domain/VehicleInfo.h"

#include <string>
#include <vector>

// What a sign-in fetches before it is reported: the pictures of its vehicles and, for dealers and
// unattended runs, their package descriptors. The download library implements it; whoever builds
// the authentication service hands it over.
class ISignInFollowUp {
public:
    struct Result {
        // A batch was interrupted.
        bool interrupted = false;
        // A picture could not be fetched; the details list each failed address followed by ";".
        bool failed = false;
        std::string errorDetails;
    };

    virtual ~ISignInFollowUp() = default;

    // Fetches on the calling thread and returns when done; with `descriptors` the package
    // descriptors first.
    virtual Result fetch(std::vector<VehicleInfo> const& vehicles, bool descriptors) = 0;
    // Ends a running fetch early, and every later one at once. Any thread.
    virtual void interrupt() = 0;
};
