/*
 * Traffic may pass through the developer proxy only when the switch in ApplicationContext is on,
 * and a Session settles this when it is created. FakeServer plays both the target and the proxy
 * and records what came through the proxy, so each route can be told apart. The proxy address, the
 * CA bundle and the switch are process-wide, so the tests set them back at the end.
 */
#include "core/http/CaBundle.h"
#include "core/http/ProxyRule.h"
#include "core/http/Session.h"
#include "domain/ApplicationContext.h"
#include "support/FakeServer.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

namespace {

using testsupport::FakeServer;
using testsupport::ScopedEnv;

TEST(HttpProxyRuleTest, TheDeveloperProxyAddressIsFixedUnlessATestSetsAnother)
{
    EXPECT_EQ(http::developerProxy(), "127.0.0.1:8866");
    http::setDeveloperProxy("127.0.0.1:1");
    EXPECT_EQ(http::developerProxy(), "127.0.0.1:1");
    // An empty address brings back the built-in one.
    http::setDeveloperProxy({});
    EXPECT_EQ(http::developerProxy(), http::DEVELOPER_PROXY);
}

// The proxy variables of the environment point at the fake proxy too: only the switch may route
// traffic through it, and the exception list of the environment does not keep traffic from it.
TEST(HttpProxyRuleTest, SwitchDecidesAtCreationWhetherTrafficGoesThroughTheDeveloperProxy)
{
    FakeServer server(FakeServer::Options{true, 0});
    ASSERT_TRUE(server.started()) << server.startError();
    ASSERT_NE(server.proxyPort(), 0);
    const std::string proxyAddress = "127.0.0.1:" + std::to_string(server.proxyPort());
    http::setDeveloperProxy(proxyAddress);
    const std::string proxyUrl = "http://" + proxyAddress;
    // Held until the test ends. The exception lists are unset, so they cannot be the reason why
    // nothing reaches the proxy while the switch is off.
    const ScopedEnv env[] = {{"http_proxy", proxyUrl.c_str()},  {"https_proxy", proxyUrl.c_str()},
                             {"HTTPS_PROXY", proxyUrl.c_str()}, {"ALL_PROXY", proxyUrl.c_str()},
                             {"all_proxy", proxyUrl.c_str()},   {"no_proxy", nullptr},
                             {"NO_PROXY", nullptr}};
    http::setCaBundle(server.caBundle());
    ApplicationContext* context = ApplicationContext::getInstance();
    const std::string http = server.httpUrl() + "/api/v3/guid/KR";
    const std::string https = server.httpsUrl() + "/api/v3/guid/EU";

    context->setUsingProxy(false);
    http::Session before;
    // The environment names a proxy at this point, yet the session must not pick it up.
    EXPECT_TRUE(before.proxies().empty());
    before.setUrl(http);
    EXPECT_EQ(before.get().statusCode, 200);
    EXPECT_TRUE(server.proxied().empty());

    context->setUsingProxy(true);
    // By convention "*" exempts every host, so the requests below would go direct if the session
    // heeded it.
    const ScopedEnv noProxy("no_proxy", "*");
    http::Session through;
    EXPECT_EQ(through.proxies(), (http::Proxies{{"http", proxyAddress}, {"https", proxyAddress}}));
    through.setUrl(http);
    EXPECT_EQ(through.get().statusCode, 200);
    through.setUrl(https);
    const http::Response secured = through.get();
    EXPECT_EQ(secured.statusCode, 200) << secured.error.message;
    // A session made before the switch keeps going direct.
    before.setUrl(https);
    EXPECT_EQ(before.get().statusCode, 200);

    const nlohmann::json proxied = server.proxied();
    // Four requests were sent so far, but only the two of the session made with the switch on may
    // be listed.
    ASSERT_EQ(proxied.size(), 2u) << proxied.dump();
    EXPECT_EQ(proxied[0]["method"], "GET");
    // A proxy receives the whole URL for plain http, but for https only host and port in a
    // CONNECT, since the rest travels inside the tunnel.
    EXPECT_EQ(proxied[0]["target"], http);
    EXPECT_EQ(proxied[1]["method"], "CONNECT");
    EXPECT_EQ(proxied[1]["target"], "127.0.0.1:" + server.httpsUrl().substr(server.httpsUrl().rfind(':') + 1));

    // Verification stays on through the proxy: a CA that did not sign the server is refused.
    http::setCaBundle(server.untrustedCaBundle());
    http::Session untrusting;
    untrusting.setUrl(https);
    // The switch is still on, so this certificate check happens through the tunnel.
    EXPECT_EQ(untrusting.get().error.code, http::ErrorCode::SSL_REMOTE_CERTIFICATE_ERROR);

    context->setUsingProxy(false);
    http::Session after;
    EXPECT_TRUE(after.proxies().empty());
    http::setCaBundle({});
    http::setDeveloperProxy({});
}

} // namespace
