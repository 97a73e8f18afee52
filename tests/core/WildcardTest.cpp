/*
 * Tests how a wildcard text becomes a regular expression and how candidates are matched against
 * it. In the text, ? stands for one digit and * for any run of digits and letters, including none.
 * Blanks, dots, underscores and parentheses are removed, and other characters stand for
 * themselves. One group of tests checks the built pattern, the others the match of a whole
 * candidate, including long inputs that are costly for a backtracking matcher.
 */
#include "core/text/Wildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PatternCase {
    const char* text;
    // Counts characters of the cleaned text, not of the resulting expression, which may be longer.
    size_t maxLength;
    const char* pattern;
};

class WildcardPatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(WildcardPatternTest, BuildsPattern)
{
    EXPECT_EQ(toWildcardPattern(GetParam().text, GetParam().maxLength), GetParam().pattern);
}

// "AB_C?.1(2)*" is cleaned to "ABC?12*", seven characters, so a limit of 10 keeps it whole and a
// limit of 3 leaves "ABC". Cleaning must come before the cut: "(AB) 12" with limit 4 gives "AB12",
// not "AB".
INSTANTIATE_TEST_SUITE_P(Examples, WildcardPatternTest,
                         ::testing::Values(PatternCase{"AB_C?.1(2)*", 10, "ABC([0-9])12([0-9a-zA-Z]*)"},
                                           PatternCase{"AB_C?.1(2)*", 3, "ABC"}, PatternCase{" ._()", 10, ""},
                                           PatternCase{"V1.2", 100, "V12"}, PatternCase{"A[B", 10, "A\\[B"},
                                           PatternCase{"A\\B+", 10, "A\\\\B\\+"},
                                           // The vehicle search's examples (index patterns arrive upper-cased).
                                           PatternCase{"AB_1?.*", 10, "AB1([0-9])([0-9a-zA-Z]*)"},
                                           PatternCase{"AB_1?.*", 3, "AB1"}, PatternCase{"(AB) 12", 4, "AB12"},
                                           PatternCase{"(AB) 12", 40, "AB12"}));

struct MatchCase {
    const char* pattern;
    const char* candidate;
    bool matches;
};

class WildcardMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(WildcardMatchTest, MatchesWholeText)
{
    const MatchCase& c = GetParam();
    // The candidate is the first argument, although the case lists the pattern first.
    EXPECT_EQ(matchesWildcardPattern(c.candidate, c.pattern), c.matches) << c.pattern << " ~ " << c.candidate;
}

// In "ABC7129X" the ? takes 7, "12" matches itself and the * takes "9X". "ABC712" passes with an
// empty *, and "ABCX12" fails because ? accepts no letter. A pattern made up of removed characters
// matches the empty text alone.
INSTANTIATE_TEST_SUITE_P(Examples, WildcardMatchTest,
                         ::testing::Values(MatchCase{"AB_C?.1(2)*", "ABC7129X", true},
                                           MatchCase{"AB_C?.1(2)*", "ABC712", true},
                                           MatchCase{"AB_C?.1(2)*", "ABCX12", false}, MatchCase{" ._()", "", true},
                                           MatchCase{" ._()", "A", false},
                                           // Regular-expression characters of the text match themselves.
                                           MatchCase{"MODEL[2]", "MODEL[2]", true},
                                           MatchCase{"MODEL[2]", "MODEL2", false}, MatchCase{"A\\B", "A\\B", true},
                                           MatchCase{"V1+2|3", "V1+2|3", true}, MatchCase{"V{2}", "V{2}", true}));

// Every character other than the wildcards and the removed ones stands for itself, so patterns that
// are not valid regular expressions (a leading '+', an unbalanced bracket) still compile and match.
INSTANTIATE_TEST_SUITE_P(
    TrickyCharacters, WildcardMatchTest,
    ::testing::Values(MatchCase{"+AB", "+AB", true}, MatchCase{"+AB", "AAB", false}, MatchCase{"[AB", "[AB", true},
                      MatchCase{"A]B", "A]B", true}, MatchCase{"A{2", "A{2", true}, MatchCase{"A{2}", "AA", false},
                      MatchCase{"A}", "A}", true}, MatchCase{"^AB", "^AB", true}, MatchCase{"^AB", "XAB", false},
                      MatchCase{"AB$", "AB$", true}, MatchCase{"AB$", "ABC", false}, MatchCase{"A|B", "A|B", true},
                      MatchCase{"A|BC", "BCX", false}, MatchCase{"A\\D", "A\\D", true}, MatchCase{"A\\D", "A5", false},
                      MatchCase{"1-2/3", "1-2/3", true}, MatchCase{"A-Z", "ABZ", false}, MatchCase{"A+*", "A+X9", true},
                      MatchCase{"A+*", "AAX9", false}, MatchCase{"\\", "\\", true}, MatchCase{"AB+?", "AB+7", true},
                      MatchCase{"AB+?", "AB+X", false},
                      // Removed characters do not count in the pattern.
                      MatchCase{"A.B", "AXB", false}, MatchCase{"A.B", "AB", true}, MatchCase{"(A)", "A", true},
                      MatchCase{"A_B C", "A B", false}, MatchCase{"A_B C", "ABC", true}));

// Long runs of wildcards against a long version: a backtracking matcher would try every split of
// the version between them and not finish; the match runs in polynomial time.
TEST(WildcardLongInputTest, ManyWildcardsAgainstALongVersion)
{
    // Three shapes of pattern: twenty stars, ten pairs of ? and *, and twenty pairs of * and A.
    const std::string stars(20, '*');
    std::string questionStars;
    for (int i = 0; i < 10; ++i)
        questionStars += "?*";
    std::string alternating;
    for (int i = 0; i < 20; ++i)
        alternating += "*A";

    const std::string digits(64, '7');
    // The dash is neither digit nor letter, so no split can match. Because it comes last, a
    // backtracking matcher would learn this only after each attempt had nearly succeeded.
    const std::string digitsThenDash = std::string(63, '7') + "-";
    const std::string letters = std::string(63, 'A') + "B";

    EXPECT_TRUE(matchesWildcardPattern(digits, stars));
    EXPECT_FALSE(matchesWildcardPattern(digitsThenDash, stars));
    // Each ? takes one digit, ten in all, and the stars share the other 54.
    EXPECT_TRUE(matchesWildcardPattern(digits, questionStars));
    EXPECT_FALSE(matchesWildcardPattern(digitsThenDash, questionStars));
    // Fails at the first character, since ? needs a digit.
    EXPECT_FALSE(matchesWildcardPattern(letters, questionStars));
    // The twenty literal A's take 20 of the 64 characters and the stars share the other 44.
    EXPECT_TRUE(matchesWildcardPattern(std::string(64, 'A'), alternating));
    // The pattern must end in A, but the text ends in B.
    EXPECT_FALSE(matchesWildcardPattern(letters, alternating));
}

} // namespace
