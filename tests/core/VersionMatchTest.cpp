/*
 * Tests the matching of typed searches, software versions and model names against patterns. Each
 * matcher cleans its input in its own way, and the cases differ mostly in which characters are
 * dropped before comparing. Index and version patterns are also cut to the length of the input, so
 * a short input works as a prefix.
 */
#include "core/text/VersionMatch.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionMatchTest, NormalisesTheSearchText)
{
    // Dots, underscores and bars are dropped, while blanks and parentheses stay.
    EXPECT_EQ(normaliseSearchText("AB.1_2|3"), "AB123");
    EXPECT_EQ(normaliseSearchText("AB 1(2)"), "AB 1(2)");
}

struct IndexCase {
    const char* search;
    const char* pattern;
    bool matches;
};

class VersionIndexTest : public ::testing::TestWithParam<IndexCase> {};

TEST_P(VersionIndexTest, MatchesTheTypedText)
{
    const IndexCase& c = GetParam();
    // The search text is normalised by the caller and the pattern is passed as it is.
    EXPECT_EQ(matchesVersionIndex(normaliseSearchText(c.search), c.pattern), c.matches)
        << c.search << " ~ " << c.pattern;
}

// "ab1" has three characters, so "AB12*" is cut to "AB1" and matches. In the last case "AB[12" is
// cut to "AB[1", which matches itself, whereas "AB12" does not match it.
INSTANTIATE_TEST_SUITE_P(Examples, VersionIndexTest,
                         ::testing::Values(IndexCase{"ab1", "AB12*", true}, // cut to the typed length: a prefix search
                                           IndexCase{"AB12XY9", "AB12*", true}, IndexCase{"AB12XY9", "AB12", false},
                                           IndexCase{"AB1X", "AB1?", false}, IndexCase{"AB17", "AB1?", true},
                                           IndexCase{"AB.1_2", "AB12", true}, IndexCase{"AB 12", "AB12", false},
                                           IndexCase{"AB12", "AB(12)", true}, IndexCase{"AB", "", false},
                                           IndexCase{"ab12x", "ab12*", true}, // the pattern is upper-cased too
                                           IndexCase{"AB12", "AB[12", false}, IndexCase{"AB[1", "AB[12", true}));

struct VersionCase {
    const char* version;
    const char* pattern;
    bool matches;
};

class SoftwareVersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(SoftwareVersionTest, MatchesTheVersion)
{
    const VersionCase& c = GetParam();
    EXPECT_EQ(matchesSoftwareVersion(c.version, c.pattern), c.matches) << c.version << " ~ " << c.pattern;
}

// Here blanks are dropped as well: "ab 1.2_3" becomes "AB123". A version with nothing left, such
// as " . ", cuts the pattern to nothing and therefore matches.
INSTANTIATE_TEST_SUITE_P(Examples, SoftwareVersionTest,
                         ::testing::Values(VersionCase{"ab 1.2_3", "AB12*", true}, VersionCase{"AB1", "AB12*", true},
                                           VersionCase{"", "AB12*", true}, VersionCase{" . ", "XY?", true},
                                           VersionCase{"AB1X", "AB1?", false}, VersionCase{"AB|17", "AB1?", true},
                                           VersionCase{"AC12", "AB12*", false}, VersionCase{"Ab12x", "ab12*", true}));

TEST(VersionMatchTest, MatchesTheBeginningOfAModelName)
{
    // The name becomes "XLINE2", which begins with "XL". A blank is kept, so "x line" does not
    // match, and an empty beginning matches any name.
    EXPECT_TRUE(matchesModelName("x_line.2", "XL"));
    EXPECT_TRUE(matchesModelName("x_line.2", "xline2"));
    EXPECT_FALSE(matchesModelName("X", "XL"));
    EXPECT_FALSE(matchesModelName("x line", "XL"));
    EXPECT_TRUE(matchesModelName("anything", ""));
}

} // namespace
