/*
 * Answers whether WinINet sees a connection, from the system's own state and without contacting a
 * server. getInstance gives one shared service, made on first use; its agent name is drawn in the
 * constructor and then stays the same for the log lines.
 */
#include "windows/net/InternetService.h"

#include "core/log/LogLevel.h"

#include <windows.h>

#include <wininet.h>

#include <cstdlib>

namespace {

// The system clock in 100-nanosecond units.
unsigned long long clockNow()
{
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

// Taken the first time the agent name is drawn.
const unsigned long long sStart = clockNow();

std::string drawAgentName()
{
    static constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // Reseeds the C library's generator, which other callers of rand on this thread share.
    std::srand(static_cast<unsigned>((clockNow() - sStart) * 100));
    std::string name = "CTUM_";
    // The "- 1" leaves out the closing null, so the index runs from 0 to 61.
    for (int i = 0; i < 8; ++i)
        name += kAlphabet[std::rand() % (sizeof kAlphabet - 1)];
    return name;
}

} // namespace

InternetService& InternetService::getInstance()
{
    static InternetService instance;
    return instance;
}

InternetService::InternetService() : mAgentName(drawAgentName()) {}

bool InternetService::requestInternetConnectedStateCheck() const
{
    DWORD flags = 0;
    if (InternetGetConnectedState(&flags, 0)) return true;
    __brdebug(LOG_DEBUG, "InternetService::requestInternetConnectedStateCheck",
              "[ERR_NETWORK_HTTP][InternetGetConnectedState][agent_name:%s][flag:%d]", mAgentName.c_str(),
              static_cast<int>(flags));
    return false;
}
