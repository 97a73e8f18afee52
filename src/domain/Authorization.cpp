// The Authorization value of server requests and the temporary GUID behind it.
#include "core/crypto/aesutils.h"
#include "core/log/Log.h"
#include "domain/ApplicationContext.h"

namespace {

// True for an empty text as well, so the caller has to check the length itself.
bool isDigits(std::string const& text)
{
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A server-issued GUID carries a time: its first two characters become "20" and its last two go.
std::string timeOfGuid(std::string guid)
{
    // A shorter text is returned unchanged and then fails IsDateFormatValid, which wants 14
    // digits. Only a 16-character GUID can pass: "AB240131120000YZ" gives "20240131120000".
    if (guid.size() < 6) return guid;
    return "20" + guid.substr(2, guid.size() - 4);
}

} // namespace

bool IsDateFormatValid(std::string const& text)
{
    // This test must come first: with 14 digits assured, every substr below stays in range and
    // stoi cannot throw.
    if (text.size() != 14 || !isDigits(text)) return false;
    const auto field = [&text](size_t at, size_t length) { return std::stoi(text.substr(at, length)); };
    const int year = field(0, 4), month = field(4, 2), day = field(6, 2);
    const int hour = field(8, 2), minute = field(10, 2), second = field(12, 2);
    return year >= 2001 && year <= 2099 && month <= 12 && day <= 31 && hour <= 24 && minute <= 59 && second <= 59;
}

bool ApplicationContext::getTempGuid(std::string& out)
{
    // The atomic pointer is read once, so the null check and the call below use the same source.
    ITempGuidSource* source = mTempGuidSource;
    if (!source) {
        __brdebug(LOG_ERROR, "getTempGuid", "[GUID][GET][ERROR] no GUID source installed");
        return false;
    }
    return source->fetchTempGuid(
        getHost() + AuthenticationConstants::URL_PATH_GUID + static_cast<std::string>(getRegion()), out);
}

std::string ApplicationContext::getAuthorizedLocalTime()
{
    const char* function = "getAuthorizedLocalTime";
    std::string time = formatCurrentTime("%Y%m%d%H%M%S");
    // With a usable clock no request is made. A clock reset to 1970 fails the year test, and the
    // call then blocks while a temporary GUID is fetched.
    if (!IsDateFormatValid(time)) {
        __brdebug(LOG_INFO, function, "[GUID][AUTH][TIME][GET][ERROR] authorization case1 strCurrTime(%s)",
                  time.c_str());
        std::string guid;
        if (!getTempGuid(guid)) {
            time = timeOfGuid(getGUID());
            if (!IsDateFormatValid(time))
                __brdebug(LOG_INFO, function, "[GUID][AUTH][TIME][GET][ERROR] authorization case3 strCurrTime(%s)",
                          time.c_str());
            return {};
        }
        __brdebug(LOG_INFO, function, "[GUID][AUTH][TIME][GET][ERROR] authorization time tempGuid(%s)", guid.c_str());
        time = timeOfGuid(guid);
        if (!IsDateFormatValid(time)) {
            __brdebug(LOG_INFO, function, "[GUID][AUTH][TIME][GET][ERROR] authorization case2 strCurrTime(%s)",
                      time.c_str());
            return {};
        }
    }
    const std::string value = aesutils::PlainText(time).toEncrypt(aesutils::aes256Cbc);
    __brdebug(LOG_DEBUG, function, "[GUID][AUTH][TIME][GET] time(%s)", time.c_str());
    // An empty encryption result is passed on as empty, so callers never get a bare "Basic "
    // without a value.
    return value.empty() ? std::string() : "Basic " + value;
}
