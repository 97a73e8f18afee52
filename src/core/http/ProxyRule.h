#pragma once

#include <string>

namespace http {

class Session;

// The local developer proxy that every session uses while the session state's proxy switch is on.
constexpr const char* DEVELOPER_PROXY = "127.0.0.1:8866";

// The session state's proxy switch (off at start). Kept here, below the session state that
// sets it, so that every session made reads it; any thread.
void setUsingProxy(bool on);
bool isUsingProxy();
// The address ("host:port") of the developer proxy; DEVELOPER_PROXY unless another was set.
std::string developerProxy();
// Points the rule at another address (an empty one restores DEVELOPER_PROXY); for tests.
void setDeveloperProxy(std::string address);

// Applied once when a session is made: with the switch on, "http" and "https" go through the
// developer proxy; otherwise the session has no proxy. Later changes of the switch do not reach it.
void applyProxyRule(Session& session);

} // namespace http
