/*
 * Runs one blocking HTTP exchange at a time on a libcurl handle that is kept between exchanges.
 * perform() puts a Transfer on its stack, applyOptions() writes the session's settings into the
 * handle, and curl_easy_perform() then calls the static callbacks with that Transfer. The
 * callbacks fill the Response and leave flags that say why they stopped a transfer; perform()
 * turns those flags into the final error. Since the handle remembers options, whatever points into
 * the Transfer is detached before perform() returns.
 */
#include "core/http/Session.h"

#include "core/http/CaBundle.h"
#include "core/http/CurlError.h"
#include "core/http/ProxyRule.h"
#include "core/log/Log.h"

#include <algorithm>
#include <exception>

#include <strings.h>

namespace http {

namespace {

bool initialiseLibrary()
{
    // A function-local static runs the setup once, even if a session is built by another file's
    // static initialiser before LIBRARY_READY.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return initialised;
}

// Set up before main, on the main thread: set up first on a worker thread, the TLS library keeps
// per-thread state of that thread that is never freed.
[[maybe_unused]] const bool LIBRARY_READY = initialiseLibrary();

// The library's own CA bundle (the system's), used whenever no bundle of ours is set; empty when
// the library has none built in.
const std::string& systemCaBundle(CURL* handle)
{
    // Asked once per process and copied into a string, so the path does not depend on the life of
    // the handle that supplied it.
    static const std::string path = [handle] {
        char* builtIn = nullptr;
        return curl_easy_getinfo(handle, CURLINFO_CAINFO, &builtIn) == CURLE_OK && builtIn ? std::string(builtIn)
                                                                                            : std::string();
    }();
    return path;
}

// Strips blanks and line ends from both sides: " text/html\r\n" gives "text/html", and text made
// only of blanks gives an empty string.
std::string trimmed(std::string text)
{
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    // For "  ab\r\n" the first kept index is 2 and the last is 3, so the length is 3 - 2 + 1 = 2.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

CurlSlist headerList(const Header& header)
{
    CurlSlist list;
    for (const auto& field : header) {
        // "Name;" is libcurl's way to send a field with an empty value.
        const std::string line = field.second.empty() ? field.first + ";" : field.first + ": " + field.second;
        // On success the append returns the head of the extended list, usually the pointer already
        // held. It must be released before the reset, or the reset would free the list just
        // extended. On failure null comes back and the list built so far stays owned.
        curl_slist* extended = curl_slist_append(list.get(), line.c_str());
        if (!extended) break;
        list.release();
        list.reset(extended);
    }
    return list;
}

// Copies each part into a libcurl mime structure bound to this handle. Null means it could not be
// built, which perform() reports before anything is sent.
CurlMime mimeBody(CURL* handle, const Multipart& multipart)
{
    CurlMime mime(curl_mime_init(handle));
    if (!mime) return mime;
    for (const Part& part : multipart.parts) {
        curl_mimepart* field = curl_mime_addpart(mime.get());
        if (!field) return nullptr;
        curl_mime_name(field, part.name.c_str());
        curl_mime_data(field, part.data.data(), part.data.size());
        // The file name is what makes the receiver see an uploaded file instead of a plain form
        // field.
        if (part.isBuffer) curl_mime_filename(field, part.fileName.c_str());
    }
    return mime;
}

// Runs a user callback; an exception it throws cancels the transfer instead of crossing libcurl.
template <typename Call>
bool guarded(const char* what, Call&& call)
{
    try {
        return call();
    } catch (const std::exception& e) {
        __brdebug(LOG_ERROR, what, "[HTTP][CALLBACK][ERROR] %s", e.what());
    } catch (...) {
        __brdebug(LOG_ERROR, what, "[HTTP][CALLBACK][ERROR] unknown exception");
    }
    // Reached only after an exception; the libcurl callbacks translate false into their own abort
    // value.
    return false;
}

} // namespace

// What the callbacks of one exchange need; lives on the stack of perform().
struct Session::Transfer {
    Session* session;
    Response* response;
    // libcurl keeps plain pointers to the header list and the mime body, so both are owned here
    // until the exchange has ended.
    CurlSlist headers;
    CurlMime mime;
    std::string url;
    // The scheme of the request before the one about to be sent (empty before the first).
    std::string lastScheme;
    // These flags carry the reason out of the callbacks, because libcurl itself reports only a
    // general abort or write error.
    bool downgradeRefused = false;
    bool bodyStarted = false;
    bool tooLarge = false;
    // Zeroed at the start, so an empty first character means libcurl left no detailed message.
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

Session::Session()
{
    // The system's CA path is read from the fresh handle here, ahead of applyOptions() setting a
    // bundle on it.
    if (initialiseLibrary()) mHandle.reset(curl_easy_init());
    if (!mHandle) __brdebug(LOG_ERROR, "Session", "[HTTP][SESSION][ERROR] cannot create a transfer handle");
    else systemCaBundle(mHandle.get());
    applyProxyRule(*this);
}

Session::~Session() = default;
Session::Session(Session&&) noexcept = default;
Session& Session::operator=(Session&&) noexcept = default;

void Session::setBody(std::string body)
{
    mBody = std::move(body);
    // applyOptions() prefers a multipart body when there is one, so an old one left here would be
    // sent in place of this text.
    mMultipart.reset();
}

void Session::setMultipart(Multipart multipart)
{
    mMultipart = std::move(multipart);
    mBody.clear();
}

void Session::setLowSpeed(long bytesPerSecond, std::chrono::seconds time)
{
    mLowSpeedLimit = bytesPerSecond;
    mLowSpeedTime = time;
}

Response Session::get()
{
    return perform(Method::Get);
}

Response Session::post()
{
    return perform(Method::Post);
}

Response Session::head()
{
    return perform(Method::Head);
}

Response Session::perform(Method method)
{
    Response response;
    if (!mHandle) {
        response.error = {ErrorCode::INTERNAL_ERROR, "no transfer handle"};
        return response;
    }
    CURL* handle = mHandle.get();
    Transfer transfer{this, &response, {}, {}, {}, {}};
    // The handle outlives this exchange: its pointers into `transfer` and the body go with it.
    struct Detach {
        // Declared after `transfer` and so destroyed before it: the handle drops its pointers
        // while the buffers they name still exist. This also covers the early return for a failed
        // multipart body.
        CURL* handle;
        ~Detach()
        {
            for (CURLoption option : {CURLOPT_ERRORBUFFER, CURLOPT_HTTPHEADER, CURLOPT_MIMEPOST, CURLOPT_POSTFIELDS,
                                      CURLOPT_WRITEDATA, CURLOPT_HEADERDATA, CURLOPT_XFERINFODATA, CURLOPT_PREREQDATA})
                curl_easy_setopt(handle, option, nullptr);
        }
    } detach{handle};
    applyOptions(transfer, method);
    // Stops here because a null mime body would otherwise leave the POST without the form data the
    // caller set.
    if (method == Method::Post && mMultipart && !transfer.mime) {
        response.error = {ErrorCode::INTERNAL_ERROR, "cannot build the multipart body"};
        return response;
    }

    // Blocks until the exchange ends; the callbacks run on this same thread, inside this call.
    const CURLcode code = curl_easy_perform(handle);

    response.error.code = toErrorCode(code);
    if (code != CURLE_OK)
        response.error.message = transfer.errorBuffer[0] ? transfer.errorBuffer : curl_easy_strerror(code);
    // Checked after the general error is filled in, so that the precise reason replaces libcurl's
    // abort message.
    if (transfer.downgradeRefused) {
        __brdebug(LOG_ERROR, "perform", "[HTTP][REDIRECT][ERROR] a redirect from https to http is refused");
        response.error = {ErrorCode::UNSUPPORTED_PROTOCOL, "redirect from https to http refused"};
    }
    if (transfer.tooLarge) {
        response.error = {ErrorCode::NETWORK_RECEIVE_ERROR,
                          "reply larger than " + std::to_string(mMaxReplySize) + " bytes"};
        // Pieces that fitted before the limit was passed are dropped, so a cut reply is not taken
        // for a whole one.
        response.text.clear();
    }
    // Read after failures too, so an exchange ended by setFailOnError() still shows its HTTP
    // status.
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.statusCode);
    curl_easy_getinfo(handle, CURLINFO_REDIRECT_COUNT, &response.redirectCount);
    curl_easy_getinfo(handle, CURLINFO_TOTAL_TIME, &response.elapsed);
    curl_off_t bytes = 0;
    if (curl_easy_getinfo(handle, CURLINFO_SIZE_DOWNLOAD_T, &bytes) == CURLE_OK) response.downloadedBytes = bytes;
    bytes = 0;
    if (curl_easy_getinfo(handle, CURLINFO_SIZE_UPLOAD_T, &bytes) == CURLE_OK) response.uploadedBytes = bytes;
    char* text = nullptr;
    // The text belongs to the handle and changes with its next transfer, hence the copy into the
    // response.
    if (curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &text) == CURLE_OK && text) response.url = text;
    text = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_PRIMARY_IP, &text) == CURLE_OK && text) response.primaryIp = text;
    return response;
}

void Session::applyOptions(Transfer& transfer, Method method)
{
    CURL* handle = mHandle.get();
    // The parameters are joined with "?", so when there are some the URL must not carry a query of
    // its own.
    transfer.url = mParameters.empty() ? mUrl : mUrl + "?" + mParameters.encode();
    curl_easy_setopt(handle, CURLOPT_URL, transfer.url.c_str());
    // Keeps libcurl from using signals for its timeouts, which would not suit a program with
    // several threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "curl/" LIBCURL_VERSION);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, transfer.errorBuffer);
#if LIBCURL_VERSION_NUM >= 0x075500
    // The list covers the first address and redirect targets separately; older libraries offer
    // only the bit-mask form below.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif

    // A POST body is never sent on to another address.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, mFollowRedirects && method != Method::Post ? 1L : 0L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, mMaxRedirects);
    // libcurl calls this once a connection is ready and before each request goes out, redirected
    // ones included, so a refused request is not sent.
    curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, &Session::onRequest);
    curl_easy_setopt(handle, CURLOPT_PREREQDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(mTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(mConnectTimeout.count()));
    // The two work as a pair: with 100 and 30 seconds, a transfer staying below 100 bytes per
    // second for 30 seconds is aborted. Zeros turn the check off.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, mLowSpeedLimit);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(mLowSpeedTime.count()));
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, mFailOnError ? 1L : 0L);
    if (mBufferSize > 0) curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, mBufferSize);

    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // Null would leave no CA bundle at all: without one of ours the system's is used again.
    const std::string bundle = caBundle();
    const std::string& trusted = bundle.empty() ? systemCaBundle(handle) : bundle;
    if (!trusted.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, trusted.c_str());

    // An empty proxy and an empty exception list keep the environment's proxy variables out.
    const auto proxy = mProxies.find(mUrl.substr(0, mUrl.find(':')));
    curl_easy_setopt(handle, CURLOPT_PROXY, proxy == mProxies.end() ? "" : proxy->second.c_str());
    curl_easy_setopt(handle, CURLOPT_NOPROXY, "");

    transfer.headers = headerList(mHeader);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, transfer.headers.get());

    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Session::onWrite);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &Session::onHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    // Without a progress callback libcurl is told not to report at all, which spares the calls to
    // onProgress().
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, mProgress ? 0L : 1L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &Session::onProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);

    // The method last: each of these options also resets the method libcurl will use.
    switch (method) {
    case Method::Get: curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L); break;
    case Method::Head: curl_easy_setopt(handle, CURLOPT_NOBODY, 1L); break;
    case Method::Post:
        // After a head() the handle still has its no-body setting, which must be cleared before
        // the POST options are chosen.
        curl_easy_setopt(handle, CURLOPT_NOBODY, 0L);
        if (mMultipart) {
            transfer.mime = mimeBody(handle, *mMultipart);
            curl_easy_setopt(handle, CURLOPT_MIMEPOST, transfer.mime.get());
        } else {
            // The explicit size lets the body contain zero bytes; without it libcurl would measure
            // the text up to the first one. The body itself is not copied, so mBody must stay
            // unchanged until the exchange ends.
            curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(mBody.size()));
            curl_easy_setopt(handle, CURLOPT_POSTFIELDS, mBody.c_str());
        }
        break;
    }
}

// Returning a count other than `length` makes libcurl stop with a write error; the refusals below
// use 0 for that.
size_t Session::onWrite(char* data, size_t size, size_t count, void* context)
{
    auto* transfer = static_cast<Transfer*>(context);
    const size_t length = size * count;
    // By the first piece the status and fields of the final reply are known, so the reply callback
    // can still reject the body before any of it is kept.
    if (!transfer->bodyStarted) {
        transfer->bodyStarted = true;
        const ReplyCallback& reply = transfer->session->mReply;
        long status = 0;
        curl_easy_getinfo(transfer->session->mHandle.get(), CURLINFO_RESPONSE_CODE, &status);
        if (reply && !guarded("onReply", [&] { return reply(status, transfer->response->header); })) return 0;
    }
    const WriteCallback& write = transfer->session->mWrite;
    if (!write) {
        std::string& text = transfer->response->text;
        // Compares with the room left instead of adding sizes, which could overflow. With a limit
        // of 10 and 8 bytes held, 2 more fit and 5 do not. The min() keeps the subtraction from
        // wrapping below zero if the text is already longer than the limit.
        if (length > transfer->session->mMaxReplySize - std::min(text.size(), transfer->session->mMaxReplySize)) {
            transfer->tooLarge = true;
            return 0;
        }
        text.append(data, length);
        return length;
    }
    return guarded("onWrite", [&] { return write(data, length); }) ? length : 0;
}

// Receives one header line per call, not zero-terminated. The blank line that closes the header
// has no colon and is passed over.
size_t Session::onHeader(char* data, size_t size, size_t count, void* context)
{
    auto* response = static_cast<Transfer*>(context)->response;
    const size_t length = size * count;
    const std::string line(data, length);
    if (line.compare(0, 5, "HTTP/") == 0) {
        // A new reply begins (after a redirect or a proxy's CONNECT answer): keep only its fields.
        response->header.clear();
        response->statusLine = trimmed(line);
    } else {
        const size_t colon = line.find(':');
        if (colon != std::string::npos)
            response->header[trimmed(line.substr(0, colon))] = trimmed(line.substr(colon + 1));
    }
    return length;
}

// Compares each request's scheme with the previous one. http to https passes; a further step back
// to http is refused. The first request passes because the previous scheme is still empty.
int Session::onRequest(void* context, char*, char*, int, int)
{
    auto* transfer = static_cast<Transfer*>(context);
    const char* current = nullptr;
    curl_easy_getinfo(transfer->session->mHandle.get(), CURLINFO_SCHEME, &current);
    const std::string scheme = current ? current : "";
    // Once on https, nothing follows on plain http.
    if (strcasecmp(transfer->lastScheme.c_str(), "https") == 0 && strcasecmp(scheme.c_str(), "https") != 0) {
        transfer->downgradeRefused = true;
        return CURL_PREREQFUNC_ABORT;
    }
    transfer->lastScheme = scheme;
    return CURL_PREREQFUNC_OK;
}

// libcurl reads 0 as continue and another value as cancel, the reverse of the callback's bool.
// Totals are 0 while the size is not known.
int Session::onProgress(void* context, curl_off_t downloadTotal, curl_off_t downloadNow, curl_off_t uploadTotal,
                        curl_off_t uploadNow)
{
    const ProgressCallback& progress = static_cast<Transfer*>(context)->session->mProgress;
    if (!progress) return 0;
    return guarded("onProgress", [&] { return progress(downloadTotal, downloadNow, uploadTotal, uploadNow); }) ? 0 : 1;
}

} // namespace http
