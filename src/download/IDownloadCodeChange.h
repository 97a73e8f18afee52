#pragma once

#include "domain/VehicleInfo.h"

#include <string>
#include <vector>

// What the descriptor reload changes when the server has moved a vehicle's descriptor (respCode
// 9004): the download code kept by the sign-in and the screens' selected vehicle. The program
// implements it above this library (the authentication service through the facade, the scene
// controller, the vehicle manager) and installs it at start-up
// (DownloadService::setDownloadCodeChange). Called on the thread that asked for the descriptor.
class IDownloadCodeChange {
public:
    virtual ~IDownloadCodeChange() = default;

    // The signed-in vehicle whose model code is `mcode` gets `infDownloadPath`; false when none
    // matched.
    virtual bool changeDownloadCode(const std::string& mcode, const std::string& infDownloadPath) = 0;
    // The screens' selected vehicle gets `infDownloadPath`.
    virtual void setSelectedVehicleDownloadPath(const std::string& infDownloadPath) = 0;
    // The vehicles of the sign-in.
    virtual std::vector<VehicleInfo> getLoginVehicleInfo() const = 0;
};
