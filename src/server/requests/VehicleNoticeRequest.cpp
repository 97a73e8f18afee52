/*
 * Puts together the GET path for a model's notice from the parts given to the constructor; a
 * region passed to getPath takes the place of the stored one unless it is empty.
 */
#include "server/requests/VehicleNoticeRequest.h"

#include "catalogue/INFFileData.h"
#include "core/log/Log.h"

VehicleNoticeRequest::VehicleNoticeRequest(std::string brand, std::string region, std::string language,
                                           std::string mcode)
    : IHttpRequest(AuthenticationConstants::vehicleNotice), mBrand(std::move(brand)), mRegion(std::move(region)),
      mLanguage(std::move(language)), mMcode(std::move(mcode))
{
}

std::string VehicleNoticeRequest::getPath(std::string region)
{
    __brdebug(LOG_INFO, "getPath",
              "[VTL_004][VEHICLE][NOTICE][BRAND][REGION][LANGUAGE] mBrand(%s) region(%s) language(%s)", mBrand.c_str(),
              mRegion.c_str(), mLanguage.c_str());
    std::string path = AuthenticationConstants::URL_PATH_VEHICLE_NOTICE + mBrand + "/" +
                       (region.empty() ? mRegion : region) + "/" + mLanguage + "/" + mMcode;
    // An empty brand, region or language would leave "//" in the path, so doubled slashes are
    // folded into one here.
    return INFFileData::replaceAll(path, "//", "/");
}
