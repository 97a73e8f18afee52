#pragma once

#include <string>

// One named value of the deployment settings, read each time it is used so that it follows
// the settings file and its run-time overrides. A missing value is logged as an error.
class DeploymentValue {
public:
    constexpr explicit DeploymentValue(const char* key) : mKey(key) {}

    std::string value() const;
    operator std::string() const { return value(); }
    const char* key() const { return mKey; }

private:
    const char* mKey;
};
