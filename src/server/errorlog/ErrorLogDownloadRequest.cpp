/*
 * Uploads the error log as one JSON body and judges from the reply whether the sent text may be
 * dropped. The constructor lays down the fields with defaults, setArgument overwrites single ones
 * between uploads, and post adds the system, client and time values just before it sends. The body
 * outlives a post, so values set earlier go out again with the next one until they are replaced.
 * post and testPost hold the mutex for the whole exchange.
 */
#include "server/errorlog/ErrorLogDownloadRequest.h"

#include "core/http/Session.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "core/settings/ApplicationInfo.h"
#include "domain/ApplicationContext.h"
#include "domain/AuthenticationConstants.h"
#include "server/ApiSession.h"
#include "server/JsonText.h"
#include "server/LogReport.h"
#include "server/ReplyJson.h"
#include "server/ServerCodes.h"

namespace errorlog {

namespace {

http::Response send(const std::string& url, const std::string& text)
{
    http::Session session = apiSession(url);
    session.setBody(text);
    return session.post();
}

} // namespace

ErrorLogDownloadRequest::ErrorLogDownloadRequest() : context(ApplicationContext::getInstance())
{
    body = nlohmann::json::object();
    // A value that no record has supplied still goes out, as an empty text under its key; only
    // mcode starts as "0".
    for (const char* field :
         {"lastCode", "osType", "osVer", "clientVer", "userLocalTime", "clientId", "region", "language", "brand",
          "userType", "userId", "carName", "oldSwVer", "oldMapVer", "newSwVer", "newMapVer", "errorLog"})
        body[field] = "";
    body["mcode"] = "0";
}

ErrorLogDownloadRequest::~ErrorLogDownloadRequest()
{
    // Released at the end of this body, before the members, the mutex among them, are destroyed.
    std::lock_guard<std::mutex> wait(mutex);
}

void ErrorLogDownloadRequest::setArgument(IArgument const& argument)
{
    // Stored under name(), not key(): a brand lands in "brand" although its log line says "BR". A
    // second argument of the same name replaces the first.
    body[argument.name()] = argument.recordedValue();
}

std::string ErrorLogDownloadRequest::getHost()
{
    return ApplicationContext::getHost();
}

std::string ErrorLogDownloadRequest::getPath()
{
    return AuthenticationConstants::URL_PATH_ERROR_LOG_DOWNLOAD;
}

bool ErrorLogDownloadRequest::post(std::string&& errorLog)
{
    // setArgument is called below with this lock held, so it must not lock the mutex itself:
    // std::mutex is not recursive.
    std::lock_guard<std::mutex> lock(mutex);
    setArgument(_OsType(context->osType()));
    setArgument(_OsVersion(context->osVersion()));
    setArgument(_LocalTime(formatCurrentTime("%Y%m%d%H%M%S")));
    setArgument(_ClientVersion(APPLICATION_VERSION));
    setArgument(_ClientID(context->getGUID()));
    setArgument(_Region(context->getRegion()));
    setArgument(_Language(context->getLanguage().code()));
    // The caller's text is given up here even if the upload then fails; a caller that needs it
    // afterwards must keep its own copy.
    setArgument(_ErrorLogToSend(std::move(errorLog)));

    const std::string url = getHost() + getPath();
    const std::string dump = jsontext::compact(body);
    // The body names the user, the drive's volumes and the GUID: only its size goes to the INFO line.
    __brdebug(LOG_INFO, "post", "[VTL_010][REQUEST][ERRORLOG] URL: %s, body size:%d", logtext::lastUrl(url).c_str(),
              static_cast<int>(dump.size()));
    const http::Response r = send(url, dump);
    const int status = static_cast<int>(r.statusCode);

    if (servercodes::isAnsweredStatus(r.statusCode)) {
        __brdebug(LOG_INFO, "post", "[VTL_010][REQUEST] r: %s, r.status_code(%d)", r.statusLine.c_str(), status);
        __brdebug(LOG_DEBUG, "post", "[VTL_010][REQUEST] dump: %s, r_text:%s", dump.c_str(), r.text.c_str());
        const replyjson::Document root =
            replyjson::open(r.text, {"post", "[VTL_010][REQUEST][ERROR]", LOG_INFO, LOG_INFO});
        // A reply that does not parse, or is JSON null, confirms nothing, so the log is kept.
        if (!root.parsed || root.isNull()) return false;
        const std::string respCode = replyjson::respCodeText(root.value);
        if (respCode.empty()) {
            __brdebug(LOG_INFO, "post", "[VTL_010][REQUEST][ERROR] respCode error");
            return false;
        }
        // The server has taken the upload, whatever result it reports.
        const int code = servercodes::leadingNumber(respCode);
        // A non-zero result is only logged. Returning true still lets the repository cut the sent
        // lines, so they are not uploaded again.
        if (code != 0) __brdebug(LOG_INFO, "post", "[VTL_010][REQUEST][ERROR] resCode error: %d", code);
        return true;
    }

    __brdebug(LOG_DEBUG, "post", "[VTL_010][REQUEST][WARNING] _status_code(%d)", status);
    if (r.error)
        __brdebug(LOG_ERROR, "post", "[VTL_010][REQUEST][ERRORLOG][ERROR] ErrorLogDownloadRequest: %s, text:%s",
                  r.error.message.c_str(), r.text.c_str());
    else
        __brdebug(LOG_INFO, "post", "[VTL_010][REQUEST][ERROR] upload not confirmed, status_code(%d)", status);
    // Only a confirmed upload lets the log go: another status (404, 500, ...) keeps it too.
    return false;
}

void ErrorLogDownloadRequest::testPost(std::string brand, IReportScenes* scenes)
{
    // Nothing is filled in first, unlike in post: before any post, osType and the like are still
    // empty unless set by hand. The brand goes to the report, not into the body.
    std::lock_guard<std::mutex> lock(mutex);
    const std::string url = getHost() + getPath();
    const std::string dump = jsontext::compact(body);
    const http::Response r = send(url, dump);
    __brdebug(LOG_INFO, "testPost", "[TEST][POST] url: %s, body: %s", logtext::lastUrl(url).c_str(), dump.c_str());

    logReportA10 record(scenes);
    record.inputUrl = url;
    record.resStatus = std::to_string(r.statusCode);
    changeReportContext([&](ReportContext& report) { report.logBrand = brand; });
    record.strBrand = brand;
    if (servercodes::isAnsweredStatus(r.statusCode)) {
        // Report columns come from an object reply only.
        const replyjson::Document root = replyjson::parse(r.text);
        if (root.value.is_object()) {
            record.RespCode = replyjson::optionalMemberText(root.value, "respCode");
            record.respMsg = replyjson::optionalMemberText(root.value, "respMsg");
        }
    }
    // Reached whatever the status, so a failed exchange is reported too, with respCode and respMsg
    // left as the record had them.
    sendLogReport(record);
}

} // namespace errorlog
