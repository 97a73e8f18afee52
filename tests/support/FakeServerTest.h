#pragma once

#include "support/FakeServer.h"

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

    static inline std::unique_ptr<FakeServer> sServer;
};

} // namespace testsupport
