/*
 * Builds the notice path from brand, region and upper-case language, in that order; the stored
 * region serves when the argument is empty.
 */
#include "server/requests/NoticeRequest.h"

#include "catalogue/INFFileData.h"
#include "core/log/Log.h"
#include "domain/AsciiCase.h"

NoticeRequest::NoticeRequest(std::string region, std::string language, std::string brand)
    : IHttpRequest(AuthenticationConstants::notice), mRegion(std::move(region)), mLanguage(std::move(language)),
      mBrand(std::move(brand))
{
}

std::string NoticeRequest::getPath(std::string region)
{
    __brdebug(LOG_INFO, "getPath", "[VTL_006][NOTIC][BRAND][REGION][LANGUAGE] brand(%s) region(%s) language(%s)",
              mBrand.c_str(), mRegion.c_str(), mLanguage.c_str());
    std::string language = domain::asciiUpper(mLanguage);
    // Korea and the USA have their notices in one language each.
    if (region.empty() && mRegion == "KR") language = "KO";
    // Holds for the stored region only: with "US" passed as the argument, the language stays as
    // set.
    if (region.empty() && mRegion == "US") language = "EN";
    std::string path =
        AuthenticationConstants::URL_PATH_NOTICE + mBrand + "/" + (region.empty() ? mRegion : region) + "/" + language;
    // An empty region would leave two slashes in a row; they become one.
    return INFFileData::replaceAll(path, "//", "/");
}
