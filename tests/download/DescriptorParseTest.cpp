// The rules of the descriptor parse: value texts, online-map mode, double-compressed packages,
// refusals in the unattended mode and the dealer variant.
#include "catalogue/DescriptorKeys.h"
#include "domain/ApplicationContext.h"
#include "download/DownloadTestSupport.h"
#include "support/LogReader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using nlohmann::json;
using namespace infkey;

namespace {

// Feeds reply texts straight into the descriptor parser, with no server between. file() and
// reply() build a complete valid body, in which a test changes just the member it is about, and
// parse() runs it and passes the findings to the fake screens. Results are read from the
// process-wide descriptor and result code, which keep their state from one parse to the next. A
// fake auto-download item is plugged into the service, so refusals are recorded as in an
// unattended run.
class DescriptorParseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::clearLog();
        vehicle.commonInfoName = "CARX.inf";
        vehicle.mcode = "MC01";
        ApplicationContext::getInstance()->setInfResultCode(1);
        // The kept descriptor texts are process-wide as well, and one left by another test would
        // be found by the dealer variant.
        ApplicationContext::getInstance()->clearMapInfFiles();
    }

    static json file(const std::string& name, json region = nullptr, json subRegion = nullptr)
    {
        json entry = {{"version", "1"},         {"error", ""},           {"filePath", "f"},   {"destPath", "D"},
                      {"fileName", name},       {"fileSize", "1000000"}, {"fileCrc", "1"},    {"zipFileCnt", "0"},
                      {"zipFileFirstName", ""}, {"zipFileLastName", ""}, {"zipFileSize", "0"}};
        // A null leaves the member out altogether; an empty text is sent as it is, and the two are
        // different inputs for the parser.
        if (!region.is_null()) entry["region"] = region;
        if (!subRegion.is_null()) entry["subRegion"] = subRegion;
        return entry;
    }
    static json reply(json environment, json files, const std::string& code = "0000")
    {
        json base = {{"modelPrefix", "MP"},     {"commonPrefix", "CP"},     {"downloadPrefix", "DP"},
                     {"updateVersion", "2025"}, {"downloadFileCnt", "1"},   {"downloadFileSize", "1"},
                     {"destRootPath", "CARX"},  {"downloadRootPath", "/r/"}};
        // Replaces the defaults and adds what they lack. The base has no sums, agZipNameExt or
        // isOnlineNavi, so these are absent from the reply unless a test names them.
        base.update(environment);
        return {{"respCode", code}, {"respMsg", "ok"}, {"data", {{"environment", base}, {"files", files}}}};
    }
    bool parse(const json& body)
    {
        const DescriptorLoad load = service.descriptors().requestINFFileParser(body.dump(), vehicle, context);
        screens.take(load.found);
        return load.loaded;
    }
    static const INFFileData& descriptor() { return INFFileData::getInstance(); }
    static std::string global(const char* key) { return descriptor().getDownloadVehicleInfoVar(key); }
    static int resultCode() { return ApplicationContext::getInstance()->getInfResultCode(); }

    DescriptorChoices context;
    downloadtest::FakeScreens screens{context};
    // Stands before the service, which is built with a pointer to it and destroyed first.
    downloadtest::FakeAutoDownloadItem autoDownload;
    DownloadService service{nullptr, [this] {
        DownloadCollaborators c;
        c.autoDownloadItem = &autoDownload;
        return c;
    }()};
    VehicleInfo vehicle;
};

} // namespace

TEST_F(DescriptorParseTest, ValueTextsFollowTheirRules)
{
    // Absent values differ by key: sums and isOnlineNavi become an empty text, agZipNameExt the
    // word null. Numbers and booleans are stored as their JSON text. A quote inside a value is
    // dropped from the escaped form while its backslash stays, so a"b is stored as a\b.
    struct Case {
        json environment;
        const char* key;
        const char* stored;
    } cases[] = {
        {json::object(), SUMS, ""},
        {{{"sums", "Null"}}, SUMS, ""},
        {{{"sums", "SUMS"}}, SUMS, "SUMS"},
        {json::object(), AG_ZIPNAME_EXT, "null"},
        {{{"agZipNameExt", 1}}, AG_ZIPNAME_EXT, "1"},
        {{{"agZipNameExt", nullptr}}, AG_ZIPNAME_EXT, "null"},
        {{{"isOnlineNavi", "y"}}, IS_ONLINE_NAVI, "Y"},
        {json::object(), IS_ONLINE_NAVI, ""},
        {{{"isOnlineNavi", json::array()}}, IS_ONLINE_NAVI, ""},
        {{{"isOnlineNavi", json::object()}}, IS_ONLINE_NAVI, ""},
        {{{"modelPrefix", "a\"b"}}, MODEL_PREFIX, "a\\b"},
        {{{"modelPrefix", ""}}, MODEL_PREFIX, ""},
        {{{"downloadFileCnt", 12}}, DN_FILE_CNT, "12"},
        {{{"downloadFileSize", -1}}, DN_FILE_SIZE, "-1"},
        {{{"destRootPath", true}}, MODEL_ROOT_URL, "true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment.dump());
        ASSERT_TRUE(parse(reply(c.environment, json::array())));
        EXPECT_EQ(global(c.key), c.stored);
        EXPECT_EQ(resultCode(), 200);
    }
}

TEST_F(DescriptorParseTest, OnlineMapModeIsSetOnTheCallingThreadBeforeTheFilesAreRead)
{
    // The user's choice of software; together with online maps in the reply it turns downloadSW
    // on.
    context.selectDownloadSW = true;
    ASSERT_TRUE(parse(reply({{"isOnlineNavi", "Y"}}, {file("sw.img"), file("map1.bin", "eu", "eu010"),
                                                      file("map2.bin", nullptr, "EU011"), file("sw2.img", "", "")})));
    // The set holds one id, so the screens were reached from the calling thread and from no other.
    EXPECT_EQ(screens.threads, std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_TRUE(context.supportOnlineMap);
    EXPECT_TRUE(context.downloadSW);
    EXPECT_TRUE(screens.downloadMap);
    const INFFileData& data = descriptor();
    // In online-map mode the common list stays empty and the files are split in two. A region or a
    // sub-region is enough to make a file a map, as map2.bin shows; sw2.img has both as empty
    // texts and counts as software.
    EXPECT_TRUE(data.getVectorDownloadInfo().empty());
    ASSERT_EQ(data.getVectorDownloadInfoMap().size(), 2u);
    // Region codes are stored in upper case: eu was sent.
    EXPECT_EQ(data.getDownloadInfoVarMap(0, AG_REGION), "EU");
    EXPECT_EQ(data.getDownloadInfoVarMap(0, AG_SUB_REGION), "EU010");
    EXPECT_EQ(data.getDownloadInfoVarMap(1, AG_REGION), "");
    EXPECT_EQ(data.getVectorDownloadInfoSw().size(), 2u);
    // The descriptor keeps the switches as the parse set them.
    EXPECT_TRUE(data.choices().supportOnlineMap);
    EXPECT_TRUE(data.choices().downloadSW);
    // The descriptor's views read the switches at once: software and map files count.
    EXPECT_EQ(data.getTotalSize(), 4000000);
    EXPECT_FALSE(screens.subRegions.GetRegion().empty());

    // The next vehicle has no online maps: the mode goes off again.
    ASSERT_TRUE(parse(reply({{"isOnlineNavi", "N"}}, {file("map1.bin", 5, "eu010")})));
    // The same context still held true from the parse before, so the parser has to switch the mode
    // off and not merely leave it alone.
    EXPECT_FALSE(context.supportOnlineMap);
    EXPECT_FALSE(descriptor().choices().supportOnlineMap);
    EXPECT_FALSE(screens.downloadMap);
    EXPECT_EQ(descriptor().getVectorDownloadInfo().size(), 1u); // the region is not read: no type check
    EXPECT_TRUE(screens.subRegions.GetRegion().empty());

    // A region of another type than text refuses the reply.
    EXPECT_FALSE(parse(reply({{"isOnlineNavi", "Y"}}, {file("map1.bin", 5, "eu010")})));
    // The same region value 5 was accepted above with the mode off; it is refused only where the
    // region is read.
    EXPECT_EQ(resultCode(), 905);
}

TEST_F(DescriptorParseTest, BatchDealerModeKeepsEveryFileInTheAllList)
{
    context.dealerBatch = true;
    ASSERT_TRUE(parse(reply({{"isOnlineNavi", "Y"}}, {file("sw.img"), file("map1.bin", "EU", "EU010")})));
    // Batch dealer mode wins over the Y in the reply, so the files are not split.
    EXPECT_FALSE(context.supportOnlineMap);
    EXPECT_TRUE(descriptor().choices().dealerBatch);
    EXPECT_FALSE(descriptor().choices().onlineMapVerForm());
    EXPECT_EQ(descriptor().getVectorDownloadInfo().size(), 2u);
    // Index 1 is map1.bin, which was sent with region EU: outside online-map mode the region is
    // not kept.
    EXPECT_EQ(descriptor().getAgRegion(1), "");
}

TEST_F(DescriptorParseTest, DoubleCompressedPackagesGetASlashFolder)
{
    // Two pairs to compare: MAP.EXE and other.zip have the same folder but different treatment,
    // and the other two show a folder without separators and one with repeated slashes.
    json files = {file("MAP.EXE"), file("html.exe"), file("SPOT.EXE"), file("other.zip")};
    files[0]["destPath"] = "Map\\Data";
    files[1]["destPath"] = "M";
    files[2]["destPath"] = "//x///y";
    files[3]["destPath"] = "Map\\Data";
    ASSERT_TRUE(parse(reply(json::object(), files)));
    EXPECT_EQ(descriptor().getDestPath(0), "/Map/Data");
    EXPECT_EQ(descriptor().getDestPath(1), "M");
    EXPECT_EQ(descriptor().getDestPath(2), "/x/y");
    // Two backslashes in the stored text, the escaped form of the single one sent; an ordinary
    // package keeps its folder in that form.
    EXPECT_EQ(descriptor().getDestPath(3), "Map\\\\Data");
}

TEST_F(DescriptorParseTest, RefusedDescriptorsAreRecordedOnceInTheUnattendedMode)
{
    // Given to the parser directly, the moved code 9004 is not followed and ends as 9003, like a
    // plain refusal.
    for (const char* code : {"9003", "9004"}) {
        EXPECT_FALSE(parse(reply(json::object(), json::array(), code)));
        EXPECT_EQ(resultCode(), 9003);
    }
    // Two refusals, one record: the second one adds nothing.
    ASSERT_EQ(autoDownload.failures.size(), 1u);
    EXPECT_EQ(autoDownload.failures[0].fileName, "");
    EXPECT_EQ(autoDownload.failures[0].errorKind, "INF_Error: 9003");
    EXPECT_EQ(autoDownload.failures[0].reason, "VTL_003_car_download_RS : 9003");
    EXPECT_FALSE(parse(reply(json::object(), json::array(), "9001")));
    EXPECT_EQ(resultCode(), 9001);
    // 9001 keeps its own code and is not recorded as a failure.
    EXPECT_EQ(autoDownload.failures.size(), 1u);
    EXPECT_TRUE(service.descriptors().getINFFileDataList().empty());
}

TEST_F(DescriptorParseTest, TheDealerVariantParsesTheKeptDescriptor)
{
    // A start value that no parse gives, so the 0 below proves that the size is written even when
    // no descriptor is kept for the vehicle.
    long long size = -1;
    EXPECT_FALSE(service.descriptors().requestDealerINFFileParser("", vehicle, size, context).loaded);
    EXPECT_EQ(size, 0);
    EXPECT_TRUE(testsupport::readLog().find("inf Info error: infName(CARX.inf)") != std::string::npos);

    struct Case {
        const char* name;
        std::string text;
        bool loaded;
        int code;
        // A running total, as the fake is not emptied between rows. The order of the rows
        // therefore matters: the first refusal uses up the skip and only the second is recorded.
        size_t failures;
    } cases[] = {
        {"broken", "{", false, 1, 0},
        {"moved", reply(json::object(), json::array(), "9004").dump(), false, 200, 0},
        {"refused, skipped once", reply(json::object(), json::array(), "9003").dump(), false, 200, 0},
        {"refused", reply(json::object(), json::array(), "9003").dump(), false, 200, 1},
        {"system failure", reply(json::object(), json::array(), "9999").dump(), false, 9999, 1},
        {"two files", reply(json::object(), {file("a"), file("b")}).dump(), true, 200, 1},
    };
    autoDownload.skip = true;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text is kept under the vehicle's name, so the one from the row before is removed
        // first.
        ApplicationContext::getInstance()->clearMapInfFiles();
        ApplicationContext::getInstance()->setInfResultCode(1);
        ApplicationContext::getInstance()->addMapInfFile(vehicle.commonInfoName, c.text);
        EXPECT_EQ(service.descriptors().requestDealerINFFileParser("", vehicle, size, context).loaded, c.loaded);
        // Unlike the direct parse, a moved or refused descriptor leaves 200 here, so loaded has to
        // be read along with the code; broken text leaves the 1 set above.
        EXPECT_EQ(resultCode(), c.code);
        EXPECT_EQ(autoDownload.failures.size(), c.failures);
    }
    // Left by the last row, two files of 1000000 bytes.
    EXPECT_EQ(size, 2000000);
    EXPECT_FALSE(autoDownload.skip);
    EXPECT_EQ(autoDownload.startedFor, std::vector<std::string>{"MC01"});
    // This text has a space before the colon, which the direct parse's record does not.
    EXPECT_EQ(autoDownload.failures[0].errorKind, "INF_Error : 9003");
}
