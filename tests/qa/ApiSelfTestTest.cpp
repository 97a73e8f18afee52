// The server API self-test against the fake update server: the test contexts, the requests of
// every kind, their report lines (also for failed replies) and the car-list evaluation.
#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "qa/CUnitTest.h"
#include "server/LogReport.h"
#include "server/requests/DownloadCheckRequest.h"
#include "server/requests/GuidRequest.h"
#include "server/requests/InfoRequest.h"
#include "server/requests/LanguageRequest.h"
#include "server/requests/NoticeRequest.h"
#include "server/requests/RegionCheckRequest.h"
#include "server/requests/UserDataConsentRequest.h"
#include "server/requests/VehicleNoticeRequest.h"
#include "server/selftest/CRegionInfoTest.h"
#include "support/FakeServerTest.h"
#include "support/Files.h"
#include "support/LogReader.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using testsupport::FakeServer;
using Kind = AuthenticationConstants::eRequestType;

namespace {

// Columns of a report line.
enum Column {
    // The values are positions in a split line and are used directly as an index. Positions 0, 5
    // to 7, 9 and 10 have no name, because no test reads them.
    LogKind = 1,
    Region = 2,
    Brand = 3,
    UserType = 4,
    // Y stands for code 0000 with status 200. The tests expect E where there is no reply or no
    // usable code, and N for a failed status whose body still carries a numeric code.
    ResultYn = 8,
    InputUrl = 11,
    ResStatus = 12,
    RespCode = 13,
    RespMsg = 14,
    ServiceYn = 15,
    EngDvcName = 16,
    Sums = 17,
    MCode = 18,
    DownloadCode = 19,
    // What the extra columns hold depends on the kind: a notice puts its language and title into
    // the first two, a car its versions and their indexes.
    Ext1 = 20,
    Ext2 = 21,
    Ext3 = 22,
    Comment = 23,
};

using Line = std::vector<std::string>;

// Has to name the folder the report is written to. The tests also delete this folder to start an
// empty report.
std::string reportFolder()
{
    return FileUtils::homePath() + "/Applications/Vantello/logReport";
}

// The lines of the API report after its header, split into their columns.
std::vector<Line> reportLines()
{
    std::vector<Line> lines;
    QFile file(QString::fromStdString(reportFolder() + "/API_Report.log"));
    // A missing report gives an empty list, so the size checks of the tests fail instead of the
    // reading.
    if (!file.open(QIODevice::ReadOnly)) return lines;
    const QList<QByteArray> rows = file.readAll().split('\n');
    // Starts at 1 to skip the header.
    for (int i = 1; i < rows.size(); ++i) {
        // The line break at the end of the file gives one empty row after the split.
        if (rows[i].isEmpty()) continue;
        Line line;
        // Splits at a comma followed by a space, so a value that held these two characters would
        // shift the columns after it. Values that are lists are joined with bars in the report.
        for (const QString& column : QString::fromUtf8(rows[i]).split(QStringLiteral(", ")))
            line.push_back(column.toStdString());
        // Comment is index 23, so 24 columns make each name of the enum a valid index. A short
        // line is filled with empty texts, which is what the checks for "" see.
        line.resize(24);
        lines.push_back(line);
    }
    return lines;
}

// The raw text with its header, for searches that must not depend on the split into columns.
std::string wholeReport()
{
    return testsupport::readFile(reportFolder() + "/API_Report.log");
}

class ApiSelfTest : public testsupport::FakeServerTest<> {
protected:
    void SetUp() override
    {
        FakeServerTest::SetUp();
        // A fatal failure in the base only leaves the base's SetUp(), so it has to be asked for
        // here before the server is used.
        if (HasFatalFailure()) return;
        useAsEveryApiServer();
        checkAuthorization();
        // Requests add lines to an existing report, so one left by an earlier test would spoil the
        // counts.
        QDir(QString::fromStdString(reportFolder())).removeRecursively();
        // The report values are shared by the whole process and would otherwise carry over from
        // the test before.
        changeReportContext([](ReportContext& context) { context = ReportContext(); });
        // The credentials test needs the debug line with the request body. TearDown() switches
        // this off again for the other tests.
        setDebugLogEnable(true);
        testsupport::clearLog();
    }
    void TearDown() override { setDebugLogEnable(false); }

    // A reply of the fake server for `path` replaced once.
    static void replyOnce(std::string const& path, int status, std::string const& body)
    {
        // Good for one request only: the next one to the same path gets the server's usual reply.
        // A loop therefore calls this again before each request.
        sServer->addFault(path, {{"status", status}, {"body", body}, {"times", 1}});
    }
};

TEST(RegionInfoTest, KeepsItsValuesByTheirRules)
{
    CRegionInfoTest context("KR", {"ko"}, {"LM", "TV", "CV"});
    EXPECT_FALSE(context.IsEurope());
    for (const char* region : {"EU", "RU", "TR"}) EXPECT_TRUE(CRegionInfoTest(region, {}, {}).IsEurope()) << region;

    // The last eight characters are replaced by nines: "KR250131" stays and "235959ab" becomes
    // "99999999". A text of exactly eight characters is the shortest one accepted and turns into
    // nines completely.
    EXPECT_TRUE(context.SetGuid("KR250131235959ab"));
    EXPECT_EQ(context.GetGuid(), "KR25013199999999");
    EXPECT_TRUE(context.SetGuid("12345678"));
    EXPECT_EQ(context.GetGuid(), "99999999");
    // No GUID: a short text or "null" never replaces the one kept.
    EXPECT_FALSE(context.SetGuid("1234567"));
    EXPECT_FALSE(context.SetGuid("null"));
    EXPECT_FALSE(context.SetGuid(""));
    EXPECT_EQ(context.GetGuid(), "99999999");

    VehicleInfo tv;
    tv.brand = "TV";
    VehicleInfo other;
    other.brand = "XX";
    // A list is filed as a whole, not car by car: TV gets both cars, including the one of the
    // unknown brand, and LM gets none.
    context.SetBrandVehicle({tv, other});
    EXPECT_EQ(context.GetBrandVehicle("TV").size(), 2u);
    EXPECT_TRUE(context.GetBrandVehicle("LM").empty());
    // A list without a known brand answers for CV, which has no list of its own, and even for ZZ,
    // which the context does not know. TV keeps its two cars, as the last check shows.
    context.SetBrandVehicle({other});
    EXPECT_EQ(context.GetBrandVehicle("CV").size(), 1u);
    EXPECT_EQ(context.GetBrandVehicle("ZZ").size(), 1u);
    // An empty list does not clear what is kept.
    context.SetBrandVehicle({});
    EXPECT_EQ(context.GetBrandVehicle("TV").size(), 2u);
}

TEST(UnitTestContexts, QmlSelectionsReplaceAndNarrowTheContexts)
{
    // The object is shared with the other tests, so the first selection below replaces the
    // contexts they left.
    CUnitTest& test = *CUnitTest::getInstance();
    test.SetRegionFromQML({"KR", "EU"});
    // An empty selection is ignored: the two regions chosen before are still there.
    test.SetRegionFromQML({});
    ASSERT_EQ(test.contexts().size(), 2u);
    EXPECT_EQ(test.contexts()[1].GetRegion(), "EU");
    // A context made from a region alone starts with the three brands and no language. The
    // languages come later, from a selection or from the server's reply.
    EXPECT_EQ(test.contexts()[1].GetBrandList(), (std::vector<std::string>{"LM", "TV", "CV"}));
    EXPECT_TRUE(test.contexts()[1].GetLanguageList().empty());

    // "ALL" narrows nothing, so the lists stay as they were.
    test.SetLanguageFromQML("ALL");
    test.SetBrandFromQML("ALL");
    EXPECT_TRUE(test.contexts()[0].GetLanguageList().empty());
    test.SetLanguageFromQML("ko");
    test.SetBrandFromQML("TV");
    EXPECT_EQ(test.contexts()[0].GetLanguageList(), std::vector<std::string>{"ko"});
    EXPECT_EQ(test.contexts()[0].GetBrandList(), std::vector<std::string>{"TV"});
    // The brand selection changed the first context only; the second still has its three brands.
    EXPECT_EQ(test.contexts()[1].GetBrandList().size(), 3u);
    EXPECT_EQ(test.GetLanguageListforQML("KR"), std::vector<std::string>{"ko"});
    // A region without a context gives an empty list.
    EXPECT_TRUE(test.GetLanguageListforQML("US").empty());

    // Both forms add to the contexts instead of replacing them: two from the selection, one for KR
    // and one for the given values make four.
    test.Init();
    test.Init("US", "en", "LM");
    ASSERT_EQ(test.contexts().size(), 4u);
    EXPECT_EQ(test.contexts()[2].GetRegion(), "KR");
    EXPECT_EQ(test.contexts()[3].GetBrandList(), std::vector<std::string>{"LM"});
}

// Each kind: how it is sent, to which path, and the kind of its line.
struct KindCase {
    const char* name;
    // A function instead of a request, because the table is used by several loops and each use
    // needs a fresh object.
    std::function<std::unique_ptr<IHttpRequest>()> make;
    const char* path;
    const char* method;
    const char* logKind;
};

// The table covers the kinds that can be sent on their own. The paths show how values are placed:
// the notice puts the brand before the region and sends the language "en" as "EN".
std::vector<KindCase> kindCases()
{
    return {
        {"guid", [] { return std::make_unique<GuidRequest>("US"); }, "/api/v3/guid/US", "GET", "VTL_001"},
        {"info",
         [] {
             auto request = std::make_unique<InfoRequest>(Kind::info);
             request->mBrand = "LM";
             request->mUserType = "U";
             return request;
         },
         "/api/v3/car/list", "POST", "VTL_002"},
        {"downloadCheck",
         [] {
             auto request = std::make_unique<DownloadCheckRequest>();
             request->mBrand = "TV";
             return request;
         },
         "/api/v3/statistics/download/car", "POST", "VTL_009"},
        {"language", [] { return std::make_unique<LanguageRequest>("US"); }, "/api/v3/language/US", "GET",
         "VTL_005"},
        {"notice", [] { return std::make_unique<NoticeRequest>("US", "en", "CV"); }, "/api/v3/notice/CV/US/EN", "GET",
         "VTL_006"},
        {"userDataConsent", [] { return std::make_unique<UserDataConsentRequest>(); }, "/api/v3/user/privacy/policy",
         "POST", "VTL_008"},
        {"regionCheck", [] { return std::make_unique<RegionCheckRequest>("US"); }, "/api/v3/region/status/US", "GET",
         "VTL_007"},
        {"vehicleNotice", [] { return std::make_unique<VehicleNoticeRequest>("LM", "US", "EN", "MC1"); },
         "/api/v3/car/spec/LM/US/EN/MC1", "GET", "VTL_004"},
    };
}

TEST_F(ApiSelfTest, EveryKindIsSentToTheRegionsHostAndReported)
{
    // One context goes through all kinds, so what one reply leaves in it is still there for the
    // checks after the loop.
    CRegionInfoTest context("US", {"en"}, {"LM"});
    for (const KindCase& c : kindCases()) {
        SCOPED_TRACE(c.name);
        // Drops the requests recorded so far, so that exactly one is expected. The authorization
        // is set up again afterwards, as in SetUp().
        sServer->reset();
        checkAuthorization();
        QDir(QString::fromStdString(reportFolder())).removeRecursively();
        c.make()->testPostRequest(&context, nullptr);
        const nlohmann::json sent = sServer->requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["path"], c.path);
        EXPECT_EQ(sent[0]["method"], c.method);
        EXPECT_EQ(sent[0]["headers"]["Content-Type"], "application/json");
        // Of the kinds in this table, only the car list is sent with an Authorization header.
        const bool carList = std::string(c.logKind) == "VTL_002";
        EXPECT_EQ(sent[0]["headers"].contains("Authorization"), carList);
        // A POST has to carry a JSON object, even for a request whose fields were not set, and a
        // GET no body at all.
        if (std::string(c.method) == "POST")
            EXPECT_TRUE(nlohmann::json::parse(sent[0]["body"].get<std::string>()).is_object());
        else
            EXPECT_EQ(sent[0]["body"], "");

        const std::vector<Line> lines = reportLines();
        ASSERT_FALSE(lines.empty());
        // The number of lines differs by kind, since a list reply gives one per entry, so the
        // common columns are checked in each.
        for (const Line& line : lines) {
            EXPECT_EQ(line[LogKind], c.logKind);
            EXPECT_EQ(line[Region], "US");
            EXPECT_EQ(line[InputUrl], sServer->httpUrl() + c.path);
            EXPECT_EQ(line[ResStatus], "200");
            EXPECT_EQ(line[RespCode], "0000");
            EXPECT_EQ(line[ResultYn], "Y");
        }
    }
    // The test kept what the GUID, language and car-list replies gave.
    EXPECT_EQ(context.GetGuid(), "US25013199999999");
    // The single language given at the start was replaced by the five of the reply.
    EXPECT_EQ(context.GetLanguageList(), (std::vector<std::string>{"en", "fr", "de", "it", "es"}));
    EXPECT_EQ(context.GetBrandVehicle("CV").size(), 2u);
}

TEST_F(ApiSelfTest, EuropeRegionsUseTheEuropeHost)
{
    // Only the general host is pointed at a closed address. The Europe host set in SetUp() still
    // leads to the fake server, so a request that arrives there must have used it.
    useApiHost(FakeServer::closedUrl());
    CRegionInfoTest europe("TR", {}, {});
    CRegionInfoTest korea("KR", {}, {});
    // Made without a region: the context passed to each call supplies it, so one request object
    // can serve several regions.
    GuidRequest request("");
    request.testPostRequest(&europe, nullptr);
    request.testPostRequest(&korea, nullptr);
    // The request for KR went to the closed address and does not appear here.
    ASSERT_EQ(sServer->paths(), std::vector<std::string>{"/api/v3/guid/TR"});
    const std::vector<Line> lines = reportLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0][ResultYn], "Y");
    // No reply: the line with status 0 and nothing else.
    EXPECT_EQ(lines[1][Region], "KR");
    // Status 0 stands for a request that got no answer, and the result column shows E.
    EXPECT_EQ(lines[1][ResStatus], "0");
    EXPECT_EQ(lines[1][RespCode], "");
    EXPECT_EQ(lines[1][ResultYn], "E");
    EXPECT_EQ(korea.GetGuid(), "");
}

// Replies that give nothing to evaluate: each kind still writes its line, and none is a success.
TEST_F(ApiSelfTest, FailedAndEmptyRepliesStillWriteTheirLine)
{
    struct ReplyCase {
        const char* name;
        int status;
        const char* body;
        // The code expected in the report, which can differ from the one in the body: with status
        // 500 the body's "0000" is not taken over.
        const char* respCode;
    };
    // The shapes go from no body at all to valid JSON of the wrong type, so each kind has to check
    // the type before it reads a field.
    const ReplyCase replies[] = {
        {"error status", 500, R"({"respCode": "0000", "data": {"guid": "KR250131235959ab"}})", ""},
        {"empty body", 200, "", ""},
        {"not JSON", 200, "<html>busy</html>", ""},
        {"null data", 200, R"({"respCode": "0000", "respMsg": "ok", "data": null})", "0000"},
        {"empty data", 200, R"({"respCode": "0000", "respMsg": "ok", "data": []})", "0000"},
        {"no code", 200, R"({"respMsg": "ok", "data": {}})", ""},
        {"code not a number", 200, R"({"respCode": "OK", "data": {}})", "OK"},
        {"top level is an array", 200, R"([1, 2])", ""},
        {"data is a text", 200, R"({"respCode": "0000", "data": "none"})", "0000"},
    };
    // Eight kinds with nine replies give 72 combinations. The trace names both, since the checks
    // alone would not show which one failed.
    for (const KindCase& c : kindCases()) {
        for (const ReplyCase& r : replies) {
            SCOPED_TRACE(std::string(c.name) + ": " + r.name);
            QDir(QString::fromStdString(reportFolder())).removeRecursively();
            replyOnce(c.path, r.status, r.body);
            // A fresh context each time, so a value taken from a bad reply shows at once.
            CRegionInfoTest context("US", {"en"}, {"LM"});
            c.make()->testPostRequest(&context, nullptr);
            const std::vector<Line> lines = reportLines();
            // Exactly one line, also for the kinds that otherwise write one per entry.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0][LogKind], c.logKind);
            EXPECT_EQ(lines[0][ResStatus], std::to_string(r.status));
            EXPECT_EQ(lines[0][RespCode], r.respCode);
            // The result follows status and code alone: a reply with 200 and "0000" is reported as
            // Y even when its data is null, empty or a text. "OK" is copied into the code column
            // but still gives E.
            const bool success = std::string(r.respCode) == "0000" && r.status == 200;
            EXPECT_EQ(lines[0][ResultYn], success ? "Y" : "E");
            EXPECT_EQ(context.GetGuid(), "");
            // The language given at the start stays when the reply brings none.
            EXPECT_TRUE(context.GetLanguageList() == std::vector<std::string>{"en"});
        }
    }
}

TEST_F(ApiSelfTest, GuidReplyWithoutUsableGuidLeavesTheContextButWritesTheLine)
{
    CRegionInfoTest context("KR", {}, {});
    // Gives the context a value that a bad reply could overwrite.
    context.SetGuid("KR250131235959ab");
    GuidRequest request("");
    // The three ways to have no GUID: the field is missing, the text is shorter than eight
    // characters, or it is empty.
    for (const char* body : {R"({"respCode": "0000", "data": {"other": 1}})",
                             R"({"respCode": "0000", "data": {"guid": "abc"}})",
                             R"({"respCode": "0000", "data": {"guid": ""}})"}) {
        replyOnce("/api/v3/guid/KR", 200, body);
        request.testPostRequest(&context, nullptr);
    }
    // The report is not cleared in between, so the lines of the three requests add up.
    EXPECT_EQ(reportLines().size(), 3u);
    EXPECT_EQ(context.GetGuid(), "KR25013199999999");
}

TEST_F(ApiSelfTest, NoticesWriteOneLinePerNotice)
{
    CRegionInfoTest context("EU", {}, {});
    NoticeRequest request("", "de", "TV");
    request.testPostRequest(&context, nullptr);
    std::vector<Line> lines = reportLines();
    // The fake server's usual reply holds two notices.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0][Brand], "TV");
    // The report keeps the language as it was given, although the request path uses capitals.
    EXPECT_EQ(lines[0][Ext1], "de");
    EXPECT_EQ(lines[0][Ext2], "Service notice");
    EXPECT_EQ(lines[1][Ext2], "Map update");
    // The text ends with a space, which is part of the format compared here.
    EXPECT_EQ(lines[1][Comment],
              "language(de) pubDate(2025-02-14) noticeUrl(" + sServer->httpUrl() + "/notice/2) noticeListUrl(" +
                  sServer->httpUrl() + "/notice/) ");
}

TEST_F(ApiSelfTest, DownloadStatisticsLineCarriesTheSentValues)
{
    CRegionInfoTest context("US", {}, {});
    DownloadCheckRequest request;
    request.mBrand = "LM";
    request.mCarName = "Car";
    request.mMcode = "MC1";
    request.mOsType = "linux";
    request.mUserType = "1";
    request.testPostRequest(&context, nullptr);
    // Only the second request meets this failure; the first one got the usual reply.
    replyOnce("/api/v3/statistics/download/car", 499, R"({"respCode": "9999", "respMsg": "no"})");
    request.testPostRequest(&context, nullptr);
    const std::vector<Line> lines = reportLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0][Brand], "LM");
    // Seven values joined with bars. The three between "linux" and "1" were not set and stay as
    // empty places, so the position of the user type is fixed.
    EXPECT_EQ(lines[0][Comment], "Car|MC1|linux||||1");
    // The sent values are reported only for a success.
    EXPECT_EQ(lines[1][Comment], "");
    // N and not E: the status is an error, but the body still gives a numeric code and a message,
    // and both are used.
    EXPECT_EQ(lines[1][ResultYn], "N");
    EXPECT_EQ(lines[1][RespMsg], "no");
}

TEST_F(ApiSelfTest, CarListGivesOneLinePerCarAndKeepsTheCars)
{
    // Five entries in "cars", of which null, the empty object and the text must be skipped without
    // stopping the loop, since the second real car comes after them. The platform code 11 appears
    // twice and 99 has no platform at all.
    const std::string reply = R"({"respCode": "0000", "respMsg": "success", "data": {
        "userAuth": "D", "naviFileDownloadPath": "https://img.test/navi/", "mapFileDownloadPath": "https://img.test/map/",
        "cars": [
          {"serviceYn": "Y", "brand": "TV", "vclName": "V1", "dvcName": "D1", "mcode": "M1", "platformCode": "11",
           "engDvcName": "E1", "downloadCode": "DL1", "destPath": "P1", "registYn": "Y",
           "swVers": ["1.0", "1.1"], "swVerIdxs": ["3", "4"], "modelNames": ["A", "B"]},
          null, {}, "text",
          {"serviceYn": "N", "brand": "LM", "vclName": "V2", "dvcName": "D2", "mcode": "M2", "platformCode": "99",
           "engDvcName": "E2", "downloadCode": "DL2", "registYn": "y", "swVers": []}
        ],
        "platforms": [{"platformCode": "11", "platformImgName": "unit 11.png ", "mapImgName": "m11.png"},
                      {"platformCode": "11", "platformImgName": "second.png", "mapImgName": "second.png"}]}})";
    replyOnce("/api/v3/car/list", 200, reply);
    CRegionInfoTest context("US", {}, {"TV"});
    InfoRequest request(Kind::info);
    request.mBrand = "TV";
    request.testPostRequest(&context, nullptr);

    const std::vector<Line> lines = reportLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0][Brand], "TV");
    // The report shows the user type in lower case, while the kept car below has the "D" of the
    // reply.
    EXPECT_EQ(lines[0][UserType], "d");
    EXPECT_EQ(lines[0][ServiceYn], "Y");
    EXPECT_EQ(lines[0][EngDvcName], "E1");
    EXPECT_EQ(lines[0][MCode], "M1");
    EXPECT_EQ(lines[0][DownloadCode], "DL1");
    // Arrays become one column, joined with bars. The second car has an empty one and a missing
    // one, and both give an empty column.
    EXPECT_EQ(lines[0][Ext1], "1.0|1.1");
    EXPECT_EQ(lines[0][Ext2], "3|4");
    EXPECT_EQ(lines[1][Brand], "LM");
    EXPECT_EQ(lines[1][ServiceYn], "N");
    EXPECT_EQ(lines[1][Ext1], "");
    EXPECT_EQ(lines[1][Ext2], "");

    const std::vector<VehicleInfo> cars = context.GetBrandVehicle("TV");
    // Both cars are filed under TV, although the second is an LM car, because a list is kept as a
    // whole.
    ASSERT_EQ(cars.size(), 2u);
    EXPECT_EQ(cars[0].userKind, "user");
    // Made from destPath "P1" with ".inf" added.
    EXPECT_EQ(cars[0].commonInfoName, "P1.inf");
    EXPECT_EQ(cars[0].modelNames, "A|B");
    EXPECT_TRUE(cars[0].isRegistered);
    EXPECT_EQ(cars[0].deviceImageName, "unit 11.png ");
    // The name is kept with its spaces, but the address is built without them: "unit 11.png "
    // becomes "unit11.png" behind the download path of the reply.
    EXPECT_EQ(cars[0].deviceImageUrl, "https://img.test/navi/unit11.png");
    // The first platform with a code wins; "second.png" of the repeated entry is not used.
    EXPECT_EQ(cars[0].mapImageUrl, "https://img.test/map/m11.png");
    EXPECT_EQ(cars[0].userAuth, "D");
    // Only a capital "Y" counts as registered; this car has "y".
    EXPECT_FALSE(cars[1].isRegistered);
    // No platform has the code 99, so the image name stays empty and the car is kept all the same.
    EXPECT_EQ(cars[1].deviceImageName, "");
    // A missing destPath is kept as the text "null", so a test for an empty text would not find
    // it.
    EXPECT_EQ(cars[1].destPath, "null");
    EXPECT_TRUE(context.GetBrandVehicle("LM").empty());
}

TEST_F(ApiSelfTest, CarListWithoutCarsWritesOneLineAndKeepsTheVehicles)
{
    CRegionInfoTest context("US", {}, {"CV"});
    InfoRequest request(Kind::info);
    // The usual reply fills the context with two cars, which the replies below must not remove.
    request.testPostRequest(&context, nullptr);
    ASSERT_EQ(context.GetBrandVehicle("CV").size(), 2u);
    // A success without cars, a success without data and an error code: all three end in a single
    // line without car columns.
    for (const char* body : {R"({"respCode": "0000", "data": {"userAuth": "N"}})",
                             R"({"respCode": "0000", "data": null})", R"({"respCode": "9001", "respMsg": "x"})"}) {
        QDir(QString::fromStdString(reportFolder())).removeRecursively();
        replyOnce("/api/v3/car/list", 200, body);
        request.testPostRequest(&context, nullptr);
        const std::vector<Line> lines = reportLines();
        ASSERT_EQ(lines.size(), 1u) << body;
        EXPECT_EQ(lines[0][MCode], "");
        EXPECT_EQ(context.GetBrandVehicle("CV").size(), 2u);
    }
}

// Neither the user id nor the password of a car-list request reaches the log or the report, in
// the clear or protected.
TEST_F(ApiSelfTest, CarListCredentialsStayOutOfLogAndReport)
{
    CUnitTest& test = *CUnitTest::getInstance();
    test.SetRegionFromQML({"US"});
    test.VTL002Test("dealer.user@example.test", "pw-Secret-42");
    const nlohmann::json sent = sServer->requestsTo("/api/v3/car/list");
    // One request for each of the three brands of a context made from a region.
    ASSERT_EQ(sent.size(), 3u);
    const nlohmann::json body = nlohmann::json::parse(sent[0]["body"].get<std::string>());
    // The values as sent, already protected. They are looked for as well, because the protected
    // form must not be written either.
    const std::string protectedId = body["userId"];
    const std::string protectedPw = body["userPw"];
    // An empty text is found at the start of any log, so the search below would fail for the wrong
    // reason.
    ASSERT_FALSE(protectedId.empty());
    ASSERT_FALSE(protectedPw.empty());
    const std::string log = testsupport::readLog();
    const std::string report = wholeReport();
    // The debug line with the body is there (debug logging shows whole addresses).
    EXPECT_NE(log.find("[TEST][REQUEST][POST] url: " + sServer->httpUrl() + "/api/v3/car/list, body: {\"brand\""),
              std::string::npos);
    // This line and the one above prove that the request was logged in full detail. Without them
    // an empty log would pass the search for the secrets.
    EXPECT_NE(log.find("[TEST][VTL_002][CAR][LIST] Authorization ("), std::string::npos);
    // Four values from the account and the header without its first six characters, so that a bare
    // token is found too.
    for (const std::string& secret :
         {std::string("dealer.user@example.test"), std::string("pw-Secret-42"), protectedId, protectedPw,
          sent[0]["headers"]["Authorization"].get<std::string>().substr(6)}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
        EXPECT_EQ(report.find(secret), std::string::npos) << secret;
    }
}

// The whole run as the API-test page starts it: regions chosen (GUID and languages), then every
// other test, against car lists scripted per brand.
TEST_F(ApiSelfTest, WholeRunReportsEveryTest)
{
    // LM gets one car with a known download code and TV none. CV is not set, so it keeps the
    // server's usual list.
    sServer->setCarList({{"brand", "LM"}, {"cars", {{{"downloadCode", "DL_LM_1"}}}}});
    sServer->setCarList({{"brand", "TV"}, {"cars", nlohmann::json::array()}});
    CUnitTest& test = *CUnitTest::getInstance();
    test.SetRegionFromQML({"KR"});
    // Comes before the full run, because the GUID kept here is sent in the statistics checked at
    // the end.
    test.VTL001Test();
    test.VTL005Test();
    EXPECT_EQ(test.GetLanguageListforQML("KR"), (std::vector<std::string>{"en", "fr", "de", "it", "es"}));
    // Narrows five languages to one; otherwise the notices would be asked for in each language,
    // and their count below would be five times as large.
    test.SetLanguageFromQML("ko");
    test.VTLAllTest("", "");

    std::map<std::string, int> counts;
    for (const Line& line : reportLines()) ++counts[line[LogKind]];
    // Car lists: LM one car, TV none (its one line), CV the two default cars.
    EXPECT_EQ(counts["VTL_001"], 1);
    EXPECT_EQ(counts["VTL_005"], 1);
    EXPECT_EQ(counts["VTL_002"], 4);
    // One line per car: one of LM and two of CV. TV has no car and adds nothing, unlike in the
    // count above.
    EXPECT_EQ(counts["VTL_004"], 3);
    EXPECT_EQ(counts["VTL_003"], 3);
    // Three brands, one language and two notices each.
    EXPECT_EQ(counts["VTL_006"], 6);
    EXPECT_EQ(counts["VTL_007"], 1);
    EXPECT_EQ(counts["VTL_008"], 1);
    EXPECT_EQ(counts["VTL_009"], 2);
    // Platform table: three lines (two languages of 11, one of 12) for each of the three brands.
    EXPECT_EQ(counts["VTL_011"], 9);
    EXPECT_EQ(counts["VTL_010"], 2);

    const nlohmann::json descriptors = sServer->requestsTo("/api/v3/car/download/DL_LM_1");
    // The download code of the scripted car is part of the path, so this shows that the code went
    // from the car list into the next request, and only once.
    ASSERT_EQ(descriptors.size(), 1u);
    EXPECT_TRUE(descriptors[0]["headers"].contains("Authorization"));
    const nlohmann::json platforms = sServer->requestsTo("/api/v3/car/platform/TV/KR");
    ASSERT_EQ(platforms.size(), 1u);
    // The platform table is asked for without an account, unlike the descriptor above.
    EXPECT_FALSE(platforms[0]["headers"].contains("Authorization"));
    const nlohmann::json statistics = sServer->requestsTo("/api/v3/statistics/download/car");
    ASSERT_EQ(statistics.size(), 2u);
    const nlohmann::json sentStatistics = nlohmann::json::parse(statistics[0]["body"].get<std::string>());
    // The masked form that the context keeps, not the GUID the server gave.
    EXPECT_EQ(sentStatistics["guid"], "KR25013199999999");
    EXPECT_EQ(sentStatistics["downloadContents"], "WH,N,99MB/s,00:99:99");
    EXPECT_EQ(sentStatistics["carName"], "Unit 1");
}

} // namespace
