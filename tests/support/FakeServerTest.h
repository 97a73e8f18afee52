#pragma once

#include "core/settings/DeploymentSettings.h"
#include "support/FakeServer.h"
#include "support/TestKeys.h"

#include <gtest/gtest.h>

#include <memory>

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

    // Makes the server the update server of the requests: its address as the API host, and
    // the mode-2 test key for the protected texts.
    static void useAsApiServer()
    {
        useMode2TestKey();
        DeploymentSettings::getInstance().setValue(DeploymentSettings::API_HOST_COMMON, sServer->httpUrl());
    }

    static inline std::unique_ptr<FakeServer> sServer;
};

} // namespace testsupport
