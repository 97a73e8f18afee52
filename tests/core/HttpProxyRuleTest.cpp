#include "core/http/CaBundle.h"
#include "core/http/ProxyRule.h"
#include "core/http/Session.h"
#include "domain/ApplicationContext.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

namespace {

using testsupport::FakeServer;

// One test, so no two test processes compete for the fixed proxy port.
TEST(HttpProxyRuleTest, SwitchDecidesAtCreationWhetherTrafficGoesThroughTheDeveloperProxy)
{
    FakeServer server(FakeServer::Options{true, 8866});
    ASSERT_TRUE(server.started()) << server.startError();
    if (server.proxyPort() == 0) GTEST_SKIP() << "port 8866 of the developer proxy is taken; proxy rule not tested";
    http::setCaBundle(server.caBundle());
    ApplicationContext* context = ApplicationContext::getInstance();
    const std::string http = server.httpUrl() + "/api/v3/guid/KR";
    const std::string https = server.httpsUrl() + "/api/v3/guid/EU";

    context->setUsingProxy(false);
    http::Session before;
    EXPECT_TRUE(before.proxies().empty());
    before.setUrl(http);
    EXPECT_EQ(before.get().statusCode, 200);
    EXPECT_TRUE(server.proxied().empty());

    context->setUsingProxy(true);
    http::Session through;
    EXPECT_EQ(through.proxies(), (http::Proxies{{"http", "127.0.0.1:8866"}, {"https", "127.0.0.1:8866"}}));
    through.setUrl(http);
    EXPECT_EQ(through.get().statusCode, 200);
    through.setUrl(https);
    const http::Response secured = through.get();
    EXPECT_EQ(secured.statusCode, 200) << secured.error.message;
    // A session made before the switch keeps going direct.
    before.setUrl(https);
    EXPECT_EQ(before.get().statusCode, 200);

    const nlohmann::json proxied = server.proxied();
    ASSERT_EQ(proxied.size(), 2u) << proxied.dump();
    EXPECT_EQ(proxied[0]["method"], "GET");
    EXPECT_EQ(proxied[0]["target"], http);
    EXPECT_EQ(proxied[1]["method"], "CONNECT");
    EXPECT_EQ(proxied[1]["target"], "127.0.0.1:" + server.httpsUrl().substr(server.httpsUrl().rfind(':') + 1));

    // Verification stays on through the proxy: a CA that did not sign the server is refused.
    http::setCaBundle(server.untrustedCaBundle());
    http::Session untrusting;
    untrusting.setUrl(https);
    EXPECT_EQ(untrusting.get().error.code, http::ErrorCode::SSL_REMOTE_CERTIFICATE_ERROR);

    context->setUsingProxy(false);
    http::Session after;
    EXPECT_TRUE(after.proxies().empty());
    http::setCaBundle({});
}

} // namespace
