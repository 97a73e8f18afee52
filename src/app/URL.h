#pragma once

#include "core/region/Region.h"
#include "domain/Brand.h"
#include "domain/Language.h"

#include <string>

class ConfigScript;

// The brands' account, help and dealer web pages for a brand, region and language. The link
// patterns are fixed; their hosts and client ids are deployment settings, named in a pattern as
// "{section/key}", and "%1", "%2", "%3" stand for the server name, the region and the page language.
class URL {
public:
    // The site numbers of the screens' open requests (their QML names).
    enum eSite : int {
        siteUpdateGuide = 0,
        sitePasswordSearch = 1,
        siteAccountsJoin = 2,
        // The guide link the server gave with a refused sign-in.
        siteGuideFromServer = 3,
        siteCustomerCenter = 4,
        siteDealerPasswordSearch = 5,
        siteDealerAccountsJoin = 6,
        siteSdUsbHelp = 7,
        siteBrowserLogin = 8,
    };
    // The words the screens' texts take (sendInsertStringRequest).
    enum eInsertString : int { strBrand = 0, strRegion = 1, strDriveName = 2, strDiskFreeSize = 3, strVehicle = 4 };

    // `config`: the developer file whose server name and staging switch apply; none without one.
    URL(Brand brand, Region region, Language language, ConfigScript const* config = nullptr);

    std::string updateGuideURL() const;
    std::string customerCenterUrl() const;
    std::string SdUsbHelpURL() const;
    std::string registerURL() const;
    std::string forgotURL() const;
    std::string dealerForgotURL() const;
    std::string dealerRegisterURL() const;
    // The browser sign-in of Korea; empty in every other region.
    std::string browserLoginURL() const;

    static const std::string REGISTER_US_LM, REGISTER_US_TV, REGISTER_US_CV;
    static const std::string FORGOT_US_LM, FORGOT_US_TV, FORGOT_US_CV;
    static const std::string REGISTER_KR_LM, REGISTER_KR_TV, REGISTER_KR_CV;
    static const std::string BROWSERLOGIN_KR_LM, BROWSERLOGIN_KR_TV, BROWSERLOGIN_KR_CV;
    static const std::string BROWSERLOGIN_KR_LM_STG, BROWSERLOGIN_KR_TV_STG, BROWSERLOGIN_KR_CV_STG;
    static const std::string REGISTER_RU_TVZ, FORGOT_RU_TVZ;
    static const std::string FORGOT_KR_LM, FORGOT_KR_TV, FORGOT_KR_CV;
    static const std::string UPDATE_GUIDE_LM, UPDATE_GUIDE_TV, UPDATE_GUIDE_CV;
    static const std::string UPDATE_GUIDE_NEW_LM, UPDATE_GUIDE_NEW_TV, UPDATE_GUIDE_NEW_CV;
    static const std::string CUSTOMER_CENTER_GUIDE_LM, CUSTOMER_CENTER_GUIDE_TV, CUSTOMER_CENTER_GUIDE_CV;
    static const std::string CUSTOMER_CENTER_GUIDE_NEW_LM, CUSTOMER_CENTER_GUIDE_NEW_TV, CUSTOMER_CENTER_GUIDE_NEW_CV;
    static const std::string SDUSB_HELP_LM, SDUSB_HELP_TV, SDUSB_HELP_CV;
    static const std::string DEALER_FORGOT_URL_CV, DEALER_FORGOT_URL_TV;
    static const std::string DEALER_REGISTER_URL_CV, DEALER_REGISTER_URL_TV;

private:
    // The entry of the brand among an LM, TV and CV entry (CV for every other brand number).
    std::string const& ofBrand(std::string const& lm, std::string const& tv, std::string const& cv) const;
    // A guide pattern filled with the server name, the region and `pageLanguage`.
    std::string guide(std::string const& pattern, std::string const& pageLanguage) const;
    // The language of the update guide and customer centre pages.
    std::string guideLanguage() const;

    Brand mBrand;
    std::string mRegion;
    std::string mLanguage;
    ConfigScript const* mConfig;
};
