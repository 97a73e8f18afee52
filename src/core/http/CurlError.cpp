/*
 * Maps libcurl results to the session's own codes with a single switch. Several results may share
 * one code, so the mapping cannot be turned back into the libcurl result.
 */
#include "core/http/CurlError.h"

namespace http {

ErrorCode toErrorCode(CURLcode code)
{
    switch (code) {
    case CURLE_OK: return ErrorCode::OK;
    case CURLE_UNSUPPORTED_PROTOCOL: return ErrorCode::UNSUPPORTED_PROTOCOL;
    case CURLE_URL_MALFORMAT: return ErrorCode::INVALID_URL_FORMAT;
    case CURLE_COULDNT_RESOLVE_PROXY: return ErrorCode::PROXY_RESOLUTION_FAILURE;
    case CURLE_COULDNT_RESOLVE_HOST: return ErrorCode::HOST_RESOLUTION_FAILURE;
    case CURLE_COULDNT_CONNECT: return ErrorCode::CONNECTION_FAILURE;
    case CURLE_OPERATION_TIMEDOUT: return ErrorCode::OPERATION_TIMEDOUT;
    case CURLE_SSL_CONNECT_ERROR: return ErrorCode::SSL_CONNECT_ERROR;
    case CURLE_PEER_FAILED_VERIFICATION: return ErrorCode::SSL_REMOTE_CERTIFICATE_ERROR;
    // libcurl reports a write error when the write callback takes fewer bytes than it was given,
    // so a transfer stopped from either kind of callback ends as cancelled.
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_WRITE_ERROR: return ErrorCode::REQUEST_CANCELLED;
    case CURLE_GOT_NOTHING: return ErrorCode::EMPTY_RESPONSE;
    case CURLE_SEND_ERROR: return ErrorCode::NETWORK_SEND_FAILURE;
    case CURLE_RECV_ERROR: return ErrorCode::NETWORK_RECEIVE_ERROR;
    case CURLE_SSL_CERTPROBLEM: return ErrorCode::SSL_LOCAL_CERTIFICATE_ERROR;
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR: return ErrorCode::SSL_CACERT_ERROR;
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CIPHER:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_SHUTDOWN_FAILED: return ErrorCode::GENERIC_SSL_ERROR;
    // Results without a case of their own land here, for example CURLE_TOO_MANY_REDIRECTS.
    default: return ErrorCode::INTERNAL_ERROR;
    }
}

} // namespace http
