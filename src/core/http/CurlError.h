#pragma once

#include "core/http/ErrorCode.h"

#include <curl/curl.h>

namespace http {

// The session's error code for a libcurl result, grouped the way the HTTP client library groups them.
ErrorCode toErrorCode(CURLcode code);

} // namespace http
