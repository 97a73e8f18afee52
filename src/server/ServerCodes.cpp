/*
 * Turns result codes from text into int and sorts codes and HTTP statuses into the groups that
 * callers branch on.
 */
#include "server/ServerCodes.h"

#include <cctype>
#include <climits>
#include <cstdlib>

namespace servercodes {

int leadingNumber(const std::string& text)
{
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // Where long is wider than int, the cast below needs this clamp: "99999999999" gives INT_MAX.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Tells a real "0" from a text such as "abc", for which leadingNumber() also gives 0.
bool startsWithNumber(const std::string& text)
{
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]));
}

bool isSystemFailure(int code)
{
    return code == 9001 || code == 9002 || code == 9999;
}

bool isAnsweredStatus(long status)
{
    return status == 200 || status == 499;
}

} // namespace servercodes
