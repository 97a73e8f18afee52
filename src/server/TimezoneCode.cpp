#include "server/TimezoneCode.h"

#include <QString>

#include <ctime>

std::string getTimezoneCode()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return timezoneCodeOf(local.tm_gmtoff);
}

std::string timezoneCodeOf(long seconds)
{
    // Six decimals whatever the locale, then the trailing zeros and a bare decimal point cut off.
    std::string hours = QString::number(static_cast<double>(seconds) / 3600.0, 'f', 6).toStdString();
    hours.erase(hours.find_last_not_of('0') + 1);
    if (hours.back() == '.') hours.pop_back();
    return std::string("UTC") + (seconds >= 0 ? "+" : "") + hours;
}
