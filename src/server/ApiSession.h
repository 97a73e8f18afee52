#pragma once

#include "core/http/Session.h"

#include <chrono>
#include <string>

// The limit of one whole exchange with the update server's REST interface.
constexpr std::chrono::milliseconds kApiTimeout{15000};

// A session for one exchange with the update server at `url`: a JSON content type and the time
// limit; with `authorized` also the Authorization value of the current local time.
http::Session apiSession(std::string url, std::chrono::milliseconds timeout = kApiTimeout, bool authorized = false);
