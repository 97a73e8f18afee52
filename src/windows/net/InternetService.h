#pragma once

#include <string>

// The Windows form of the connectivity check: WinINet's connected state. The service carries a
// random agent name ("CTUM_" and 8 letters or digits), drawn once, that its failure line shows.
class InternetService {
public:
    static InternetService& getInstance();

    InternetService();
    InternetService(const InternetService&) = delete;
    InternetService& operator=(const InternetService&) = delete;

    // True when WinINet reports a connection of any kind (LAN, modem, proxy).
    bool requestInternetConnectedStateCheck() const;
    const std::string& agentName() const { return mAgentName; }

private:
    std::string mAgentName;
};
