/*
 * Runs the server requests of the program one kind at a time over a list of region contexts and
 * reports the replies. Most tests fill a request object from a context and pass it to send, which
 * numbers it and hands over the context along with the report scenes. Tests 003 and 011 instead
 * fetch an address themselves and build their report records here. Data flows through the
 * contexts: the GUID, languages and vehicles gathered by 001, 005 and 002 are inputs of the
 * others, so these three come first. A context lacking a needed list is passed over without a
 * report line.
 */
#include "qa/CUnitTest.h"

#include "core/log/Log.h"
#include "core/settings/ApplicationInfo.h"
#include "domain/ApplicationContext.h"
#include "server/ApiSession.h"
#include "server/LogReport.h"
#include "server/TimezoneCode.h"
#include "server/errorlog/ErrorLogDownloadRequest.h"
#include "server/JsonText.h"
#include "server/requests/DownloadCheckRequest.h"
#include "server/requests/GuidRequest.h"
#include "server/requests/InfoRequest.h"
#include "server/requests/LanguageRequest.h"
#include "server/requests/NoticeRequest.h"
#include "server/requests/RegionCheckRequest.h"
#include "server/requests/UserDataConsentRequest.h"
#include "server/requests/VehicleNoticeRequest.h"
#include "server/selftest/SelfTestReply.h"

#include <algorithm>

// Raised by send before use, so from 0 the first request gets number 1. The numbering runs on from
// test to test; the direct fetches of 003 and 011 and the posts of 010 take no number here.
int CUnitTest::nCnt = 0;

namespace {

using selftest::Json;

const std::vector<std::string> kAllBrands{"LM", "TV", "CV"};

// Local time as 14 digits without separators: four for the year, then two each for month, day,
// hour, minute and second.
std::string localTime()
{
    return formatCurrentTime("%Y%m%d%H%M%S");
}

// Numbers the request and sends it for the context.
void send(IHttpRequest& request, CRegionInfoTest& context, IReportScenes* scenes)
{
    request.mId = ++CUnitTest::nCnt;
    request.testPostRequest(&context, scenes);
}

// The report context's region and brand, copied into the record's head.
void headOf(logReport& record, std::string const& region, std::string const& brand)
{
    changeReportContext([&](ReportContext& report) {
        report.logRegion = region;
        report.logBrand = brand;
    });
    record.strRegion = region;
    record.strBrand = brand;
}

// One GET of the self-test's own requests: with the Authorization value when `authorized`.
selftest::Reply fetch(std::string const& url, bool authorized)
{
    const http::Response response = apiSession(url, kApiTimeout, authorized).get();
    std::string body = response.text;
    // Line feeds are removed before the reply is read, so a body spread over several lines becomes
    // one; other white space stays.
    body.erase(std::remove(body.begin(), body.end(), '\n'), body.end());
    return selftest::readReply(static_cast<long>(response.statusCode), body);
}

} // namespace

// The object is created on the first call and kept until the process ends, so the pointer stays
// valid for callers that hold it.
CUnitTest* CUnitTest::getInstance()
{
    static CUnitTest* instance = new CUnitTest();
    return instance;
}

void CUnitTest::Init()
{
    // Appends without looking for an existing entry: calling it twice puts "KR" in the list twice,
    // and the tests then run twice for it.
    mContexts.emplace_back("KR", std::vector<std::string>{}, kAllBrands);
}

void CUnitTest::Init(std::string const& region, std::string const& language, std::string const& brand)
{
    mContexts.emplace_back(region, std::vector<std::string>{language}, std::vector<std::string>{brand});
}

void CUnitTest::SetRegionFromQML(std::vector<std::string> const& regions)
{
    if (regions.empty()) return;
    // The old contexts go with all that was gathered in them, so after a change of regions tests
    // 001, 005 and 002 have to run again before the rest. It also undoes an earlier choice of
    // language or brand, which therefore has to follow this call.
    mContexts.clear();
    for (const std::string& region : regions) mContexts.emplace_back(region, std::vector<std::string>{}, kAllBrands);
}

void CUnitTest::SetLanguageFromQML(std::string const& language)
{
    if (language == "ALL" || mContexts.empty()) return;
    // Replaces the whole list with the one language, without checking that the region offers it.
    // Contexts after the first keep their lists.
    mContexts.front().SetLanguageList({language});
}

void CUnitTest::SetBrandFromQML(std::string const& brand)
{
    if (brand == "ALL" || mContexts.empty()) return;
    mContexts.front().SetBrandList({brand});
}

std::vector<std::string> CUnitTest::GetLanguageListforQML(std::string const& region) const
{
    for (const CRegionInfoTest& context : mContexts)
        if (context.GetRegion() == region) return context.GetLanguageList();
    return {};
}

// One request object serves all contexts; just its region changes between sends. The context goes
// along so that the reply can fill it.
void CUnitTest::VTL001Test()
{
    GuidRequest request("");
    for (CRegionInfoTest& context : mContexts) {
        request.mRegion = context.GetRegion();
        send(request, context, mReportScenes);
    }
}

// Sends one request per context and brand: two regions with three brands each make six. The GUID
// is read from the context, so test 001 comes first. The credentials are copied into a local
// request that ends with this call.
void CUnitTest::VTL002Test(std::string const& id, std::string const& password)
{
    InfoRequest request(AuthenticationConstants::info);
    for (CRegionInfoTest& context : mContexts) {
        for (const std::string& brand : context.GetBrandList()) {
            request.mUserId = id;
            request.mUserPw = password;
            request.mBrand = brand;
            request.mRegion = context.GetRegion();
            request.mGuid = context.GetGuid();
            request.mUserType = "U";
            send(request, context, mReportScenes);
        }
    }
}

// Asks for the download details of each vehicle that test 002 left in the contexts; a brand
// without vehicles sends nothing. The requests carry the Authorization value.
void CUnitTest::VTL003Test()
{
    for (CRegionInfoTest& context : mContexts) {
        const std::string region = context.GetRegion();
        const std::string base = context.apiHost() + "/api/v3/car/download/";
        for (const std::string& brand : context.GetBrandList()) {
            for (const VehicleInfo& vehicle : context.GetBrandVehicle(brand)) {
                const std::string url = base + vehicle.infDownloadPath;
                const selftest::Reply reply = fetch(url, true);
                // A new record for each vehicle, so the sums and version of one reply cannot show
                // up in the line of the next.
                logReportA3 record(mReportScenes);
                headOf(record, region, brand);
                selftest::fillCommon(record, url, reply, region);
                record.dvcName = vehicle.deviceName;
                const Json& environment = selftest::field(reply.data(), "environment");
                // A reply without an environment part still gets its line, with the common fields
                // and the device name and these two left as constructed.
                if (!selftest::isEmpty(environment)) {
                    record.sums = selftest::fieldText(environment, "sums");
                    record.updateVersion = selftest::fieldText(environment, "updateVersion");
                }
                sendLogReport(record);
            }
        }
    }
}

// The loops multiply: one region with two languages, three brands and four vehicles per brand
// sends 24 requests. An empty language or vehicle list sends none, so tests 005 and 002 go before
// this one.
void CUnitTest::VTL004Test()
{
    VehicleNoticeRequest request("", "", "", "");
    for (CRegionInfoTest& context : mContexts) {
        for (const std::string& language : context.GetLanguageList()) {
            for (const std::string& brand : context.GetBrandList()) {
                for (const VehicleInfo& vehicle : context.GetBrandVehicle(brand)) {
                    request.mBrand = brand;
                    request.mRegion = context.GetRegion();
                    request.mLanguage = language;
                    request.mMcode = vehicle.mcode;
                    send(request, context, mReportScenes);
                }
            }
        }
    }
}

void CUnitTest::VTL005Test()
{
    LanguageRequest request("");
    for (CRegionInfoTest& context : mContexts) {
        request.mRegion = context.GetRegion();
        send(request, context, mReportScenes);
    }
}

// Notices depend on language and brand but not on a vehicle, so this test needs the languages of
// test 005 and can do without the car list.
void CUnitTest::VTL006Test()
{
    NoticeRequest request("", "", "");
    for (CRegionInfoTest& context : mContexts) {
        for (const std::string& language : context.GetLanguageList()) {
            for (const std::string& brand : context.GetBrandList()) {
                request.mRegion = context.GetRegion();
                request.mLanguage = language;
                request.mBrand = brand;
                send(request, context, mReportScenes);
            }
        }
    }
}

void CUnitTest::VTL007Test()
{
    RegionCheckRequest request("");
    for (CRegionInfoTest& context : mContexts) {
        request.mRegion = context.GetRegion();
        send(request, context, mReportScenes);
    }
}

void CUnitTest::VTL008Test()
{
    UserDataConsentRequest request;
    for (CRegionInfoTest& context : mContexts) {
        const std::vector<std::string> brands = context.GetBrandList();
        // Guards the front() below, which must not be called on an empty list. One brand is enough
        // here: the consent is sent once per context, not once per brand.
        if (brands.empty()) continue;
        // The user id is empty, so the GUID is what identifies the sender.
        request.mUserId.clear();
        request.mBrand = brands.front();
        request.mRegion = context.GetRegion();
        request.mGuid = context.GetGuid();
        request.mUserLocalTime = localTime();
        request.mAllow1 = true;
        request.mAllow2 = true;
        send(request, context, mReportScenes);
    }
}

void CUnitTest::VTL009Test()
{
    DownloadCheckRequest request;
    ApplicationContext* application = ApplicationContext::getInstance();
    for (CRegionInfoTest& context : mContexts) {
        for (const std::string& brand : context.GetBrandList()) {
            // Held in a local so that the reference to its first element stays valid while the
            // request is filled. One vehicle stands for the whole brand.
            const std::vector<VehicleInfo> vehicles = context.GetBrandVehicle(brand);
            if (vehicles.empty()) continue;
            const VehicleInfo& vehicle = vehicles.front();
            request.mUserId.clear();
            request.mBrand = brand;
            // Region "KR" sends the device name as it is; all other regions send the English one.
            request.mCarName = context.GetRegion() == "KR" ? vehicle.deviceName : vehicle.deviceNameEng;
            request.mDownloadCode = vehicle.infDownloadPath;
            request.mMcode = vehicle.mcode;
            request.mRegion = context.GetRegion();
            request.mGuid = context.GetGuid();
            request.mOsType = application->osType();
            request.mOsVer = application->osVersion();
            request.mClientVer = APPLICATION_VERSION;
            request.mTimezoneCode = getTimezoneCode();
            request.mUserLocalTime = localTime();
            request.mDownloadStartTime.clear();
            request.mUserType = "1";
            request.mUserAuth = vehicle.userAuth;
            // A fixed sample text, not a measurement: no download takes place in this test.
            request.mDownloadContents = "WH,N,99MB/s,00:99:99";
            send(request, context, mReportScenes);
        }
    }
}

void CUnitTest::VTL010Test()
{
    using namespace errorlog;
    // The request is shared by all contexts and brands. Arguments that belong to the region are
    // set once per context, those of the vehicle again for each brand, so a new argument has to go
    // in the loop whose value it follows.
    ErrorLogDownloadRequest request;
    ApplicationContext* application = ApplicationContext::getInstance();
    for (CRegionInfoTest& context : mContexts) {
        request.setArgument(_LastCode("D:10"));
        request.setArgument(_OsType(application->osType()));
        request.setArgument(_OsVersion(application->osVersion()));
        request.setArgument(_ClientVersion(APPLICATION_VERSION));
        request.setArgument(_LocalTime(localTime()));
        request.setArgument(_ClientID(context.GetGuid()));
        request.setArgument(_Region(context.GetRegion()));
        request.setArgument(_UserType("guest"));
        request.setArgument(_UserID(""));
        request.setArgument(_ErrorLogToSend("VTL010 Unit Test"));
        const std::vector<std::string> languages = context.GetLanguageList();
        // Guards front() and skips the whole region: without the languages of test 005 nothing is
        // posted for it.
        if (languages.empty()) continue;
        request.setArgument(_Language(languages.front()));
        for (const std::string& brand : context.GetBrandList()) {
            const std::vector<VehicleInfo> vehicles = context.GetBrandVehicle(brand);
            if (vehicles.empty()) continue;
            const VehicleInfo& vehicle = vehicles.front();
            request.setArgument(_Brand(vehicle.brand));
            request.setArgument(_DeviceName(vehicle.deviceName));
            request.setArgument(_DeviceMCode(vehicle.mcode));
            request.setArgument(_InfPath(vehicle.infDownloadPath));
            request.setArgument(_OldSwVersion("_OldSwVersion"));
            request.setArgument(_OldMapVersion("_OldMapVersion"));
            request.setArgument(_NewSwVersion("_NewSwVersion"));
            request.setArgument(_NewMapVersion("_NewMapVersion"));
            // Just the region is put into the report context here; the brand travels as the
            // argument of testPost.
            changeReportContext([&](ReportContext& report) { report.logRegion = context.GetRegion(); });
            request.testPost(brand, mReportScenes);
        }
    }
}

void CUnitTest::VTL011Test()
{
    for (CRegionInfoTest& context : mContexts) {
        const std::string region = context.GetRegion();
        const std::string base = context.apiHost() + AuthenticationConstants::URL_PATH_PLATFORM;
        for (const std::string& brand : context.GetBrandList()) {
            const std::string url = base + brand + "/" + region;
            // Sent without the Authorization value, unlike the vehicle details of test 003.
            const selftest::Reply reply = fetch(url, false);
            __brdebug(LOG_INFO, "VTL011Test", "[VTL_011][PLATFORM][TEST] platform URL (%s) response(%d)", url.c_str(),
                      static_cast<int>(reply.status));
            // One record is used for all lines of this reply: the common fields are filled once,
            // the platform fields once per platform, and the language fields before each send. Two
            // platforms with three languages each give six lines.
            logReportA11 record(mReportScenes);
            headOf(record, region, brand);
            selftest::fillCommon(record, url, reply, region);
            const Json& data = reply.data();
            bool written = false;
            // Data whose compact text has three characters or fewer, such as [] or {}, holds no
            // platform and goes straight to the single line below.
            if (jsontext::compact(data).size() > 3) {
                for (const Json& platform : replyjson::elements(data)) {
                    if (selftest::isEmpty(platform)) continue;
                    record.plfCode = selftest::fieldText(platform, "plfCode");
                    record.plfFmt = selftest::fieldText(platform, "plfFmt");
                    record.plfImgUrl = selftest::fieldText(platform, "plfImgUrl");
                    record.mapImgUrl = selftest::fieldText(platform, "mapImgUrl");
                    for (const Json& language : replyjson::elements(selftest::field(platform, "lang"))) {
                        if (selftest::isEmpty(language)) continue;
                        record.plfName = selftest::fieldText(language, "plfName");
                        record.langCode = selftest::fieldText(language, "langCode");
                        record.plfGuidUrl = selftest::fieldText(language, "plfGuidUrl");
                        record.sysGuidUrl = selftest::fieldText(language, "sysGuidUrl");
                        // Cleared before each send, so a platform line carries no comment text
                        // from the common fields or the line before.
                        record.comment.clear();
                        sendLogReport(record);
                        written = true;
                    }
                }
            }
            // A table without a usable platform still has its line.
            if (!written) sendLogReport(record);
        }
    }
}

void CUnitTest::VTLAllTest(std::string const& id, std::string const& password)
{
    // First because 003, 004, 009 and 010 take their vehicles from it. It needs the GUIDs of test
    // 001, and 004, 006 and 010 need the languages of test 005; neither is run here, so the caller
    // runs both beforehand.
    VTL002Test(id, password);
    VTL004Test();
    VTL003Test();
    VTL006Test();
    VTL007Test();
    VTL008Test();
    VTL009Test();
    VTL011Test();
    VTL010Test();
}
