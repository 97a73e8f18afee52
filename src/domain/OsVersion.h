#pragma once

#include <string>

// The operating-system version record of the macOS build.
struct ST_MAC_OS_EX_VERSION {
    int major = -1;
    int minor = -1;
    int micro = -1;
    char versionText[128] = {};
    char osName[128] = {};
};

// What the server is told about the operating system.
namespace osversion {

std::string osType();
// The version text sent to the server; "unknown" when none can be found.
std::string osVersion();
// Fills `out` from the platform's version code or from the version command; false when no
// version was found ("unknown" in both texts).
bool getMacOsExVersion(ST_MAC_OS_EX_VERSION& out);

} // namespace osversion
