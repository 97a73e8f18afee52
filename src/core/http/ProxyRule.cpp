/*
 * Keeps one process-wide switch and one address, which a session copies into its own proxy map
 * while it is being constructed.
 */
#include "core/http/ProxyRule.h"

#include "core/http/Session.h"

#include <atomic>

#include <mutex>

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

namespace {

std::mutex sLock;
std::string sAddress;

} // namespace

std::string developerProxy()
{
    std::lock_guard<std::mutex> lock(sLock);
    // Copied out under the lock, so a concurrent setDeveloperProxy() cannot change the text the
    // caller holds.
    return sAddress.empty() ? DEVELOPER_PROXY : sAddress;
}

void setDeveloperProxy(std::string address)
{
    std::lock_guard<std::mutex> lock(sLock);
    sAddress = std::move(address);
}

void applyProxyRule(Session& session)
{
    if (isUsingProxy()) {
        const std::string address = developerProxy();
        session.setProxies({{"http", address}, {"https", address}});
    }
}

} // namespace http
