// The descriptor request against the fake update server: what it fills, its result codes and the
// reloads of a moved descriptor.
#include "catalogue/DescriptorKeys.h"
#include "domain/ApplicationContext.h"
#include "download/DownloadTestSupport.h"
#include "support/FakeServerTest.h"
#include "support/LogReader.h"

#include <gtest/gtest.h>

using nlohmann::json;
using namespace infkey;

namespace {

// Written as the result code before a fetch, so that a path which sets no code can be told from
// one that does; no expected reply code equals it.
constexpr int UNSET = 1;

// Sends descriptor requests over HTTP to a scripted fake server and checks what reaches the
// process-wide descriptor, the result code and the log. A test scripts the reply for a download
// code, calls fetch() with that code, then reads the outcome. The result code and the descriptor
// are singletons that outlive a test, so the code is set back before use. What the request found
// is passed on to the fake screens, where a moved download code shows up.
class DescriptorFetchTest : public testsupport::FakeServerTest<> {
protected:
    void SetUp() override
    {
        FakeServerTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // set-up would go on without a working server.
        if (HasFatalFailure()) return;
        useAsApiServer();
        checkAuthorization();
        // Cleared after the authorization step, so that the log checks see only what the test
        // itself causes.
        testsupport::clearLog();
        vehicle.commonInfoName = "CARX.inf";
        vehicle.mcode = "MC01";
        vehicle.infDownloadPath = "DL1";
        ApplicationContext::getInstance()->setInfResultCode(UNSET);
    }

    bool fetch(const std::string& code)
    {
        vehicle.infDownloadPath = code;
        const DescriptorLoad load = service.descriptors().requestINFFileDownload(vehicle, context);
        // The request returns its findings instead of showing them; the tests read movedCode and
        // downloadMap from the screens after this call.
        screens.take(load.found);
        return load.loaded;
    }
    static int resultCode() { return ApplicationContext::getInstance()->getInfResultCode(); }
    static bool logged(const std::string& text) { return testsupport::readLog().find(text) != std::string::npos; }

    DescriptorChoices context;
    downloadtest::FakeScreens screens{context};
    // Shorter than the slow reply's delay (2 s), long enough for a loaded machine's fake server.
    DownloadService service{nullptr, DownloadCollaborators(), DownloadTiming{std::chrono::milliseconds(1500)}};
    VehicleInfo vehicle;
};

// A file record as the parse stores it: the values in the order of the keys.
INFFileData::Record parsedRecord(std::vector<std::string> values)
{
    // The order matters, because records are compared as ordered lists of pairs: the same values
    // under the same keys in another order would not be equal.
    const char* keys[] = {AG_VER,     ERROR_TEXT, FILEINFO_PATH, DEST_PATH,  AG_FILENAME, AG_FILESIZE,  AG_FILECRC,
                          AG_NUMSPAN, AG_ZIPNAME, AG_LASTNAME,   AG_ZIPSIZE, AG_REGION,   AG_SUB_REGION};
    INFFileData::Record record;
    // Runs over the values, so a shorter list gives a shorter record; more than the thirteen keys
    // would read past the array.
    for (size_t i = 0; i < values.size(); ++i)
        record.emplace_back(keys[i], values[i]);
    return record;
}

} // namespace

TEST_F(DescriptorFetchTest, ADescriptorFillsTheProcessWideDescriptorExactly)
{
    sServer->setDescriptor({{"code", "DL1"}});
    ASSERT_TRUE(fetch("DL1"));
    EXPECT_EQ(resultCode(), 200);
    EXPECT_EQ(ApplicationContext::getInstance()->getInfDownloadPath(), "DL1");

    // at() throws when no request arrived, which fails the test instead of reading past an empty
    // list.
    const json request = sServer->requestsTo("/api/v3/car/download/DL1").at(0);
    EXPECT_EQ(request["query"], "version=1");
    EXPECT_EQ(request["headers"]["Content-Type"], "application/json");
    const std::string authorization = request["headers"]["Authorization"];
    EXPECT_FALSE(authorization.empty());
    // The first six characters are cut off, so the test also fails when the log holds the rest of
    // the header value without its beginning.
    EXPECT_FALSE(logged(authorization.substr(6)));

    const INFFileData& descriptor = INFFileData::getInstance();
    // The list points at the process-wide descriptor itself and not at a copy, so both ways of
    // reading it give the same data.
    ASSERT_EQ(service.descriptors().getINFFileDataList(), std::vector<INFFileData*>{&INFFileData::getInstance()});
    EXPECT_EQ(descriptor.getVectorDownloadVehicleInfo(), (INFFileData::Record{{SUMS, ""},
                                                                              {MODEL_PREFIX, "MP"},
                                                                              {COMMON_PREFIX_V5, "CP"},
                                                                              {DOWNLOAD_PREFIX, "DP"},
                                                                              {UPDATE_VERSION, "2025.1"},
                                                                              {DN_FILE_CNT, "3"},
                                                                              {DN_FILE_SIZE, "6144"},
                                                                              {MODEL_ROOT_URL, "CARX"},
                                                                              {ROOT_URL, "/files/2025.1/"},
                                                                              {AG_ZIPNAME_EXT, "1"},
                                                                              {IS_ONLINE_NAVI, "N"}}));
    // Numbers sent as numbers or as strings give the same texts; a backslash stays escaped as the
    // compact JSON has it.
    EXPECT_EQ(descriptor.getVectorDownloadInfo(),
              (std::vector<INFFileData::Record>{
                  parsedRecord({"3", "", "files/sw/", "SW/BIN", "sw.img", "1024", "123456", "0", "", "", "0", "", ""}),
                  parsedRecord({"1", "", "files/readme/", "", "readme.txt", "1024", "-5", "0", "", "", "0", "", ""}),
                  parsedRecord({"7", "", "files/map/", "MAP\\\\DATA", "map.bin", "4096", "99", "3", "map.zip",
                                "map.zip", "3000", "", ""})}));
    // The reply says N for online maps, so all three files go into the common list and the
    // software list stays empty. Their sizes, 1024 + 1024 + 4096, add up to the 6144 of the
    // environment.
    EXPECT_TRUE(descriptor.getVectorDownloadInfoSw().empty());
    EXPECT_EQ(descriptor.getVehicleInfo().mcode, "MC01");
    EXPECT_FALSE(context.supportOnlineMap);
    EXPECT_FALSE(screens.downloadMap);
}

TEST_F(DescriptorFetchTest, EachReplyEndsInItsResultCode)
{
    // The rows fall into groups. A missing or null required value ends in 9003, while a value of
    // the wrong JSON type, text that does not parse and a timeout end in 905. The codes 9001,
    // 9002, 9003 and 9999 sent by the server come through unchanged. An empty or null file list is
    // still a success.
    struct Case {
        const char* name;
        // Changes to the server's standard reply: "omit" removes a member and "set" replaces one,
        // both addressed by a dotted path in which a number is a list index, so data.files.2 is
        // the third file.
        json script;
        bool loaded;
        // Status 500 leaves UNSET in place because the transport fails before any reply is judged,
        // whereas the body sent with status 499 is read and counts as a success.
        int code;
        // Part of a log line that tells apart rows with the same code. For the part count, 3001
        // exceeds the zip's 3000 bytes; 70000 comes with a zip size of 99999999999, so the byte
        // rule is met and the other limit has to refuse it.
        const char* line;
    } cases[] = {
        {"status 499", {{"status", 499}}, true, 200, "retCodeVal(0)"},
        {"status 500", {{"status", 500}}, false, UNSET, "download error: url(DL1?version=1)"},
        {"slow reply", {{"delay", 2}}, false, 905, "OPERATION_TIMEDOUT"},
        {"9001", {{"respCode", "9001"}}, false, 9001, "INF ret error : vehicle(CARX.inf) code(9001)"},
        {"9002", {{"respCode", "9002"}}, false, 9002, "code(9002)"},
        {"9003", {{"respCode", "9003"}}, false, 9003, "code(9003)"},
        {"9999", {{"respCode", "9999"}}, false, 9999, "code(9999)"},
        {"respCode 0000 is success", {{"respCode", "0000"}}, true, 200, "retCodeVal(0)"},
        {"not JSON", {{"raw", "{\"respCode\": "}}, false, 905, "json_root parse error"},
        {"null root", {{"raw", "null"}}, false, 9003, "json_root is null"},
        {"array root", {{"raw", "[1, 2]"}}, false, 905, "unexpected JSON type"},
        {"no respCode", {{"omit", {"respCode"}}}, false, 9003, "respCode empty"},
        {"no respMsg",
         {{"omit", {"respMsg"}}},
         false,
         9003,
         "[VTL_003][REQUEST][URL][INF][ERROR] url(DL1?version=1) respMsg empty"},
        {"respCode a number", {{"set", {{"respCode", 0}}}}, false, 905, "unexpected JSON type"},
        {"no data", {{"omit", {"data"}}}, false, 9003, "vehicle(CARX.inf) data empty"},
        {"data a list", {{"set", {{"data", json::array()}}}}, false, 905, "unexpected JSON type"},
        {"no environment", {{"omit", {"data.environment"}}}, false, 9003, "environment empty"},
        {"modelPrefix missing",
         {{"omit", {"data.environment.modelPrefix"}}},
         false,
         9003,
         "vehicle(CARX.inf) modelPrefix null"},
        {"modelPrefix NULL", {{"set", {{"data.environment.modelPrefix", "NULL"}}}}, false, 9003, "modelPrefix error"},
        {"downloadFileSize null",
         {{"set", {{"data.environment.downloadFileSize", nullptr}}}},
         false,
         9003,
         "downloadFileSize error"},
        {"modelPrefix an object",
         {{"set", {{"data.environment.modelPrefix", {{"a", 1}}}}}},
         false,
         905,
         "unexpected JSON type"},
        {"isOnlineNavi a number",
         {{"set", {{"data.environment.isOnlineNavi", 5}}}},
         false,
         905,
         "unexpected JSON type"},
        {"file without zipFileCnt",
         {{"omit", {"data.files.1.zipFileCnt"}}},
         false,
         9003,
         "vehicle(CARX.inf) sFile.zipFileCnt null"},
        {"file a text", {{"set", {{"data.files.0", "text"}}}}, false, 905, "unexpected JSON type"},
        {"file null", {{"set", {{"data.files.0", nullptr}}}}, false, 9003, "fileinfo empty"},
        {"more parts than bytes",
         {{"set", {{"data.files.2.zipFileCnt", "3001"}}}},
         false,
         9003,
         "sFile.zipFileCnt 3001 out of range"},
        {"more parts than a zip numbers",
         {{"set", {{"data.files.2.zipFileCnt", 70000}, {"data.files.2.zipFileSize", "99999999999"}}}},
         false,
         9003,
         "sFile.zipFileCnt 70000 out of range"},
        {"no files", {{"set", {{"data.files", json::array()}}}}, true, 200, "retCodeVal(0)"},
        {"files null", {{"set", {{"data.files", nullptr}}}}, true, 200, "retCodeVal(0)"},
    };
    // Not const, because the download code is added to each script below.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        sServer->reset();
        // Without this a 200 left by an earlier row would hide a reply that sets no code.
        ApplicationContext::getInstance()->setInfResultCode(UNSET);
        // Several rows expect the same text, such as "retCodeVal(0)", so a line from an earlier
        // row must not count.
        testsupport::clearLog();
        c.script["code"] = "DL1";
        sServer->setDescriptor(c.script);
        EXPECT_EQ(fetch("DL1"), c.loaded);
        EXPECT_EQ(resultCode(), c.code);
        EXPECT_TRUE(logged(c.line)) << testsupport::readLog();
        // Checked for loaded replies only, since a failed transport leaves the former list
        // standing.
        if (c.loaded) {
            EXPECT_EQ(service.descriptors().getINFFileDataList().size(), 1u);
        }
    }
}

TEST_F(DescriptorFetchTest, LineFeedsAreTakenOutOfTheReplyBeforeItIsRead)
{
    json body = {{"respCode", "0000"}, {"respMsg", "ok"}, {"data", {{"environment", {}}, {"files", json::array()}}}};
    // The counts and sizes get the text X as well: the parse keeps these values as texts and does
    // not demand a number.
    for (const char* key : {"modelPrefix", "commonPrefix", "downloadPrefix", "updateVersion", "downloadFileCnt",
                            "downloadFileSize", "destRootPath", "downloadRootPath"})
        body["data"]["environment"][key] = "X";
    body["data"]["environment"]["modelPrefix"] = "M@P";
    // Line feeds between the members and one inside a text (which JSON does not allow).
    std::string text = body.dump(2);
    // Done after the dump, which would have escaped a line feed in the value. No other text holds
    // an @, so the first one found is the one in modelPrefix, and M, line feed, P is read as MP.
    text.replace(text.find('@'), 1, "\n");
    sServer->setDescriptor({{"code", "DL1"}, {"raw", text}});
    ASSERT_TRUE(fetch("DL1"));
    EXPECT_EQ(INFFileData::getInstance().getModelPrefix(), "MP");
}

TEST_F(DescriptorFetchTest, ATransportFailureLeavesTheDescriptorAsItWas)
{
    sServer->setDescriptor({{"code", "DL1"}});
    ASSERT_TRUE(fetch("DL1"));
    // A different code from the first fetch, so the three files found below can only be those of
    // DL1.
    sServer->setDescriptor({{"code", "DL2"}, {"status", 500}});
    EXPECT_FALSE(fetch("DL2"));
    // The old content is cleared only once there is a reply to parse; a failed request never gets
    // that far.
    EXPECT_EQ(INFFileData::getInstance().getVectorDownloadInfo().size(), 3u);
    EXPECT_EQ(service.descriptors().getINFFileDataList().size(), 1u);
}

TEST_F(DescriptorFetchTest, AMovedDescriptorIsFollowedAndTheDownloadCodeChanged)
{
    // Two moves make a chain of three requests: P answers with P~1, that one with P~2, and P~2
    // delivers the descriptor.
    sServer->setDescriptor({{"code", "P"}, {"moves", 2}});
    ASSERT_TRUE(fetch("P"));
    EXPECT_EQ(resultCode(), 200);
    const std::vector<std::string> paths = sServer->paths();
    EXPECT_EQ(paths, (std::vector<std::string>{"/api/v3/car/download/P", "/api/v3/car/download/P~1",
                                               "/api/v3/car/download/P~2"}));
    EXPECT_EQ(sServer->requestsTo("/api/v3/car/download/P")[0]["query"], "version=1");
    // Only the first request carries the version query; a reload asks for the new path as it was
    // given.
    EXPECT_EQ(sServer->requestsTo("/api/v3/car/download/P~2")[0]["query"], "");
    // The new path goes back with the descriptor, for the sign-in and the screens.
    ASSERT_TRUE(screens.movedCode.has_value());
    EXPECT_EQ(screens.movedCode->mcode, "MC01");
    EXPECT_EQ(screens.movedCode->infDownloadPath, "P~2");
    EXPECT_EQ(ApplicationContext::getInstance()->getInfDownloadPath(), "P~2");
    EXPECT_EQ(INFFileData::getInstance().getVectorDownloadInfo().size(), 3u);
}

TEST_F(DescriptorFetchTest, AChainLongerThanTheBudgetEndsAfterFiveReloads)
{
    // Seven moves are more than the loader follows: it asks for P and then P~1 to P~5, six
    // requests in all, and gives up although the last answer names yet another path.
    sServer->setDescriptor({{"code", "P"}, {"moves", 7}});
    EXPECT_FALSE(fetch("P"));
    EXPECT_EQ(resultCode(), 9003);
    EXPECT_EQ(sServer->paths(), (std::vector<std::string>{"/api/v3/car/download/P", "/api/v3/car/download/P~1",
                                                          "/api/v3/car/download/P~2", "/api/v3/car/download/P~3",
                                                          "/api/v3/car/download/P~4", "/api/v3/car/download/P~5"}));
    // The error names the code first asked for and not the last one reached.
    EXPECT_TRUE(logged("url(P?version=1) resStr empty"));
    // A chain that was given up reports no new code, so the intermediate paths do not replace the
    // vehicle's own.
    EXPECT_FALSE(screens.movedCode.has_value());

    // A reload that answers success without the new path is refused as well.
    sServer->reset();
    sServer->setDescriptor({{"code", "Q"}, {"moves", 1}, {"omit", {"respMsg"}}});
    EXPECT_FALSE(fetch("Q"));
    EXPECT_EQ(resultCode(), 9003);
    // The RELOAD tag and the code Q~1 show that the second reply was refused, not the first, which
    // did move the request on.
    EXPECT_TRUE(logged("[VTL_003][INF][RELOAD][URL][ERROR] url(Q~1) respMsg empty"));
}
