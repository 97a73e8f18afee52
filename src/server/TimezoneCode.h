#pragma once

#include <string>

// The local offset from UTC as the reports write it: "UTC", "+" for an offset that is not
// negative, then the hours without trailing zeros ("UTC+9", "UTC+5.5", "UTC-3", "UTC+0").
std::string getTimezoneCode();
// The same text for an offset of `seconds` east of UTC.
std::string timezoneCodeOf(long seconds);
