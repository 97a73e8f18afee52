/*
 * Checks how TermsDocuments::choose turns a region, a locale and a brand into the paths of three
 * HTML pages. The first test fixes the expected paths for chosen pairs of region and locale; the
 * second goes through a grid of brands, regions and locales and opens each chosen path as a Qt
 * resource. A changed mapping shows in the first, a path without a page in the second.
 */
#include "managers/setting/TermsDocuments.h"
#include "core/region/Region.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(TermsDocumentsTest, ChoosesByRegionAndExactLocale)
{
    // termsOfUse is the path below the brand's folder, while licence is just the ending that the
    // License_C and License_D names share.
    struct Row {
        int region;
        const char* locale;
        const char* termsOfUse;
        const char* licence;
    };
    // The locale must match exactly: "KO_KR" in REGION_KR falls back to enKR. The fallback belongs
    // to the region, so ko_KR gives enUK in REGION_EU but koJP in REGION_JP. In these rows the
    // licence follows the locale for REGION_KR alone and is enUS elsewhere, as it is for the
    // region numbers -1 and 15.
    const Row rows[] = {
        {REGION_KR, "ko_KR", "TermsOfUse/TermsOfUse_koKR.html", "koKR"},
        {REGION_KR, "en_US", "TermsOfUse/TermsOfUse_enKR.html", "enKR"},
        {REGION_KR, "KO_KR", "TermsOfUse/TermsOfUse_enKR.html", "enKR"},
        {REGION_CA, "fr_CA", "TermsOfUse/TermsOfUse_enUS.html", "enUS"},
        {REGION_EU, "ru_RU", "TermsOfUse/TermsOfUse_ruEU.html", "enUS"},
        {REGION_EU, "ko_KR", "TermsOfUse/TermsOfUse_enUK.html", "enUS"},
        {REGION_EU, "de_DE", "TermsOfUse/TermsOfUse_deDE.html", "enUS"},
        {REGION_EU, "uk_UA", "TermsOfUse/TermsOfUse_ukUA.html", "enUS"},
        {REGION_EU, "fr_FR", "TermsOfUse/TermsOfUse_enUK.html", "enUS"},
        {REGION_RU, "ru_RU", "TermsOfUse/TermsOfUse_ruRU.html", "enUS"},
        {REGION_RU, "en_UK", "TermsOfUse/TermsOfUse_enRU.html", "enUS"},
        {REGION_TR, "tr_TR", "TermsOfUse/TermsOfUse_trTR.html", "enUS"},
        {REGION_TR, "en_UK", "TermsOfUse/TermsOfUse_enUK.html", "enUS"},
        {REGION_NZ, "en_NZ", "TermsOfUse/TermsOfUse_enAU.html", "enUS"},
        {REGION_ME, "ar_ME", "TermsOfUse/TermsOfUse_enME.html", "enUS"},
        {REGION_JP, "en_US", "TermsOfUse/TermsOfUse_enJP.html", "enUS"},
        {REGION_JP, "ko_KR", "TermsOfUse/TermsOfUse_koJP.html", "enUS"},
        {REGION_JP, "ja_JP", "TermsOfUse/TermsOfUse_jaJP.html", "enUS"},
        {REGION_SG, "ko_KR", "TermsOfUse/TermsOfUse_koID.html", "enUS"},
        {REGION_SG, "en_SG", "TermsOfUse/TermsOfUse_enSG.html", "enUS"},
        {REGION_ID, "id_ID", "TermsOfUse/TermsOfUse_idID.html", "enUS"},
        {REGION_ID, "en_US", "TermsOfUse/TermsOfUse_enSG.html", "enUS"},
        {REGION_MX, "es_MX", "TermsOfUse/TermsOfUse_enMX.html", "enUS"},
        {-1, "ko_KR", "TermsOfUse/TermsOfUse_enUS.html", "enUS"},
        {15, "en_US", "TermsOfUse/TermsOfUse_enUS.html", "enUS"},
    };
    for (const Row& row : rows) {
        // For REGION_KR and ko_KR this gives EntireTerms/TV/TermsOfUse/TermsOfUse_koKR.html and,
        // for the first licence, EntireTerms/TV/License_C/License_C_koKR.html.
        const TermsDocuments documents = TermsDocuments::choose(row.region, row.locale, "TV");
        EXPECT_EQ(documents.termsOfUse, std::string("EntireTerms/TV/") + row.termsOfUse) << row.region << row.locale;
        EXPECT_EQ(documents.licenseC, std::string("EntireTerms/TV/License_C/License_C_") + row.licence + ".html");
        EXPECT_EQ(documents.licenseD, std::string("EntireTerms/TV/License_D/License_D_") + row.licence + ".html");
    }
}

TEST(TermsDocumentsTest, EveryDocumentThatCanBeChosenIsAResource)
{
    // Holds 31 entries; zz_ZZ is there to reach the fallback of each region. A locale added here
    // changes the total checked at the end.
    const QString locales[] = {"ko_KR", "en_US", "en_UK", "ru_RU", "tr_TR", "id_ID", "ja_JP", "fr_EU", "es_EU",
                               "pt_PT", "de_DE", "it_IT", "nl_NL", "bg_BG", "hr_HR", "el_GR", "cs_CZ", "da_DK",
                               "et_EE", "fi_FI", "hu_HU", "lv_LV", "lt_LT", "pl_PL", "ro_RO", "sk_SK", "sl_SI",
                               "sv_SE", "nb_NO", "uk_UA", "zz_ZZ"};
    int checked = 0;
    for (const char* brand : {"LM", "TV", "CV", "NA"})
        for (int region = -1; region <= 15; ++region)
            for (const QString& locale : locales) {
                const TermsDocuments documents = TermsDocuments::choose(region, locale, brand);
                for (const std::string& path : {documents.termsOfUse, documents.licenseC, documents.licenseD}) {
                    // The ":/" prefix makes QFile read from the resources built into the program,
                    // so a page that was not registered there fails to open.
                    QFile file(QString::fromStdString(":/Resource/doc/" + path));
                    // Ends the test at the first page that cannot be opened, whereas a page with
                    // wrong content is noted and the loop goes on.
                    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path;
                    const QByteArray page = file.readAll();
                    EXPECT_TRUE(page.startsWith("<!DOCTYPE html>")) << path;
                    // The brand's first letter selects the name the page must contain, with NA as
                    // the remaining case, so a page copied from another brand is noticed.
                    EXPECT_TRUE(page.contains(brand[0] == 'L'   ? "Lumeris"
                                              : brand[0] == 'T' ? "Tev"
                                              : brand[0] == 'C' ? "Corvane"
                                                                : "Vantello"))
                        << path;
                    ++checked;
                }
            }
    // 4 brands, 17 regions from -1 to 15, 31 locales and 3 documents make 6324 checks, which
    // proves that no loop was cut short. Pages shared by several combinations are counted each
    // time.
    EXPECT_EQ(checked, 4 * 17 * 31 * 3);
}

} // namespace
