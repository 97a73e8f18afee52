#include "core/http/ProxyRule.h"

#include "core/http/Session.h"
#include "domain/ApplicationContext.h"

namespace http {

void applyProxyRule(Session& session)
{
    if (ApplicationContext::getInstance()->isUsingProxy())
        session.setProxies({{"http", DEVELOPER_PROXY}, {"https", DEVELOPER_PROXY}});
}

} // namespace http
