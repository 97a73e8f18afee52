#pragma once

#include "core/settings/DeploymentSettings.h"
#include "support/FakeServer.h"
#include "support/TestKeys.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testsupport {

// Base of fixtures whose tests share one fake server: started once per test suite and reset
// before each test. With `Https` it also serves HTTPS.
template <bool Https = false, typename Base = ::testing::Test>
class FakeServerTest : public Base {
public:
    static void SetUpTestSuite() { sServer = std::make_unique<FakeServer>(FakeServer::Options{Https, -1}); }
    static void TearDownTestSuite() { sServer.reset(); }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(sServer->started()) << sServer->startError();
        sServer->reset();
    }

    // Makes the server the update server of the requests: its address (HTTPS with `https`) as the
    // API host, and the mode-2 test key for the protected texts.
    static void useAsApiServer(bool https = false)
    {
        useMode2TestKey();
        useApiHost(https ? sServer->httpsUrl() : sServer->httpUrl());
    }
    // The same, and also the API host of the regions served from Europe.
    static void useAsEveryApiServer()
    {
        useAsApiServer();
        DeploymentSettings::getInstance().setValue(DeploymentSettings::API_HOST_EUROPE, sServer->httpUrl());
    }
    static void useApiHost(const std::string& url)
    {
        DeploymentSettings::getInstance().setValue(DeploymentSettings::API_HOST_COMMON, url);
    }
    // Lets the server check that Authorization values decrypt, with the mode-2 test key, to a time.
    static void checkAuthorization() { sServer->setAuthKey(hexOf(MODE2_TEST_KEY), hexOf(MODE2_TEST_IV)); }

    static inline std::unique_ptr<FakeServer> sServer;
};

} // namespace testsupport
