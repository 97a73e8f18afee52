#pragma once

#include <string>

// One vehicle (head-unit variant) of the signed-in account, as the car list describes it. A plain
// value, copied whole wherever it goes. The joined fields separate their entries with "|".
struct VehicleInfo {
    std::string userKind;
    std::string commonInfoName;
    std::string systemInfoName;
    std::string serviceYn;
    std::string infDownloadPath;
    std::string brand;
    std::string vehicleName;
    std::string deviceName;
    std::string priority;
    bool isRegistered = false;
    std::string vehicleImageName;
    std::string mcode;
    std::string deviceImageUrl;
    std::string deviceImageName;
    std::string mapImageUrl;
    std::string mapImageName;
    std::string swVersion;
    std::string mediaType;
    std::string platformCode;
    std::string modelNames;
    std::string vehicleNameEng;
    std::string deviceNameEng;
    std::string swVersionIndex;
    std::string userAuth;
    std::string releaseDate;
    std::string destPath;
};
