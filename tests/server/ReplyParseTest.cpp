// The reply classes and the request paths of the update-server client, without a server.
#include "domain/ApplicationContext.h"
#include "server/requests/GuidRequest.h"
#include "server/requests/NoticeRequest.h"
#include "server/requests/RegionCheckRequest.h"
#include "server/requests/UserDataConsentRequest.h"
#include "server/requests/VehicleNoticeRequest.h"
#include "server/responses/GuidResponse.h"
#include "server/responses/InfoResponse.h"
#include "server/responses/LanguageResponse.h"
#include "server/responses/NoticeResponse.h"
#include "server/responses/RegionCheckResponse.h"
#include "server/responses/VehicleNoticeResponse.h"
#include "support/FakePlatformPictures.h"
#include "support/LogReader.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
// The result code expected for a reply that cannot be used, as opposed to 200 or to a code the
// server sent itself.
constexpr int kRefused = 905;

// Wraps the data in the server's envelope. The message stays "success" even with a failing code,
// so a test with another code shows that the code decides. Passing nullptr gives a "data" member
// that is null, not a missing one.
std::string reply(json data, const std::string& code = "0000")
{
    return json{{"respCode", code}, {"respMsg", "success"}, {"data", std::move(data)}}.dump();
}

// A match anywhere in the text from readLog counts, so the searched text has to be specific enough
// to belong to one event.
bool logged(const std::string& text)
{
    return testsupport::readLog().find(text) != std::string::npos;
}

// ---- GUID --------------------------------------------------------------------------------------

TEST(GuidResponseTest, RegionLettersAndFailures)
{
    // The additional text is the region's two capital letters, which need not come first: "7fEU3a"
    // gives "EU". A GUID without them, such as "ab12", is still taken with code 200 and leaves the
    // text empty.
    struct Case {
        const char* body;
        int code;
        const char* data;
        const char* additional;
    } cases[] = {
        {R"({"respCode":"0000","data":{"guid":"TR0000ab"}})", 200, "TR0000ab", "TR"},
        {R"({"respCode":"0000","data":{"guid":"7fEU3a"}})", 200, "7fEU3a", "EU"},
        {R"({"respCode":"0000","data":{"guid":"ab12"}})", 200, "ab12", ""},
        // A GUID is stored and sent: a missing or null one is a bad reply, never the GUID "null".
        {R"({"respCode":"0000","data":{}})", kRefused, "", ""},
        {R"({"respCode":"0000","data":{"guid":null}})", kRefused, "", ""},
        {R"({"respCode":"0000","data":{"guid":"null"}})", 200, "null", ""},
        {R"({})", kRefused, "", ""},
        {R"({"data":null})", kRefused, "", ""},
        {R"(not json)", kRefused, "", ""},
        {R"(null)", kRefused, "", ""},
        {R"([{"data":{"guid":"KR1"}}])", kRefused, "", ""},
        {R"({"data":["KR1"]})", kRefused, "", ""},
    };
    for (const Case& c : cases) {
        const GuidResponse response(c.body);
        // The request type is set even for a refused reply, so a receiver can tell which request
        // failed.
        EXPECT_EQ(response.requestType, AuthenticationConstants::guid) << c.body;
        EXPECT_EQ(response.resultCode, c.code) << c.body;
        EXPECT_EQ(response.mData, c.data) << c.body;
        EXPECT_EQ(response.mAdditional, c.additional) << c.body;
    }
    EXPECT_TRUE(logged("[VTL_001][GUID][PARSE][ERROR] json_data is null"));
    EXPECT_TRUE(logged("[VTL_001][PARSE][ERROR] unexpected reply: member \"guid\" is missing or null, not a text"));
    // The GUID without region letters was accepted above, yet it leaves an error line in the log.
    EXPECT_TRUE(logged("[VTL_001][GUID][PARSE][ERROR] mData: ab12"));
}

// A GUID is stored and sent in later requests: an empty one, one of more than 64 characters, or one with a
// character other than a letter, a digit or '-', is a bad reply and nothing of it is kept.
TEST(GuidResponseTest, OnlyShortGuidsOfLettersDigitsAndDashesAreTaken)
{
    struct Case {
        // Kept as JSON so that a number, a flag, a list or an object can stand where the text
        // belongs.
        json guid;
        const char* data; // nullptr: refused
    };
    // Two letters and 62 digits are exactly the 64 characters allowed. The case that adds one more
    // "7" has 65 and is refused.
    const std::string longest = "KR" + std::string(62, '7');
    // The first case points into the text of longest, which must therefore live as long as this
    // table.
    const Case cases[] = {
        {longest, longest.c_str()},
        {"KR-7f3a-90AB", "KR-7f3a-90AB"},
        {123, nullptr},
        {true, nullptr},
        {json::array({"KR1"}), nullptr},
        {"", nullptr},
        {longest + "7", nullptr},
        {"KR" + std::string(200000, 'a'), nullptr},
        {"KR 7f", nullptr},
        {"KR_7f", nullptr},
        {"KR7f\n", nullptr},
        {"KR7f\u00e9", nullptr},
        {"KR/../7f", nullptr},
        {json{{"a", 1}}, nullptr},
    };
    for (const Case& c : cases) {
        // Cut to 80 characters, because one case would otherwise print 200,000 of them on a
        // failure.
        const std::string shown = c.guid.dump().substr(0, 80);
        const GuidResponse response(reply({{"guid", c.guid}}));
        EXPECT_EQ(response.resultCode, c.data ? 200 : kRefused) << shown;
        EXPECT_EQ(response.mData, c.data ? c.data : "") << shown;
        // The accepted GUIDs in this table both contain "KR", so an empty region here always goes
        // with a refusal.
        EXPECT_EQ(response.mAdditional.empty(), !c.data) << shown;
    }
    // 2 + 200000 characters. The log line gives the length and not the refused text.
    EXPECT_TRUE(logged("[VTL_001][GUID][PARSE][ERROR] guid refused: 200002 characters"));
}

// ---- Car list ----------------------------------------------------------------------------------

json car(const std::string& number, const std::string& platform)
{
    // The number keeps the texts of two cars apart: car("1", "11") has destPath "D1" and mcode
    // "M1". A braced pair of plain texts such as {"A", "B"} becomes a JSON list, since its
    // elements are not name and value pairs themselves.
    return {{"serviceYn", "Y"},           {"brand", "CV"},
            {"vclName", "Car " + number}, {"dvcName", "Unit " + number},
            {"priority", number},         {"registYn", "Y"},
            {"mcode", "M" + number},      {"mediaType", "1"},
            {"platformCode", platform},   {"modelNames", {"A", "B"}},
            {"engVclName", "Car"},        {"engDvcName", "Unit"},
            {"swVers", {"1.0", "1.1"}},   {"swVerIdxs", {"1", "2"}},
            {"destPath", "D" + number},   {"downloadCode", "DL" + number},
            {"releaseDate", "2025-01-01"}};
}

// The default for platforms is an explicit empty list. The user authority belongs to the reply as
// a whole and not to a car.
json carList(json cars, json platforms = json::array(), const std::string& userAuth = "M")
{
    return {{"userAuth", userAuth},
            {"naviFileDownloadPath", "http://host/navi/"},
            {"mapFileDownloadPath", "http://host/map/"},
            {"cars", std::move(cars)},
            {"platforms", std::move(platforms)}};
}

class InfoResponseTest : public ::testing::Test {
protected:
    // The car list as its listener leaves it: its pictures resolved through the screens' table.
    InfoResponse resolved(const std::string& body) const
    {
        InfoResponse response(body);
        // Parsing alone does not consult the screens' table, so tests that compare pictures go
        // through this helper, and the others build the response directly.
        response.resolvePictures(&screens);
        return response;
    }

    // A new table for each test, so pictures set in one do not reach the next.
    testsupport::FakePlatformPictures screens;
};

TEST_F(InfoResponseTest, CarsBecomeRecordsWithTheirPictures)
{
    // The second entry repeats code 11, and the last two are null and empty. Neither may spoil the
    // reply or replace the first entry.
    const json platforms = {{{"platformCode", "11"}, {"platformImgName", "unit 11.png"}, {"mapImgName", "map11.png"}},
                            {{"platformCode", "11"}, {"platformImgName", "second.png"}, {"mapImgName", "second.png"}},
                            nullptr,
                            json::object()};
    json body = carList({car("1", "11"), car("2", "99")}, platforms, "D");
    body["naviFileDownloadPath"] = "http://host/navi /";
    const InfoResponse response = resolved(reply(body));
    ASSERT_EQ(response.resultCode, 200);
    ASSERT_EQ(response.mVehicleInfos.size(), 2u);

    const VehicleInfo& first = response.mVehicleInfos[0];
    EXPECT_EQ(first.userKind, "user");
    // Built from destPath "D1" and the ending ".inf".
    EXPECT_EQ(first.commonInfoName, "D1.inf");
    EXPECT_EQ(first.infDownloadPath, "DL1");
    EXPECT_EQ(first.vehicleName, "Car 1");
    EXPECT_TRUE(first.isRegistered);
    // Lists are joined with "|" into one text, here and for the two version fields below.
    EXPECT_EQ(first.modelNames, "A|B");
    EXPECT_EQ(first.swVersion, "1.0|1.1");
    EXPECT_EQ(first.swVersionIndex, "1|2");
    // Copied into the car from the top level of the reply.
    EXPECT_EQ(first.userAuth, "D");
    // The first entry of a code wins; white space leaves the address.
    EXPECT_EQ(first.deviceImageName, "unit 11.png");
    EXPECT_EQ(first.deviceImageUrl, "http://host/navi/unit11.png");
    EXPECT_EQ(first.mapImageUrl, "http://host/map/map11.png");
    // A platform nobody knows has no pictures.
    const VehicleInfo& second = response.mVehicleInfos[1];
    // Code 99 is in neither source, so the address stays empty too and does not shrink to the bare
    // download path.
    EXPECT_TRUE(second.deviceImageName.empty() && second.deviceImageUrl.empty());
    EXPECT_TRUE(second.mapImageName.empty() && second.mapImageUrl.empty());
    // Follows from userAuth "D"; the reply with "N" in a later test gives false.
    EXPECT_EQ(response.mDealer, true);
}

TEST_F(InfoResponseTest, ThePlatformTableWinsOverTheReply)
{
    // The screens' table gives a name only for an address with "/".
    screens.setPictures(11, {"head.png", "https://cdn/plf/head.png"}, {"", "no-slash"});
    const json platforms = {{{"platformCode", "11"}, {"platformImgName", "unit11.png"}, {"mapImgName", "map11.png"}}};
    // The two pictures of one car are decided separately: the device picture comes from the table,
    // the map picture from the reply.
    const InfoResponse response = resolved(reply(carList({car("1", "11")}, platforms)));
    ASSERT_EQ(response.mVehicleInfos.size(), 1u);
    EXPECT_EQ(response.mVehicleInfos[0].deviceImageName, "head.png");
    EXPECT_EQ(response.mVehicleInfos[0].deviceImageUrl, "https://cdn/plf/head.png");
    // A table address without "/" yields no name: the reply's own entry is used.
    EXPECT_EQ(response.mVehicleInfos[0].mapImageName, "map11.png");
    EXPECT_EQ(response.mVehicleInfos[0].mapImageUrl, "http://host/map/map11.png");
}

TEST_F(InfoResponseTest, MemberTextsOfOddCars)
{
    // Three gaps that do not refuse the reply but read differently: a null release date gives "",
    // a missing priority gives the text "null", and an empty version list gives "".
    json odd = car("1", "11");
    odd["releaseDate"] = nullptr;
    odd.erase("priority");
    odd["swVers"] = json::array();
    json body = carList({odd});
    // An empty map path is accepted, unlike one that is not a text, which another test expects to
    // be refused.
    body["mapFileDownloadPath"] = "";
    const InfoResponse response(reply(body));
    ASSERT_EQ(response.resultCode, 200);
    ASSERT_EQ(response.mVehicleInfos.size(), 1u);
    EXPECT_EQ(response.mVehicleInfos[0].releaseDate, "");
    EXPECT_EQ(response.mVehicleInfos[0].priority, "null");
    EXPECT_EQ(response.mVehicleInfos[0].swVersion, "");
}

TEST_F(InfoResponseTest, NoCarGivesThePlaceholder)
{
    // The placeholder is no car: even a table entry for code 0 gives it no picture.
    screens.setPictures(0, {"head.png", "https://cdn/plf/head.png"}, {"map.png", "https://cdn/map/map.png"});
    const InfoResponse response = resolved(reply(carList(json::array(), json::array(), "N")));
    EXPECT_EQ(response.resultCode, 200);
    // An empty list still yields one record, so a caller cannot take the size as the number of
    // cars. Its serviceYn "N" and empty names set it apart.
    ASSERT_EQ(response.mVehicleInfos.size(), 1u);
    EXPECT_EQ(response.mVehicleInfos[0].serviceYn, "N");
    EXPECT_EQ(response.mVehicleInfos[0].commonInfoName, "");
    EXPECT_EQ(response.mVehicleInfos[0].deviceImageUrl, "");
    EXPECT_EQ(response.mVehicleInfos[0].mapImageName, "");
    EXPECT_EQ(response.mDealer, false);
}

TEST_F(InfoResponseTest, RefusalsCarryTheServerCodeAndAddress)
{
    struct Case {
        const char* code;
        const char* message;
        int expected;
        const char* additional;
    } cases[] = {
        {"904", "https://example.invalid/merge", 904, "https://example.invalid/merge"},
        {"903", "www.example.invalid", 903, "www.example.invalid"},
        {"904", "plain words", 904, ""},
        {"403", "htt", 403, ""},
        {"401", "https://example.invalid", 401, ""},
    };
    for (const Case& c : cases) {
        // There is no "data" member, yet the result is the server's own code and not kRefused: the
        // code is judged before the data is missed.
        const InfoResponse response(json{{"respCode", c.code}, {"respMsg", c.message}}.dump());
        EXPECT_EQ(response.resultCode, c.expected) << c.code << " " << c.message;
        EXPECT_EQ(response.mAdditional, c.additional) << c.code << " " << c.message;
        EXPECT_TRUE(response.mVehicleInfos.empty());
    }
}

TEST_F(InfoResponseTest, UnreadableRepliesAreRefusedWithNoRecord)
{
    // The bad car comes second, so a good one has already been read. The reply must still end with
    // no record at all.
    json nullCar = carList({car("1", "11"), nullptr});
    json numberName = carList({car("1", "11")});
    numberName["cars"][0]["vclName"] = 7;
    json noMapPath = carList({car("1", "11")});
    noMapPath["mapFileDownloadPath"] = json::object();
    // The values the program names folders with, asks the server with or decides by: a missing,
    // null or non-text one is a bad reply, never the text "null".
    std::vector<json> missing;
    // Three bodies for each name: member missing, null, and the number 11. With the body lacking
    // userAuth that makes 4 * 3 + 1 = 13.
    for (const char* name : {"destPath", "downloadCode", "mcode", "platformCode"}) {
        json body = carList({car("1", "11"), car("2", "12")});
        // The second car is the damaged one, which shows that the first is not handed on by
        // itself.
        body["cars"][1].erase(name);
        missing.push_back(body);
        for (const json& value : {json(nullptr), json(11)}) {
            // Assigning puts the erased member back, so one body serves for all the variants of a
            // name.
            body["cars"][1][name] = value;
            missing.push_back(body);
        }
    }
    json noUserAuth = carList({car("1", "11")});
    noUserAuth.erase("userAuth");
    missing.push_back(noUserAuth);
    for (const json& body : missing) {
        const InfoResponse response(reply(body));
        EXPECT_EQ(response.resultCode, kRefused) << body.dump();
        EXPECT_TRUE(response.mVehicleInfos.empty()) << body.dump();
    }
    // Missing and null share one log text, while a wrong type is named in the message.
    EXPECT_TRUE(logged("unexpected reply: member \"destPath\" is missing or null, not a text"));
    EXPECT_TRUE(logged("unexpected reply: member \"platformCode\" is a number, not a text"));

    // Damage at different levels: inside a car, in a path, in the data, in the code and in the
    // JSON itself. All of it must come out as the same refusal.
    const std::string cases[] = {
        reply(nullCar),
        reply(numberName),
        reply(noMapPath),
        reply(nullptr),
        json{{"respCode", "abc"}}.dump(),
        "{",
        "null",
        reply(json::array({1, 2})),
    };
    for (const std::string& body : cases) {
        const InfoResponse response(body);
        EXPECT_EQ(response.resultCode, kRefused) << body;
        EXPECT_TRUE(response.mVehicleInfos.empty()) << body;
    }
    EXPECT_TRUE(logged("[VTL_002][CAR][LIST][PARSE][ERROR] json_car_info is null"));
    EXPECT_TRUE(logged("[VTL_002][CAR][LIST][PARSE][ERROR] mapFileDownloadPath empty"));
}

// ---- Region status -----------------------------------------------------------------------------

TEST(RegionCheckTest, ServiceOfferedOnlyForY)
{
    // Code 400 means that the reply was readable but the service is not offered, and the region is
    // kept. A missing serviceYn counts as that, just like "y" or "YES". kRefused means that the
    // region or the data could not be used.
    struct Case {
        json data;
        int code;
        const char* region;
    } cases[] = {
        {{{"region", "EU"}, {"serviceYn", "Y"}}, 200, "EU"},
        {{{"region", "EU"}, {"serviceYn", "y"}}, 400, "EU"},
        {{{"region", "EU"}, {"serviceYn", "YES"}}, 400, "EU"},
        {{{"region", "EU"}}, 400, "EU"},
        // The region is taken as the server's: a missing or null one is a bad reply.
        {{{"serviceYn", "Y"}}, kRefused, ""},
        {{{"region", nullptr}, {"serviceYn", "Y"}}, kRefused, ""},
        {{{"region", 7}, {"serviceYn", "Y"}}, kRefused, ""},
        {nullptr, kRefused, ""},
    };
    for (const Case& c : cases) {
        const RegionCheckResponse response(reply(c.data));
        EXPECT_EQ(response.resultCode, c.code) << c.data;
        EXPECT_EQ(static_cast<std::string>(response.mRegion), c.region) << c.data;
    }

    RegionCheckRequest request("KR");
    // An empty argument falls back to the region given to the constructor; a filled one, as in the
    // next line, takes its place.
    EXPECT_EQ(request.getPath(""), "/api/v3/region/status/KR");
    EXPECT_EQ(request.getPath("TR"), "/api/v3/region/status/TR");
    EXPECT_TRUE(logged("[VTL_007][REGION], region(KR)"));
    EXPECT_EQ(GuidRequest("KR").getPath(""), "/api/v3/guid/KR");
}

// ---- Language list -----------------------------------------------------------------------------

TEST(LanguageResponseTest, EveryEntryIsKeptInOrder)
{
    // The smallest list, with one entry and one language, must come out as a list too.
    const LanguageResponse one(reply(json::array({{{"regionCode", "KR"}, {"languages", json::array({"ko"})}}})));
    EXPECT_EQ(one.resultCode, 200);
    ASSERT_EQ(one.mLanguageInfos.size(), 1u);
    EXPECT_EQ(one.mLanguageInfos[0].regionCode, "KR");
    EXPECT_EQ(one.mLanguageInfos[0].languages, std::vector<std::string>{"ko"});

    // The languages come as a list in two entries and as an object in the third. The last entry
    // has no region code and null languages, and is kept all the same.
    const LanguageResponse several(reply(json::array({{{"regionCode", "ALL"}, {"languages", json::array({"en"})}},
                                                      {{"regionCode", "US"}, {"languages", {"fr", "en"}}},
                                                      {{"regionCode", "EU"}, {"languages", {{"b", "de"}, {"a", "it"}}}},
                                                      {{"languages", nullptr}}})));
    ASSERT_EQ(several.mLanguageInfos.size(), 4u);
    EXPECT_EQ(several.mLanguageInfos[0].regionCode, "ALL");
    EXPECT_EQ(several.mLanguageInfos[1].languages, (std::vector<std::string>{"fr", "en"}));
    // An object gives its values in the order of its keys, as the JSON library sorts them: "a"
    // before "b", so "it" comes before "de" although "de" was written first.
    EXPECT_EQ(several.mLanguageInfos[2].languages, (std::vector<std::string>{"it", "de"}));
    EXPECT_EQ(several.mLanguageInfos[3].regionCode, "null");
    EXPECT_TRUE(several.mLanguageInfos[3].languages.empty());
    // Parsing fills the list of languages and leaves this single one empty.
    EXPECT_TRUE(several.mLanguageInfos[0].language.empty());
}

TEST(LanguageResponseTest, FailuresAndServerCodes)
{
    // A null or plain text entry refuses the whole list, even after good entries. An empty or
    // missing respCode is refused too, but code 9002, an empty list and missing data all give 200.
    struct Case {
        std::string body;
        int code;
    } cases[] = {
        {reply(json::array({{{"regionCode", "KR"}}, {{"regionCode", "US"}}, nullptr})), kRefused},
        {reply(json::array({{{"regionCode", "KR"}}}), ""), kRefused},
        {R"({"data":[]})", kRefused},
        {"<html>", kRefused},
        {reply(json::array({"KR"})), kRefused},
        {reply(json::array({{{"regionCode", "KR"}}}), "9002"), 200},
        {reply(json::array()), 200},
        {R"({"respCode":"0000"})", 200},
    };
    for (const Case& c : cases) {
        const LanguageResponse response(c.body);
        EXPECT_EQ(response.resultCode, c.code) << c.body;
        // Holds for the cases with code 200 as well, so a good result code does not promise that
        // there is a language to show.
        EXPECT_TRUE(response.mLanguageInfos.empty()) << c.body;
    }
    EXPECT_TRUE(logged("[VTL_005][LANGUAGE][PARSE][ERROR] respCode error : code(9002)"));
    EXPECT_TRUE(logged("[VTL_005][LANGUAGE][PARSE][ERROR] json_languageInfo is null"));
}

// ---- Notices -----------------------------------------------------------------------------------

TEST(NoticeTest, PathsByRegionAndLanguage)
{
    // The language goes into the path in capitals, and an empty brand drops its part:
    // "/notice/CA/F1". For KR with no argument "en" turns into KO, but naming KR as the argument
    // keeps EN. "es" in the US becomes EN.
    struct Case {
        const char* brand;
        const char* region;
        const char* language;
        const char* argument;
        const char* path;
    } cases[] = {
        {"CV", "KR", "ko", "", "/api/v3/notice/CV/KR/KO"},   {"TV", "EU", "en", "", "/api/v3/notice/TV/EU/EN"},
        {"LM", "US", "es", "", "/api/v3/notice/LM/US/EN"},   {"", "CA", "f1", "", "/api/v3/notice/CA/F1"},
        {"CV", "KR", "en", "", "/api/v3/notice/CV/KR/KO"},   {"CV", "KR", "en", "KR", "/api/v3/notice/CV/KR/EN"},
        {"CV", "KR", "en", "JP", "/api/v3/notice/CV/JP/EN"},
    };
    for (const Case& c : cases) {
        // The constructor takes the region first and the brand last, unlike the order in the
        // table.
        NoticeRequest request(c.region, c.language, c.brand);
        EXPECT_EQ(request.getPath(c.argument), c.path);
    }
}

TEST(NoticeTest, NoticesAndUnreadableReplies)
{
    const json notice = {
        {"title", "A \"quoted\" title"}, {"pubDate", "2025-01-31"}, {"noticeUrl", "u"}, {"noticeListUrl", "l"}};
    // The second notice has nothing but a title, which is enough to be taken.
    const NoticeResponse good(reply(json::array({notice, {{"title", "Second"}}})));
    EXPECT_EQ(good.resultCode, 200);
    ASSERT_EQ(good.mNotices.size(), 2u);
    // Double quotes are removed from the title, not escaped.
    EXPECT_EQ(good.mNotices[0].title, "A quoted title");
    EXPECT_EQ(good.mNotices[0].pubDate, "2025-01-31");
    // A missing address reads as the text "null", so a test for an empty address would not notice
    // it.
    EXPECT_EQ(good.mNotices[1].noticeUrl, "null");

    // The notices before a bad one stay, but the reply counts as refused.
    const NoticeResponse broken(reply(json::array({notice, nullptr, notice})));
    EXPECT_EQ(broken.resultCode, kRefused);
    // Reading stops at the null entry: the good notice behind it is not added.
    EXPECT_EQ(broken.mNotices.size(), 1u);
    EXPECT_TRUE(logged("[VTL_006][NOTICE][PARSE] json_data_one is null"));

    json numberTitle = notice;
    numberTitle["title"] = 5;
    // The body without "data" is refused here, whereas the language list accepts the same body
    // with 200.
    for (const std::string& body : {std::string("not json"), std::string("null"), std::string(R"({"respCode":"0000"})"),
                                    reply(json::array({numberTitle}))}) {
        const NoticeResponse refused(body);
        EXPECT_EQ(refused.resultCode, kRefused) << body;
        EXPECT_TRUE(refused.mNotices.empty()) << body;
    }
}

// ---- Vehicle notice ----------------------------------------------------------------------------

TEST(VehicleNoticeTest, PathCollapsesEmptyParts)
{
    // The argument is empty in the first three calls, so the region comes from the constructor. In
    // the last one "CA" replaces "US".
    EXPECT_EQ(VehicleNoticeRequest("CV", "US", "EN", "A1B2").getPath(""), "/api/v3/car/spec/CV/US/EN/A1B2");
    EXPECT_EQ(VehicleNoticeRequest("", "US", "EN", "A1B2").getPath(""), "/api/v3/car/spec/US/EN/A1B2");
    // With region and language both empty, three slashes would meet, and two of them remain in the
    // path. A single empty part, as in the line before, leaves one.
    EXPECT_EQ(VehicleNoticeRequest("CV", "", "", "A1B2").getPath(""), "/api/v3/car/spec/CV//A1B2");
    EXPECT_EQ(VehicleNoticeRequest("CV", "US", "EN", "A1B2").getPath("CA"), "/api/v3/car/spec/CV/CA/EN/A1B2");
}

TEST(VehicleNoticeTest, NoticeAndServerCodes)
{
    // The notice takes its inf path from this shared context and not from the reply, so the path
    // is set before the response is made.
    ApplicationContext::getInstance()->setInfDownloadPath("DL0042");
    const json data = {{"serviceYn", "N"},
                       {"noticeCode", "07"},
                       {"noticeTitle", "Say \"hi\""},
                       {"noticeContents", "Body"},
                       {"noticeUrl", nullptr}};
    // Code "0001" fills the notice just as a plain success would. Code "9002" below also gives 200
    // but leaves the notice empty, so a caller has to look at the notice and not just at the
    // result code.
    const VehicleNoticeResponse filled(reply(data, "0001"));
    EXPECT_EQ(filled.resultCode, 200);
    EXPECT_EQ(filled.mVehicleNotice.notiCode(), "07");
    EXPECT_EQ(filled.mVehicleNotice.notiTitle(), "Say hi");
    EXPECT_EQ(filled.mVehicleNotice.notiText(), "Body");
    // A null address becomes the text "null", as a missing one does in the notice list.
    EXPECT_EQ(filled.mVehicleNotice.notiURL(), "null");
    EXPECT_EQ(filled.mVehicleNotice.infPath(), "DL0042");
    EXPECT_FALSE(filled.mVehicleNotice.serviceState());

    const VehicleNoticeResponse failure(reply(data, "9002"));
    EXPECT_EQ(failure.resultCode, 200);
    EXPECT_EQ(failure.mVehicleNotice.notiCode(), "");

    json numberTitle = data;
    numberTitle["noticeTitle"] = 3;
    // A number as title, null data, a list in place of the envelope and JSON that breaks off.
    for (const std::string& body : {reply(numberTitle), reply(nullptr), std::string("[1]"), std::string("{")})
        EXPECT_EQ(VehicleNoticeResponse(body).resultCode, kRefused) << body;

    // The service state is true for exactly "Y"; a small "y" or an empty flag counts as no.
    for (const char* flag : {"y", "N", ""})
        EXPECT_FALSE(VehicleNotice(flag, "", "", "", "", "").serviceState()) << flag;
    EXPECT_TRUE(VehicleNotice("Y", "", "", "", "", "").serviceState());
    // The client's text for a network error is handed over in place of a body, and must end as a
    // refusal like any unreadable reply.
    EXPECT_EQ(VehicleNoticeResponse(AuthenticationConstants::Errors::networkError).resultCode, kRefused);
}

// ---- Hostile replies ---------------------------------------------------------------------------

// Server texts of any length are read by plain scans; deep nesting is refused, not followed.
TEST_F(InfoResponseTest, HostileRepliesAreReadWithoutExhaustingTheStack)
{
    // A GUID that long is a bad reply, measured before any scan.
    const GuidResponse longGuid(reply({{"guid", "7f" + std::string(200000, 'K') + std::string(200000, 'x')}}));
    EXPECT_EQ(longGuid.resultCode, kRefused);
    // The capital letters at the start of this GUID must not be reported as a region once it is
    // refused.
    EXPECT_TRUE(longGuid.mAdditional.empty());

    // The first name has 100,000 blanks between "a" and "b.png", the second is nothing but blanks.
    const json platforms = {{{"platformCode", "11"},
                             {"platformImgName", "a" + std::string(100000, ' ') + "b.png"},
                             {"mapImgName", std::string(100000, ' ')}}};
    const InfoResponse spaces = resolved(reply(carList({car("1", "11")}, platforms)));
    ASSERT_EQ(spaces.mVehicleInfos.size(), 1u);
    EXPECT_EQ(spaces.mVehicleInfos[0].deviceImageUrl, "http://host/navi/ab.png");
    // Removing the blanks leaves nothing of the name, so the address is the bare path. A platform
    // with no entry at all has an empty address instead.
    EXPECT_EQ(spaces.mVehicleInfos[0].mapImageUrl, "http://host/map/");

    // The brackets are balanced, so this is well-formed JSON, 20,000 lists deep. The refusal must
    // come from the depth and not from a syntax error.
    const std::string deep = R"({"respCode":"0000","data":)" + std::string(20000, '[') + std::string(20000, ']') + "}";
    EXPECT_EQ(GuidResponse(deep).resultCode, kRefused);
    EXPECT_EQ(InfoResponse(deep).resultCode, kRefused);
    EXPECT_EQ(LanguageResponse(deep).resultCode, kRefused);
}

// ---- Privacy consent ---------------------------------------------------------------------------

TEST(UserDataConsentTest, ConsentBrandByRegion)
{
    // JP and BR give CV for the other brands tried here. TR keeps TV but turns LM into CV, while
    // the US keeps LM. An empty brand gives CV in both regions that have one.
    struct Case {
        const char* region;
        const char* brand;
        const char* expected;
    } cases[] = {
        {"JP", "TV", "CV"}, {"BR", "LM", "CV"}, {"TR", "LM", "CV"}, {"TR", "TV", "TV"},
        {"IN", "", "CV"},   {"US", "LM", "LM"}, {"US", "", "CV"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UserDataConsentRequest::consentBrand(c.region, c.brand), c.expected) << c.region << c.brand;
}

} // namespace
