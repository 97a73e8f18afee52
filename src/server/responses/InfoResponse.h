#pragma once

#include "server/IResponse.h"
#include "domain/VehicleInfo.h"

#include <optional>
#include <string>
#include <vector>

// The car list of a sign-in or of an unregistered user: one record per car, with its pictures
// resolved. A refused sign-in carries the server's code in resultCode.
class InfoResponse : public IResponse {
public:
    explicit InfoResponse(const std::string& body);
    ~InfoResponse() override;

    void parse(const std::string& body);

    // The account's cars in the server's order; one placeholder record when there is none;
    // empty when the reply could not be read.
    std::vector<VehicleInfo> mVehicleInfos;
    // Whether the account is a dealer's (userAuth "D"); unset when the car list could not be read.
    std::optional<bool> mDealer;
    // The web address sent with a refused sign-in (codes 903, 904, 403).
    std::string mAdditional;
};
