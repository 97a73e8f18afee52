/*
 * Prepares the HTTP session for one exchange without sending it. The Authorization value is taken
 * here, so it dates from building and not from sending.
 */
#include "server/ApiSession.h"

#include "domain/ApplicationContext.h"

#include <utility>

http::Session apiSession(std::string url, std::chrono::milliseconds timeout, bool authorized)
{
    http::Session session;
    session.setUrl(std::move(url));
    http::Header header{{"Content-Type", "application/json"}};
    if (authorized) header["Authorization"] = ApplicationContext::getInstance()->getAuthorizedLocalTime();
    session.setHeader(std::move(header));
    session.setTimeout(timeout);
    return session;
}
