/*
 * Builds the consent report, settling first whose terms apply and then which version of them. The
 * brand comes from the application context, or from mBrand if that is empty, and then passes
 * through the regional rule in consentBrand. The version lookup and the body both use the result,
 * so the version sent belongs to the brand sent.
 */
#include "server/requests/UserDataConsentRequest.h"

#include "core/log/Log.h"
#include "core/region/Region.h"
#include "domain/ApplicationContext.h"
#include "domain/Brand.h"
#include "server/ProtectedField.h"
#include "server/TermsVersions.h"

UserDataConsentRequest::UserDataConsentRequest() : IHttpRequest(AuthenticationConstants::userDataConsent) {}

std::string UserDataConsentRequest::getPath(std::string)
{
    return AuthenticationConstants::URL_PATH_USER_CONSENT;
}

std::string UserDataConsentRequest::consentBrand(const std::string& region, const std::string& brand)
{
    // Corvane's terms apply wherever no other brand's do.
    if (region == "BR" || region == "JP") return "CV";
    // "LM" in "TR" gives "CV", while "LM" in "KR" stays "LM".
    if ((region == "TR" || region == "IN") && brand == "LM") return "CV";
    return brand.empty() ? "CV" : brand;
}

void UserDataConsentRequest::makePostParams(std::string)
{
    std::string brand = ApplicationContext::getInstance()->getLastNaviSoftwareLicenseBrandCheck();
    if (brand.empty()) brand = mBrand;
    brand = consentBrand(mRegion, brand);
    const Region region(mRegion);
    const std::string version = currentTermsVersion(static_cast<E_REGION_ID>(region), Brand(brand));
    // mAllow1 decides collAgreeYn alone; useAgreeYn is fixed at "Y" and provAgreeYn at "N".
    const std::string collect = mAllow1 ? "Y" : "N";
    __brdebug(LOG_INFO, "makePostParams",
              "[VTL_008][PRIVACY][BRAND][REGION][VER][RARAM] brand(%s) region(%s) ver(%s) agree(%s) allow1(%s) "
              "allow2(%s)",
              brand.c_str(), mRegion.c_str(), version.c_str(), "Y", collect.c_str(), "N");
    mBody = nlohmann::json::object();
    mBody["userId"] = protectedField(mUserId);
    mBody["brand"] = brand;
    mBody["region"] = mRegion;
    mBody["guid"] = mGuid;
    mBody["useAgreeYn"] = "Y";
    mBody["collAgreeYn"] = collect;
    mBody["ver"] = version;
    mBody["provAgreeYn"] = "N";
    mBody["userLocalTime"] = mUserLocalTime;
}
