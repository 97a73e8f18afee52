// The connectivity check: connected in the prefix (when this computer has a default route), and
// disconnected in a network namespace without a route, with a Wine server of its own (its own
// CTest entry).
#include "windows/net/InternetService.h"

#include "support/LogRecorder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

namespace {

TEST(Connectivity, AgentNameIsDrawnOnce)
{
    InternetService& service = InternetService::getInstance();
    EXPECT_EQ(&service, &InternetService::getInstance());
    EXPECT_TRUE(std::regex_match(service.agentName(), std::regex("CTUM_[0-9A-Za-z]{8}"))) << service.agentName();
}

TEST(Connectivity, ConnectedWithARoute)
{
    const char* route = std::getenv("VTL_HOST_HAS_ROUTE");
    if (!route || std::string(route) != "1") GTEST_SKIP() << "this computer has no default route";
    EXPECT_TRUE(InternetService::getInstance().requestInternetConnectedStateCheck()) << logrecorder::dump();
}

TEST(Disconnected, NoRouteIsNotConnected)
{
    logrecorder::clear();
    InternetService& service = InternetService::getInstance();
    EXPECT_FALSE(service.requestInternetConnectedStateCheck());
    EXPECT_FALSE(service.requestInternetConnectedStateCheck());
    const std::string line =
        "[ERR_NETWORK_HTTP][InternetGetConnectedState][agent_name:" + service.agentName() + "][flag:";
    EXPECT_EQ(logrecorder::count(line), 2) << logrecorder::dump();
}

} // namespace
