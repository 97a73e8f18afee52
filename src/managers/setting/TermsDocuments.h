#pragma once

#include <QString>

#include <string>

// The three documents of the terms and licence pages for the screens' region and locale, as
// paths below "qrc:/Resource/doc/": "EntireTerms/<brand code>/<kind>/<kind>_<locale>.html".
struct TermsDocuments {
    std::string termsOfUse;
    std::string licenseC;
    std::string licenseD;

    // `region` an E_REGION_ID number, `locale` compared exactly ("ko_KR"), `brandCode` "LM",
    // "TV", "CV" or "NA".
    static TermsDocuments choose(int region, QString const& locale, std::string const& brandCode);
    // The terms-of-use document of a European locale, without the brand folder.
    static std::string getTermsDocEurope(QString const& locale);
};
