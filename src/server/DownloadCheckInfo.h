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
};
