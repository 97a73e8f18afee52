/*
 * Finds the macOS version to report from three sources in turn: the platform's version code, the
 * output of the version command and the product version. getMacOsExVersion tries the first two and
 * fills the record with numbers and texts, or with texts alone. osVersion takes its text and turns
 * to the product version only when that call fails, so "unknown" is returned only after all three
 * gave nothing.
 */
#include "domain/OsVersion.h"

#include "core/log/Log.h"
#include "platform_shims/apple/SwVers.h"

#include <algorithm>
#include <cstdio>

namespace {

// Platform version codes 2..17 stand for macOS 10.0 to 10.15.
constexpr int kFirstTenCode = 2;
constexpr int kLastTenCode = 17;

// The array's size is deduced from the field itself; a text of N characters or more is cut to N -
// 1, and the field stays terminated.
template <size_t N>
void copyText(char (&field)[N], std::string const& text)
{
    std::snprintf(field, N, "%s", text.c_str());
}

bool unknown(ST_MAC_OS_EX_VERSION& out)
{
    copyText(out.versionText, "unknown");
    copyText(out.osName, "unknown");
    return false;
}

// The version text from the version command; empty when it gives none.
std::string versionFromCommand()
{
    std::string output;
    const bool ran = apple::SwVers::run(output);
    __brdebug(LOG_DEBUG, "GetMacOsExVersion", "[MACOS][INFO][GET][OSVersion][TERMINAL] macPrcOutput original : %s ",
              output.c_str());
    // The value must follow the label directly for the search below, so "ProductVersion:", a tab
    // and "11.2" become "ProductVersion:11.2".
    output.erase(std::remove(output.begin(), output.end(), '\t'), output.end());
    __brdebug(LOG_DEBUG, "GetMacOsExVersion", "[MACOS][INFO][GET][OSVersion][TERMINAL] macPrcOutput new : %s ",
              output.c_str());
    if (!ran || output.empty()) {
        __brdebug(LOG_DEBUG, "GetMacOsExVersion",
                  "[MACOS][INFO][GET][OSVersion][TERMINAL] bMacProcessTerminalSuccess is False or macPrcOutput "
                  "length is 0 : %s",
                  output.c_str());
        return std::string();
    }
    static const std::string kLabel = "ProductVersion:";
    const size_t label = output.find(kLabel);
    if (label == std::string::npos) return std::string();
    // The run of digits and full stops right after the label.
    const size_t start = label + kLabel.size();
    // When the digits run to the end of the output the search gives npos; npos - start is still
    // more than what is left, so substr takes the rest.
    const std::string version = output.substr(start, output.find_first_not_of("0123456789.", start) - start);
    __brdebug(LOG_DEBUG, "GetMacOsExVersion", "[MACOS][INFO][GET][OSVersion][Terminal][VER_2] tempVersion : %s ",
              version.c_str());
    return version;
}

} // namespace

namespace osversion {

std::string osType()
{
    // The Linux build stands in for the macOS build and reports as it does.
    return "mac";
}

bool getMacOsExVersion(ST_MAC_OS_EX_VERSION& out)
{
    // A version found through the command fills only the two texts, so the numbers stay at -1 on
    // that path.
    out.major = out.minor = out.micro = -1;
    const int code = apple::SwVers::macVersionCode();
    // A code of zero or less ends the search here; the command is not asked.
    if (code <= 0) {
        __brdebug(LOG_DEBUG, "GetMacOsExVersion",
                  "[MACOS][INFO][GET][OSVersion][INT] nOSVersion : %d, bSuccess is false ! ", code);
        return unknown(out);
    }
    __brdebug(LOG_DEBUG, "GetMacOsExVersion", "[MACOS][INFO][GET][OSVersion][INT] nOSVersion : %d ", code);
    if (code >= kFirstTenCode && code <= kLastTenCode) {
        out.major = 10;
        // Code 16 gives 16 - 2 = 14, hence "10.14"; code 1 and codes above 17 go on to the
        // command.
        out.minor = code - kFirstTenCode;
        out.micro = 0;
        std::snprintf(out.osName, sizeof out.osName, "macOS %d.%d", out.major, out.minor);
        std::snprintf(out.versionText, sizeof out.versionText, "%d.%d", out.major, out.minor);
        return true;
    }
    const std::string version = versionFromCommand();
    __brdebug(LOG_DEBUG, "GetMacOsExVersion",
              "[MACOS][INFO][GET][OSVersion][READ][FAIL] - Fail Version Read Value ( _ver.major : %d , _ver.minor : "
              "%d)",
              out.major, out.minor);
    if (version.empty()) return unknown(out);
    copyText(out.osName, "macOS " + version);
    copyText(out.versionText, version);
    return true;
}

std::string osVersion()
{
    const std::string product = apple::SwVers::productVersion();
    __brdebug(LOG_DEBUG, "osVersion", "productVersion: %s", product.c_str());
    ST_MAC_OS_EX_VERSION version;
    if (getMacOsExVersion(version)) return version.versionText;
    if (product.empty()) {
        __brdebug(LOG_INFO, "osVersion",
                  "productVersion not Found MacMoreThanBigsur and productVer string length is less than 0 ");
        return "unknown";
    }
    return product;
}

} // namespace osversion
