/*
 * Holds what the self-test knows of one region and carries it from test to test. The brand code
 * selects a vehicle list in two places, GetBrandVehicle for a copy and listOf for a writable
 * reference; both must map codes alike, or vehicles would be stored in one list and read from
 * another.
 */
#include "server/selftest/CRegionInfoTest.h"

#include "domain/AuthenticationConstants.h"

#include <utility>

CRegionInfoTest::CRegionInfoTest(std::string region, std::initializer_list<std::string> languages,
                                 std::initializer_list<std::string> brands)
    : mRegion(std::move(region)), mLanguages(languages), mBrands(brands)
{
}

CRegionInfoTest::CRegionInfoTest(std::string region, std::vector<std::string> languages,
                                 std::vector<std::string> brands)
    : mRegion(std::move(region)), mLanguages(std::move(languages)), mBrands(std::move(brands))
{
}

bool CRegionInfoTest::SetGuid(std::string const& guid)
{
    constexpr size_t kMarked = 8;
    if (guid.size() < kMarked || guid == "null") return false;
    // The length stays the same: "KR1234567890" becomes "KR1299999999", and a text of exactly 8
    // characters becomes nines alone.
    mGuid = guid.substr(0, guid.size() - kMarked) + "99999999";
    return true;
}

std::vector<VehicleInfo> CRegionInfoTest::GetBrandVehicle(std::string const& brand) const
{
    if (brand == "LM") return mLmVehicles;
    if (brand == "TV") return mTvVehicles;
    return mCvVehicles;
}

void CRegionInfoTest::SetBrandVehicle(std::vector<VehicleInfo> vehicles)
{
    if (vehicles.empty()) return;
    // std::move is just a cast, so front() still reads the full list here. The whole list goes
    // under the first vehicle's brand; mixed brands are not split.
    listOf(vehicles.front().brand) = std::move(vehicles);
}

std::vector<VehicleInfo>& CRegionInfoTest::listOf(std::string const& brand)
{
    if (brand == "LM") return mLmVehicles;
    if (brand == "TV") return mTvVehicles;
    return mCvVehicles;
}

bool CRegionInfoTest::IsEurope() const
{
    return mRegion == "EU" || mRegion == "RU" || mRegion == "TR";
}

std::string CRegionInfoTest::apiHost() const
{
    return IsEurope() ? AuthenticationConstants::URL_HOST_EUROPE.value()
                      : AuthenticationConstants::URL_HOST_COMMON.value();
}
