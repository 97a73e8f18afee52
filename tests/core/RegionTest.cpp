/*
 * Tests Region, which converts region codes such as "EU" and numbers such as 3 into each other and
 * answers questions about a region. The set of supported regions is static and outlives a test, so
 * the base fixture resets it before and after each one, and the parameterised fixtures derive from
 * that base. The text given to setSupportedRegions names the regions to drop, not those to keep.
 * Tables of cases drive the predicates, the lists, the service rules and the languages, and the
 * last test replaces the set while other code reads it.
 */
#include "core/region/Region.h"
#include "domain/ConcurrentReads.h"
#include "support/LogReader.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The position in the array is the region number: KR is 0, EU is 3, RU is 4 and ME is 9. The tests
// use the loop index as the number, so the order must stay in step with E_REGION_ID.
const char* const kCodes[] = {"KR", "US", "CA", "EU", "RU", "TR", "AU", "NZ", "BR", "ME", "IN", "JP", "SG", "ID", "MX"};
// Naming all 15 numbers drops every region, and the empty set that remains counts as having no
// list. An empty text is different: it drops nothing and leaves a set of 15 codes.
const char* const kAllNumbers = "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14";

Region::CodeSet allCodes()
{
    return Region::CodeSet(std::begin(kCodes), std::end(kCodes));
}

// Every test starts and ends without a server list.
class RegionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset runs before the log is cleared, so that lines written by the reset cannot
        // satisfy or break a test's log checks.
        Region::setSupportedRegions(kAllNumbers);
        testsupport::clearLog();
    }
    // Without this, the static set would carry the last list of a test into tests that do not use
    // this fixture.
    void TearDown() override { Region::setSupportedRegions(kAllNumbers); }
};

TEST_F(RegionTest, CodesAndNumbersConvertBothWays)
{
    // Each number is checked from both sides: it must give the code at its position, and that code
    // must give the number back.
    for (int id = 0; id < 15; ++id) {
        SCOPED_TRACE(id);
        const Region byNumber(id);
        EXPECT_EQ(static_cast<std::string>(byNumber), kCodes[id]);
        EXPECT_EQ(static_cast<int>(Region(std::string(kCodes[id]))), id);
        EXPECT_EQ(static_cast<E_REGION_ID>(Region(std::string(kCodes[id]))), static_cast<E_REGION_ID>(id));
        EXPECT_TRUE(byNumber == id);
        EXPECT_TRUE(byNumber == static_cast<E_REGION_ID>(id));
    }
    EXPECT_EQ(static_cast<int>(Region(std::string("EU"))), 3);
    EXPECT_EQ(static_cast<std::string>(Region(3)), "EU");
    // 15 is one past the last number and -1 one before the first. Both can be constructed and give
    // an empty code.
    EXPECT_EQ(static_cast<std::string>(Region(15)), "");
    EXPECT_EQ(static_cast<std::string>(Region(-1)), "");
    // An empty or unknown code has the number -1. The lookup is case-sensitive, so "eu" is as
    // unknown as "xx".
    EXPECT_EQ(static_cast<int>(Region(std::string(""))), -1);
    EXPECT_EQ(static_cast<int>(Region(std::string("eu"))), -1);
    EXPECT_EQ(static_cast<E_REGION_ID>(Region(std::string("xx"))), REGION_NONE);
}

TEST_F(RegionTest, ComparisonsUseCodeOrNumber)
{
    const Region eu(std::string("EU"));
    EXPECT_TRUE(eu == Region(3));
    // The two differ in code as well as in number, 3 against -1.
    EXPECT_TRUE(eu != Region(std::string("eu")));
    EXPECT_TRUE(eu == std::string("EU"));
    EXPECT_TRUE(eu != std::string("eu"));
    EXPECT_TRUE(eu == REGION_EU);
    EXPECT_TRUE(eu != REGION_US);
    // Against a number, an unknown code and a default-constructed region both compare as -1.
    EXPECT_TRUE(Region(std::string("eu")) == -1);
    EXPECT_TRUE(Region() == -1);
    // "dev" shares the service table of KR further down, but it does not share KR's number 0.
    EXPECT_TRUE(Region(std::string("dev")) != 0);
}

// Holds one digit per predicate, '1' for true. For EU, "0000000111010" has its ones at positions
// 7, 8, 9 and 11, counted from 0, which are isEurope, isEuropeForLanguage, isOnlyEuropeForLanguage
// and is3depthProcessRegion.
struct PredicateCase {
    const char* code;
    // Expected results in the order of kPredicates.
    const char* expected;
};
// GoogleTest finds PrintTo through the namespace of its argument and uses it to show the case in
// messages. Without it, a struct like this one is shown as raw bytes.
void PrintTo(const PredicateCase& c, std::ostream* os)
{
    *os << '"' << c.code << "\" " << c.expected;
}

using Predicate = bool (Region::*)() const;
// The digits of each PredicateCase follow this order, so adding or moving an entry means changing
// the string of each case too.
const Predicate kPredicates[] = {
    &Region::isKorea,
    &Region::hasBrandSelection,
    &Region::isUSA,
    &Region::isIndia,
    &Region::isSingapore,
    &Region::isIndonesia,
    &Region::isMexico,
    &Region::isEurope,
    &Region::isEuropeForLanguage,
    &Region::isOnlyEuropeForLanguage,
    &Region::isTurkeyForLanguage,
    &Region::is3depthProcessRegion,
    &Region::isUndefined,
};

// WithParamInterface adds just the parameter. RegionTest already brings in ::testing::Test, and
// TestWithParam would add that base a second time.
class RegionPredicateTest : public RegionTest, public ::testing::WithParamInterface<PredicateCase> {};

TEST_P(RegionPredicateTest, AnswersForItsCodeOnly)
{
    const Region region{std::string(GetParam().code)};
    const std::string expected = GetParam().expected;
    // This has to end the test at once: with a longer string the loop below would read past the
    // end of kPredicates.
    ASSERT_EQ(expected.size(), std::size(kPredicates));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ((region.*kPredicates[i])(), expected[i] == '1') << "predicate " << i;
}

// Columns: Korea, brand selection, USA, India, Singapore, Indonesia, Mexico, Europe,
// Europe for language, only Europe for language, Turkey for language, 3-depth, undefined.
INSTANTIATE_TEST_SUITE_P(Codes, RegionPredicateTest,
                         ::testing::Values(PredicateCase{"KR", "1100000000010"}, PredicateCase{"US", "0010000000010"},
                                           PredicateCase{"IN", "0001000000000"}, PredicateCase{"SG", "0000100000000"},
                                           PredicateCase{"ID", "0000010000000"}, PredicateCase{"MX", "0000001000000"},
                                           PredicateCase{"EU", "0000000111010"}, PredicateCase{"RU", "0000000100000"},
                                           PredicateCase{"TR", "0000000110100"}, PredicateCase{"CA", "0000000000000"},
                                           PredicateCase{"eu", "0000000000000"}, PredicateCase{"dev", "0000000000000"},
                                           PredicateCase{"", "0000000000001"}));

TEST_F(RegionTest, WithoutServerListEveryRegionIsDefined)
{
    // The fixture's reset has left the set empty, yet isDefinedRegion still accepts the 15 known
    // codes. Having no list does not make unknown codes valid, as the two checks after the loop
    // show.
    EXPECT_TRUE(Region::getSupportedRegions().empty());
    for (const char* code : kCodes)
        EXPECT_TRUE(Region::isDefinedRegion(code)) << code;
    EXPECT_FALSE(Region::isDefinedRegion("eu"));
    EXPECT_FALSE(Region::isDefinedRegion(""));
    // A non-member region is a defined region other than KR and US. An unknown code is not defined
    // and so is not a non-member either.
    EXPECT_TRUE(Region(std::string("CA")).isNonMemberRegion());
    EXPECT_TRUE(Region(std::string("MX")).isNonMemberRegion());
    EXPECT_FALSE(Region(std::string("KR")).isNonMemberRegion());
    EXPECT_FALSE(Region(std::string("US")).isNonMemberRegion());
    EXPECT_FALSE(Region(std::string("eu")).isNonMemberRegion());
}

// The text in `list` goes to setSupportedRegions as it stands, and `removed` names the codes that
// must then be gone.
struct SupportedListCase {
    const char* list;
    std::vector<std::string> removed;
};
void PrintTo(const SupportedListCase& c, std::ostream* os)
{
    *os << '"' << c.list << '"';
}

class SupportedListTest : public RegionTest, public ::testing::WithParamInterface<SupportedListCase> {};

TEST_P(SupportedListTest, ListNamesTheUnsupportedRegions)
{
    Region::setSupportedRegions(GetParam().list);
    // The expectation starts with the 15 codes and loses the removed ones, so "4,9" leaves 13.
    Region::CodeSet expected = allCodes();
    for (const std::string& code : GetParam().removed)
        expected.erase(code);
    // Cases that drop nothing expect the full set of 15 here, not the empty set that stands for no
    // list.
    EXPECT_EQ(Region::getSupportedRegions(), expected);
    for (const char* code : kCodes) {
        const bool supported = expected.count(code) != 0;
        EXPECT_EQ(Region::isDefinedRegion(code), supported) << code;
        // Dropping a region also takes away its non-member status, because that status requires a
        // supported region. KR and US are excluded in either case.
        EXPECT_EQ(Region(std::string(code)).isNonMemberRegion(),
                  supported && std::string(code) != "KR" && std::string(code) != "US")
            << code;
    }
}

// A number may have blanks or a plus sign before it and letters after it: "3x,+7" drops 3 and 7,
// which are EU and NZ. Numbers outside 0 to 14, such as 99, 15 or -1, drop nothing.
INSTANTIATE_TEST_SUITE_P(Lists, SupportedListTest,
                         ::testing::Values(SupportedListCase{"4,9", {"RU", "ME"}},
                                           SupportedListCase{" 4, 99,9", {"RU", "ME"}}, SupportedListCase{"", {}},
                                           SupportedListCase{"-1,15", {}}, SupportedListCase{"3x,+7", {"EU", "NZ"}},
                                           // Items that hold no number are skipped, the rest still apply.
                                           SupportedListCase{"abc,,4, ,99999999999,9", {"RU", "ME"}}));

TEST_F(RegionTest, SetSupportedRegionsLogsEveryRemovedRegionAndEveryBadItem)
{
    // 4 is RU and 9 is ME, and each gets its own log line. The x between them holds no number and
    // causes the warning, but does not stop the 9 from being applied.
    Region::setSupportedRegions("4,x,9");
    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("[LOG_INFO]setSupportedRegions [SYSTEM][REGION][SET][SUPPORT][REGION] RU\n"), std::string::npos);
    EXPECT_NE(log.find("[LOG_INFO]setSupportedRegions [SYSTEM][REGION][SET][SUPPORT][REGION] ME\n"), std::string::npos);
    EXPECT_NE(log.find("[LOG_WARN]setSupportedRegions"), std::string::npos) << log;
}

TEST_F(RegionTest, AListOfAllRegionsActsAsNoList)
{
    // A shorter list is set first, so that the checks prove the full list undoes it and brings RU
    // and ME back.
    Region::setSupportedRegions("4,9");
    Region::setSupportedRegions(kAllNumbers);
    EXPECT_TRUE(Region::getSupportedRegions().empty());
    EXPECT_TRUE(Region::isDefinedRegion("RU"));
    EXPECT_TRUE(Region(std::string("ME")).isNonMemberRegion());
    // Without a list the fixed table decides, and the US entry contains RU but not KR.
    EXPECT_FALSE(Region(std::string("US")).isServiceSupportedRegion(Region(std::string("KR"))));
    EXPECT_TRUE(Region(std::string("US")).isServiceSupportedRegion(Region(std::string("RU"))));
}

TEST_F(RegionTest, ServiceSupportedRegionsComeFromTheFixedTable)
{
    // RU is dropped here, yet the sets expected below still contain it. That shows
    // serviceSupportedRegions does not depend on the server's list.
    Region::setSupportedRegions("4");
    Region::CodeSet withoutKorea = allCodes();
    withoutKorea.erase("KR");
    // An undefined region is offered nothing, and TR is offered itself alone.
    EXPECT_EQ(Region().serviceSupportedRegions(), Region::CodeSet{});
    EXPECT_EQ(Region(std::string("TR")).serviceSupportedRegions(), Region::CodeSet{"TR"});
    EXPECT_EQ(Region(std::string("KR")).serviceSupportedRegions(), allCodes());
    // "dev" gets the same full set as KR, while an unknown code such as "xx" gets the same set as
    // US, which lacks KR.
    EXPECT_EQ(Region(std::string("dev")).serviceSupportedRegions(), allCodes());
    EXPECT_EQ(Region(std::string("US")).serviceSupportedRegions(), withoutKorea);
    EXPECT_EQ(Region(std::string("xx")).serviceSupportedRegions(), withoutKorea);
}

// `allowed` tells whether a user of region `user` may use region `wanted` after `list` has been
// applied.
struct ServiceCase {
    const char* list;
    const char* user;
    const char* wanted;
    bool allowed;
};
void PrintTo(const ServiceCase& c, std::ostream* os)
{
    *os << '"' << c.list << "\" " << c.user << "->" << c.wanted << ' ' << c.allowed;
}

class ServiceSupportedTest : public RegionTest, public ::testing::WithParamInterface<ServiceCase> {};

TEST_P(ServiceSupportedTest, Answers)
{
    const ServiceCase& c = GetParam();
    // The list must be in place before the question, because the same pair of regions can get
    // another answer under another list.
    Region::setSupportedRegions(c.list);
    EXPECT_EQ(Region(std::string(c.user)).isServiceSupportedRegion(Region(std::string(c.wanted))), c.allowed);
}

// The empty user region shows how the two modes differ. Without a list it is refused US, as its
// entry in the fixed table is empty. With "4,9" it is allowed US, but KR is still refused.
INSTANTIATE_TEST_SUITE_P(Cases, ServiceSupportedTest,
                         ::testing::Values(
                             // Without a server list.
                             ServiceCase{kAllNumbers, "TR", "EU", false}, ServiceCase{kAllNumbers, "TR", "TR", true},
                             ServiceCase{kAllNumbers, "KR", "KR", true}, ServiceCase{kAllNumbers, "KR", "MX", true},
                             ServiceCase{kAllNumbers, "US", "KR", false}, ServiceCase{kAllNumbers, "US", "EU", true},
                             ServiceCase{kAllNumbers, "dev", "KR", true}, ServiceCase{kAllNumbers, "", "US", false},
                             ServiceCase{kAllNumbers, "US", "eu", false},
                             // With RU (4) and ME (9) unsupported.
                             ServiceCase{"4,9", "KR", "KR", true}, ServiceCase{"4,9", "KR", "RU", false},
                             ServiceCase{"4,9", "US", "EU", true}, ServiceCase{"4,9", "US", "KR", false},
                             ServiceCase{"4,9", "US", "ME", false}, ServiceCase{"4,9", "dev", "KR", true},
                             ServiceCase{"4,9", "TR", "TR", true}, ServiceCase{"4,9", "TR", "EU", false},
                             ServiceCase{"4,9", "", "US", true}, ServiceCase{"4,9", "", "KR", false},
                             // TR itself unsupported: a Turkish user still keeps TR.
                             ServiceCase{"5", "TR", "TR", true}));

TEST_F(RegionTest, DefaultLanguages)
{
    // The index is the region number, so entry 8 belongs to BR and entry 14 to MX.
    const char* const expected[] = {"ko_KR", "en_US", "en_US", "en_UK", "ru_RU", "tr_TR", "en_UK", "en_UK",
                                    "pt_PT", "ar_ME", "en_UK", "ja_JP", "en_UK", "id_ID", "es_MX"};
    for (int id = 0; id < 15; ++id)
        EXPECT_EQ(Region(id).defaultLanguage(), expected[id]) << id;
    // MX is the last region the loop asks for, so its line shows that the chosen language is
    // logged on success too.
    EXPECT_NE(testsupport::readLog().find("[SYSTEM][REGION][DEFAULT][LANGUAGE] es_MX\n"), std::string::npos);
}

TEST_F(RegionTest, DefaultLanguageOfUnknownRegionIsEmptyAndLogged)
{
    EXPECT_EQ(Region(std::string("eu")).defaultLanguage(), "");
    EXPECT_EQ(Region().defaultLanguage(), "");
    EXPECT_NE(testsupport::readLog().find("[LOG_ERROR]defaultLanguage [SYSTEM][REGION][DEFAULT][LANGUAGE] matched "
                                          "region not found\n"),
              std::string::npos);
}

// `region` is a code and may be unknown or empty, in which case no locale is supported.
struct LanguageCase {
    const char* region;
    const char* locale;
    bool supported;
};
void PrintTo(const LanguageCase& c, std::ostream* os)
{
    *os << c.region << ' ' << c.locale << ' ' << c.supported;
}

class RegionLanguageTest : public RegionTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(RegionLanguageTest, ListAndSetAgree)
{
    const LanguageCase& c = GetParam();
    // One check takes the region as a code and the other as a number. Both must give the same
    // answer for each case.
    EXPECT_EQ(Region::isLanguageSupported(c.region, c.locale), c.supported);
    // The region goes through int on its way to the enum, so an unknown code arrives as the value
    // -1.
    EXPECT_EQ(
        Region::isLanguageinRegion(static_cast<E_REGION_ID>(static_cast<int>(Region(std::string(c.region)))), c.locale),
        c.supported);
}

// Locales are compared with their case, so "KO_KR" fails where "ko_KR" passes. A region can
// support locales that carry another region's suffix, such as "es_EU" in US and "fr_CA" in MX.
INSTANTIATE_TEST_SUITE_P(Locales, RegionLanguageTest,
                         ::testing::Values(LanguageCase{"EU", "nb_NO", true}, LanguageCase{"EU", "tr_TR", true},
                                           LanguageCase{"EU", "en_US", false}, LanguageCase{"US", "en_UK", false},
                                           LanguageCase{"US", "es_EU", true}, LanguageCase{"KR", "ko_KR", true},
                                           LanguageCase{"KR", "KO_KR", false}, LanguageCase{"ME", "ar_ME", true},
                                           LanguageCase{"MX", "fr_CA", true}, LanguageCase{"JP", "ja_JP", true},
                                           LanguageCase{"ID", "en_US", false}, LanguageCase{"xx", "en_US", false},
                                           LanguageCase{"", "ko_KR", false}));

TEST_F(RegionTest, LanguageChecksOutsideTheTables)
{
    EXPECT_TRUE(Region::isLanguageinRegion(REGION_EU, "tr_TR"));
    // 15 is one past the last region and REGION_NONE is no region. Both must be answered with
    // false.
    EXPECT_FALSE(Region::isLanguageinRegion(static_cast<E_REGION_ID>(15), "en_US"));
    EXPECT_FALSE(Region::isLanguageinRegion(REGION_NONE, "ko_KR"));
    EXPECT_FALSE(Region::isLanguageSupported("xx", "en_US"));
    // This text is read before the next two calls, so it covers the unknown region. The second
    // reading covers one locale that is found and one that is not, which have messages of their
    // own.
    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("[LOG_ERROR]isLanguageSupported [SYSTEM][REGION][INCLUDE][LANGUAGE] matched region not found\n"),
              std::string::npos);
    EXPECT_TRUE(Region::isLanguageSupported("EU", "nb_NO"));
    EXPECT_FALSE(Region::isLanguageSupported("US", "en_UK"));
    const std::string after = testsupport::readLog();
    EXPECT_NE(after.find("[SYSTEM][REGION][SUPPORED][LANGUAGE] matched Language found !!\n"), std::string::npos);
    EXPECT_NE(after.find("[SYSTEM][REGION][INCLUDE][LANGUAGE] matched Language not found\n"), std::string::npos);
}

// The server's list is replaced on the GUI thread while other threads ask about regions.
TEST_F(RegionTest, SupportedSetCanBeReplacedWhileOtherThreadsRead)
{
    // Returns true when the answers fit whichever list is in force at that moment, so a false
    // result means a reader saw a state that was never set.
    const auto read = [] {
        // Every list below keeps KR, US and EU.
        const auto set = Region::getSupportedRegions();
        // The result is dropped because both answers are possible: "2,5,6,7,8" removes CA and
        // "4,9" keeps it. The call is made to read the set during a replacement.
        Region(std::string("CA")).isNonMemberRegion();
        // The empty set is accepted since it is the state before the first write.
        return Region::isDefinedRegion("EU") &&
               Region(std::string("KR")).isServiceSupportedRegion(Region(std::string("US"))) &&
               (set.empty() || set.count("KR") != 0);
    };
    const auto write = [] {
        // Odd rounds drop RU and ME, even rounds drop CA, TR, AU, NZ and BR, so the content
        // changes with each call.
        for (int i = 0; i < 2000; ++i)
            Region::setSupportedRegions(i % 2 ? "4,9" : "2,5,6,7,8");
    };
    EXPECT_EQ(testsupport::countWrongReads(4, read, write), 0);
}

} // namespace
