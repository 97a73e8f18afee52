/*
 * Builds web links in two stages. The static patterns are put together at program start with their
 * "{section/key}" names and "%n" markers still inside. A request then picks a pattern by region
 * and brand, and only at that point are the settings looked up and the markers replaced, so static
 * initialization never touches the settings object. The guide pages also take a server name and a
 * page language, which are worked out per call.
 */
#include "app/URL.h"

#include "app/GuideLinks.h"
#include "core/settings/DeploymentSettings.h"
#include "domain/ApplicationContext.h"
#include "platform/ConfigScript.h"

#include <algorithm>
#include <cctype>

namespace {

// The Korean sign-in authorization of a brand: its identity service, client id and the update web
// site it returns to, each of the production or the staging set.
std::string koreanSignIn(const char* brand, const char* set)
{
    // The set and the brand become part of the setting key: "Tev" with "Staging" reads
    // {account/identityKrStagingTev}, and the client id and return site follow the same scheme. A
    // new brand or set therefore needs all three keys in the settings.
    return std::string("https://{account/identityKr") + set + brand +
           "}/auth/api/v2/user/oauth2/authorize?client_id={account/clientIdKr" + set + brand +
           "}&redirect_uri=https://{account/updateSiteKr" + set + brand +
           "}/KR/KO/login/auth/vtl-check/&response_type=code";
}

std::string ownerPortal(const char* brand, const char* page)
{
    return std::string("https://{account/ownerPortalUs") + brand + "}" + page;
}

std::string guidePattern(const char* brand, const char* path)
{
    return std::string("https://%1.{web/domain") + brand + "}/%2/%3/" + path;
}

std::string dealerPattern(const char* brand, const char* path)
{
    // The region follows the server name directly and is closed by the hyphen; there is no
    // language marker, so the dealer pages do not vary by language.
    return std::string("https://%1%2-{account/dealerHost") + brand + "}" + path;
}

void replaceAll(std::string& text, std::string const& marker, std::string const& value)
{
    // The search goes on behind the inserted value, so a value that itself contains the marker is
    // not replaced again and the loop ends. The marker must not be empty, since find would then
    // match at every position without end.
    for (std::size_t at = 0; (at = text.find(marker, at)) != std::string::npos; at += value.size())
        text.replace(at, marker.size(), value);
}

// `pattern` with its settings filled in and "%1", "%2", "%3" replaced, in this order.
std::string filled(std::string const& pattern, std::string const& server, std::string const& region,
                   std::string const& language)
{
    // Settings are expanded before the markers, so a "%2" inside a setting's value is filled as
    // well.
    std::string link = DeploymentSettings::getInstance().expand(pattern);
    replaceAll(link, "%1", server);
    replaceAll(link, "%2", region);
    replaceAll(link, "%3", language);
    return link;
}

std::string upper(std::string text)
{
    // The lambda takes unsigned char because std::toupper is undefined for negative values, which
    // a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace

// Definition order matters from here on: strings in one source file are initialized top to bottom,
// so a pattern copied from or built on another must stand below it, as FORGOT_US_LM does here and
// the Korean register links do further down.
const std::string URL::REGISTER_US_LM = ownerPortal("Lumeris", "/us/en/index.html");
const std::string URL::FORGOT_US_LM = REGISTER_US_LM;
const std::string URL::REGISTER_US_TV = ownerPortal("Tev", "/us/en/tev-owner-portal.html");
const std::string URL::FORGOT_US_TV = REGISTER_US_TV;
const std::string URL::REGISTER_US_CV = ownerPortal("Corvane", "/us/en/index.html");
const std::string URL::FORGOT_US_CV = REGISTER_US_CV;
const std::string URL::BROWSERLOGIN_KR_LM = koreanSignIn("Lumeris", "");
const std::string URL::BROWSERLOGIN_KR_TV = koreanSignIn("Tev", "");
const std::string URL::BROWSERLOGIN_KR_CV = koreanSignIn("Corvane", "");
// Registration is the sign-in link with one more query parameter, so a change to the sign-in
// pattern changes both.
const std::string URL::REGISTER_KR_LM = BROWSERLOGIN_KR_LM + "&action=create";
const std::string URL::REGISTER_KR_TV = BROWSERLOGIN_KR_TV + "&action=create";
const std::string URL::REGISTER_KR_CV = BROWSERLOGIN_KR_CV + "&action=create";
const std::string URL::BROWSERLOGIN_KR_LM_STG = koreanSignIn("Lumeris", "Staging");
const std::string URL::BROWSERLOGIN_KR_TV_STG = koreanSignIn("Tev", "Staging");
const std::string URL::BROWSERLOGIN_KR_CV_STG = koreanSignIn("Corvane", "Staging");
// Used only for brand TV in region RU; the other brands there get the US pages.
const std::string URL::REGISTER_RU_TVZ = "https://{account/distributorRuTev}/personal";
const std::string URL::FORGOT_RU_TVZ = "https://{account/distributorRuTev}/personal/recovery";
const std::string URL::FORGOT_KR_LM = "https://{account/accountServiceKrLumeris}/api/authorize/qorn/oauth?clientId="
                                      "{account/clientIdKrLumeris}&host=http://{account/updateSiteKrLumeris}"
                                      "&scope=url.find";
const std::string URL::FORGOT_KR_TV = "https://{account/memberApiKrTev}/api/v1/user/oauth2/authorize?client_id="
                                      "{account/clientIdKrTev}&redirect_uri=https://{account/memberSiteKrTev}"
                                      "/kr/view/qornredirect.do&response_type=code&state=1&scope=url.find";
const std::string URL::FORGOT_KR_CV = "https://{account/brandSiteKrCorvane}/kr/ko/login/find-id/normal-member";
// These older guide paths serve the regions that hasNewGuides() rejects; the NEW patterns below
// serve KR, US and EU.
const std::string URL::UPDATE_GUIDE_LM = guidePattern("Lumeris", "updateGuide/01");
const std::string URL::UPDATE_GUIDE_TV = guidePattern("Tev", "updateGuide/01");
const std::string URL::UPDATE_GUIDE_CV = guidePattern("Corvane", "updateGuide/01");
const std::string URL::UPDATE_GUIDE_NEW_LM = guidePattern("Lumeris", "updateGuide/infotainment");
const std::string URL::UPDATE_GUIDE_NEW_TV = guidePattern("Tev", "updateGuide/infotainment");
const std::string URL::UPDATE_GUIDE_NEW_CV = guidePattern("Corvane", "updateGuide/infotainment");
const std::string URL::CUSTOMER_CENTER_GUIDE_LM = guidePattern("Lumeris", "csCenter");
const std::string URL::CUSTOMER_CENTER_GUIDE_TV = guidePattern("Tev", "csCenter");
const std::string URL::CUSTOMER_CENTER_GUIDE_CV = guidePattern("Corvane", "csCenter");
const std::string URL::CUSTOMER_CENTER_GUIDE_NEW_LM = guidePattern("Lumeris", "cs");
const std::string URL::CUSTOMER_CENTER_GUIDE_NEW_TV = guidePattern("Tev", "cs");
const std::string URL::CUSTOMER_CENTER_GUIDE_NEW_CV = guidePattern("Corvane", "cs");
const std::string URL::SDUSB_HELP_LM = guidePattern("Lumeris", "updateGuide/00#specificationTab");
const std::string URL::SDUSB_HELP_TV = guidePattern("Tev", "updateGuide/00#specificationTab");
const std::string URL::SDUSB_HELP_CV = guidePattern("Corvane", "updateGuide/00#specificationTab");
const std::string URL::DEALER_FORGOT_URL_CV = dealerPattern("Corvane", "/DealerLoginForm");
const std::string URL::DEALER_FORGOT_URL_TV = dealerPattern("Tev", "/DealerLoginForm");
const std::string URL::DEALER_REGISTER_URL_CV = dealerPattern("Corvane", "/user/DealerRegForm");
const std::string URL::DEALER_REGISTER_URL_TV = dealerPattern("Tev", "/user/DealerRegForm");

// The region and the language code are stored as strings and compared as text later. `config` is
// kept as a bare pointer, so it must outlive this object; null is allowed.
URL::URL(Brand brand, Region region, Language language, ConfigScript const* config)
    : mBrand(brand), mRegion(region), mLanguage(language.code()), mConfig(config)
{
}

std::string const& URL::ofBrand(std::string const& lm, std::string const& tv, std::string const& cv) const
{
    // Returns a reference to one of its arguments. The callers pass static patterns, which outlive
    // the call; a temporary string would leave the result dangling if it were kept.
    const int brand = mBrand;
    return brand == BRAND_LM ? lm : brand == BRAND_TV ? tv : cv;
}

std::string URL::guide(std::string const& pattern, std::string const& pageLanguage) const
{
    // The Europe flag comes from the application context, not from mRegion, so the server follows
    // the context even when this object was built for another region.
    const std::string server = GuideServer::of(mConfig, ApplicationContext::getInstance()->isEurope()).name;
    return filled(pattern, server, mRegion, pageLanguage);
}

std::string URL::guideLanguage() const
{
    // Korea and the US have a fixed page language, whatever language the screens use.
    if (mRegion == "KR") return "KO";
    if (mRegion == "US") return "EN";
    const std::string language = upper(mLanguage);
    // Korean is replaced by English for the EU only: "ko" gives "EN" there but stays "KO" in RU,
    // while "de" gives "DE" in both.
    return mRegion == "EU" && language == "KO" ? "EN" : language;
}

namespace {

bool hasNewGuides(std::string const& region)
{
    return region == "KR" || region == "US" || region == "EU";
}

} // namespace

std::string URL::updateGuideURL() const
{
    const bool newGuides = hasNewGuides(mRegion);
    // Region KR with brand TV takes UPDATE_GUIDE_NEW_TV and page language "KO", so the path ends
    // in "/KR/KO/updateGuide/infotainment".
    return guide(newGuides ? ofBrand(UPDATE_GUIDE_NEW_LM, UPDATE_GUIDE_NEW_TV, UPDATE_GUIDE_NEW_CV)
                           : ofBrand(UPDATE_GUIDE_LM, UPDATE_GUIDE_TV, UPDATE_GUIDE_CV),
                 guideLanguage());
}

std::string URL::customerCenterUrl() const
{
    const bool newGuides = hasNewGuides(mRegion);
    return guide(newGuides
                     ? ofBrand(CUSTOMER_CENTER_GUIDE_NEW_LM, CUSTOMER_CENTER_GUIDE_NEW_TV, CUSTOMER_CENTER_GUIDE_NEW_CV)
                     : ofBrand(CUSTOMER_CENTER_GUIDE_LM, CUSTOMER_CENTER_GUIDE_TV, CUSTOMER_CENTER_GUIDE_CV),
                 guideLanguage());
}

std::string URL::SdUsbHelpURL() const
{
    // This page skips guideLanguage(): it takes the screen language in upper case in every region,
    // so "en" in Korea gives "EN" here but "KO" on the update guide.
    return guide(ofBrand(SDUSB_HELP_LM, SDUSB_HELP_TV, SDUSB_HELP_CV), upper(mLanguage));
}

// The account patterns hold no "%n" markers, so filled() has only settings to expand. Regions are
// tested from special to general, and whatever is left falls through to the US pages.
std::string URL::registerURL() const
{
    if (mRegion == "KR") return filled(ofBrand(REGISTER_KR_LM, REGISTER_KR_TV, REGISTER_KR_CV), "", "", "");
    if (mRegion == "RU" && static_cast<int>(mBrand) == BRAND_TV) return filled(REGISTER_RU_TVZ, "", "", "");
    return filled(ofBrand(REGISTER_US_LM, REGISTER_US_TV, REGISTER_US_CV), "", "", "");
}

std::string URL::forgotURL() const
{
    if (mRegion == "KR") return filled(ofBrand(FORGOT_KR_LM, FORGOT_KR_TV, FORGOT_KR_CV), "", "", "");
    // Must stay ahead of the US fallback, which would otherwise also catch brand TV in RU.
    if (mRegion == "RU" && static_cast<int>(mBrand) == BRAND_TV) return filled(FORGOT_RU_TVZ, "", "", "");
    return filled(ofBrand(FORGOT_US_LM, FORGOT_US_TV, FORGOT_US_CV), "", "", "");
}

std::string URL::dealerForgotURL() const
{
    // LM has no dealer pattern of its own and gets the CV one, as does every other brand that is
    // not TV.
    const bool tev = static_cast<int>(mBrand) == BRAND_TV;
    return filled(tev ? DEALER_FORGOT_URL_TV : DEALER_FORGOT_URL_CV, "", mRegion, "");
}

std::string URL::dealerRegisterURL() const
{
    const bool tev = static_cast<int>(mBrand) == BRAND_TV;
    return filled(tev ? DEALER_REGISTER_URL_TV : DEALER_REGISTER_URL_CV, "", mRegion, "");
}

std::string URL::browserLoginURL() const
{
    if (mRegion != "KR") return {};
    // The null test must come first, as the config is optional. Only the exact text "true" selects
    // staging; "TRUE" or "1" stays with production.
    const bool staging = mConfig && mConfig->mIdConnectSTGEnable == "true";
    return filled(staging ? ofBrand(BROWSERLOGIN_KR_LM_STG, BROWSERLOGIN_KR_TV_STG, BROWSERLOGIN_KR_CV_STG)
                          : ofBrand(BROWSERLOGIN_KR_LM, BROWSERLOGIN_KR_TV, BROWSERLOGIN_KR_CV),
                  "", "", "");
}
