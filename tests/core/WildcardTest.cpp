#include "core/text/Wildcard.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

struct PatternCase {
    const char* text;
    size_t maxLength;
    const char* pattern;
};

class WildcardPatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(WildcardPatternTest, BuildsPattern)
{
    EXPECT_EQ(toWildcardPattern(GetParam().text, GetParam().maxLength), GetParam().pattern);
}

INSTANTIATE_TEST_SUITE_P(Examples, WildcardPatternTest,
                         ::testing::Values(PatternCase{"AB_C?.1(2)*", 10, "ABC([0-9])12([0-9a-zA-Z]*)"},
                                           PatternCase{"AB_C?.1(2)*", 3, "ABC"}, PatternCase{" ._()", 10, ""},
                                           PatternCase{"V1.2", 100, "V12"}, PatternCase{"A[B", 10, "A\\[B"},
                                           PatternCase{"A\\B+", 10, "A\\\\B\\+"}));

struct MatchCase {
    const char* pattern;
    const char* candidate;
    bool matches;
};

class WildcardMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(WildcardMatchTest, MatchesWholeText)
{
    const MatchCase& c = GetParam();
    const std::regex pattern(toWildcardPattern(c.pattern, std::string(c.candidate).size()));
    EXPECT_EQ(std::regex_match(c.candidate, pattern), c.matches) << c.pattern << " ~ " << c.candidate;
}

INSTANTIATE_TEST_SUITE_P(Examples, WildcardMatchTest,
                         ::testing::Values(MatchCase{"AB_C?.1(2)*", "ABC7129X", true},
                                           MatchCase{"AB_C?.1(2)*", "ABC712", true},
                                           MatchCase{"AB_C?.1(2)*", "ABCX12", false}, MatchCase{" ._()", "", true},
                                           MatchCase{" ._()", "A", false},
                                           // Regular-expression characters of the text match themselves.
                                           MatchCase{"MODEL[2]", "MODEL[2]", true},
                                           MatchCase{"MODEL[2]", "MODEL2", false}, MatchCase{"A\\B", "A\\B", true},
                                           MatchCase{"V1+2|3", "V1+2|3", true}, MatchCase{"V{2}", "V{2}", true}));

} // namespace
