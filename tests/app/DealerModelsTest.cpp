// The dealer's model list, sizes and platform lists from the dealer descriptors the sign-in kept,
// and the start of one model's download against the fake update server, in and outside an
// unattended run.
#include "app/scenecontroller/SceneController.h"
#include "app/UpdateSceneController.h"
#include "AppTestSupport.h"
#include "support/Eventually.h"
#include "domain/ApplicationContext.h"
#include "domain/SceneIds.h"
#include "platform/HPlatformInterface.h"
#include "qa/AutoDownload.h"
#include "support/FakeServerTest.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A dealer descriptor as the server sends it: two files of 1000 and 24 bytes.
std::string dealerDescriptor()
{
    // Sizes and counts are JSON strings, not numbers, and only the name and size differ between
    // the two files.
    auto file = [](const char* name, const char* size) {
        return nlohmann::json{{"version", "1"},    {"error", ""},         {"filePath", "files"},
                              {"destPath", "SW"},  {"fileName", name},    {"fileSize", size},
                              {"fileCrc", "1"},    {"zipFileCnt", "0"},   {"zipFileFirstName", ""},
                              {"zipFileLastName", ""}, {"zipFileSize", "0"}};
    };
    // `downloadFileSize` is the sum of the two files, 1000 + 24 = 1024, the total the size tests
    // expect. Change it together with the `file(...)` calls below.
    const nlohmann::json environment = {{"sums", ""},           {"modelPrefix", "MP"},        {"commonPrefix", "CP"},
                                        {"downloadPrefix", "DP"}, {"updateVersion", "2025.1"}, {"downloadFileCnt", "2"},
                                        {"downloadFileSize", "1024"}, {"destRootPath", "CARX"},
                                        {"downloadRootPath", "/files/"}, {"agZipNameExt", "1"},
                                        {"isOnlineNavi", "N"},  {"downloadCode", "DL1"}};
    // In nlohmann's braced lists, key/value pairs make an object while a list of objects makes an
    // array, so `files` comes out as an array of two.
    return nlohmann::json{{"respCode", "0000"},
                          {"respMsg", "success"},
                          {"data", {{"environment", environment}, {"files", {file("a.img", "1000"), file("b.img", "24")}}}}}
        .dump();
}

// Builds one vehicle record. The platform code also goes into the image name and the mcode, so
// "12" gives "map12.png" and "M12", and a test can tell from either which record was used.
VehicleInfo model(const char* device, const char* platform, const char* service, const char* descriptor)
{
    VehicleInfo v;
    // Differs from the English name on purpose: a result of "Unit A" rather than "local Unit A"
    // shows that `deviceNameEng` was taken.
    v.deviceName = std::string("local ") + device;
    v.deviceNameEng = device;
    v.vehicleNameEng = "Car";
    v.platformCode = platform;
    v.serviceYn = service;
    // The key under which `addMapInfFile` keeps the descriptor text; empty means the vehicle has
    // none.
    v.commonInfoName = descriptor;
    v.mediaType = "SD";
    v.mapImageName = std::string("map") + platform + ".png";
    v.infDownloadPath = "DL1";
    v.mcode = std::string("M") + platform;
    v.swVersion = "SW1|SW2";
    v.brand = "CV";
    return v;
}

// The controllers, the context and the unattended run are singletons that outlive a test, so
// `SetUp` fills them anew and `TearDown` takes back the run flags and the platform pointers.
class DealerModelsTest : public testsupport::FakeServerTest<> {
protected:
    void SetUp() override
    {
        FakeServerTest::SetUp();
        // A fatal assertion in the base `SetUp` only leaves that function, so without this check
        // the setup would go on without its server.
        if (HasFatalFailure()) return;
        useAsApiServer();
        mFacade = HPlatformInterface::create();
        ApplicationContext::getInstance()->setRegion("CA");
        ApplicationContext::getInstance()->setLanguage("en_US");
        ApplicationContext::getInstance()->addGUID("CA", "CA240101000000zz");
        mScenes.setRegionType(Region("CA"));
        mScenes.setPlatform(mFacade.get());
        UpdateSceneController::getInstance()->setPlatform(mFacade.get());
        // Each record covers a case: "Unit A" twice under platforms 12 and 21, a lower-case "y"
        // flag for "Unit C", a descriptor name that is never kept for "Unit D", and no descriptor
        // name for "Unit E".
        mScenes.setVehicleInfoListDealer({model("Unit A", "12", "Y", "A.inf"), model("Unit A", "21", "N", "A.inf"),
                                          model("Unit C", "33", "y", "A.inf"), model("Unit D", "13", "Y", "D.inf"),
                                          model("Unit E", "14", "Y", "")});
        keepDescriptor();
    }
    void TearDown() override
    {
        // Left set, these flags would make the next test run as an unattended one.
        AutoDownload::getInstance()->m_enabled = false;
        AutoDownload::getInstance()->m_autoDnStarted = false;
        // Both controllers hold a raw pointer to the facade, so they must let go of it before it
        // is released and destroyed.
        mScenes.setPlatform(nullptr);
        UpdateSceneController::getInstance()->setPlatform(nullptr);
        // GoogleTest calls `TearDown` even after a fatal failure in `SetUp`, when the facade may
        // not have been created yet.
        if (mFacade) mFacade->release();
        mFacade.reset();
        mScenes.setLoginVehicleList({});
    }

    static void keepDescriptor()
    {
        std::string text = dealerDescriptor();
        ApplicationContext::getInstance()->addMapInfFile("A.inf", text);
    }
    static void startUnattendedRun()
    {
        AutoDownload::getInstance()->m_enabled = true;
        AutoDownload::getInstance()->m_autoDnStarted = true;
    }

    std::unique_ptr<HPlatformInterface> mFacade;
    SceneController& mScenes = *SceneController::getInstance();
};

TEST_F(DealerModelsTest, ModelListHasOneEntryPerVehicleWithADescriptor)
{
    mScenes.sendVehicleModelAllList();
    const QVariantList models = mScenes.getDriveNameAllList();
    // Four of the five vehicles: "Unit E" names no descriptor and is left out, while "Unit D",
    // whose descriptor is missing, stays with size 0.
    ASSERT_EQ(models.size(), 4);
    std::vector<std::string> rows;
    for (const QVariant& entry : models) {
        const QVariantMap map = entry.toMap();
        // Exactly the six keys read in this loop; a key added to the entries has to be counted
        // here.
        EXPECT_EQ(map.size(), 6);
        EXPECT_EQ(map.value("storageType").toString(), "SD");
        rows.push_back(map.value("platform").toString().toStdString() + "/" +
                       map.value("currentDeviceName").toString().toStdString() + "/" +
                       map.value("mapImageName").toString().toStdString() + "/" +
                       std::to_string(map.value("totalSize").toLongLong()) + "/" +
                       map.value("downState").toString().toStdString());
    }
    // "Y" and "N" become "1" and "0", another flag stays as it is, an unreadable descriptor is "20".
    EXPECT_EQ(rows, (std::vector<std::string>{"12/Unit A/map12.png/1024/1", "21/Unit A/map21.png/1024/0",
                                              "33/Unit C/map33.png/1024/y", "13/Unit D/map13.png/0/20"}));
    // The kept descriptors are dropped once the list is built.
    std::string kept;
    ApplicationContext::getInstance()->getMapInfFiles("A.inf", kept);
    EXPECT_EQ(kept, "");
}

TEST_F(DealerModelsTest, SizeAndPlatformLists)
{
    // The size comes from the kept descriptor; a missing descriptor and an unknown name both give
    // 0.
    EXPECT_EQ(mScenes.getDealerSelectedDeivceName("Unit A"), 1024);
    EXPECT_EQ(mScenes.getDealerSelectedDeivceName("Unit D"), 0);
    EXPECT_EQ(mScenes.getDealerSelectedDeivceName("Nobody"), 0);
    // The filter matches anywhere in the platform code, not just at its start: "1" finds 12, 21,
    // 13 and 14 but not 33. Hence "Unit A" appears twice, and "Unit E" is listed although it has
    // no descriptor.
    EXPECT_EQ(mScenes.getVehiclePlatformModelList("1"), (QStringList{"Unit A", "Unit A", "Unit D", "Unit E"}));
    // An empty filter lets all five records through, with the repeated name kept.
    EXPECT_EQ(mScenes.getVehiclePlatformModelList(""),
              (QStringList{"Unit A", "Unit A", "Unit C", "Unit D", "Unit E"}));
    EXPECT_TRUE(mScenes.getVehiclePlatformModelList("9").isEmpty());
    EXPECT_FALSE(mScenes.isCommonSource());
    EXPECT_FALSE(mScenes.is_2777());
}

TEST_F(DealerModelsTest, StartingAModelLoadsItsDescriptor)
{
    sServer->setDescriptor({{"code", "DL1"}});
    mScenes.sendCurrentViewMode(SCENE_VEHICLE_LIST_MULTI_SELECTION);
    mScenes.setVehiclePlatformModelList("Unit C");
    // The descriptor is requested from the server although `SetUp` already kept a text under
    // "A.inf".
    EXPECT_EQ(sServer->requestCount("/api/v3/car/download/DL1"), 1u);
    EXPECT_EQ(mScenes.getSceneID(), SCENE_VEHICLE_LIST_MULTI_SELECTION);
    // The usage record of the started model.
    EXPECT_TRUE(testsupport::eventually([] { return apptest::errorLog().find("[D:4,") != std::string::npos; }))
        << apptest::errorLog();

    // Refused: the page of the code.
    sServer->setDescriptor({{"code", "DL1"}, {"respCode", "9001"}});
    // Outside an unattended run a refusal replaces the current scene with an error page.
    mScenes.setVehiclePlatformModelList("Unit C");
    EXPECT_EQ(mScenes.getSceneID(), SCENE_LOGIN_SYSTEM_ERROR);

    // An unknown model loads nothing.
    mScenes.setVehiclePlatformModelList("Nobody");
    // Still two, one for the accepted start and one for the refused one.
    EXPECT_EQ(sServer->requestCount("/api/v3/car/download/DL1"), 2u);
}

TEST_F(DealerModelsTest, UnattendedRunEndsItsItemOnceWhenTheDescriptorIsRefused)
{
    startUnattendedRun();
    sServer->setDescriptor({{"code", "DL1"}, {"respCode", "9003"}});
    QSignalSpy ends(&mScenes, &SceneController::autoDownloadForceComplete);
    mScenes.sendCurrentViewMode(SCENE_AUTO_DOWNLOAD);
    mScenes.setVehiclePlatformModelList("Unit C");
    // In an unattended run the refusal is reported by this signal instead of an error page, so the
    // scene below stays as it was.
    EXPECT_EQ(ends.count(), 1);
    EXPECT_EQ(mScenes.getSceneID(), SCENE_AUTO_DOWNLOAD);
    AutoDownload& run = *AutoDownload::getInstance();
    // The item's fields are filled from the vehicle record and the context's region even though
    // its download was refused.
    EXPECT_EQ(run.m_modelName, "Unit C");
    EXPECT_EQ(run.m_platform, "33");
    EXPECT_EQ(run.m_version, "SW1|SW2");
    EXPECT_EQ(run.m_region, "CA");
    EXPECT_FALSE(run.m_startTime.empty());

    // The item is ended once, whoever ends it again.
    mScenes.sendAutoDownloadForceComplete();
    EXPECT_EQ(ends.count(), 1);
    // The next model is an item of its own.
    mScenes.setVehiclePlatformModelList("Unit A");
    // The server still answers 9003, so this item is refused and ended too, which raises the count
    // from 1 to 2.
    EXPECT_EQ(ends.count(), 2);
    // Of the two "Unit A" records the first one, platform 12, is started.
    EXPECT_EQ(run.m_platform, "12");
}

} // namespace

namespace {

// A refused dealer descriptor (9003) is no failure of the unattended item while the model list is
// built, and the list leaves no skip behind: a model's own parse afterwards records its refusal.
TEST_F(DealerModelsTest, TheModelListsSkipEndsWithTheList)
{
    startUnattendedRun();
    PlatformCollaborators collaborators;
    // Gives the facade the run object, so that a descriptor parse can record its refusal there.
    collaborators.autoDownloadItem = AutoDownload::getInstance();
    mFacade->setCollaborators(collaborators);
    AutoDownload& run = *AutoDownload::getInstance();
    // Starts a row with empty values; `m_rowWritten` then shows whether a refusal has written it.
    run.startRow({}, {}, {}, {}, {});
    std::string refused = R"({"respCode":"9003","respMsg":"refused"})";

    ApplicationContext::getInstance()->addMapInfFile("A.inf", refused);
    mScenes.sendVehicleModelAllList();
    EXPECT_FALSE(run.m_rowWritten);
    EXPECT_FALSE(run.m_skipDescriptorFailure);

    // Kept again because building the list dropped the first text.
    ApplicationContext::getInstance()->addMapInfFile("A.inf", refused);
    // Called for the parse it causes; the returned size does not matter here.
    mScenes.getDealerSelectedDeivceName("Unit A");
    EXPECT_TRUE(run.m_rowWritten);
    EXPECT_EQ(run.m_errorKind, "INF_Error : 9003");
    // The mcode of the first "Unit A" record, although the row was started with empty values.
    EXPECT_EQ(run.m_mCode, "M12");
    // Withdraws the run object from the facade before `TearDown` releases it.
    mFacade->setCollaborators(PlatformCollaborators());
}

} // namespace
