#pragma once

#include "core/http/CurlHandle.h"
#include "core/http/Header.h"
#include "core/http/Multipart.h"
#include "core/http/Parameters.h"
#include "core/http/Response.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace http {

// Proxy address ("host:port") per URL scheme ("http", "https").
using Proxies = std::map<std::string, std::string>;

// Called while a transfer runs; returning false cancels it (REQUEST_CANCELLED).
using ProgressCallback =
    std::function<bool(int64_t downloadTotal, int64_t downloadNow, int64_t uploadTotal, int64_t uploadNow)>;
// Receives the reply body piece by piece instead of Response::text; returning false cancels the transfer.
using WriteCallback = std::function<bool(const char* data, size_t size)>;
// Told the status code and header fields of the reply whose body is about to arrive (after every
// redirect), once per exchange, before its first piece; returning false cancels the transfer.
using ReplyCallback = std::function<bool(long statusCode, const Header& header)>;

// One HTTP client over a single libcurl handle. Settings stay for every later exchange of the
// session, and consecutive exchanges reuse the open connection. Only http and https are spoken,
// also on redirects; a POST follows no redirect, and no exchange goes on from https to http
// (UNSUPPORTED_PROTOCOL). Server certificates are always verified (against caBundle() when one is set,
// the system's bundle otherwise). A new session routes its traffic through the developer proxy
// when the session state asks for it; proxies of the environment are never used.
class Session {
public:
    Session();
    ~Session();
    Session(Session&&) noexcept;
    Session& operator=(Session&&) noexcept;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void setUrl(std::string url) { mUrl = std::move(url); }
    void setParameters(Parameters parameters) { mParameters = std::move(parameters); }
    void setHeader(Header header) { mHeader = std::move(header); }
    // Raw body of post(); replaces a multipart body.
    void setBody(std::string body);
    // multipart/form-data body of post(); replaces a raw body.
    void setMultipart(Multipart multipart);
    // Limit for the whole exchange; zero for none.
    void setTimeout(std::chrono::milliseconds timeout) { mTimeout = timeout; }
    // Limit for setting up the connection; zero for the library's default.
    void setConnectTimeout(std::chrono::milliseconds timeout) { mConnectTimeout = timeout; }
    // Aborts (OPERATION_TIMEDOUT) a transfer slower than `bytesPerSecond` for `time`.
    void setLowSpeed(long bytesPerSecond, std::chrono::seconds time);
    // Whether GET and HEAD follow redirects; a POST never does.
    void setRedirect(bool follow) { mFollowRedirects = follow; }
    void setMaxRedirects(long count) { mMaxRedirects = count; }
    void setProxies(Proxies proxies) { mProxies = std::move(proxies); }
    const Proxies& proxies() const { return mProxies; }
    void setProgressCallback(ProgressCallback callback) { mProgress = std::move(callback); }
    void setWriteCallback(WriteCallback callback) { mWrite = std::move(callback); }
    void setReplyCallback(ReplyCallback callback) { mReply = std::move(callback); }
    // Size of the receive buffer, the most one piece of the body holds; zero for the library's default.
    void setBufferSize(long bytes) { mBufferSize = bytes; }
    // With it on, an HTTP status of 400 or more ends the exchange as INTERNAL_ERROR (status kept, no body).
    void setFailOnError(bool fail) { mFailOnError = fail; }
    // The largest body kept in Response::text; a longer reply ends as NETWORK_RECEIVE_ERROR with no
    // text. A body given to the write callback is not limited.
    void setMaxReplySize(size_t bytes) { mMaxReplySize = bytes; }

    static constexpr size_t DEFAULT_MAX_REPLY_SIZE = 32u << 20;

    Response get();
    Response post();
    Response head();

private:
    enum class Method { Get, Post, Head };
    struct Transfer;

    Response perform(Method method);
    void applyOptions(Transfer& transfer, Method method);
    static size_t onWrite(char* data, size_t size, size_t count, void* transfer);
    static size_t onHeader(char* data, size_t size, size_t count, void* transfer);
    static int onRequest(void* transfer, char* primaryIp, char* localIp, int primaryPort, int localPort);
    static int onProgress(void* transfer, curl_off_t downloadTotal, curl_off_t downloadNow, curl_off_t uploadTotal,
                          curl_off_t uploadNow);

    CurlEasy mHandle;
    std::string mUrl;
    Parameters mParameters;
    Header mHeader;
    std::string mBody;
    std::optional<Multipart> mMultipart;
    std::chrono::milliseconds mTimeout{0};
    std::chrono::milliseconds mConnectTimeout{0};
    long mLowSpeedLimit = 0;
    std::chrono::seconds mLowSpeedTime{0};
    bool mFollowRedirects = true;
    long mMaxRedirects = 30;
    Proxies mProxies;
    ProgressCallback mProgress;
    WriteCallback mWrite;
    ReplyCallback mReply;
    long mBufferSize = 0;
    bool mFailOnError = false;
    size_t mMaxReplySize = DEFAULT_MAX_REPLY_SIZE;
};

} // namespace http
