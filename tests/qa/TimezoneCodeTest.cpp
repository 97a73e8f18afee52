/*
 * Sets TZ, has tzset() read it and checks getTimezoneCode(): the sign turns round and minutes
 * become a fraction, so NPT-5:45 gives UTC+5.75.
 */
#include "qa/TimezoneCode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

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
        setenv("TZ", c.zone, 1);
        tzset();
        EXPECT_EQ(getTimezoneCode(), c.code) << c.zone;
    }
}

} // namespace
