#pragma once

#include <string>

// One download-statistics report, filled from the vehicle whose update was downloaded.
struct DownloadCheckInfo {
    std::string brand;
    std::string carName;
    std::string commonInfoName;
    std::string mcode;
    std::string downloadContents;
    std::string userAuth;
    std::string downloadCode;
    // Local time ("%Y%m%d%H%M%S") at which the download of the vehicle started.
    std::string downloadStartTime;
};
