#include "core/http/ProxyRule.h"

#include "core/http/Session.h"

#include <atomic>

namespace http {
namespace {

std::atomic<bool> sUsingProxy{false};

} // namespace

void setUsingProxy(bool on)
{
    sUsingProxy = on;
}

bool isUsingProxy()
{
    return sUsingProxy;
}

void applyProxyRule(Session& session)
{
    if (isUsingProxy()) session.setProxies({{"http", DEVELOPER_PROXY}, {"https", DEVELOPER_PROXY}});
}

} // namespace http
