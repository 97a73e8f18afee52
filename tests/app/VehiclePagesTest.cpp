// After a sign-in against the fake update server, the vehicle manager, through the real facade with
// folders acting as drives, leads to the page each account and drive call for.
#include "AppTestSupport.h"
#include "support/Eventually.h"

#include "app/scenecontroller/SceneController.h"
#include "app/UpdateSceneController.h"
#include "app/VehicleSide.h"
#include "domain/ApplicationContext.h"
#include "domain/SceneIds.h"
#include "platform/HPlatformInterface.h"
#include "server/errorlog/ErrorLogRepository.h"
#include "storage/drives/DirectoryDriveBackend.h"
#include "storage/SampleSystem.h"
#include "support/FakeServerTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using nlohmann::json;

namespace {

using apptest::errorLog;
using testsupport::eventually;

// One car of a car list as the server sends it.
json car(std::string const& brand, std::string const& mcode, std::string const& name, std::string const& pattern,
         bool registered = true)
{
    // The inner braces around one value make one-element arrays. The mcode also forms the
    // destination and download code, so car 301 gets DEST301 and DL301 and cars with different
    // codes never share them. The pattern is what the drive's version is compared with.
    return {{"serviceYn", "Y"},       {"brand", brand},          {"vclName", "Vehicle " + name},
            {"dvcName", name},        {"priority", "1"},         {"registYn", registered ? "Y" : "N"},
            {"mcode", mcode},         {"mediaType", "SD"},      {"platformCode", "11"},
            {"modelNames", {"Model"}}, {"engVclName", "Vehicle " + name}, {"engDvcName", name},
            {"swVers", {"1.0"}},      {"swVerIdxs", {pattern}},  {"destPath", "DEST" + mcode},
            {"downloadCode", "DL" + mcode}, {"releaseDate", "2025-01-01"}};
}

// The car-list reply with `cars`, once.
json carListFault(json cars)
{
    // The reply is built as JSON but handed over as text, hence the dump below.
    const json body = {{"respCode", "0000"},
                       {"respMsg", "success"},
                       {"data",
                        {{"userAuth", "M"},
                         {"naviFileDownloadPath", "n/"},
                         {"mapFileDownloadPath", "m/"},
                         {"cars", std::move(cars)},
                         {"platforms", json::array()}}}};
    // Each reply is used up by one request, so several queued lists answer successive requests in
    // the order they were added.
    return {{"path", "/api/v3/car/list"}, {"status", 200}, {"body", body.dump()}, {"times", 1}};
}

// The version written to the drive. "AB.CD.12*" matches it by its leading characters; "XX*" and
// "ZZ*" do not.
const std::string kVersion = "AB.CD.1234.00.11";
// A non-empty value means the program has run before; the FirstRun case leaves it empty and ends
// on the storage path page.
const std::string kFirstRun = "2026-01-01.10:00:00";

struct PageCase {
    // Also becomes the test's name suffix, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    // The car lists the server answers in turn: the sign-in's, then the other brands' in order.
    std::vector<json> carLists;
    bool withDrive;
    std::string firstRunning;
    // The mcode of the vehicle used last, or empty for none.
    std::string lastMode;
    int scene;
    // The kind and a field of the error-log record the page leaves; empty: none.
    std::string record;
    // Looked for anywhere in the log, while the record above must stand at its very start.
    std::string recordField;
};

// Fixture that wires the real facade, a folder-based drive backend and the vehicle side together,
// once per PageCase. The facade owns the backend; mDrives is only a borrowed pointer for inserting
// drives and is valid no longer than the facade.
class VehiclePagesTest : public testsupport::FakeServerTest<false, ::testing::TestWithParam<PageCase>> {
protected:
    void SetUp() override
    {
        FakeServerTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before going on.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(mDir.isValid());
        useAsApiServer();
        // The log is a file that can outlast a test; removing it means errorLog() shows only what
        // this case writes.
        QFile::remove(QString::fromStdString(ErrorLogRepository::errorLogPath()));
        ApplicationContext* session = ApplicationContext::getInstance();
        session->setRegion("CA");
        session->addGUID("CA", "CA240101000000zz");
        mScenes.setRegionType(Region("CA"));
        mScenes.setBrandType(Brand(BRAND_CV));
        // The scene controller is shared between cases. Starting from the loading scene keeps a
        // page reached by the previous case from passing as this one's result.
        mScenes.sendCurrentViewMode(SCENE_LOADING);

        auto drives = std::make_unique<DirectoryDriveBackend>(mDir.path().toStdString() + "/media");
        // The pointer is taken before the move below, which leaves the unique_ptr empty.
        mDrives = drives.get();
        mFacade = HPlatformInterface::create(std::move(drives));
        mVehicles = std::make_unique<VehicleSide>(*mFacade, mScenes, mPages);
    }
    void TearDown() override
    {
        // The vehicle side is stopped first, while the facade it refers to still exists. The null
        // checks cover a SetUp that returned early.
        if (mVehicles) mVehicles->stop();
        if (mFacade) mFacade->release();
        mFacade.reset();
        mVehicles.reset();
    }

    // A folder acting as a USB stick, with the software-version file `version` when it is not empty.
    void insertDrive(std::string const& version)
    {
        // The stick lies under the same media folder the backend was created with. Its version
        // file is written before the insert, so the drive is complete when it is announced.
        const VolumeDescription drive = testsupport::folderStick(mDir.path().toStdString() + "/media", "STICK", "sdb");
        QDir().mkpath(QString::fromStdString(drive.path + "/swversion"));
        if (!version.empty()) {
            QFile file(QString::fromStdString(drive.path + "/swversion/swversion.info"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::fromStdString(version + "\n"));
        }
        mDrives->insert(drive);
    }

    // Signs in as a member and waits for the car list.
    void signIn()
    {
        LoginContext context;
        context.userId = "user@example.com";
        context.password = "Pa55-w0rd";
        context.brand = AuthenticationConstants::CV;
        context.userType = AuthenticationConstants::UserTypes::member;
        // The request has no result here; the sign-in shows only when the login info stops being
        // empty.
        mFacade->requestLogin(context);
        // A failed ASSERT leaves just this helper, which is why the test checks HasFatalFailure
        // after calling it.
        ASSERT_TRUE(eventually([&] { return !mFacade->getLoginInfo().empty(); })) << "no car list";
    }

    QTemporaryDir mDir;
    SceneController& mScenes = *SceneController::getInstance();
    UpdateSceneController& mPages = *UpdateSceneController::getInstance();
    DirectoryDriveBackend* mDrives = nullptr;
    std::unique_ptr<HPlatformInterface> mFacade;
    std::unique_ptr<VehicleSide> mVehicles;
};

TEST_P(VehiclePagesTest, SignInThenLoginCompleteReachesThePage)
{
    const PageCase& c = GetParam();
    // Queued before the sign-in, because the sign-in's own request takes the first list and the
    // other brands' requests take the following ones.
    for (const json& carList : c.carLists)
        sServer->addFault(carListFault(carList));
    // Settings and drive are in place before the sign-in, so the manager finds them when it
    // chooses the page.
    mFacade->setVtlINI(inihelper::KEY_FIRST_RUNNING, c.firstRunning, inihelper::SECTION_COMMON);
    mFacade->setVtlINI(inihelper::KEY_LAST_MODE, c.lastMode, inihelper::SECTION_COMMON);
    if (c.withDrive) insertDrive(kVersion);
    signIn();
    if (HasFatalFailure()) return;

    // Sent only after the car list has arrived, as the login page's own completion event would be.
    mScenes.onSceneState(VEHICLEM, VMSS_LoginComplete + VMA_OK);
    EXPECT_TRUE(eventually([&] { return mScenes.getSceneID() == c.scene; }))
        << "scene " << mScenes.getSceneID() << " instead of " << c.scene;
    // That nothing is logged cannot be shown by polling, since an empty log would pass at once; a
    // fixed pause comes before that check.
    if (c.record.empty()) {
        // Nothing the page leaves in the log arrives later either.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(errorLog(), "");
    } else {
        // The record may be written after the scene has changed, so the log is awaited and then
        // read once for both checks.
        EXPECT_TRUE(eventually([&] { return !errorLog().empty(); }));
        const std::string log = errorLog();
        EXPECT_EQ(log.rfind(c.record, 0), 0u) << log;
        EXPECT_NE(log.find(c.recordField), std::string::npos) << log;
    }
}

// Each row differs in a few inputs that decide the page. With the drive at AB.CD.1234.00.11,
// Alpha's "XX*" fails and Beta's "AB.CD.12*" matches, so Beta is chosen. In AnotherBrandsVehicle
// the first list has only "ZZ*", and the match comes from Tango in the second list. In LastVehicle
// there is no drive, and the stored "102" picks Beta, whose name then appears in the log.
INSTANTIATE_TEST_SUITE_P(
    Cases, VehiclePagesTest,
    ::testing::Values(
        PageCase{"DriveWithMatchingVersionFile",
                 {json::array({car("CV", "301", "Alpha", "XX*"), car("CV", "302", "Beta", "AB.CD.12*")})},
                 true, kFirstRun, "", SCENE_VEHICLE_SELECT_INFO, "", ""},
        // 102 shares its update with the top model 101.
        PageCase{"DriveOfAModelSharingTheTopModelsUpdate",
                 {json::array({car("CV", "101", "Alpha", "XX*"), car("CV", "102", "Beta", "AB.CD.12*")})},
                 true, kFirstRun, "", SCENE_TOP_MODEL_VEHICLE, "[D:3,", ",NAME:Beta]"},
        PageCase{"NoDrive", {json::array({car("CV", "101", "Alpha", "AB.CD.12*")})}, false, kFirstRun, "",
                 SCENE_SEARCH_VERSION, "", ""},
        PageCase{"AnotherBrandsVehicle",
                 {json::array({car("CV", "101", "Alpha", "ZZ*")}), json::array({car("TV", "201", "Tango", "AB.CD.12*")})},
                 true, kFirstRun, "", SCENE_OTHER_BRAND_VEHICLE_INFO, "", ""},
        PageCase{"UnregisteredVehicle", {json::array({car("CV", "101", "Alpha", "ZZ*", false)})}, false, kFirstRun,
                 "", SCENE_AUTHENTICATED_VEHICLE, "", ""},
        PageCase{"FirstRun", {json::array({car("CV", "101", "Alpha", "ZZ*")})}, false, "", "", SCENE_STORAGE_PATH,
                 "", ""},
        PageCase{"LastVehicle",
                 {json::array({car("CV", "101", "Alpha", "ZZ*"), car("CV", "102", "Beta", "ZZ*")})}, false,
                 kFirstRun, "102", SCENE_VEHICLE_SELECT, "[D:3,", ",NAME:Beta]"}),
    [](const ::testing::TestParamInfo<PageCase>& param) { return std::string(param.param.name); });

} // namespace
