#pragma once

#include "domain/VehicleInfo.h"

#include <initializer_list>
#include <string>
#include <vector>

// One region of the server API self-test and what the earlier tests learned about it: the GUID,
// the languages and the vehicles of each brand. A plain value, copied whole.
class CRegionInfoTest {
public:
    CRegionInfoTest(std::string region, std::initializer_list<std::string> languages,
                    std::initializer_list<std::string> brands);
    CRegionInfoTest(std::string region, std::vector<std::string> languages, std::vector<std::string> brands);

    void SetRegion(std::string region) { mRegion = std::move(region); }
    std::string GetRegion() const { return mRegion; }
    void SetLanguageList(std::vector<std::string> languages) { mLanguages = std::move(languages); }
    std::vector<std::string> GetLanguageList() const { return mLanguages; }
    void SetBrandList(std::vector<std::string> brands) { mBrands = std::move(brands); }
    std::vector<std::string> GetBrandList() const { return mBrands; }
    // Stores the GUID with its last 8 characters replaced by "99999999", so the server can tell the
    // test's requests apart. A text of fewer than 8 characters, or "null" (a reply without one), is
    // no GUID: the context keeps its own and false comes back.
    bool SetGuid(std::string const& guid);
    std::string GetGuid() const { return mGuid; }
    // The vehicles of a brand code: "LM", "TV", and the CV list for any other code.
    std::vector<VehicleInfo> GetBrandVehicle(std::string const& brand) const;
    // Replaces the list of the first vehicle's brand; an empty list changes nothing.
    void SetBrandVehicle(std::vector<VehicleInfo> vehicles);
    // EU, RU and TR: their requests go to the Europe API host.
    bool IsEurope() const;
    // The API host the region's requests go to (the Europe or the common one of the deployment
    // settings; the developer file's overrides do not apply to the self-test).
    std::string apiHost() const;

private:
    std::vector<VehicleInfo>& listOf(std::string const& brand);

    std::string mRegion;
    std::string mGuid;
    std::vector<std::string> mLanguages;
    std::vector<std::string> mBrands;
    std::vector<VehicleInfo> mLmVehicles;
    std::vector<VehicleInfo> mTvVehicles;
    std::vector<VehicleInfo> mCvVehicles;
};
