/*
 * Fetches a short text from a configured web address and writes it to the debug log.
 */
#include "program/PublicAddress.h"

#include "core/http/Session.h"
#include "core/log/Log.h"
#include "core/settings/DeploymentSettings.h"

std::string PublicAddress::lookUp(std::string const& url)
{
    if (url.empty()) return std::string();
    http::Session session;
    session.setUrl(url);
    session.setTimeout(TIMEOUT);
    session.setMaxReplySize(4096);
    const http::Response reply = session.get();
    if (reply.error)
        __brdebug(LOG_INFO, "GetPublicIPAddress", "[PublicIP] get failed : %s", reply.error.message.c_str());
    return reply.text;
}

void PublicAddress::logAtStartUp()
{
    // With the setting empty, lookUp() returns before making a session, and the empty answer fails
    // the length test below.
    const std::string address = lookUp(DeploymentSettings::getInstance().value(URL_SETTING));
    if (address.size() >= 5) __brdebug(LOG_DEBUG, "main", "[PublicIP] : %s", address.c_str());
}
