#include "download/InternetService.h"

#include "catalogue/SplitArchiveNames.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

constexpr unsigned long RTF_UP = 0x0001;
constexpr unsigned long RTF_REJECT = 0x0200;
constexpr unsigned long IFF_UP = 0x1;

bool readHex(const std::string& text, unsigned long& value)
{
    std::istringstream in(text);
    in >> std::hex >> value;
    return !in.fail();
}

// Interfaces that a usable default route of the table leaves through. Each row is split into its
// fields; `destination`, `prefix`, `flags` and `interface` are field numbers, `defaultPrefix` the
// text of a zero-length prefix (an IPv4 mask of zeros, an IPv6 prefix length of 0).
std::vector<std::string> defaultRouteInterfaces(const std::string& tablePath, bool header, size_t destination,
                                                size_t prefix, const std::string& defaultPrefix, size_t flags,
                                                size_t interface)
{
    std::vector<std::string> interfaces;
    std::ifstream table(tablePath);
    std::string row;
    if (header) std::getline(table, row);
    while (std::getline(table, row)) {
        std::istringstream in(row);
        std::vector<std::string> fields;
        for (std::string field; in >> field;)
            fields.push_back(field);
        unsigned long routeFlags = 0;
        if (fields.size() <= std::max({destination, prefix, flags, interface})) continue;
        if (fields[destination].find_first_not_of('0') != std::string::npos || fields[prefix] != defaultPrefix)
            continue;
        if (!readHex(fields[flags], routeFlags) || !(routeFlags & RTF_UP) || (routeFlags & RTF_REJECT)) continue;
        if (fields[interface] != "lo") interfaces.push_back(fields[interface]);
    }
    return interfaces;
}

std::string firstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

void printPart(const char* operation, const std::string& result)
{
    std::fprintf(stderr, "%s = %s\n", operation, result.c_str());
    std::fflush(stderr);
}

} // namespace

InternetService& InternetService::getInstance()
{
    static InternetService instance;
    return instance;
}

void InternetService::setNetworkPaths(std::string procNet, std::string sysClassNet)
{
    mProcNet = std::move(procNet);
    mSysClassNet = std::move(sysClassNet);
}

bool InternetService::isInterfaceUp(const std::string& name) const
{
    const std::string folder = mSysClassNet + "/" + name + "/";
    unsigned long flags = 0;
    if (!readHex(firstLine(folder + "flags"), flags) || !(flags & IFF_UP)) return false;
    // "unknown" is what many working links (tunnels, PPP) report.
    const std::string state = firstLine(folder + "operstate");
    return state == "up" || state == "unknown";
}

bool InternetService::requestInternetConnectedStateCheck() const
{
    // IPv4 rows: interface, destination, gateway, flags, refcnt, use, metric, mask, ...
    std::vector<std::string> interfaces = defaultRouteInterfaces(mProcNet + "/route", true, 1, 7, "00000000", 3, 0);
    // IPv6 rows: destination, prefix length, source, source prefix length, next hop, metric,
    // refcnt, use, flags, interface.
    for (const std::string& name : defaultRouteInterfaces(mProcNet + "/ipv6_route", false, 0, 1, "00", 8, 9))
        interfaces.push_back(name);
    for (const std::string& name : interfaces)
        if (isInterfaceUp(name)) return true;
    return false;
}

std::string InternetService::makeDownloadSpanURL(std::string url, int index, int total, bool zipPartNames) const
{
    const std::string result = splitarchive::partUrl(url, index, total, zipPartNames);
    printPart("makeDownloadSpanURL", result);
    return result;
}

std::string InternetService::makeZIPFileSpanSavePath(std::string path, int index, int total) const
{
    const std::string result = splitarchive::partSavePath(path, index, total);
    printPart("makeZIPFileSpanSavePath", result);
    return result;
}
