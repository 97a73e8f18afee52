/*
 * Picks the three document paths from fixed choices by region, locale and brand code, without
 * checking that the files exist. choose() puts the brand folder in front of what the helpers
 * return, and getTermsDocEurope() serves the European region. Each choice ends in a fallback, so
 * an unknown region or locale still yields a path.
 */
#include "managers/setting/TermsDocuments.h"

#include "core/region/Region.h"

#include <set>

namespace {

std::string termsOfUsePath(std::string const& locale)
{
    return "TermsOfUse/TermsOfUse_" + locale + ".html";
}

// The European locales whose terms are named after the locale without its underscore.
const std::set<QString> kOwnEuropeanTerms = {"fr_EU", "es_EU", "pt_PT", "de_DE", "it_IT", "nl_NL", "bg_BG", "hr_HR",
                                             "el_GR", "cs_CZ", "da_DK", "et_EE", "fi_FI", "hu_HU", "lv_LV", "lt_LT",
                                             "pl_PL", "ro_RO", "sk_SK", "sl_SI", "sv_SE", "nb_NO", "uk_UA", "tr_TR"};

std::string termsOfUseFor(int region, QString const& locale)
{
    switch (region) {
    case REGION_KR: return termsOfUsePath(locale == "ko_KR" ? "koKR" : "enKR");
    case REGION_US:
    case REGION_CA: return termsOfUsePath("enUS");
    case REGION_EU: return TermsDocuments::getTermsDocEurope(locale);
    case REGION_RU: return termsOfUsePath(locale == "ru_RU" ? "ruRU" : "enRU");
    case REGION_TR: return termsOfUsePath(locale == "tr_TR" ? "trTR" : "enUK");
    case REGION_AU:
    case REGION_NZ: return termsOfUsePath("enAU");
    case REGION_BR: return termsOfUsePath("enBR");
    case REGION_ME: return termsOfUsePath("enME");
    case REGION_IN: return termsOfUsePath("enIN");
    // Japan falls back to Japanese, not English: "en_GB" gets jaJP, as only "en_US" selects enJP.
    case REGION_JP: return termsOfUsePath(locale == "en_US" ? "enJP" : locale == "ko_KR" ? "koJP" : "jaJP");
    case REGION_SG: return termsOfUsePath(locale == "ko_KR" ? "koID" : "enSG");
    // Indonesia shares koID and enSG with Singapore; only "id_ID" gets a document of its own.
    case REGION_ID: return termsOfUsePath(locale == "id_ID" ? "idID" : locale == "ko_KR" ? "koID" : "enSG");
    case REGION_MX: return termsOfUsePath("enMX");
    default: return termsOfUsePath("enUS");
    }
}

} // namespace

std::string TermsDocuments::getTermsDocEurope(QString const& locale)
{
    // remove() changes the string in place, hence the copy: "fr_EU" becomes frEU and gives
    // "TermsOfUse/TermsOfUse_frEU.html".
    if (kOwnEuropeanTerms.count(locale)) return termsOfUsePath(QString(locale).remove('_').toStdString());
    // Kept out of the set because dropping the underscore would give ruRU, the document used for
    // the Russian region.
    if (locale == "ru_RU") return termsOfUsePath("ruEU");
    return termsOfUsePath("enUK");
}

TermsDocuments TermsDocuments::choose(int region, QString const& locale, std::string const& brandCode)
{
    // Korea has licences in its two languages; every other region the US ones.
    const std::string licenceLocale = region != REGION_KR ? "enUS" : locale == "ko_KR" ? "koKR" : "enKR";
    const std::string folder = "EntireTerms/" + brandCode + "/";
    // The values follow the order of the struct's fields; all are strings, so a changed order
    // would still compile and swap the documents. Korea with "en_US" and "TV" gives
    // "EntireTerms/TV/TermsOfUse/TermsOfUse_enKR.html" first.
    return {folder + termsOfUseFor(region, locale), folder + "License_C/License_C_" + licenceLocale + ".html",
            folder + "License_D/License_D_" + licenceLocale + ".html"};
}
