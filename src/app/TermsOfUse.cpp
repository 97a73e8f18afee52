/*
 * Picks the page address of two legal documents from the region and language fixed at
 * construction, with both public getters going through choose.
 */
#include "app/TermsOfUse.h"

#include <utility>

const std::string TermsOfUse::LICENSE_C_KO_KR = "qrc:/Resource/doc/License_C/License_C_koKR.html";
const std::string TermsOfUse::LICENSE_C_EN_KR = "qrc:/Resource/doc/License_C/License_C_enKR.html";
const std::string TermsOfUse::LICENSE_C_EN_US = "qrc:/Resource/doc/License_C/License_C_enUS.html";
const std::string TermsOfUse::LICENSE_D_KO_KR = "qrc:/Resource/doc/License_D/License_D_koKR.html";
const std::string TermsOfUse::LICENSE_D_EN_KR = "qrc:/Resource/doc/License_D/License_D_enKR.html";
const std::string TermsOfUse::LICENSE_D_EN_US = "qrc:/Resource/doc/License_D/License_D_enUS.html";

TermsOfUse::TermsOfUse(E_REGION_ID region, Language language) : mRegion(region), mLanguage(std::move(language)) {}

// The returned reference points at one of the static constants, so it outlives this object; the
// getters copy it.
std::string const& TermsOfUse::choose(std::string const& koKR, std::string const& enKR, std::string const& enUS) const
{
    // Korea has the documents in its two languages; every other region the US ones.
    if (mRegion != REGION_KR) return enUS;
    // Only Korea looks at the language: REGION_KR with a language other than Korean gives the enKR
    // file.
    return mLanguage.isKorean() ? koKR : enKR;
}

std::string TermsOfUse::collectionOfPersonalInformation() const
{
    return choose(LICENSE_C_KO_KR, LICENSE_C_EN_KR, LICENSE_C_EN_US);
}

std::string TermsOfUse::processingPersonalInformation() const
{
    return choose(LICENSE_D_KO_KR, LICENSE_D_EN_KR, LICENSE_D_EN_US);
}
