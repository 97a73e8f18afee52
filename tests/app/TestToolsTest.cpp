// The QA tools' operations of the scene controller: the vehicle lookups for any vehicle of the
// login list, the file-system choice from a vehicle's descriptor (which leaves the selected
// vehicle's descriptor alone) and the API-test page's run with its numbered reports.
#include "FacadeServerTest.h"
#include "app/VehicleTestTools.h"
#include "app/scenecontroller/SceneController.h"
#include "catalogue/INFFileData.h"
#include "core/file/FileUtils.h"
#include "domain/ApplicationContext.h"
#include "domain/DefLanguages.h"
#include "download/DownloadRunFakes.h"
#include "platform/HPlatformInterface.h"
#include "qa/ScenarioTestCompare.h"
#include "qa/ScenarioTestRunner.h"
#include "server/LogReport.h"
#include "support/FakeServerTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fills only the two English name fields. Everything else keeps VehicleInfo's defaults, so a test
// that needs a platform code, medium or map picture sets it on the returned value.
VehicleInfo vehicleNamed(std::string const& name, std::string const& device)
{
    VehicleInfo vehicle;
    vehicle.vehicleNameEng = name;
    vehicle.deviceNameEng = device;
    return vehicle;
}

TEST(VehicleTestToolsTest, ModelCountsFollowTheNameOrder)
{
    SceneController& scenes = *SceneController::getInstance();
    ApplicationContext::getInstance()->setRegion("US");
    // The names are interleaved and out of alphabetical order on purpose. Grouping gives Alpha two
    // devices and Zeta three, so {2, 3} comes out only when the groups are sorted by name; by
    // first appearance it would be {3, 2}.
    scenes.setLoginVehicleList({vehicleNamed("Zeta", "Z1"), vehicleNamed("Alpha", "A1"), vehicleNamed("Zeta", "Z2"),
                                vehicleNamed("Alpha", "A2"), vehicleNamed("Zeta", "Z3")});
    // The vector starts with a stale 9, and the second call reuses it with {2, 3} inside. Both
    // expectations fail if the counts are appended instead of replacing the old content.
    std::vector<int> counts{9};
    VehicleTestTools(scenes).getDeviceModelCounts(counts);
    EXPECT_EQ(counts, (std::vector<int>{2, 3}));
    scenes.setLoginVehicleList({vehicleNamed("B", "1"), vehicleNamed("A", "2")});
    VehicleTestTools(scenes).getDeviceModelCounts(counts);
    EXPECT_EQ(counts, (std::vector<int>{1, 1}));
}

TEST(VehicleTestToolsTest, StorageTypeAndPlatformFormatOfAnyVehicle)
{
    SceneController& scenes = *SceneController::getInstance();
    // Built without a facade, so nothing here can reach a server; the last check of the test
    // depends on that.
    const VehicleTestTools tools(scenes);
    VehicleInfo vehicle;
    const std::pair<const char*, const char*> media[] = {
        {"SD card", "LID_PC_30000_10"}, {"USB3", "LID_PC_30000_11"}, {"DVD", "LID_PC_30000_12"}};
    for (const auto& [type, id] : media) {
        vehicle.mediaType = type;
        // The expected text goes through the same language lookup as the result, so the check does
        // not depend on which language is loaded.
        EXPECT_EQ(tools.getStorageType2(vehicle), DefLanguages::tr(id)) << type;
    }
    // A medium outside the three kinds above gives an empty string, not a default name.
    vehicle.mediaType = "HDD";
    EXPECT_EQ(tools.getStorageType2(vehicle), QString());

    // With a map picture and no table format: the platform-code rule.
    vehicle.mapImageName = "map.png";
    // Codes 13 and 113 both expect exFAT while 1 and 7 expect FAT32, so a longer code ending in 13
    // is treated like 13 itself.
    const std::pair<const char*, const char*> codes[] = {{"13", "exFAT"}, {"1", "FAT32"}, {"113", "exFAT"}, {"7", "FAT32"}};
    for (const auto& [code, format] : codes) {
        vehicle.platformCode = code;
        EXPECT_EQ(tools.getPlatformFormat2(vehicle), format) << code;
    }
    // Without a map picture, the descriptor decides: without a facade it cannot be fetched.
    vehicle.mapImageName.clear();
    EXPECT_EQ(tools.getPlatformFormat2(vehicle), "exFAT");
}

// One compare row per device of every model, outside the simulation mode none.
TEST(VehicleTestToolsTest, AllVehicleCompareWritesARowPerDevice)
{
    SceneController& scenes = *SceneController::getInstance();
    ApplicationContext::getInstance()->setRegion("US");
    auto device = [](std::string const& model, std::string const& name, std::string const& code,
                     std::string const& media) {
        VehicleInfo vehicle = vehicleNamed(model, name);
        vehicle.platformCode = code;
        vehicle.mediaType = media;
        // Only code 30 is left without a map picture. That sends Beta down the descriptor branch
        // and both Alpha devices down the platform-code branch, so one file covers both ways of
        // choosing the format.
        vehicle.mapImageName = code == "30" ? "" : "map.png";
        return vehicle;
    };
    scenes.setLoginVehicleList({device("Beta", "B1", "30", "SD"), device("Alpha", "A1", "13", "USB"),
                                device("Alpha", "A2", "2", "SD")});
    const std::string file = FileUtils::homePath() + "/Applications/Vantello/test_compare/scenario.csv";
    // Set before both calls, which leaves the simulation mode as the only difference between them.
    scenarioTestCompare::getInstance()->setStartUp(true);
    ScenarioTestRunner::GetInstance()->setSimulationModeEnable(false);
    scenes.write_TestCompareInfo_AllClientCarDeviceInfo();
    // Holds only when the home folder has no scenario.csv from before, since the test does not
    // remove one first.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));

    ScenarioTestRunner::GetInstance()->setSimulationModeEnable(true);
    scenes.write_TestCompareInfo_AllClientCarDeviceInfo();
    // Switched off before the file is read: a failing ASSERT returns from the test at once and
    // would otherwise leave the shared runner in simulation mode for later tests.
    ScenarioTestRunner::GetInstance()->setSimulationModeEnable(false);
    QFile csv(QString::fromStdString(file));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
    // One leading line plus three device rows. SkipEmptyParts drops the empty piece after a final
    // line break, which would otherwise count as a fifth.
    ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
    const QString usb = DefLanguages::tr("LID_PC_30000_11");
    const QString sd = DefLanguages::tr("LID_PC_30000_10");
    // Beta first (the order of first appearance), its format from the descriptor (none: exFAT);
    // Alpha's from the platform-code rule.
    EXPECT_TRUE(lines[1].startsWith("\"Beta\",\"B1\",")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains("\"" + sd + "\",\"exFAT\"")) << lines[1].toStdString();
    // Alpha's rows are found by their text, so their order within the model is left open. A
    // missing row makes the filter empty, and the check then fails instead of reading past the
    // list.
    EXPECT_TRUE(lines.filter("\"Alpha\",\"A1\",").join("").contains("\"" + usb + "\",\"exFAT\""));
    EXPECT_TRUE(lines.filter("\"Alpha\",\"A2\",").join("").contains("\"" + sd + "\",\"FAT32\""));
}

TEST(VehicleTestToolsTest, FileSystemThresholds)
{
    // 2^32 - 1 bytes, the largest file FAT32 can hold; one byte more must switch the format.
    const long long largestFile = 4294967295LL;
    // 2^35 - 1 bytes, the largest sum that still gives FAT32. The last case reaches exactly this
    // sum but expects exFAT, because its first file alone is over the single-file limit.
    const long long largestTotal = 34359738367LL;
    struct Case {
        std::vector<long long> sizes;
        const char* format;
    };
    const Case cases[] = {
        {{}, "FAT32"},
        {{largestFile}, "FAT32"},
        {{largestFile + 1}, "exFAT"},
        {{largestFile, largestFile, largestFile, largestFile, largestFile, largestFile, largestFile, largestFile, 7},
         "FAT32"},
        {{largestFile, largestFile, largestFile, largestFile, largestFile, largestFile, largestFile, largestFile, 8},
         "exFAT"},
        {{largestTotal - 1024, 1024}, "exFAT"},
    };
    for (const Case& c : cases) EXPECT_EQ(VehicleTestTools::formatForSizes(c.sizes), c.format) << c.sizes.size();
    // Confirms the arithmetic of the table: eight largest files plus 7 bytes meet the total limit
    // exactly, so the row ending in 8 is over it by one byte.
    EXPECT_EQ(largestFile * 8 + 7, largestTotal);
}

using TestToolsServerTest = apptest::FacadeServerTest;

// The compare of another vehicle reads its descriptor into a copy: the selected vehicle's stays.
TEST_F(TestToolsServerTest, DescriptorFormatLeavesTheSelectedVehiclesDescriptor)
{
    sServer->setDescriptor({{"code", "DL1"}});
    // One byte over the single-file limit, while EDGE below sits exactly on it.
    sServer->setDescriptor({{"code", "BIG"}, {"set", {{"data.files.0.fileSize", "4294967296"}}}});
    sServer->setDescriptor({{"code", "EDGE"}, {"set", {{"data.files.0.fileSize", "4294967295"}}}});
    sServer->setDescriptor({{"code", "REFUSED"}, {"respCode", "9003"}});
    const VehicleInfo selected = downloadtest::packageVehicle("DL1");
    mScenes.setVehicleInfoListLastMode({selected}, selected);
    // Loads DL1's descriptor into the shared INFFileData, the state that the later lookups must
    // leave alone.
    ASSERT_TRUE(mScenes.sendSelectVehicleInfo());
    // Must be a copy: a reference would compare the shared instance with itself and never show a
    // change.
    const INFFileData before = INFFileData::getInstance();
    // With an empty file list the size comparisons in the loop would pass without checking
    // anything.
    ASSERT_FALSE(before.getVectorDownloadInfo().empty());
    const std::string path = ApplicationContext::getInstance()->getInfDownloadPath();

    const VehicleTestTools tools(mScenes, mFacade.get());
    const std::pair<const char*, const char*> cases[] = {
        {"BIG", "exFAT"}, {"EDGE", "FAT32"}, {"REFUSED", "exFAT"}, {"DL1", "FAT32"}};
    for (const auto& [code, format] : cases) {
        // A refused descriptor gives exFAT, the same answer as having no facade. DL1 comes last,
        // so asking about the selected vehicle itself is covered too.
        EXPECT_EQ(tools.getPlatformFormatEx2(downloadtest::packageVehicle(code)), format) << code;
        const INFFileData& after = INFFileData::getInstance();
        EXPECT_EQ(after.getVehicleInfo().infDownloadPath, "DL1") << code;
        ASSERT_EQ(after.getVectorDownloadInfo().size(), before.getVectorDownloadInfo().size()) << code;
        for (int i = 0; i < static_cast<int>(before.getVectorDownloadInfo().size()); ++i)
            EXPECT_EQ(after.getAgFileSize(i), before.getAgFileSize(i)) << code;
        EXPECT_EQ(ApplicationContext::getInstance()->getInfDownloadPath(), path) << code;
    }
    EXPECT_EQ(sServer->requestCount("/api/v3/car/download/BIG"), 1u);
}

TEST_F(TestToolsServerTest, ApiTestRunFilesNumberedReportsAndShowsItsBox)
{
    const std::string folder = FileUtils::homePath() + "/Applications/Vantello/logReport";
    // Report numbers depend on the files already present, so the folder must be empty for the
    // first report to get the plain name.
    QDir(QString::fromStdString(folder)).removeRecursively();
    // The report context is shared state; resetting it keeps settings of earlier tests out of this
    // run.
    changeReportContext([](ReportContext& context) { context = ReportContext(); });
    ApiTestRun& run = mScenes.apiTestRun();
    std::vector<QString> boxes;
    run.setInfoBox([&](QString const& title, QString const& text) { boxes.push_back(title + ": " + text); });

    mScenes.setAPITestRegion(QString());
    // An empty region sends no request at all, and the count covers the whole fixture up to here.
    EXPECT_EQ(sServer->requests().size(), 0u);
    mScenes.setAPITestRegion(QStringLiteral("KR"));
    EXPECT_EQ(run.apiTestRegion(), "KR");
    EXPECT_EQ(sServer->requestCount("/api/v3/guid/KR"), 1u);
    EXPECT_EQ(mScenes.getLanguageListFromUnitTest(QStringLiteral("KR")), "en|fr|de|it|es");
    // US has not been chosen as a test region at this point, and its language list is empty.
    EXPECT_EQ(mScenes.getLanguageListFromUnitTest(QStringLiteral("US")), "");

    for (int round = 0; round < 3; ++round) mScenes.startAPITest(QStringLiteral("en"), QStringLiteral("CV"));
    // Each run shows exactly one box; the ASSERT also guards the index below.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], "Vantello: [KR][CV][en] API Test completed.");
    for (const char* name : {"KR_API_Report.csv", "KR_API_Report (2).csv", "KR_API_Report (3).csv"})
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder + "/" + name))) << name;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/API_Report.log")));
    // The output path is cleared again once a run ends.
    EXPECT_EQ(reportContext().logOutputPath, "");

    // All regions: the region is "ALL" and the contexts keep every language and brand.
    mScenes.setAPITestRegion(QStringLiteral("KR|EU"), true);
    EXPECT_EQ(run.apiTestRegion(), "ALL");
    mScenes.startAPITest();
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder + "/ALL_API_Report.csv")));
    // The earlier runs used only KR, CV and en, so this request shows that the full run also
    // reached the second region with another brand and language.
    EXPECT_EQ(sServer->requestCount("/api/v3/notice/TV/EU/DE"), 1u);
}

} // namespace
