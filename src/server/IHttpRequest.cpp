/*
 * Carries out one server request and turns whatever comes back into a response object.
 * doPostRequest and doGetRequest build the address, have the body or the parameters filled, and
 * send them through a session from prepared. Both hand the raw result to classify, which sorts out
 * transport and JSON failures, and then to reply, which judges the server's respCode. The outcome
 * is an ErrorResponse or a ServerResponse, never a null pointer, and it carries the request's id
 * and type. The exchange blocks its calling thread, and mCancelled is how it is stopped midway.
 */
#include "server/IHttpRequest.h"

#include "core/http/Session.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "domain/ApplicationContext.h"
#include "server/ApiSession.h"
#include "server/JsonText.h"
#include "server/ReplyJson.h"
#include "server/ServerCodes.h"

#include <chrono>

namespace {

using Kind = AuthenticationConstants::eRequestType;

// The per-kind log lines: respCode of a POST exchange, of a GET exchange, transport failure.
struct KindLines {
    // The texts serve as format strings, so their placeholders must match the arguments passed
    // later: one int for the two respCode lines, and string, int, string for failure.
    const char* postRespCode;
    const char* getRespCode;
    const char* failure;
};

// Returns a pointer to a static table, which stays valid for the rest of the program, or null for
// a kind without lines of its own. Callers test for null and then skip just the log line; the
// result of the request is the same.
const KindLines* kindLines(Kind kind)
{
    static const KindLines kGuid{"[VTL_001][GUID] respCode(%d)", "[VTL_001][GET][GUID] respCode(%d)",
                                 "[VTL_001][GUID][RESPONSE][ERROR] err_msg(%s) status_code(%d) text(%s)"};
    static const KindLines kLogin{"[VTL_002][CAR][LIST][LOGIN] respCode(%d)",
                                  "[VTL_002][GET][CAR][LIST][LOGIN] respCode(%d)",
                                  "[VTL_002][CAR][LIST][RESPONSE][ERROR] err_msg(%s) status_code(%d) text(%s)"};
    // Shares the failure text of kLogin, so kLogin has to be initialised before it.
    static const KindLines kInfo{"[VTL_002][CAR][LIST][INFO] respCode(%d)",
                                 "[VTL_002][GET][CAR][LIST][INFO] respCode(%d)", kLogin.failure};
    static const KindLines kDownloadCheck{
        "[VTL_009][DOWNLOAD][CHECK] respCode(%d)", "[VTL_009][GET][DOWNLOAD][CHECK] respCode(%d)",
        "[VTL_009][DOWNLOAD][CHECK][RESPONSE][ERROR] err_msg(%s) status_code(%d) text(%s)"};
    static const KindLines kLanguage{"[VTL_005][LANGUAGE] respCode(%d)", "[VTL_005][GET][LANGUAGE] respCode(%d)",
                                     "[VTL_005][LANGUAGE][RESPONSE][ERROR] err_msg(%s) status_code(%d) text(%s)"};
    static const KindLines kNotice{"[VTL_006][NOTICE] respCode(%d)", "[VTL_006][GET][NOTICE] respCode(%d)",
                                   "[VTL_006][NOTICE][RESPONSE][ERROR] err_msg(%s) status_code(%d) text(%s)"};
    static const KindLines kConsent{"[VTL_008][PRIVACY][CHECK] respCode(%d)",
                                    "[VTL_008][GET][PRIVACY][CHECK] respCode(%d)",
                                    "[VTL_008][PRIVACY][CHECK][RESPONSE][ERROR] err_msg(%s) status_code(%d) text(%s)"};
    static const KindLines kRegion{"[VTL_007][REGION][CHECK] respCode(%d)",
                                   "[VTL_007][GET][REGION][CHECK] respCode(%d)",
                                   "[VTL_007][REGION][CHECK][RESPONSE][ERROR] err_msg(%s) status_code(%d) text(%s)"};
    static const KindLines kVehicleNotice{
        "[VTL_004][VEHICLE][NOTICE] respCode(%d)", "[VTL_004][GET][VEHICLE][NOTICE] respCode(%d)",
        "[VTL_002][VEHICLE][NOTICE][RESPONSE][ERROR] err_msg(%s) status_code(%d) text(%s)"};
    switch (kind) {
    case Kind::guid: return &kGuid;
    case Kind::login: return &kLogin;
    case Kind::info: return &kInfo;
    case Kind::downloadCheck: return &kDownloadCheck;
    case Kind::language: return &kLanguage;
    case Kind::notice: return &kNotice;
    case Kind::userDataConsent: return &kConsent;
    case Kind::regionCheck: return &kRegion;
    case Kind::vehicleNotice: return &kVehicleNotice;
    default: return nullptr;
    }
}

// Decides whether doPostRequest really posts. A kind that is not listed here goes out as a GET
// without a body, even though it came through doPostRequest.
bool sendsBody(Kind kind)
{
    return kind == Kind::login || kind == Kind::info || kind == Kind::downloadCheck || kind == Kind::userDataConsent;
}

// The kinds for which reply turns a system-failure respCode into an error. For the others the same
// respCode is delivered inside an accepted reply.
bool hasSystemFailures(Kind kind)
{
    return kind == Kind::guid || kind == Kind::login || kind == Kind::info || kind == Kind::regionCheck ||
           kind == Kind::vehicleNotice;
}

// The named cases are the same kinds that sendsBody accepts, and the default line is tagged GET
// because the remaining kinds are sent that way. A kind added to one of the two functions belongs
// in the other as well.
void logPostType(Kind kind)
{
    switch (kind) {
    case Kind::login:
        __brdebug(LOG_INFO, "doPostRequest", "[VTL_002][REQUEST][POST][CAR][LIST] post_type: login");
        break;
    case Kind::info: __brdebug(LOG_INFO, "doPostRequest", "[VTL_002][REQUEST][POST][CAR][LIST] post_type: info"); break;
    case Kind::downloadCheck:
        __brdebug(LOG_INFO, "doPostRequest", "[VTL_009][REQUEST][POST] post_type: downloadCheck");
        break;
    case Kind::userDataConsent:
        __brdebug(LOG_INFO, "doPostRequest", "[VTL_008][REQUEST][POST] post_type: userDataConsent");
        break;
    default:
        __brdebug(LOG_INFO, "doPostRequest", "[VTL_00X][REQUEST][GET] post_type: %d", static_cast<int>(kind));
        break;
    }
}

// The body for the log: the password is left out.
std::string loggableBody(nlohmann::json body)
{
    // The parameter is a copy, so the body that is sent keeps its password. The object test is
    // needed because erasing by key throws on other JSON types, such as the null of a body that
    // was never filled.
    if (body.is_object()) body.erase("userPw");
    return jsontext::compact(body);
}

} // namespace

IHttpRequest::IHttpRequest(AuthenticationConstants::eRequestType type) : mRequestType(type) {}

IHttpRequest::~IHttpRequest() = default;

void IHttpRequest::makeGetParams() {}

void IHttpRequest::makePostParams(std::string) {}

std::string IHttpRequest::getHost()
{
    return ApplicationContext::getHost();
}

std::shared_ptr<IServerResponse> IHttpRequest::doPostRequest()
{
    const std::string url = getHost() + getPath("");
    // Must come before the logging and the sending below, since both read mBody.
    makePostParams("");
    __brdebug(LOG_INFO, "doPostRequest", "[VTL_00X][REQUEST][POST][URL] url:%s",
              logtext::lastUrl(url).c_str());
    __brdebug(LOG_DEBUG, "doPostRequest", "[VTL_00X][REQUEST][POST][URL] body: %s", loggableBody(mBody).c_str());
    logPostType(mRequestType);

    // Only the two car list kinds, login and info, ask for an authorized session.
    http::Session session = prepared(url, mRequestType == Kind::login || mRequestType == Kind::info);
    http::Response response;
    if (sendsBody(mRequestType)) {
        session.setBody(jsontext::compact(mBody));
        response = session.post();
    } else {
        response = session.get();
    }
    // Classified as Post even when session.get() was used, so a guid request, for example, follows
    // the POST rules for status, timeout and logging.
    return classify(Exchange::Post, url, response);
}

std::shared_ptr<IServerResponse> IHttpRequest::doGetRequest()
{
    const std::string url = getHost() + getPath("");
    // Fills mParameters, which are handed to the session separately; the logged address therefore
    // does not contain them.
    makeGetParams();
    __brdebug(LOG_INFO, "doGetRequest", "[VTL_00X][REQUEST][GET][URL] url: %s",
              logtext::lastUrl(url).c_str());

    http::Session session = prepared(url, false);
    session.setParameters(mParameters);
    return classify(Exchange::Get, url, session.get());
}

http::Session IHttpRequest::prepared(const std::string& url, bool authorized)
{
    http::Session session = apiSession(url, mTimeout, authorized);
    // The callback returns false once mCancelled is set, which is how a cancel reaches a transfer
    // under way. It captures this, so the session must not outlive the request; both callers keep
    // it as a local variable.
    session.setProgressCallback([this](int64_t, int64_t, int64_t, int64_t) { return !mCancelled; });
    return session;
}

// Filters the raw result in order: transport, JSON syntax, null document. Only a reply that passes
// all three reaches reply.
std::shared_ptr<IServerResponse> IHttpRequest::classify(Exchange exchange, const std::string& url,
                                                        const http::Response& response)
{
    const bool post = exchange == Exchange::Post;
    const char* function = post ? "doPostRequest" : "doGetRequest";
    const std::string shortUrl = logtext::lastUrl(url);
    if (post) {
        // The POST side goes by the status alone; response.error is read only to tell a timeout
        // from other failures and for the log. A timeout gives 907, anything else networkError.
        if (!servercodes::isAnsweredStatus(response.statusCode)) {
            if (response.error.code == http::ErrorCode::OPERATION_TIMEDOUT) {
                __brdebug(LOG_INFO, function,
                          "[VTL_00X][RESPONSE][ERROR] OPERATION_TIMEDOUT: err_msg(%s) status_code(%d) text(%s)",
                          response.error.message.c_str(), static_cast<int>(response.statusCode), response.text.c_str());
                return error(907);
            }
            if (const KindLines* lines = kindLines(mRequestType))
                __brdebug(LOG_INFO, function, lines->failure, response.error.message.c_str(),
                          static_cast<int>(response.statusCode), response.text.c_str());
            return error(AuthenticationConstants::Errors::networkError);
        }
        __brdebug(LOG_QE_RS, function, "[VTL_00X][RESPONSE][SUCC] url:%s, text: %s, r.status_code(%d)",
                  shortUrl.c_str(), response.text.c_str(), static_cast<int>(response.statusCode));
    } else {
        // The GET side is stricter and coarser: a transport error or a status other than 200 gives
        // networkError, so a timeout is not told apart here, and a 204 counts as a failure.
        if (response.error || response.statusCode != 200) {
            __brdebug(LOG_INFO, function, "[VTL_00X][RESPONSE][GET][ERROR] err(%d), msg(%s), status(%d), text(%s)",
                      static_cast<int>(response.error.code), response.error.message.c_str(),
                      static_cast<int>(response.statusCode), response.text.c_str());
            return error(AuthenticationConstants::Errors::networkError);
        }
        __brdebug(LOG_DEBUG, function, "[VTL_00X][RESPONSE][GET] res: %s", response.text.c_str());
    }

    const std::string tag = post ? "[VTL_00X][RESPONSE][ERROR]" : "[VTL_00X][NETWORK][GET][ERROR]";
    const replyjson::Document root = replyjson::open(response.text, {function, tag, LOG_INFO, LOG_INFO},
                                                     post ? tag + " url(" + shortUrl + ")" : std::string());
    // Text that does not parse shares code 907 with the POST timeout, while a document that is
    // null gives internetServerError.
    if (!root.parsed) return error(907);
    if (root.isNull()) return error(AuthenticationConstants::Errors::internetServerError);
    return reply(url, root.value, response.text, exchange);
}

// Judges a parsed reply by its respCode. The root is used only to find that code; the text is
// passed along for the accepted response.
std::shared_ptr<IServerResponse> IHttpRequest::reply(const std::string& url, const nlohmann::json& root,
                                                     const std::string& text, Exchange exchange)
{
    const bool post = exchange == Exchange::Post;
    const char* function = post ? "doPostRequest" : "doGetRequest";
    const std::string tag = ApplicationContext::getApiKind(mRequestType);
    const std::string code = replyjson::respCodeText(root);
    // Without a respCode the reply cannot be judged, so it counts as a server error whatever else
    // it contains.
    if (code.empty()) {
        __brdebug(LOG_INFO, function,
                  post ? "[VTL_00X][RESPONSE][ERROR] respCode error"
                       : "[VTL_00X][RESPONSE][GET][ERROR] respCode error");
        return error(AuthenticationConstants::Errors::internetServerError);
    }
    const int respCode = servercodes::leadingNumber(code);
    // A respCode other than 0 is only logged at this point and does not make the request fail. A
    // notice answered with respCode 5 still ends as a ServerResponse with code none and respCode
    // 5, and the receiver has to look at respCode.
    if (post && respCode != 0)
        __brdebug(LOG_ERROR, function, "[VTL_00X][RESPONSE][ERROR] respCode %d : %s", respCode, tag.c_str());
    else if (post)
        __brdebug(LOG_DEBUG, function, "[VTL_00X][RESPONSE][SUCC] respCode: %d, VtlApiKind: %s", respCode, tag.c_str());
    else if (respCode != 0)
        __brdebug(LOG_INFO, function, "[VTL_00X][RESPONSE][GET][ERROR] respCode %d : %s", respCode, tag.c_str());

    if (const KindLines* lines = kindLines(mRequestType))
        __brdebug(LOG_INFO, function, post ? lines->postRespCode : lines->getRespCode, respCode);

    if (hasSystemFailures(mRequestType) && servercodes::isSystemFailure(respCode)) {
        if (post)
            __brdebug(LOG_INFO, function,
                      mRequestType == Kind::regionCheck ? "[SCENE][CHANGE][ERROR] SCENE_LOGIN_SYSTEM_ERROR_QUIT"
                                                        : "[SCENE][CHANGE][ERROR] SCENE_LOGIN_SYSTEM_ERROR");
        // Code 9999 alone does not say what happened, so the server's respCode, the address and
        // the systemFailure flag are added; errors from the other paths leave these unset.
        std::shared_ptr<IServerResponse> failed = error(9999);
        failed->respCode = respCode;
        failed->systemFailure = true;
        failed->url = url;
        return failed;
    }

    auto accepted = std::make_shared<ServerResponse>();
    accepted->requestId = mId;
    accepted->requestType = mRequestType;
    accepted->code = AuthenticationConstants::Errors::none;
    // Keeps the raw text instead of the parsed document, so a later parser starts from the text
    // again.
    accepted->body = text;
    accepted->respCode = respCode;
    return accepted;
}

// Builds the common part of every failure. The id is copied from mId, which must be assigned
// before the exchange starts for the receiver to match the error to its request.
std::shared_ptr<IServerResponse> IHttpRequest::error(int code) const
{
    auto failed = std::make_shared<ErrorResponse>();
    failed->requestId = mId;
    failed->requestType = mRequestType;
    failed->code = code;
    return failed;
}
