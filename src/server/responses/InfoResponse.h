#pragma once

#include "server/IResponse.h"
#include "domain/VehicleInfo.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class IPlatformPictures;

// The car list of a sign-in or of an unregistered user: one record per car, each with its
// platform code. A refused sign-in carries the server's code in resultCode.
class InfoResponse : public IResponse {
public:
    explicit InfoResponse(const std::string& body);
    ~InfoResponse() override;

    void parse(const std::string& body);
    // Gives every car its head-unit and map pictures: the entry of `table` (the platform table the
    // screens hold; none when null) for the car's platform code when it names a picture, else the
    // reply's own entry for that code. The listener of the car list calls it once.
    void resolvePictures(const IPlatformPictures* table);

    // The account's cars in the server's order; one placeholder record when there is none;
    // empty when the reply could not be read.
    std::vector<VehicleInfo> mVehicleInfos;
    // Whether the account is a dealer's (userAuth "D"); unset when the car list could not be read.
    std::optional<bool> mDealer;
    // The web address sent with a refused sign-in (codes 903, 904, 403).
    std::string mAdditional;

private:
    // One entry of the reply's own picture table.
    struct PlatformImageInfo {
        std::string platformCode;
        std::string platformImgName;
        std::string mapImgName;
    };

    using PictureLookup = void (IPlatformPictures::*)(int, std::string&, std::string&) const;

    void resolvePicture(const VehicleInfo& car, const IPlatformPictures* table, PictureLookup lookup,
                        std::string PlatformImageInfo::*imageName, const std::string& prefix, const char* logLine,
                        std::string& name, std::string& url) const;

    // What the reply says of the cars' pictures: its picture table by platform code (the first
    // entry of a code wins) and the address prefixes of the head-unit and map pictures.
    std::map<std::string, PlatformImageInfo> mPlatformImages;
    std::string mNaviPath;
    std::string mMapPath;
    // The leading records that are cars read from the reply (not the placeholder).
    size_t mCarsRead = 0;
};
