#include "qa/TimezoneCode.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(TimezoneCodeTest, OffsetInHoursWithoutTrailingZeros)
{
    const std::pair<int, const char*> cases[] = {
        {9 * 3600, "UTC+9"},
        {19800, "UTC+5.5"},
        {20700, "UTC+5.75"},
        {-3 * 3600, "UTC-3"},
        {-12600, "UTC-3.5"},
        {0, "UTC+0"},
        {13 * 3600 + 2700, "UTC+13.75"},
    };
    for (const auto& [seconds, expected] : cases)
        EXPECT_EQ(timezoneCodeOf(seconds), expected) << seconds;
    EXPECT_EQ(getTimezoneCode().rfind("UTC", 0), 0u);
}

} // namespace
