// The platform table of the scene controller, fetched from the fake update server at a sign-in
// start, and the lookups by platform code.
#include "app/scenecontroller/SceneController.h"
#include "domain/ApplicationContext.h"
#include "managers/vehicle/DriveFormatFlow.h"
#include "managers/vehicle/VehicleStartCheck.h"
#include "support/FakeServerTest.h"
#include "support/LogReader.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

using nlohmann::json;

namespace {

// SetUp selects brand CV and region US, and this path has to name the same pair: the faults are
// registered and the requests looked up under it.
const std::string kPath = "/api/v3/car/platform/CV/US";

// The code is a json value, so a case can send it as a number, plf(10), or as text, plf("11").
json plf(json code, json format = "exFAT")
{
    json entry = {{"plfCode", code}, {"plfImgUrl", "http://h/i/unit.png"}, {"mapImgUrl", "http://h/m/"},
                  {"lang", json::array({{{"langCode", "EN"}, {"plfName", "Name"}}})}};
    // A null format leaves the key out altogether instead of sending a JSON null; FormatLookups
    // uses plf(10, nullptr) for a platform without a format.
    if (!format.is_null()) entry["plfFmt"] = format;
    return entry;
}

// Wraps the data in the reply's envelope. A braced list of platforms becomes a JSON array, while
// body(nullptr) sends "data": null.
std::string body(json data, std::string const& code = "0000", std::string const& message = "success")
{
    return json{{"respCode", code}, {"respMsg", message}, {"data", std::move(data)}}.dump();
}

// The codes the table holds, in order.
std::vector<int> tableCodes(SceneController& scenes)
{
    // The table is probed through its lookup: -2 is put into the entry first, and a code counts as
    // present when the lookup has overwritten it. Codes outside -1 to 99 would go unnoticed, so
    // the cases have to stay within that range.
    std::vector<int> found;
    for (int code = -1; code < 100; ++code) {
        stPlfData entry;
        entry.plfCode = -2;
        scenes.getPlf_Data(code, entry);
        if (entry.plfCode != -2) found.push_back(code);
    }
    return found;
}

// Brand CV in region US against the fake server; a table from before that each fetch empties.
template <typename Base>
class PlatformFixture : public testsupport::FakeServerTest<false, Base> {
protected:
    void SetUp() override
    {
        testsupport::FakeServerTest<false, Base>::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be checked here before the server is used.
        if (this->HasFatalFailure()) return;
        this->useAsApiServer();
        ApplicationContext::getInstance()->setRegion("US");
        mScenes.setBrandType(Brand(BRAND_CV));
        // Code 50 is in none of the replies. An expected empty table therefore shows that the
        // fetch cleared the old one, not merely that it added nothing.
        mScenes.setPlfDataMap({{50, stPlfData()}});
    }
    // The controller is a singleton that outlives the fixture, so its table would otherwise carry
    // over into the next test.
    void TearDown() override { mScenes.setPlfDataMap({}); }

    std::vector<int> codes() { return tableCodes(mScenes); }

    SceneController& mScenes = *SceneController::getInstance();
};

using PlatformTableTest = PlatformFixture<::testing::Test>;

TEST_F(PlatformTableTest, TheServersTableWithoutAuthorization)
{
    testsupport::clearLog();
    mScenes.setPlfCodeData();
    // With debug logging off the address shows its last part only.
    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("[VTL_011][PLATFORM][URL] platform URL (US) response(200)"), std::string::npos) << log;
    EXPECT_EQ(log.find("/api/v3/car/platform"), std::string::npos) << log;
    // No fault is set here, so 11 and 12 come from the fake server's own table, and the 50 from
    // SetUp is gone.
    EXPECT_EQ(codes(), (std::vector<int>{11, 12}));
    std::string name;
    mScenes.getPlf_plfName(11, "EN", name);
    EXPECT_EQ(name, "Unit Eleven");
    EXPECT_EQ(mScenes.getPlf_plfFmt(12), "FAT32");
    const json requests = sServer->requestsTo(kPath);
    ASSERT_EQ(requests.size(), 1u);
    for (auto const& [key, value] : requests[0]["headers"].items()) {
        std::string lower = key;
        // Header names are case-insensitive, so they are lowered before comparing. The lambda
        // takes unsigned char because std::tolower is undefined for negative values.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_NE(lower, "authorization") << value;
    }
}

// The name becomes part of the test's name, so it must be unique and alphanumeric; codes is the
// table expected after the fetch, in ascending order.
struct ReplyCase {
    const char* name;
    int status;
    std::string body;
    std::vector<int> codes;
};

using PlatformReplyTest = PlatformFixture<::testing::TestWithParam<ReplyCase>>;

TEST_P(PlatformReplyTest, FillsWhatTheReplyAllows)
{
    const ReplyCase& c = GetParam();
    sServer->addFault({{"path", kPath}, {"status", c.status}, {"body", c.body}, {"times", 1}});
    mScenes.setPlfCodeData();
    EXPECT_EQ(codes(), c.codes);
}

// Status 499 still fills the table while 404 and 500 leave it empty, and of the non-zero reply
// codes here only 9002 is accepted. A bad element costs more than itself: in NullLanguage 11 is
// lost and so is the valid 12 after it, leaving {10}. A platform without a code is filed under 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlatformReplyTest,
    ::testing::Values(
        ReplyCase{"Status200", 200, body({plf(10), plf("11")}), {10, 11}},
        ReplyCase{"Status499", 499, body({plf(10), plf("11")}), {10, 11}},
        ReplyCase{"Status500", 500, body({plf(10)}), {}},
        ReplyCase{"Status404", 404, body({plf(10)}), {}},
        ReplyCase{"Code9002", 200, body({plf(10)}, "9002"), {10}},
        ReplyCase{"Code9001", 200, body({plf(10)}, "9001"), {}},
        ReplyCase{"Code9003", 200, body({plf(10)}, "9003"), {}},
        ReplyCase{"Code9004", 200, body({plf(10)}, "9004"), {}},
        ReplyCase{"Code9999", 200, body({plf(10)}, "9999"), {}},
        ReplyCase{"EmptyMessage", 200, body({plf(10)}, "0000", ""), {}},
        ReplyCase{"NoRespCode", 200, R"({"respMsg":"x","data":[]})", {}},
        ReplyCase{"NotJson", 200, R"({"respCode":"0000", )", {}},
        ReplyCase{"RespCodeNotAText", 200, R"({"respCode":0,"respMsg":"x","data":[]})", {}},
        ReplyCase{"NullData", 200, body(nullptr), {}},
        // The first platform of a code stays.
        ReplyCase{"DuplicateCodes", 200, body({plf(10, "FAT32"), plf("10", "exFAT"), plf(12)}), {10, 12}},
        // A null element ends the walk; what came before stays.
        ReplyCase{"NullThirdPlatform", 200, body({plf(10), plf(11), nullptr, plf(12)}), {10, 11}},
        ReplyCase{"NullLanguage", 200,
                  body({plf(10), {{"plfCode", 11}, {"lang", json::array({nullptr})}}, plf(12)}), {10}},
        ReplyCase{"NumberElement", 200, body({plf(10), 5, plf(12)}), {10}},
        ReplyCase{"MissingCode", 200, body({{{"plfFmt", "exFAT"}}}), {0}}),
    [](const ::testing::TestParamInfo<ReplyCase>& param) { return std::string(param.param.name); });

TEST_F(PlatformTableTest, NoReplyLeavesTheTableEmpty)
{
    // Nothing normally listens on port 1 of the loopback address, so the connection fails without
    // any reply.
    useApiHost("http://127.0.0.1:1");
    mScenes.setPlfCodeData();
    EXPECT_TRUE(codes().empty());
}

TEST_F(PlatformTableTest, FormatLookups)
{
    sServer->addFault({{"path", kPath},
                       {"status", 200},
                       {"body", body({plf(10, nullptr), plf(12, ""), plf(13, "FAT32"), plf("25", "exFAT")})},
                       {"times", 1}});
    mScenes.setPlfCodeData();
    // A platform without a format has none, as an unknown code: the caller's code rule decides.
    EXPECT_EQ(mScenes.getPlf_plfFmt(10), "");
    EXPECT_EQ(mScenes.getPlf_plfFmt(12), "");
    EXPECT_EQ(mScenes.getPlf_plfFmt(13), "FAT32");
    EXPECT_EQ(mScenes.getPlf_plfFmt(25), "exFAT");
    EXPECT_EQ(mScenes.getPlf_plfFmt(77), "");
    std::string raw;
    // The overload with an output argument tells a missing format apart: it succeeds and hands out
    // the text "null", where the one above returns an empty string.
    EXPECT_TRUE(mScenes.getPlf_plfFmt(10, raw));
    EXPECT_EQ(raw, "null");

    // An unknown language, an unknown code and an empty language each leave the caller's string as
    // it was.
    std::string name = "kept";
    mScenes.getPlf_plfName(10, "DE", name);
    EXPECT_EQ(name, "kept");
    mScenes.getPlf_plfName(77, "EN", name);
    EXPECT_EQ(name, "kept");
    mScenes.getPlf_plfName(10, "", name);
    EXPECT_EQ(name, "kept");

    std::string file = "kept", url;
    mScenes.getPlf_plfImgUrl(10, file, url);
    EXPECT_EQ(file, "unit.png");
    mScenes.getPlf_mapImgUrl(10, file, url);
    EXPECT_EQ(file, "");
    EXPECT_EQ(url, "http://h/m/");
}

// The table's file-system text comes in with blanks, tabs and line ends around it: every later step
// (the start check, the format) sees "exFAT" or "FAT32".
TEST_F(PlatformTableTest, TheFileSystemTextIsTakenByTheNameRule)
{
    // Besides the surrounding whitespace this covers a different case, "exfat", a name that is
    // neither of the two, and a number, 32, which is read as the text "32".
    sServer->addFault({{"path", kPath},
                       {"status", 200},
                       {"body", body({plf(14, " exFAT\r"), plf(15, "exFAT\t"), plf(16, "\tFAT32\r\n"), plf(17, "exfat"),
                                      plf(18, " NTFS "), plf(19, 32)})},
                       {"times", 1}});
    mScenes.setPlfCodeData();
    // In these cases everything other than exFAT counts as a FAT32 platform, so NTFS and "32"
    // expect true, yet the format chosen keeps their own text.
    struct Case {
        int code;
        const char* format;
        bool fat32;
    } cases[] = {{14, "exFAT", false}, {15, "exFAT", false}, {16, "FAT32", true},
                 {17, "exFAT", false}, {18, "NTFS", true},   {19, "32", true}};
    for (const Case& c : cases) {
        const std::string format = mScenes.getPlf_plfFmt(c.code);
        EXPECT_EQ(format, c.format) << c.code;
        EXPECT_EQ(vehiclestart::isFat32Platform(std::to_string(c.code), format), c.fat32) << c.code;
        EXPECT_EQ(chooseFormatFileSystem(std::to_string(c.code), format), c.format) << c.code;
    }
}

TEST_F(PlatformTableTest, SupportedPlatforms)
{
    // Nothing is fetched here and the table holds only 50, so the answer does not depend on the
    // table. The refused codes sit right beside accepted ones, such as 1 next to 2 and 24 between
    // 23 and 25.
    for (int code : {2, 16, 19, 23, 25})
        EXPECT_TRUE(mScenes.isSupportedPlf_Data(code)) << code;
    for (int code : {-1, 0, 1, 17, 18, 24, 26})
        EXPECT_FALSE(mScenes.isSupportedPlf_Data(code)) << code;
}

} // namespace
