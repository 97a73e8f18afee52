/*
 * Checks the "UTC" text with signed hours, both from the process's time zone and from an offset
 * given in seconds.
 */
#include "server/TimezoneCode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <utility>

namespace {

TEST(TimezoneCodeTest, HoursWithoutTrailingZeros)
{
    // POSIX zone texts name the offset west of UTC.
    const struct {
        const char* zone;
        const char* code;
    } cases[] = {
        {"UTC0", "UTC+0"}, {"KST-9", "UTC+9"}, {"IST-5:30", "UTC+5.5"}, {"BRT3", "UTC-3"}, {"NPT-5:45", "UTC+5.75"}};
    for (const auto& c : cases) {
        // The C library rereads TZ only at tzset(). The sign turns round: "IST-5:30" lies east and
        // gives "UTC+5.5".
        setenv("TZ", c.zone, 1);
        tzset();
        EXPECT_EQ(getTimezoneCode(), c.code) << c.zone;
    }
}

TEST(TimezoneCodeTest, OffsetsOfEverySignAndFraction)
{
    // 13 * 3600 + 2700 is 49500 seconds, thus 13.75 hours; zero takes the plus sign.
    const std::pair<long, const char*> cases[] = {
        {9 * 3600, "UTC+9"}, {19800, "UTC+5.5"}, {-3 * 3600, "UTC-3"},
        {-12600, "UTC-3.5"}, {0, "UTC+0"},       {13 * 3600 + 2700, "UTC+13.75"},
    };
    for (const auto& [seconds, expected] : cases)
        EXPECT_EQ(timezoneCodeOf(seconds), expected) << seconds;
}

} // namespace
