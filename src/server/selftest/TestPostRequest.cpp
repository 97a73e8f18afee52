// The server API self-test's send of one request: the region's API host, one blocking exchange,
// the report lines of the reply and what later tests need kept in the test context.
#include "server/IHttpRequest.h"

#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "server/ApiSession.h"
#include "server/JsonText.h"
#include "server/LogReport.h"
#include "server/requests/DownloadCheckRequest.h"
#include "server/requests/NoticeRequest.h"
#include "server/requests/VehicleNoticeRequest.h"
#include "server/selftest/CRegionInfoTest.h"
#include "server/selftest/SelfTestReply.h"

#include <memory>

namespace {

using Kind = AuthenticationConstants::eRequestType;
using selftest::fieldText;
using selftest::isEmpty;
using selftest::Json;
using selftest::Reply;

// Both sign-in kinds share one record type and one evaluation, and both pass true as the last
// argument of apiSession.
bool isCarList(Kind kind)
{
    return kind == Kind::login || kind == Kind::info;
}

// Decides both the method and the log: a kind not listed here goes out as a GET, and its mBody is
// neither sent nor logged.
bool isPosted(Kind kind)
{
    return isCarList(kind) || kind == Kind::downloadCheck || kind == Kind::userDataConsent;
}

// The body for the log: the sign-in's user id and password are left out, protected or not.
std::string loggableBody(Json body)
{
    // The body came in by value, so erasing here leaves the mBody that is posted untouched. A null
    // body, as passed for a GET, has no members to erase and is written as it is.
    if (body.is_object()) {
        body.erase("userId");
        body.erase("userPw");
    }
    return jsontext::compact(body);
}

// The class chosen here is what the unchecked static_casts in testPostRequest rely on, so a change
// in one needs the same change in the other. A kind without a case gives null, and then no report
// line is sent.
std::unique_ptr<logReport> recordOf(Kind kind, IReportScenes* scenes)
{
    switch (kind) {
    case Kind::guid: return std::make_unique<logReportA1>(scenes);
    case Kind::login:
    case Kind::info: return std::make_unique<logReportA2>(scenes);
    case Kind::downloadCheck: return std::make_unique<logReportA9>(scenes);
    case Kind::language: return std::make_unique<logReportA5>(scenes);
    case Kind::notice: return std::make_unique<logReportA6>(scenes);
    case Kind::userDataConsent: return std::make_unique<logReportA8>(scenes);
    case Kind::regionCheck: return std::make_unique<logReportA7>(scenes);
    case Kind::vehicleNotice: return std::make_unique<logReportA4>(scenes);
    default: return nullptr;
    }
}

// Writes the brand to the record and to the shared report context; an empty brand overwrites both
// as well.
void setBrand(logReport& record, std::string const& brand)
{
    record.strBrand = brand;
    changeReportContext([&](ReportContext& report) { report.logBrand = brand; });
}

void evaluateGuid(logReport& record, Reply const& reply, CRegionInfoTest& context)
{
    const Json& data = reply.data();
    if (!isEmpty(data)) {
        // A missing member reads as the text "null", not as an empty string, so it passes the
        // emptiness test and SetGuid decides about it.
        const std::string guid = fieldText(data, "guid");
        if (!guid.empty() && !context.SetGuid(guid))
            __brdebug(LOG_INFO, "testPostRequest", "[TEST][VTL_001][GUID] no GUID in the reply: context keeps its own");
    }
    sendLogReport(record);
}

void evaluateVehicleNotice(logReportA4& record, Reply const& reply, std::string const& brand)
{
    setBrand(record, brand);
    const Json& data = reply.data();
    if (!isEmpty(data)) {
        record.serviceYn = fieldText(data, "serviceYn");
        record.noticeCode = fieldText(data, "noticeCode");
        record.noticeUrl = fieldText(data, "noticeUrl");
    }
    sendLogReport(record);
}

void evaluateLanguage(logReport& record, Reply const& reply, CRegionInfoTest& context)
{
    const Json& data = reply.data();
    // The compact text of [] or {} has 2 characters and that of [1] has 3, so these stop here.
    // [{}] has 4 and enters the loop, where its empty element is skipped.
    if (jsontext::compact(data).size() >= 4) {
        for (const Json& element : replyjson::elements(data)) {
            // Languages are read from objects only.
            if (isEmpty(element) || !element.is_object()) continue;
            std::vector<std::string> languages;
            for (const Json& language : replyjson::elements(selftest::field(element, "languages"))) {
                std::string code = replyjson::text(language);
                if (!code.empty()) languages.push_back(std::move(code));
            }
            // Called once for each object element that has members, also with an empty list when
            // none of its languages gave a text.
            context.SetLanguageList(std::move(languages));
        }
    }
    sendLogReport(record);
}

// One record serves every notice: it is refilled and sent once per element, while the columns from
// fillCommon stay. Without a request, brand and language are empty.
void evaluateNotice(logReportA6& record, Reply const& reply, NoticeRequest const* request)
{
    setBrand(record, request ? request->mBrand : std::string());
    const Json& data = reply.data();
    bool written = false;
    if (jsontext::compact(data).size() >= 4) {
        for (const Json& element : replyjson::elements(data)) {
            if (isEmpty(element)) continue;
            // All four texts are assigned each time, so nothing of the previous notice remains. An
            // element that is a plain number still makes a line, with "null" in each of them.
            record.title = fieldText(element, "title");
            record.pubDate = fieldText(element, "pubDate");
            record.noticeUrl = fieldText(element, "noticeUrl");
            record.noticeListUrl = fieldText(element, "noticeListUrl");
            record.language = request ? request->mLanguage : std::string();
            record.comment.clear();
            sendLogReport(record);
            written = true;
        }
    }
    // A reply without any notice (null data too) still has its line.
    if (!written) sendLogReport(record);
}

void evaluateRegionCheck(logReportA7& record, Reply const& reply)
{
    const Json& data = reply.data();
    if (!isEmpty(data)) record.serviceYn = fieldText(data, "serviceYn");
    sendLogReport(record);
}

void evaluateDownloadCheck(logReport& record, Reply const& reply, DownloadCheckRequest const* request)
{
    if (request) setBrand(record, request->mBrand);
    // A 499 reply can be read too, so the status is tested as well: the comment is filled only for
    // a readable 200.
    if (request && reply.read && reply.status == 200)
        record.comment = request->mCarName + "|" + request->mMcode + "|" + request->mOsType + "|" + request->mOsVer +
                         "|" + request->mClientVer + "|" + request->mUserLocalTime + "|" + request->mUserType;
    sendLogReport(record);
}

} // namespace

void IHttpRequest::testPostRequest(CRegionInfoTest* context, IReportScenes* scenes)
{
    if (!context) return;
    const std::string region = context->GetRegion();
    const std::string url = context->apiHost() + getPath(region);
    // Must come before mBody is read below for the log and the post; it also runs for the kinds
    // sent as a GET.
    makePostParams(region);
    const std::string shortUrl = logtext::lastUrl(url);
    __brdebug(LOG_INFO, "testPostRequest", "[TEST][REQUEST][POST] url: %s", shortUrl.c_str());
    __brdebug(LOG_DEBUG, "testPostRequest", "[TEST][REQUEST][POST] url: %s, body: %s", shortUrl.c_str(),
              loggableBody(isPosted(mRequestType) ? mBody : Json()).c_str());

    const bool carList = isCarList(mRequestType);
    http::Session session = apiSession(url, kApiTimeout, carList);
    if (carList) {
        __brdebug(LOG_QE_RQ | LOG_DEBUG, "testPostRequest", "[TEST][VTL_002][CAR][LIST] Authorization (%s)",
                  "********");
        __brdebug(LOG_INFO, "testPostRequest", "[TEST][VTL_002][CAR][LIST] post: type: %d",
                  static_cast<int>(mRequestType));
    }
    http::Response response;
    if (isPosted(mRequestType)) {
        session.setBody(jsontext::compact(mBody));
        response = session.post();
    } else {
        response = session.get();
    }

    // A failed exchange is not cut short: with status 0 the reply has read false and null data,
    // and the evaluation below still sends its line.
    const Reply reply = selftest::readReply(static_cast<long>(response.statusCode), response.text);
    // Set before any line is sent, and also for a kind that has no record.
    changeReportContext([&](ReportContext& report) { report.logRegion = region; });
    const std::unique_ptr<logReport> record = recordOf(mRequestType, scenes);
    if (!record) return;
    selftest::fillCommon(*record, url, reply, region);

    switch (mRequestType) {
    case Kind::guid: evaluateGuid(*record, reply, *context); break;
    case Kind::login:
    case Kind::info: selftest::evaluateCarList(static_cast<logReportA2&>(*record), reply, *context); break;
    case Kind::vehicleNotice: {
        // The request kind does not prove the class of this object, so the cast is checked; a
        // mismatch gives an empty brand instead of a bad access.
        const auto* request = dynamic_cast<VehicleNoticeRequest*>(this);
        evaluateVehicleNotice(static_cast<logReportA4&>(*record), reply, request ? request->mBrand : std::string());
        break;
    }
    case Kind::language: evaluateLanguage(*record, reply, *context); break;
    case Kind::notice:
        evaluateNotice(static_cast<logReportA6&>(*record), reply, dynamic_cast<NoticeRequest*>(this));
        break;
    case Kind::regionCheck: evaluateRegionCheck(static_cast<logReportA7&>(*record), reply); break;
    case Kind::downloadCheck:
        evaluateDownloadCheck(*record, reply, dynamic_cast<DownloadCheckRequest*>(this));
        break;
    // Reached by userDataConsent, whose line has the common columns alone.
    default: sendLogReport(*record); break;
    }
}
