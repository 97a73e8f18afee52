#pragma once

#include <string>

// The connectivity check and the names of split-archive parts on the download host and in the
// download folder. One process-wide object; its operations work on their arguments alone.
class InternetService {
public:
    static InternetService& getInstance();

    InternetService() = default;
    InternetService(const InternetService&) = delete;
    InternetService& operator=(const InternetService&) = delete;

    // Whether the internet can be reached without first dialling or connecting: a default route
    // (IPv4 or IPv6) leaves through an interface that is up. Synchronous; sends nothing.
    bool requestInternetConnectedStateCheck() const;
    // URL of part `index` of `total` on the download host (.z01 ... or, without `zipPartNames`,
    // map001.zip ...); the URL itself for an index below 1.
    std::string makeDownloadSpanURL(std::string url, int index, int total, bool zipPartNames) const;
    // Path of part `index` of `total` in the download folder: .z01 ... below `total`, else the path.
    std::string makeZIPFileSpanSavePath(std::string path, int index, int total) const;

    // Where the check reads the routes ("<procNet>/route", "<procNet>/ipv6_route") and the state of
    // an interface ("<sysClassNet>/<name>/flags", ".../operstate"). Set before the check is used;
    // tests point them at files of their own.
    void setNetworkPaths(std::string procNet, std::string sysClassNet);

private:
    bool isInterfaceUp(const std::string& name) const;

    std::string mProcNet = "/proc/net";
    std::string mSysClassNet = "/sys/class/net";
};
