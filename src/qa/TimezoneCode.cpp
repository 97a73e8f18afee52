#include "qa/TimezoneCode.h"

#include <QDateTime>
#include <QString>

std::string getTimezoneCode()
{
    return timezoneCodeOf(QDateTime::currentDateTime().offsetFromUtc());
}

std::string timezoneCodeOf(int seconds)
{
    // Six decimals, then the trailing zeros and a bare decimal point cut off.
    std::string hours = QString::number(seconds / 3600.0, 'f', 6).toStdString();
    hours.erase(hours.find_last_not_of('0') + 1);
    if (hours.back() == '.') hours.pop_back();
    return std::string("UTC") + (seconds >= 0 ? "+" : "") + hours;
}
