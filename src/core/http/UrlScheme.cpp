/*
 * Leaves the decision to libcurl's URL parser, so text it cannot parse or an address without a
 * scheme, such as "host/path", gives false.
 */
#include "core/http/UrlScheme.h"

#include "core/http/CurlHandle.h"

#include <strings.h>

namespace http {

bool isHttpsUrl(const std::string& url)
{
    const CurlUrl parsed(curl_url());
    char* scheme = nullptr;
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK || !scheme)
        return false;
    const bool https = strcasecmp(scheme, "https") == 0;
    // The parser allocated this text for the caller.
    curl_free(scheme);
    return https;
}

} // namespace http
