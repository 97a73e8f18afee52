/*
 * The tests drive a vehicle manager through scene, server, drive and download events and check the
 * pages, requests and records left in the fakes. A typical sign-in test presets cars and perhaps a
 * drive, signs in, feeds car-list replies by request id and settles so that queued handling runs
 * before the checks. The first group follows the search from a drive match through the other
 * brands' lists to the page shown when nothing matches. Later ones cover drive inserts, progress
 * and errors, and the worker that builds the model list.
 */
#include "VehicleManagerFixture.h"

#include "managers/login/LoginConstants.h"
#include "domain/SceneIds.h"
#include "server/ServerResponse.h"
#include "server/responses/InfoResponse.h"
#include "support/Eventually.h"

#include <future>
#include <thread>

namespace {

using managertest::car;
using managertest::settle;
using managertest::swCar;
using managertest::VehicleManagerTest;
using Strings = std::vector<std::string>;

constexpr int COMMON = managertest::FakeVehiclePlatform::COMMON;

// The car-list reply of another brand, as the server sends it.
std::shared_ptr<IResponse> carListReply(int id, std::string const& brand, std::string const& mcode,
                                        std::string const& pattern)
{
    // The body is joined from plain strings with no escaping, so brand, mcode and pattern must not
    // hold quotes or backslashes. The mcode also ends up in the device name: "601" gives "Other
    // 601", which the records checked below contain.
    const std::string body =
        R"({"respCode":"0000","respMsg":"success","data":{"userAuth":"M","naviFileDownloadPath":"n/",)"
        R"("mapFileDownloadPath":"m/","platforms":[],"cars":[{"brand":")" +
        brand + R"(","mcode":")" + mcode + R"(","dvcName":"Other )" + mcode +
        R"(","vclName":"Other","engVclName":"Other","engDvcName":"","registYn":"Y","mediaType":"SD","swVerIdxs":[")" +
        pattern + R"("],"destPath":"OTHER","platformCode":"11","downloadCode":"DLOTHER"}]}})";
    auto reply = std::make_shared<InfoResponse>(body);
    // The body has no request id, so it is set by hand. The manager is expected to ignore a reply
    // whose id is not the one it waits for.
    reply->requestId = id;
    return reply;
}

TEST_F(VehicleManagerTest, RegistersForServerDownloadAndDriveEventsAndTheVehicleScreens)
{
    EXPECT_EQ(platform.maskOf(manager.get()), 38);
    EXPECT_EQ(screen.sceneListener, manager.get());
    EXPECT_EQ(screen.sceneMask, VEHICLEM);
    EXPECT_EQ(screen.imagesPath, "/images");
}

TEST_F(VehicleManagerTest, DriveWithMatchingVersionFileSelectsTheVehicle)
{
    // Only the second pattern fits the drive: AB.CD.1234.00.11 begins with AB.CD.12 and not with
    // XX., so 302 is chosen although 301 comes first in the list.
    platform.loginList = {swCar("LM", "301", "Alpha", "XX.*"), swCar("LM", "302", "Beta", "AB.CD.12*")};
    addDrive("AB.CD.1234.00.11");
    signIn();

    EXPECT_EQ(screen.scene(), SCENE_VEHICLE_SELECT_INFO);
    EXPECT_EQ(screen.selectedVehicle.mcode, "302");
    EXPECT_EQ(manager->getSelectedVehicleInfo().mcode, "302");
    EXPECT_EQ(platform.descriptorRequests, Strings{"302"});
    const VehicleMatchState state = manager->getVehicleMatchState();
    EXPECT_EQ(state.RemovableState, 1);
    EXPECT_EQ(state.MatchState, 2);
    // A match among the account's own cars ends the search, so no other brand's list is requested.
    EXPECT_TRUE(platform.vehicleListRequests.empty());
}

TEST_F(VehicleManagerTest, MatchInAThreeStepRegionEndsOnTheVehicleList)
{
    screen.region = REGION_KR;
    platform.loginList = {swCar("LM", "302", "Beta", "AB.CD.12*")};
    addDrive("AB.CD.1234.00.11");
    signIn();

    // The whole history is compared, not just the last page, because the match still passes
    // through the info page before the region's list page follows.
    EXPECT_EQ(screen.scenes, (std::vector<int>{SCENE_VEHICLE_SELECT_INFO, SCENE_VEHICLE_SELECT}));
    EXPECT_EQ(screen.vehicleInfoChanges, 1);
}

TEST_F(VehicleManagerTest, MatchedModelOfASharedUpdateOffersTheTopModel)
{
    // 181 heads the group 181, 182, 183 of the built-in table.
    platform.loginList = {car("LM", "181", "Top"), swCar("LM", "183", "Third", "AB.CD.12*"), car("LM", "182", "Second")};
    addDrive("AB.CD.1234.00.11");
    signIn();

    EXPECT_EQ(screen.scene(), SCENE_TOP_MODEL_VEHICLE);
    // The cars were listed as 181, 183, 182, yet the names come out as Top, Second, Third: the
    // order is that of the group and not of the car list.
    EXPECT_EQ(screen.sameSoftware, (QStringList{"Top", "Second", "Third"}));
    EXPECT_EQ(manager->getVehicleMatchState().SameSoftWareState, 7);
    // The record names the car that matched the drive, Third, although the page offers the top
    // model. Car 181 becomes the selected one through the OK answer that follows.
    EXPECT_EQ(platform.records(), Strings{"D:3 NAME:Third"});

    manager->onSceneState(VEHICLEM, VMSS_NotificationTopModelVehicle + VMA_OK);
    EXPECT_EQ(screen.scene(), SCENE_VEHICLE_SELECT_INFO);
    EXPECT_EQ(screen.selectedVehicle.mcode, "181");
}

TEST_F(VehicleManagerTest, AnotherBrandsVehicleIsFoundThroughTheOtherCarListsInBrandOrder)
{
    screen.loginType = LoginConstants::InMember;
    platform.loginList = {swCar("LM", "301", "Alpha", "ZZ*")};
    addDrive("AB.CD.1234.00.11");
    signIn();

    // LM (index 2) was searched; CV (0) is asked for first.
    ASSERT_EQ(platform.vehicleListRequests, (std::vector<int>{0}));
    // A reply to another request changes nothing, even with result 200.
    manager->onFinish(carListReply(7, "CV", "501", "AB.CD.12*"));
    settle();
    EXPECT_EQ(platform.vehicleListRequests.size(), 1u);
    EXPECT_EQ(screen.scene(), SCENE_LOADING);

    // The answer arrives on the service's thread.
    std::thread([&] { manager->onFinish(carListReply(101, "CV", "501", "QQ*")); }).join();
    EXPECT_EQ(platform.vehicleListRequests.size(), 1u) << "nothing runs before the GUI thread takes it";
    settle();
    ASSERT_EQ(platform.vehicleListRequests, (std::vector<int>{0, 1}));

    // This answers the second request, id 102. join() makes sure onFinish() has returned before
    // settle(), so the queued handling is there to be run.
    std::thread([&] { manager->onFinish(carListReply(102, "TV", "601", "AB.CD.12*")); }).join();
    settle();
    EXPECT_EQ(screen.scene(), SCENE_OTHER_BRAND_VEHICLE_INFO);
    EXPECT_EQ(screen.otherBrandVehicle.mcode, "601");
    EXPECT_FALSE(screen.otherBrandPortableJoin);
    EXPECT_EQ(manager->getVehicleMatchState().OtherBrandState, 6);
    EXPECT_TRUE(platform.descriptorRequests.empty()) << "another brand's vehicle loads no descriptor";

    manager->onSceneState(VEHICLEM, VMSS_NotificationOtherBrandVehicleInfo + VMA_OK);
    // The record holds the brand left (LM), the brand taken (TV) and the name of the vehicle
    // found.
    EXPECT_EQ(platform.records(), Strings{"D:5 BR:LM,BR:TV,NAME:Other 601"});
    EXPECT_EQ(screen.selectedBrands, (std::vector<int>{1}));
}

TEST_F(VehicleManagerTest, OtherBrandAnswersSwitchBrandOrStay)
{
    struct Case {
        const char* brand;
        // This is not the number used when requesting a list: CV is requested as 0 but selected as
        // 2, while TV is 1 in both. The unknown ZZ gives -1.
        int selectBrand;
    } cases[] = {{"TV", 1}, {"CV", 2}, {"ZZ", -1}};
    platform.loginList = {swCar("LM", "301", "Alpha", "ZZ*")};
    addDrive("AB.CD.1234.00.11");
    // The cases share one manager and one drive. selectedBrands is cleared for each round, but the
    // records pile up, so only the newest is compared.
    for (const Case& c : cases) {
        screen.selectedBrands.clear();
        signIn();
        // Each sign-in starts the search again with a new request, so the id is taken from the
        // fake and not fixed at 101. The brand inside the reply decides the outcome, not the brand
        // asked for: the first request is for CV, yet a TV reply leads to TV.
        manager->onFinish(carListReply(platform.lastRequestId, c.brand, "701", "AB.CD.12*"));
        settle();
        ASSERT_EQ(screen.scene(), SCENE_OTHER_BRAND_VEHICLE_INFO) << c.brand;
        manager->onSceneState(VEHICLEM, VMSS_NotificationOtherBrandVehicleInfo + VMA_OK);
        EXPECT_EQ(screen.selectedBrands, std::vector<int>{c.selectBrand}) << c.brand;
        EXPECT_EQ(platform.records().back(), std::string("D:5 BR:LM,BR:") + c.brand + ",NAME:Other 701");
    }
    // Cancel keeps the signed-in brand: a registered account without a last vehicle.
    manager->onSceneState(VEHICLEM, VMSS_NotificationOtherBrandVehicleInfo + VMA_Cancel);
    EXPECT_EQ(screen.scene(), SCENE_SEARCH_VERSION);
    EXPECT_EQ(manager->getVehicleMatchState().RegisterState, 3);
    EXPECT_EQ(manager->getVehicleMatchState().OtherBrandState, 6);
    manager->onSceneState(VEHICLEM, VMSS_NotificationOtherBrandVehicleInfo + VMA_OnCompleted);
    // Exactly one entry: neither the three OK answers nor the Cancel added to this list.
    EXPECT_EQ(screen.otherBrandUpdates, std::vector<int>{0});
}

TEST_F(VehicleManagerTest, NoMatchInAnyBrandRecordsTheSoftwareVersionAndChecksTheLastVehicle)
{
    screen.loginType = LoginConstants::InNonMember;
    platform.loginList = {swCar("LM", "301", "Alpha", "ZZ*")};
    addDrive("AB.CD.1234.00.11");
    signIn();
    // Both replies are handed over with no settle() between them. Request 102 is made only by
    // handling reply 101, so the test also depends on the replies being handled in the order
    // given.
    manager->onFinish(carListReply(101, "CV", "501", "QQ*"));
    manager->onFinish(carListReply(102, "TV", "601", "QQ*"));
    settle();

    EXPECT_EQ(platform.vehicleListRequests, (std::vector<int>{0, 1}));
    ASSERT_EQ(platform.records().size(), 1u);
    // rfind() with position 0 matches at the start only, so this is a prefix check that accepts
    // whatever client id follows.
    EXPECT_EQ(platform.records()[0].rfind("D:15 LT:guest,clientId:", 0), 0u) << platform.records()[0];
    EXPECT_NE(platform.records()[0].find("SWV:AB.CD.1234.00.11"), std::string::npos);
    // Registered member, not a first run, no last vehicle, outside the three-step regions.
    EXPECT_EQ(screen.scene(), SCENE_SEARCH_VERSION);
}

TEST_F(VehicleManagerTest, RepliesBeforeAnyCarListRequestAreNotTheManagers)
{
    // The sign-in's own failures carry id 0 as well; they belong to the sign-in.
    ErrorResponse failed;
    failed.requestId = 0;
    // On an awaited request this code leads to the network error page, as the next test shows;
    // here it must change nothing.
    failed.code = 905;
    manager->onError(failed);
    auto reply = std::make_shared<InfoResponse>(std::string("{}"));
    reply->requestId = 0;
    manager->onFinish(reply);
    settle();
    EXPECT_EQ(screen.scene(), SCENE_LOADING);
    EXPECT_TRUE(platform.records().empty());
}

TEST_F(VehicleManagerTest, AFailedOtherBrandListShowsTheNetworkErrorOnlyOnTheLoadingPage)
{
    platform.loginList = {swCar("LM", "301", "Alpha", "ZZ*")};
    addDrive("AB.CD.1234.00.11");
    signIn();
    ErrorResponse other;
    // The one request made so far has id 101, so an error for 55 belongs to none and must leave
    // the loading page in place.
    other.requestId = 55;
    manager->onError(other);
    settle();
    EXPECT_EQ(screen.scene(), SCENE_LOADING);

    ErrorResponse failed;
    failed.requestId = 101;
    failed.code = 905;
    manager->onError(failed);
    settle();
    EXPECT_EQ(screen.scene(), SCENE_LOGIN_NETWORK_ERROR);
    EXPECT_EQ(platform.records(), Strings{"E:1 PS:0,ED:1000"});
}

TEST_F(VehicleManagerTest, AnEmptyOtherBrandListMovesTheSearchOn)
{
    platform.loginList = {swCar("LM", "301", "Alpha", "ZZ*")};
    addDrive("AB.CD.1234.00.11");
    signIn();
    auto empty = std::make_shared<InfoResponse>(std::string("not json"));
    empty->requestId = 101;
    // Text that is not JSON yields no usable list. Forcing the code to 200 and clearing the
    // vehicles makes the manager see a successful reply without cars, not a failed one.
    empty->resultCode = 200;
    empty->mVehicleInfos.clear();
    manager->onFinish(empty);
    settle();
    EXPECT_EQ(platform.vehicleListRequests, (std::vector<int>{0, 1}));
}

TEST_F(VehicleManagerTest, AnOtherBrandListOfAnotherBrandsVehiclesStillEndsTheSearch)
{
    // The answer to each other-brand request lists the signed-in brand's vehicles again: every
    // requested brand counts as searched, so the search ends on the last-vehicle check.
    platform.loginList = {swCar("LM", "301", "Alpha", "ZZ*")};
    addDrive("AB.CD.1234.00.11");
    signIn();
    // Two requests are made but three replies are sent: 101 and 102 answer them, and 103 belongs
    // to none. It shows that a late reply does not start the search again.
    for (int id = 101; id <= 103; ++id) {
        manager->onFinish(carListReply(id, "LM", "301", "ZZ*"));
        settle();
    }
    EXPECT_EQ(platform.vehicleListRequests, (std::vector<int>{0, 1}));
    EXPECT_EQ(screen.scene(), SCENE_SEARCH_VERSION);
    EXPECT_EQ(platform.records().size(), 1u) << "the software version is recorded once";
}

// The page that follows a sign-in without a usable drive match.
struct PageCase {
    // Used as the suffix of the generated test name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    std::vector<VehicleInfo> cars;
    std::string firstRunning;
    std::string lastMode;
    E_REGION_ID region;
    bool withDrive; // a drive without a version file
    int scene;
    // The first record expected; an empty text means that nothing may be recorded.
    const char* record;
};

class VehicleManagerPageTest : public VehicleManagerTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(VehicleManagerPageTest, SignInEndsOnThePage)
{
    const PageCase& c = GetParam();
    screen.region = c.region;
    platform.loginList = c.cars;
    // The manager was already built in SetUp(), so these cases work only if it reads the cars and
    // the stored values at sign-in and not in its constructor.
    platform.set(COMMON, inihelper::SECTION_COMMON, inihelper::KEY_FIRST_RUNNING, c.firstRunning);
    platform.set(COMMON, inihelper::SECTION_COMMON, inihelper::KEY_LAST_MODE, c.lastMode);
    if (c.withDrive) addDrive("");
    signIn();

    EXPECT_EQ(screen.scene(), c.scene);
    const Strings records = platform.records();
    // Both arms become std::string, so this compares text and not pointers. Only the first record
    // is looked at; further ones would pass unnoticed.
    EXPECT_EQ(records.empty() ? "" : records.front(), c.record);
    const std::string log = testsupport::readLog();
    // No drive and a drive without a version file can end on the same page, as the first two cases
    // do. The sub-state in the log is what tells the two routes apart.
    const char* bypass = c.withDrive ? "subState:VMSS_CheckLastMode" : "subState:VMSS_CheckVehicleRegisteration";
    EXPECT_NE(log.find(bypass), std::string::npos);
}

const std::string kRun = "2026-01-01.10:00:00";

// The cases are easiest to read in pairs. NoDriveSearchVersion and ThreeStepRegionList differ only
// in the region, CA against EU, and end on different pages. GuestFirstRun is unregistered like
// Unregistered, yet goes on to the storage path page. UnknownLastVehicle stores 999, which no car
// has, and ends as if no last vehicle were stored; LastVehicle stores 303 and finds the third car,
// C.
INSTANTIATE_TEST_SUITE_P(
    Pages, VehicleManagerPageTest,
    ::testing::Values(
        PageCase{"NoDriveSearchVersion", {car("LM", "301", "A")}, kRun, "", REGION_CA, false, SCENE_SEARCH_VERSION, ""},
        PageCase{"DriveWithoutVersionFile", {car("LM", "301", "A")}, kRun, "", REGION_CA, true, SCENE_SEARCH_VERSION, ""},
        PageCase{"ThreeStepRegionList", {car("LM", "301", "A")}, kRun, "", REGION_EU, false, SCENE_VEHICLE_SELECT, ""},
        PageCase{"Unregistered", {car("CV", "301", "A", false)}, kRun, "", REGION_CA, false, SCENE_AUTHENTICATED_VEHICLE, ""},
        PageCase{"FirstRun", {car("LM", "301", "A")}, "", "", REGION_CA, false, SCENE_STORAGE_PATH, ""},
        PageCase{"GuestFirstRun", {car("LM", "301", "A", false, "guest")}, "", "", REGION_CA, false, SCENE_STORAGE_PATH, ""},
        PageCase{"LastVehicle",
                 {car("LM", "301", "A"), car("LM", "302", "B"), car("LM", "303", "C")},
                 kRun, "303", REGION_CA, false, SCENE_VEHICLE_SELECT, "D:3 NAME:C"},
        PageCase{"UnknownLastVehicle", {car("LM", "301", "A")}, kRun, "999", REGION_CA, false, SCENE_SEARCH_VERSION, ""}),
    [](const ::testing::TestParamInfo<PageCase>& param) { return std::string(param.param.name); });

TEST_F(VehicleManagerTest, PageChoicesSetTheirMatchStates)
{
    platform.loginList = {car("LM", "301", "A"), car("LM", "302", "B"), car("LM", "303", "C")};
    platform.set(COMMON, inihelper::SECTION_COMMON, inihelper::KEY_LAST_MODE, "303");
    signIn();
    EXPECT_EQ(screen.preselected, "303");
    EXPECT_EQ(manager->getVehicleMatchState().RegisterState, 3);
    EXPECT_EQ(manager->getVehicleMatchState().LastModeState, 5);

    // This makes the second sign-in of the same manager a first run. That check wins over the last
    // vehicle: 303 is still stored, yet the storage path page is shown.
    platform.set(COMMON, inihelper::SECTION_COMMON, inihelper::KEY_FIRST_RUNNING, "");
    signIn();
    EXPECT_EQ(screen.scene(), SCENE_STORAGE_PATH);
    EXPECT_EQ(manager->getVehicleMatchState().StoragePathState, 8);
    // The first run has stored a time again, so the next sign-in no longer counts as one.
    EXPECT_FALSE(platform.get(COMMON, inihelper::SECTION_COMMON, inihelper::KEY_FIRST_RUNNING).empty());
}

TEST_F(VehicleManagerTest, UnregisteredAccountNamesItsBrand)
{
    platform.loginList = {car("LM", "301", "A", false)};
    signIn();
    // LM is number 2 here, as it is in the brand search.
    EXPECT_EQ(screen.authenticatedVehicle, 2);
    EXPECT_EQ(manager->getVehicleMatchState().RegisterState, 0);
}

TEST_F(VehicleManagerTest, DeeplinkWithoutLicenceShowsTheTerms)
{
    // Without this and the next setting, the same car and region end on the version search page,
    // as NoDriveSearchVersion shows.
    screen.deeplinkRun = true;
    screen.naviLicense = false;
    platform.loginList = {car("LM", "301", "A")};
    signIn();
    EXPECT_EQ(screen.scene(), SCENE_SETTINGS_TERMS);
    EXPECT_TRUE(screen.regionInfoShow);
}

TEST_F(VehicleManagerTest, EmptyCarListOrUnknownBrandStopsTheSignIn)
{
    signIn();
    EXPECT_EQ(screen.selectedBrands, (std::vector<int>{-1}));

    // A brand this program does not know skips the drive search: the authenticated-vehicle step
    // goes on to the first-run and last-vehicle checks.
    platform.loginList = {car("XX", "301", "A", false)};
    // Clearing the log keeps lines of the first sign-in from satisfying the search below.
    testsupport::clearLog();
    signIn();
    EXPECT_NE(testsupport::readLog().find("run onSubState (subState:VMSS_AuthenticatedVehicle"), std::string::npos);
    EXPECT_EQ(screen.scene(), SCENE_SEARCH_VERSION);
    EXPECT_TRUE(platform.vehicleListRequests.empty());
}

TEST_F(VehicleManagerTest, SceneEventsSplitIntoSubStateAndAction)
{
    platform.loginList = {car("LM", "301", "A")};
    // Written directly into the fake, so the vehicle is selected without a page being added to the
    // history.
    screen.selectedVehicle = car("LM", "301", "A");
    // 907: the selected-vehicle page starts an update for the download folder.
    manager->onSceneState(VEHICLEM, 907);
    EXPECT_EQ(screen.raisedEvents, Strings{"16:0"});
    EXPECT_EQ(platform.updateLimitedRequests, 1);

    // The second mask below contains VEHICLEM along with another bit and is dropped as well, so an
    // event has to be for VEHICLEM alone.
    manager->onSceneState(UPDATEM, 907);
    manager->onSceneState(VEHICLEM | UPDATEM, 907);
    EXPECT_EQ(screen.raisedEvents.size(), 1u);

    const size_t shown = screen.scenes.size();
    // One zero short of the 17000 sent next. It must show no page, so a shortened number is not
    // taken for the longer one.
    manager->onSceneState(VEHICLEM, 1700);
    EXPECT_EQ(screen.scenes.size(), shown);
    manager->onSceneState(VEHICLEM, VMSS_NotificationUpdatePreparation);
    EXPECT_EQ(screen.scene(), SCENE_VEHICLE_SELECT_INFO);
    // The log names the sub-state 17000.
    EXPECT_NE(testsupport::readLog().find("run onSubState (subState:VMSS_NotificationUpdatePreparation, action:0)"),
              std::string::npos);

    // Named variables let the test see whether the call changes them. The list page does not
    // expect VMA_Back (3), so the call logs it and leaves both values as they were.
    int subState = VMSS_VehicleInfoList;
    int action = VMA_Back;
    manager->onSubState(subState, action);
    EXPECT_EQ(subState, VMSS_VehicleInfoList);
    EXPECT_EQ(action, VMA_Back);
    EXPECT_NE(testsupport::readLog().find("VME_UNKNOWN_ACTION unexpected action:3"), std::string::npos);
}

TEST_F(VehicleManagerTest, InsertedDriveWithVersionFileRestartsTheMatchOnTheVehiclePages)
{
    platform.loginList = {swCar("LM", "302", "Beta", "AB.CD.12*")};
    signIn();
    // Counted because the test moves between pages by writing sceneId directly, which adds nothing
    // to the history. Any growth beyond this number comes from the manager.
    const int shown = static_cast<int>(screen.scenes.size());
    const StorageDeviceInfo drive = addDrive("AB.CD.1234.00.11");

    // Elsewhere an insert only updates the drive list and the detect state.
    screen.sceneId = SCENE_LOADING;
    manager->onDetectDriverInfo(platform.drives, eDetectRemovableDrive::INSERT);
    EXPECT_EQ(static_cast<int>(screen.scenes.size()), shown);
    EXPECT_EQ(screen.detectStates, (std::vector<int>{1}));

    // An empty insert list is no drive.
    screen.sceneId = SCENE_VEHICLE_SELECT;
    manager->onDetectDriverInfo({}, eDetectRemovableDrive::INSERT);
    EXPECT_EQ(static_cast<int>(screen.scenes.size()), shown);

    manager->onDetectDriverInfo(platform.drives, eDetectRemovableDrive::INSERT);
    EXPECT_EQ(screen.scene(), SCENE_VEHICLE_SELECT_INFO);
    EXPECT_EQ(screen.selectedVehicle.mcode, "302");
    EXPECT_EQ(screen.selectedDrives.front().second.volumePath, drive.volumePath);

    manager->onDetectDriverInfo({}, eDetectRemovableDrive::REMOVE);
    // All three inserts add a 1, including the one away from the vehicle pages and the empty one,
    // and the removal adds a 2. The same four calls make up the count of removableDetects.
    EXPECT_EQ(screen.detectStates, (std::vector<int>{1, 1, 1, 2}));
    EXPECT_EQ(screen.removableDetects, 4);
}

TEST_F(VehicleManagerTest, DealerProgressAndDescriptorErrors)
{
    screen.sceneId = SCENE_VEHICLE_LIST_MULTI_SELECTION;
    // Six states are reported, each from its own thread and joined before the next, which fixes
    // their order. Four stages come out: read in order, downloading gives 0, archive and file copy
    // both 1, and the finish 2. The last two states add none.
    for (auto state : {UpdateStateDownloading, ArchiveStateProgress, FileCopyStateProgress, DealerthreadFinish,
                       UpdateStateIdle, INFDownloadError})
        std::thread([&] { manager->onDownloadState(state, 1, 2, 3.0f, 50, 0); }).join();
    settle();
    EXPECT_EQ(screen.progressStages, (std::vector<int>{0, 1, 1, 2}));

    struct Case {
        int code;
        int scene;
    };
    for (const Case c : {Case{9001, SCENE_LOGIN_SYSTEM_ERROR}, Case{905, SCENE_UPDATE_NETWORK_ERROR},
                         Case{404, SCENE_INF_DOWNLOAD_ERROR}}) {
        // The previous case has moved to an error page, so each one starts again from the info
        // page.
        screen.sceneId = SCENE_VEHICLE_SELECT_INFO;
        platform.infRespCode = c.code;
        // The page follows from the preset response code, since the remaining arguments are all 0.
        // The call comes from the test's own thread and is checked without settle(), so it has to
        // take effect at once.
        manager->onDownloadState(INFDownloadError, 0, 0, 0, 0, 0);
        EXPECT_EQ(screen.scene(), c.scene) << c.code;
    }
}

TEST_F(VehicleManagerTest, ModelListIsBuiltOnAWorkerAndPublishedOnTheGuiThread)
{
    platform.loginList = {car("LM", "301", "A"), car("LM", "302", "B")};
    screen.models = {QVariant("A"), QVariant("B")};
    signIn(VMA_ModelMultiSelection);
    EXPECT_EQ(screen.dealerList.size(), 2u);
    ASSERT_TRUE(testsupport::eventually([&] {
        // Publishing is queued to this thread, so events must be run on every try. A single
        // settle() after the sign-in could come before the worker has finished.
        settle();
        return screen.read(screen.modelListPublished) == 1;
    }));
    EXPECT_TRUE(screen.modelListBuiltOffGuiThread);
    EXPECT_EQ(screen.publishedModels.size(), 2);
    EXPECT_EQ(screen.scene(), SCENE_VEHICLE_LIST_MULTI_SELECTION);
}

TEST_F(VehicleManagerTest, ModelListWorkerEndsWithTheManager)
{
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    screen.buildModelList = [&] {
        // The hook may run only once, because a second set_value() on the same promise would
        // throw.
        started.set_value();
        released.wait();
    };
    signIn(VMA_ModelMultiSelection);
    // Waits until the worker is inside the hook, so that the reset below really meets a running
    // build.
    started.get_future().wait();
    // The release needs a thread of its own. If reset() waits for the worker while the worker
    // waits for the release, a release placed after reset() on this thread would never be reached.
    // The pause gives reset() time to begin while the build is still held.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release.set_value();
    });
    manager.reset();
    releaser.join();
    // Runs anything the worker may have queued before the check; a list finished while the manager
    // was going away must not be published.
    settle();
    EXPECT_EQ(screen.modelListPublished, 0);
}

TEST_F(VehicleManagerTest, NoModelListIsBuiltOnceTheWorkersAreStopped)
{
    // At exit the workers stop before the facade they read goes; a dealer list arriving after
    // that starts no new worker.
    int builds = 0;
    screen.buildModelList = [&] { ++builds; };
    // The test above also signs in with no cars and sees the hook run, so the stop alone accounts
    // for the zero builds here.
    manager->stopWorkers();
    signIn(VMA_ModelMultiSelection);
    manager.reset();
    settle();
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(screen.modelListPublished, 0);
}

TEST_F(VehicleManagerTest, UpdateLimitedAnswers)
{
    manager->onUpdateLimited("true");
    manager->onUpdateLimited("false");
    manager->checkUpdateLimited("x", "maybe");
    // Three answers have two effects: one update preparation and one scene state of 0. The unknown
    // "maybe" adds to neither.
    EXPECT_EQ(screen.updatePreparations, 1);
    EXPECT_EQ(screen.sceneStates, (std::vector<int>{0}));
}

} // namespace
