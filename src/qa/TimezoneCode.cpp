/*
 * Gives the local offset from UTC in hours as text, daylight saving included when in force.
 */
#include "qa/TimezoneCode.h"

#include <cstdio>
#include <ctime>

std::string getTimezoneCode()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const double hours = static_cast<double>(local.tm_gmtoff) / 3600.0;
    char text[64];
    std::snprintf(text, sizeof text, "%f", hours);
    std::string number = text;
    // 19800 seconds print as "5.500000" and become "5.5"; zero stops at "0.", which then loses its
    // point.
    number.erase(number.find_last_not_of('0') + 1);
    if (!number.empty() && number.back() == '.') number.pop_back();
    return std::string("UTC") + (local.tm_gmtoff >= 0 ? "+" : "") + number;
}
