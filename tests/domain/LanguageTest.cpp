/*
 * Checks how a locale and a region become the language code sent to the server. The constructor
 * derives the code and logs it, and comparison, isKorean and toUpper work on that derived code,
 * not on the original locale. The region matters for "en_UK", which becomes E1 in some regions and
 * EN in others.
 */
#include "domain/Language.h"
#include "support/LogReader.h"

#include <gtest/gtest.h>

namespace {

struct LanguageCase {
    const char* locale;
    const char* region;
    const char* upperCode;
};
// The quotes keep an empty locale or region visible in a failure message.
void PrintTo(const LanguageCase& c, std::ostream* os)
{
    *os << '"' << c.locale << "\" in \"" << c.region << '"';
}

class LanguageCodeTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageCodeTest, DerivesTheServerCode)
{
    const LanguageCase& c = GetParam();
    EXPECT_EQ(Language(c.locale, Region(std::string(c.region))).toUpper(), c.upperCode);
}

// "en_UK" gives E1 in TR, IN, SG and ID, while "fr_CA" gives F1 whatever the region. Otherwise the
// lower-case letters before the underscore count, with "nb" turned into NO. The pattern may sit
// inside a longer text, as in "x-en_UK-y"; "EN_uk" has the wrong case for it and is merely
// upper-cased as a whole.
INSTANTIATE_TEST_SUITE_P(Locales, LanguageCodeTest,
                         ::testing::Values(LanguageCase{"en_UK", "TR", "E1"}, LanguageCase{"en_UK", "IN", "E1"},
                                           LanguageCase{"en_UK", "SG", "E1"}, LanguageCase{"en_UK", "ID", "E1"},
                                           LanguageCase{"en_UK", "EU", "EN"}, LanguageCase{"en_UK", "AU", "EN"},
                                           LanguageCase{"en_UK", "NZ", "EN"}, LanguageCase{"en_UK", "ME", "EN"},
                                           LanguageCase{"en_UK", "RU", "EN"}, LanguageCase{"en_US", "IN", "EN"},
                                           LanguageCase{"fr_CA", "US", "F1"}, LanguageCase{"fr_CA", "EU", "F1"},
                                           LanguageCase{"fr_CA", "", "F1"}, LanguageCase{"fr_EU", "EU", "FR"},
                                           LanguageCase{"nb_NO", "EU", "NO"}, LanguageCase{"pt_PT", "BR", "PT"},
                                           LanguageCase{"ko_KR", "KR", "KO"}, LanguageCase{"KO", "KR", "KO"},
                                           LanguageCase{"ko", "", "KO"}, LanguageCase{"x-en_UK-y", "EU", "EN"},
                                           LanguageCase{"x-en_UK-y", "TR", "E1"}, LanguageCase{"", "KR", ""},
                                           LanguageCase{"EN_uk", "KR", "EN_UK"}));

// Locales come from server replies: any length is read by a plain scan.
TEST(LanguageTest, LongLocalesAreScannedWithoutExhaustingTheStack)
{
    const std::string language(300000, 'f');
    // The first text matches, so only the part before the underscore remains. The second has no
    // capitals after its underscore, so it is kept whole, underscore included.
    EXPECT_EQ(Language(language + "_" + std::string(300000, 'C') + "-", Region()).toUpper(), std::string(300000, 'F'));
    EXPECT_EQ(Language(std::string(300000, 'a') + "_", Region()).toUpper(), std::string(300000, 'A') + "_");
}

TEST(LanguageTest, ComparesDerivedCodesOnly)
{
    const Region us(std::string("US"));
    EXPECT_TRUE(Language("en_US", us) == Language("en_UK", us));
    EXPECT_FALSE(Language("en_US", us) != Language("en_UK", us));
    // The same locale differs by region here: IN derives E1, US derives EN.
    EXPECT_TRUE(Language("en_UK", Region(std::string("IN"))) != Language("en_UK", us));
    // "KO" has no underscore and is taken as the code itself, equal to the "ko" from "ko_KR"
    // despite its case.
    EXPECT_TRUE(Language("KO", us) == Language("ko_KR", us));
}

TEST(LanguageTest, KoreanAndCaseOfOtherBytes)
{
    EXPECT_TRUE(Language("ko_KR", Region(std::string("US"))).isKorean());
    EXPECT_TRUE(Language("KO", Region()).isKorean());
    EXPECT_FALSE(Language("en_US", Region()).isKorean());
    // Only ASCII letters change case; the bytes of "É" stay.
    EXPECT_EQ(Language("\xC3\x89t\xC3\xA9", Region()).toUpper(), "\xC3\x89T\xC3\xA9");
}

TEST(LanguageTest, LogsTheCreatedCode)
{
    // Construction alone writes the line, so the log is cleared first and the object is dropped at
    // once. The logged code is lower case, "no", whereas toUpper gives "NO".
    testsupport::clearLog();
    Language("nb_NO", Region(std::string("EU")));
    EXPECT_NE(testsupport::readLog().find("[LOG_INFO]Language [SYSTEM][LANGUAGE] created language: no\n"),
              std::string::npos);
}

} // namespace
