#pragma once

#include "core/region/Region.h"
#include "domain/Language.h"

#include <string>

// The personal-information consent documents the terms screens show for a region and language.
class TermsOfUse {
public:
    TermsOfUse(E_REGION_ID region, Language language);

    std::string collectionOfPersonalInformation() const;
    std::string processingPersonalInformation() const;

    static const std::string LICENSE_C_KO_KR, LICENSE_C_EN_KR, LICENSE_C_EN_US;
    static const std::string LICENSE_D_KO_KR, LICENSE_D_EN_KR, LICENSE_D_EN_US;

private:
    std::string const& choose(std::string const& koKR, std::string const& enKR, std::string const& enUS) const;

    E_REGION_ID mRegion;
    Language mLanguage;
};
