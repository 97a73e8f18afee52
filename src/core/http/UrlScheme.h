#pragma once

#include <string>

namespace http {

// True when `url` is a whole address whose scheme is https (in any case), as the transfers read it.
bool isHttpsUrl(const std::string& url);

} // namespace http
