/*
 * Tests what happens between choosing a vehicle and starting its update: which page the manager
 * shows, when a start is let through, and whether a download folder holds a finished download for
 * that vehicle. The first tests call the check functions directly with plain values. The rest
 * drive the manager: they set fields of the fixture's screen and platform, send a scene-state
 * message or call the manager, then read the page, the raised events and the recorded requests.
 * State stays in place within a test, so lists and counters grow from step to step unless a test
 * clears them, and later steps often rely on what earlier ones left.
 */
#include "VehicleManagerFixture.h"

#include "catalogue/DescriptorKeys.h"
#include "managers/vehicle/DownloadFolderCheck.h"
#include "managers/vehicle/VehicleMatcher.h"
#include "domain/SceneIds.h"
#include "managers/vehicle/VehicleStartCheck.h"

#include <fstream>

namespace {

using managertest::car;
using managertest::settle;
using managertest::VehicleManagerTest;
using Strings = std::vector<std::string>;

constexpr int COMMON = managertest::FakeVehiclePlatform::COMMON;

// The checks before an update, in their order: folder target and network; the small-drive rule of
// Europe, Russia and Turkey; the medium selection above 32 GB; the network; the SD-card guide.
struct StartCase {
    // Becomes part of the test's name, so it must be unique in the suite and hold letters, digits
    // and underscores alone. That is why 16.5 is written as 16_5.
    const char* name;
    // 0 targets the download folder and 1 a removable drive. An index of 1 with hasDrive false is
    // a case of its own: it neither starts nor has a page to show.
    int disk;
    bool hasDrive;
    double size;
    E_REGION_ID region;
    const char* platform;
    bool network;
    bool guideOff;
    const char* storageType;
    bool start;
    // 0 means that there is no page to show. It does not by itself mean a start, as
    // NoDriveSelected expects start false and scene 0 together.
    int scene;
    // Turns true once a drive has passed the size rules, even if a later check then stops the
    // start: DriveOffline and SdGuide expect true, while Drive32_1Selects, stopped by its size,
    // expects false.
    bool external;
};

class StartCheckTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartCheckTest, Decides)
{
    const StartCase& c = GetParam();
    vehiclestart::StartCheckInput input;
    input.selectedDiskIndex = c.disk;
    input.hasDrive = c.hasDrive;
    input.driveTotalSize = c.size;
    input.region = c.region;
    input.platformCode = c.platform;
    input.sdCardGuideOff = c.guideOff;
    input.storageType = c.storageType;
    // The network is handed over as a callable and not as a value, so the check can ask for it at
    // its own place in the order. The captured c refers to the test parameter, which outlives the
    // call.
    input.networkState = [&] { return c.network; };
    const vehiclestart::StartCheckResult result = vehiclestart::checkStart(input);
    EXPECT_EQ(result.start, c.start);
    EXPECT_EQ(result.scene, c.scene);
    EXPECT_EQ(result.externalStorage, c.external);
}

// The rows sit on the limits. In Russia on platform 7 a size of 16.0 is stopped and 16.5 passes;
// 32.0 still passes and 32.1 goes to the medium selection. Platform 17 passes at 16.0 although its
// code contains a 7, so codes are compared whole. The guide appears for microSD but not for sd, so
// the case of the storage type counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartCheckTest,
    ::testing::Values(
        StartCase{"FolderOnline", 0, false, 0, REGION_CA, "7", true, false, "SD", true, 0, false},
        StartCase{"FolderOffline", 0, false, 0, REGION_CA, "7", false, false, "SD", false, SCENE_NETWORK_VEHICLE_ERROR, false},
        StartCase{"Russia16Platform7", 1, true, 16.0, REGION_RU, "7", true, false, "USB", false,
                  SCENE_PORTABLE_DEVICE_NOT_SUPPORT_RU, false},
        StartCase{"Europe16Platform8", 1, true, 16.0, REGION_EU, "8", true, false, "USB", false,
                  SCENE_PORTABLE_DEVICE_NOT_SUPPORT_RU, false},
        StartCase{"Russia16_5Passes", 1, true, 16.5, REGION_RU, "7", true, false, "USB", true, 0, true},
        StartCase{"Canada16Passes", 1, true, 16.0, REGION_CA, "7", true, false, "USB", true, 0, true},
        StartCase{"Russia16Platform17Passes", 1, true, 16.0, REGION_RU, "17", true, false, "USB", true, 0, true},
        StartCase{"Drive32Passes", 1, true, 32.0, REGION_CA, "9", true, false, "USB", true, 0, true},
        StartCase{"Drive32_1Selects", 1, true, 32.1, REGION_CA, "9", true, false, "USB", false,
                  SCENE_VEHICLE_REMOVABLE_STORAGE_MEDIUM_SELECTION, false},
        StartCase{"DriveOffline", 1, true, 8.0, REGION_CA, "9", false, false, "USB", false, SCENE_NETWORK_INFO, true},
        StartCase{"SdGuide", 1, true, 8.0, REGION_CA, "9", true, false, "microSD", false, SCENE_UPDATE_SD_CARD_INFO, true},
        StartCase{"SdGuideCaseSensitive", 1, true, 8.0, REGION_CA, "9", true, false, "sd", true, 0, true},
        StartCase{"SdGuideOff", 1, true, 8.0, REGION_CA, "9", true, true, "SD", true, 0, true},
        StartCase{"NoDriveSelected", 1, false, 0, REGION_CA, "9", true, false, "USB", false, 0, false}),
    [](const ::testing::TestParamInfo<StartCase>& param) { return std::string(param.param.name); });

// A format in the table decides first, and the platform code counts only when the table text is
// empty. So 13 is not FAT32 with an empty text but is with "FAT32". Letter case and surrounding
// white space must not matter: "FAT32\r\n" has to give the same answer as "FAT32".
TEST(Fat32Platform, TableFormatThenTheExFatCodes)
{
    struct Case {
        const char* code;
        const char* table;
        bool fat32;
    } cases[] = {{"12", "", true},       {"13", "", false},      {"23", "", false},     {"110", "", true},
                 {"5", "exFAT", false},  {"5", "FAT32", true},   {"13", "FAT32", true}, {"5", "exfat", false},
                 {"5", "EXFAT", false},  {"5", "fat32", true},
                 // Blanks and line ends from the server.
                 {"5", " exFAT", false}, {"5", "exFAT\r", false}, {"13", "FAT32\r\n", true}};
    for (const Case& c : cases)
        EXPECT_EQ(vehiclestart::isFat32Platform(c.code, c.table), c.fat32) << c.code << " " << c.table;
}

// A header is complete when its last field is exactly 1. A final 10 is refused, so testing only
// for a leading 1 would be wrong, and a line without any separator counts as one field.
TEST(DownloadFolderStateFile, HeaderAndPath)
{
    struct Case {
        const char* line;
        bool complete;
    } cases[] = {{"+|1|2|3|1", true}, {"+|1|2|3|10", false}, {"+|1|2|3|0", false},
                 {"+|1|2|3|", false}, {"1", true},           {"10", false}};
    for (const Case& c : cases)
        EXPECT_EQ(downloadfolder::isCompleteHeader(c.line), c.complete) << c.line;
    VehicleInfo vehicle;
    // Only the text after the last dot is dropped: "a.b.inf" gives "a.b" and so "/dl/a.b.ver". A
    // name without a dot is used as it is, which lets "CAR01" and "CAR01.inf" share one file.
    for (const auto& [descriptor, path] : {std::pair<const char*, const char*>{"CAR01.inf", "/dl/CAR01.ver"},
                                           {"CAR01", "/dl/CAR01.ver"},
                                           {"a.b.inf", "/dl/a.b.ver"}}) {
        vehicle.commonInfoName = descriptor;
        EXPECT_EQ(VehicleFolder::verFileIn("/dl/", VehicleFolder::nameOf(vehicle)), path) << descriptor;
    }
}

TEST(VehicleMatcherAdapter, MatchesAVersionFileForTheDownloadEngine)
{
    VersionFileControl version;
    // The fields stand in the order of a version file's header line: the brand is fourth, the
    // model code sixth and the completion mark last.
    version.setVersionFileControl({"+", "2024", "AB.CD.1234", "TV", "Model", "601", "1"}, {});
    // Has the same model code 601 but another brand, and stands first in the list. A matcher that
    // ignored the brand would return this entry instead of the wanted one.
    VehicleInfo other = car("LM", "601", "Other");
    VehicleInfo wanted = car("TV", "601|602", "Wanted");
    const VehicleMatcher matcher([] { return REGION_CA; });
    VehicleInfo out;
    ASSERT_TRUE(matcher.getMatchingVehicleInfoWithVersion(out, version, {other, wanted}));
    EXPECT_EQ(out.deviceName, "Wanted");
}

// Starts each test from a state in which an update may begin: the selected vehicle is in the login
// list, the notice answer is clear and carries a descriptor path. A test then changes just the
// condition it is about, so a different page can be traced to that change.
class VehicleSelectionTest : public VehicleManagerTest {
protected:
    void SetUp() override
    {
        VehicleManagerTest::SetUp();
        selected = car("LM", "301", "Alpha");
        selected.platformCode = "12";
        selected.userAuth = "M";
        screen.selectedVehicle = selected;
        screen.sceneId = SCENE_VEHICLE_SELECT_INFO;
        platform.loginList = {selected};
        platform.notice = VehicleNoticeResult{200, VehicleNotice("Y", "00", "t", "x", "u", "PATH/ALPHA")};
    }

    // The message number is the page's base value plus the action, as in the direct onSceneState
    // calls of other tests. settle() runs before the return, so the expectations after a press
    // read the state it leaves behind.
    void press(int action)
    {
        manager->onSceneState(VEHICLEM, VMSS_SelectedVehicleInfo + action);
        settle();
    }

    // Sets the index and the drive map together, because the manager needs both: an index of 1
    // with an empty map counts as no drive selected. The size is the one property that tests vary.
    void selectDrive(double size)
    {
        screen.selectedDiskIndex = 1;
        screen.selectDisks = {{"/media/u", StorageDeviceInfo("U", "/media/u", "sdb", "exFAT", false, size, 1, "S")}};
    }

    // Changing this alone does not reach the manager. Tests that alter it assign it to
    // screen.selectedVehicle again before the next press.
    VehicleInfo selected;
};

// The account kind is looked at first: when it is empty no notice is requested, so the code 99 in
// that row has no effect. Otherwise the response code picks an error page (9001 or 905), and with
// 200 the notice itself decides.
TEST_F(VehicleSelectionTest, NoticeAnswersChooseThePage)
{
    struct Case {
        const char* name;
        std::string userAuth;
        VehicleNoticeResult notice;
        // Matters in the last two rows, where the notice is clear but brings no descriptor path.
        // There 905 leads to the network error page and 500 to the descriptor download error page.
        int infRespCode;
        int scene; // 0: the update starts
    } cases[] = {
        {"NoAccountKind", "", {200, VehicleNotice("N", "99", "", "", "", "")}, 200, 0},
        {"Clear", "M", {200, VehicleNotice("Y", "00", "", "", "", "P")}, 200, 0},
        {"Preparation", "N", {200, VehicleNotice("N", "00", "", "", "", "")}, 200, SCENE_UPDATE_PREPARATION},
        {"EndNotice", "D", {200, VehicleNotice("Y", "07", "", "", "", "P")}, 200, SCENE_NOTICE_UPDATE_END},
        {"SystemError", "M", {9001, {}}, 200, SCENE_LOGIN_SYSTEM_ERROR},
        {"NetworkError", "M", {905, {}}, 200, SCENE_NETWORK_NOTICE_UPDATE_END_ERROR},
        {"NoDescriptorPath", "M", {200, VehicleNotice("Y", "00", "", "", "", "")}, 905, SCENE_UPDATE_NETWORK_ERROR},
        {"NoDescriptorPathOther", "M", {200, VehicleNotice("Y", "00", "", "", "", "")}, 500, SCENE_INF_DOWNLOAD_ERROR},
    };
    for (const Case& c : cases) {
        // The account kind that counts is the one on the screen's vehicle. The login list keeps
        // its entry with M from the set-up, and still the empty kind in the first row suppresses
        // the request.
        selected.userAuth = c.userAuth;
        screen.selectedVehicle = selected;
        // The cases share one fixture, so page, events and requests are put back before each
        // press. Otherwise a page or event left by the previous row could satisfy this one, and
        // the request count would grow.
        screen.sceneId = SCENE_VEHICLE_SELECT_INFO;
        screen.raisedEvents.clear();
        platform.noticeRequests.clear();
        platform.notice = c.notice;
        platform.infRespCode = c.infRespCode;
        press(VMA_StartRequestUpdateLimited);
        EXPECT_EQ(platform.noticeRequests.size(), c.userAuth.empty() ? 0u : 1u) << c.name;
        if (c.scene == 0) {
            EXPECT_EQ(screen.raisedEvents, Strings{"16:0"}) << c.name;
        } else {
            EXPECT_EQ(screen.scene(), c.scene) << c.name;
            EXPECT_TRUE(screen.raisedEvents.empty()) << c.name;
        }
    }
}

// The first press asks for the notice and stops at its page; the confirmation goes on from there.
// The request count still being 1 after the second press proves that the answer was not fetched
// again.
TEST_F(VehicleSelectionTest, EndNoticeConfirmationStartsWithoutAskingAgain)
{
    platform.notice = VehicleNoticeResult{200, VehicleNotice("Y", "07", "Title", "Text", "URL", "PATH/ALPHA")};
    press(VMA_StartRequestUpdateLimited);
    EXPECT_EQ(screen.scene(), SCENE_NOTICE_UPDATE_END);
    const QMap<QString, QVariant> notice = manager->getVehicleNoticeData();
    EXPECT_EQ(notice.value("notiCode").toString(), "07");
    EXPECT_EQ(notice.value("infPath").toString(), "PATH/ALPHA");
    // The descriptor path of the notice is already on the manager's selected vehicle while the
    // page waits for the user's answer.
    EXPECT_EQ(manager->getSelectedVehicleInfo().infDownloadPath, "PATH/ALPHA");

    press(VMA_StartRequestUpdateEndLimited);
    EXPECT_EQ(platform.noticeRequests.size(), 1u);
    EXPECT_EQ(screen.raisedEvents, Strings{"16:0"});
}

TEST_F(VehicleSelectionTest, VehicleOutsideTheLoginListLoadsItsDescriptor)
{
    // The only vehicle here has code 999, so the selected 301 is not found and its descriptor is
    // requested by that code.
    platform.loginList = {car("LM", "999", "Other")};
    // The request is made to fail, and the response code then picks the page: 9999 gives the login
    // system error.
    platform.descriptorRequestResult = false;
    platform.infRespCode = 9999;
    screen.choices.dealerBatch = true;
    screen.choices.region = Region("EU");
    press(VMA_StartRequestUpdateLimited);
    EXPECT_EQ(platform.descriptorRequests, Strings{"301"});
    // The request carries the screens' choices of its moment.
    ASSERT_EQ(platform.descriptorRequestChoices.size(), 1u);
    EXPECT_TRUE(platform.descriptorRequestChoices[0].dealerBatch);
    EXPECT_EQ(platform.descriptorRequestChoices[0].region, Region("EU"));
    EXPECT_EQ(screen.scene(), SCENE_LOGIN_SYSTEM_ERROR);
}

// What a descriptor request found reaches the screens, also when the descriptor did not load: the
// online-map switches the parse read before it failed, and a moved descriptor's path.
TEST_F(VehicleSelectionTest, TheScreensTakeWhatTheDescriptorFound)
{
    platform.loginList = {car("LM", "999", "Other")};
    platform.descriptorRequestResult = false;
    platform.infRespCode = 9999;
    platform.descriptorFindings.onlineMap = DescriptorFindings::OnlineMap{true, true, true};
    platform.descriptorFindings.movedCode = DescriptorFindings::MovedCode{"301", "NEW"};
    press(VMA_StartRequestUpdateLimited);
    const std::vector<DescriptorFindings> applied = screen.read(screen.appliedFindings);
    // One request must hand its findings over exactly once, even though it failed.
    ASSERT_EQ(applied.size(), 1u);
    ASSERT_TRUE(applied[0].onlineMap.has_value());
    EXPECT_TRUE(applied[0].onlineMap->supportOnlineMap);
    EXPECT_TRUE(applied[0].onlineMap->downloadSW);
    ASSERT_TRUE(applied[0].movedCode.has_value());
    EXPECT_EQ(applied[0].movedCode->infDownloadPath, "NEW");
    // A finding that the request did not set must arrive unset and not as an empty value, so the
    // screens can tell it from a real result.
    EXPECT_FALSE(applied[0].subRegions.has_value());
}

// Each step removes the obstacle that stopped the step before, so the next check in the order
// comes to light: network, then SD-card guide, then the start. The empty account kind keeps the
// notice request out of the way, and 8.0 is below both size limits.
TEST_F(VehicleSelectionTest, RemovableDriveChecksRunInOrder)
{
    selected.userAuth = "";
    screen.selectedVehicle = selected;
    selectDrive(8.0);
    platform.network = false;
    press(VMA_StartRequestUpdateLimited);
    EXPECT_EQ(screen.scene(), SCENE_NETWORK_INFO);
    // Already set although the network check stopped the start.
    EXPECT_TRUE(platform.externalStorage);

    platform.network = true;
    screen.storageType = "SD";
    press(VMA_StartRequestUpdateLimited);
    EXPECT_EQ(screen.scene(), SCENE_UPDATE_SD_CARD_INFO);

    screen.sdGuideOff = true;
    // Set to true beforehand so that the check after the press proves that a start puts it back to
    // false.
    manager->setOneBinary(true);
    press(VMA_StartRequestUpdateLimited);
    EXPECT_EQ(screen.raisedEvents, Strings{"16:0"});
    EXPECT_FALSE(manager->getOneBinary());

    // The folder without network tells the page as well.
    screen.selectedDiskIndex = 0;
    platform.network = false;
    press(VMA_StartRequestUpdateEndLimited);
    EXPECT_EQ(screen.scene(), SCENE_NETWORK_VEHICLE_ERROR);
    // The counter runs over the whole test, which has had two offline presses by now, one for the
    // drive and one for the folder. Only one of them may add to it.
    EXPECT_EQ(screen.networkJoins, 1);

    // A removable target without a selected drive starts nothing.
    screen.selectedDiskIndex = 1;
    screen.selectDisks.clear();
    platform.network = true;
    press(VMA_StartRequestUpdateEndLimited);
    // The one event is from the successful start above, so this press must not have added another.
    EXPECT_EQ(screen.raisedEvents.size(), 1u);
}

// The refusal page needs both a drive above 32 and a platform that takes FAT32; in the other rows
// the confirmation leads to the format page. At exactly 32, platform 12 still gets the format
// page.
TEST_F(VehicleSelectionTest, LargeDriveConfirmationDependsOnThePlatformsFileSystem)
{
    struct Case {
        const char* code;
        // A missing entry differs from an empty one. With {12, ""} the platform code decides and
        // 12 counts as FAT32; with no entry for 12 the platform is not treated as FAT32 and the
        // format page comes up.
        std::map<int, std::string> table;
        double size;
        int scene;
        bool record;
    } cases[] = {
        {"12", {{12, ""}}, 64, SCENE_VEHICLE_REMOVABLE_STORAGE_NOT_SUPPORT_32GB, true},
        {"13", {{13, ""}}, 64, SCENE_UPDATE_SD_CARD_FORMAT_INFO, false},
        {"12", {}, 64, SCENE_UPDATE_SD_CARD_FORMAT_INFO, false},
        {"12", {{12, "exfat"}}, 64, SCENE_UPDATE_SD_CARD_FORMAT_INFO, false},
        {"13", {{13, "fat32"}}, 64, SCENE_VEHICLE_REMOVABLE_STORAGE_NOT_SUPPORT_32GB, true},
        {"12", {{12, ""}}, 32, SCENE_UPDATE_SD_CARD_FORMAT_INFO, false},
    };
    for (const Case& c : cases) {
        // Records pile up over the loop, so each row compares with the count from just before its
        // press.
        const size_t records = platform.records().size();
        selected.platformCode = c.code;
        screen.selectedVehicle = selected;
        screen.platformFormats = c.table;
        selectDrive(c.size);
        press(VMA_RemovableMediaSelect_OK);
        EXPECT_EQ(screen.scene(), c.scene) << c.code << " " << c.size;
        EXPECT_EQ(platform.records().size(), records + (c.record ? 1 : 0)) << c.code;
    }
    // Left by the fifth row, since the sixth adds no record.
    EXPECT_EQ(platform.records().back(), "E:7 ED:NTFS");

    screen.selectDisks.clear();
    const size_t shown = screen.scenes.size();
    press(VMA_RemovableMediaSelect_OK);
    // Without a selected drive the confirmation shows nothing at all. The number of shown pages is
    // compared because the last page would look the same either way.
    EXPECT_EQ(screen.scenes.size(), shown);
}

TEST_F(VehicleSelectionTest, VehicleChangeAndBackKey)
{
    press(VMA_VehicleChange);
    EXPECT_EQ(screen.scene(), SCENE_SEARCH_VERSION);
    // This setting skips the search-version question, so the second press goes straight to the
    // vehicle list. It is kept per brand: this key belongs to Brand(2), while the test with
    // Brand(0) uses another one.
    platform.set(COMMON, inihelper::SECTION_COMMON, inihelper::KEY_NOTIFICATION_SEARCH_VERSION_RETRY_SHOW_CORVANE,
                 "checked");
    screen.brand = Brand(2);
    press(VMA_VehicleChange);
    EXPECT_EQ(screen.scene(), SCENE_VEHICLE_SELECT);
    // Both presses are counted here, so the one that only showed the question must not count as a
    // change.
    EXPECT_EQ(screen.vehicleInfoChanges, 1);

    // The back key returns to the authenticated vehicle page only for a list that is not empty,
    // has no guest entry and has no entry with the flag set. In the second row one flagged vehicle
    // among two is enough to lead to the login page.
    struct Case {
        std::vector<VehicleInfo> list;
        int scene;
    } cases[] = {{{car("TV", "1", "G", false, "guest")}, SCENE_LOGIN},
                 {{car("TV", "1", "U", false), car("TV", "2", "R", true)}, SCENE_LOGIN},
                 {{car("TV", "1", "U", false)}, SCENE_AUTHENTICATED_VEHICLE},
                 {{}, SCENE_LOGIN}};
    for (const Case& c : cases) {
        platform.loginList = c.list;
        // Put back for each row, because several rows in turn expect the login page and a leftover
        // would hide a missing change.
        screen.sceneId = SCENE_VEHICLE_SELECT;
        manager->vehicleChangeScreenBackKey();
        EXPECT_EQ(screen.scene(), c.scene);
    }
    EXPECT_EQ(screen.authenticatedVehicle, 1);
}

// Only a stored 2 goes on to the version search. An empty value and one that is not a number, such
// as "x9", must be taken like "not agreed" and lead to the licence page instead of failing.
TEST_F(VehicleSelectionTest, LicenceTermsAnswerChoosesThePage)
{
    struct Case {
        const char* terms;
        int scene;
    } cases[] = {{"1", SCENE_LICENSE}, {"2", SCENE_SEARCH_VERSION}, {"", SCENE_LICENSE}, {"x9", SCENE_LICENSE}};
    for (const Case& c : cases) {
        platform.set(managertest::FakeVehiclePlatform::currentRegion(), inihelper::SECTION_COMMON, inihelper::KEY_TERMS_AGREE_CHECK, c.terms);
        manager->onSceneState(VEHICLEM, VMSS_NotificationStoragePath + VMA_OK);
        EXPECT_EQ(screen.scene(), c.scene) << c.terms;
    }
}

TEST_F(VehicleSelectionTest, SearchVersionAnswerWithAnUnknownLastVehicleShowsThePlainList)
{
    screen.brand = Brand(0);
    platform.set(COMMON, inihelper::SECTION_COMMON, inihelper::KEY_NOTIFICATION_SEARCH_VERSION_RETRY_SHOW_LUMERIS,
                 "checked");
    // Matches no vehicle, so the list must open without a preselection. The value 301 further down
    // is the selected vehicle's model code and is passed on to the list.
    platform.set(COMMON, inihelper::SECTION_COMMON, inihelper::KEY_LAST_MODE, "nothing");
    manager->onSceneState(VEHICLEM, VMSS_NotificationSearchVersion + VMA_OK);
    EXPECT_EQ(screen.scene(), SCENE_VEHICLE_SELECT);
    EXPECT_TRUE(screen.preselected.empty());

    platform.set(COMMON, inihelper::SECTION_COMMON, inihelper::KEY_LAST_MODE, "301");
    manager->onSceneState(VEHICLEM, VMSS_NotificationSearchVersion + VMA_OK);
    EXPECT_EQ(screen.preselected, "301");
}

// A retry without network shows the same page again, and one with network leads back to the
// selected vehicle. Cancel hands the current brand 1 to the brand selection, while Back on the
// new-map question hands over -1; both calls end up in selectedBrands, in that order.
TEST_F(VehicleSelectionTest, NetworkRetryAndNewMapAnswers)
{
    platform.network = false;
    manager->onSceneState(VEHICLEM, VMSS_NetworkInfo + VMA_ReTry);
    EXPECT_EQ(screen.scene(), SCENE_NETWORK_INFO);
    platform.network = true;
    manager->onSceneState(VEHICLEM, VMSS_NetworkInfo + VMA_ReTry);
    EXPECT_EQ(screen.scene(), SCENE_VEHICLE_SELECT_INFO);
    screen.brand = Brand(1);
    manager->onSceneState(VEHICLEM, VMSS_NetworkInfo + VMA_Cancel);
    EXPECT_EQ(screen.selectedBrands, std::vector<int>{1});

    manager->onSceneState(VEHICLEM, VMSS_NotificationNewMap + VMA_OK);
    EXPECT_EQ(screen.finishComplete, std::vector<bool>{true});
    manager->onNotificationNewMap(VMA_Back);
    EXPECT_EQ(screen.selectedBrands, (std::vector<int>{1, -1}));
}

// The loaded descriptor is used again only if it belongs to the selected vehicle. Both vehicles
// here have model code 301 and differ in commonInfoName alone, so it is the file name that makes
// the second press request a descriptor.
TEST_F(VehicleSelectionTest, NewVersionChecksAgainstTheLoadedDescriptor)
{
    INFFileData loaded;
    loaded.setVehicleInfo(selected);
    loaded.addDownloadVehicleInfo("UPDATE_VERSION", "2025.1");
    platform.descriptors = {loaded};
    press(VMA_StartRequestNewVersion);
    EXPECT_TRUE(platform.descriptorRequests.empty());

    VehicleInfo other = selected;
    other.commonInfoName = "Other.inf";
    screen.selectedVehicle = other;
    press(VMA_StartRequestNewVersion);
    EXPECT_EQ(platform.descriptorRequests, Strings{"301"});

    // Without a network answer the map counts as new; with one it is compared.
    EXPECT_TRUE(manager->isNewVersionMap("2025.1"));
    manager->onSceneState(VEHICLEM, VMSS_NetworkInfo + VMA_ReTry);
    // Set again because the request for Other.inf has come in between. The comparison below needs
    // the descriptor with UPDATE_VERSION 2025.1: the same text is not new, 2024.9 is.
    platform.descriptors = {loaded};
    EXPECT_FALSE(manager->isNewVersionMap("2025.1"));
    EXPECT_TRUE(manager->isNewVersionMap("2024.9"));
}

// Prepares a folder that passes each step of the check: the selected vehicle's descriptor is
// loaded and the state file has its brand, its model code and the completion mark 1. Tests then
// spoil one condition at a time.
class DownloadFolderTest : public VehicleManagerTest {
protected:
    void SetUp() override
    {
        VehicleManagerTest::SetUp();
        selected = car("LM", "301", "CAR01");
        screen.selectedVehicle = selected;
        platform.descriptors = {descriptorFor(selected)};
        writeState("+|2024|AB.CD|LM|Model|301|1");
    }

    static INFFileData descriptorFor(VehicleInfo const& vehicle)
    {
        INFFileData descriptor;
        descriptor.setVehicleInfo(vehicle);
        return descriptor;
    }

    void writeState(std::string const& header)
    {
        // The file name must be the one derived from the selected vehicle, or the check finds no
        // state file. Opening the stream replaces older content, and the temporary closes the file
        // at the end of the statement, before a check reads it.
        std::ofstream(folder.path().toStdString() + "/CAR01.ver") << header << "\nsecond|line\n";
    }

    bool check() { return manager->checkDownloadfileInVersion(folder.path().toStdString()); }

    // Removes the folder and its files when the test ends, so no state file carries over to the
    // next test.
    QTemporaryDir folder;
    VehicleInfo selected;
};

TEST_F(DownloadFolderTest, CompleteDownloadOfTheSelectedVehicle)
{
    EXPECT_TRUE(check());
    ASSERT_EQ(platform.archiveChecks.size(), 1u);
    EXPECT_EQ(platform.archiveChecks[0], folder.path().toStdString() + "/CAR01.ver");
    EXPECT_TRUE(platform.descriptorRequests.empty());
}

// Each condition is put back before the next is spoiled, so every false has a single cause. The
// two headers differ from the good one in one field each: the completion mark 0, then the brand TV
// where the selected vehicle has LM.
TEST_F(DownloadFolderTest, EachFailingStepAnswersFalse)
{
    platform.unfinishedRecords = 2;
    EXPECT_FALSE(check());
    platform.unfinishedRecords = 0;

    platform.archivesComplete = false;
    EXPECT_FALSE(check());
    platform.archivesComplete = true;

    writeState("+|2024|AB.CD|LM|Model|301|0");
    EXPECT_FALSE(check());
    writeState("+|2024|AB.CD|TV|Model|301|1");
    EXPECT_FALSE(check());
    writeState("+|2024|AB.CD|LM|Model|301|1");

    QFile::remove(folder.path() + "/CAR01.ver");
    EXPECT_FALSE(check());
}

TEST_F(DownloadFolderTest, DescriptorOfAnotherVehicleOrNoneIsLoadedFirst)
{
    // A descriptor is loaded, but for code 999. The check must not compare against it: it requests
    // the one for 301 and succeeds with that.
    platform.descriptors = {descriptorFor(car("LM", "999", "OTHER"))};
    EXPECT_TRUE(check());
    EXPECT_EQ(platform.descriptorRequests, Strings{"301"});

    platform.descriptors.clear();
    platform.descriptorRequestResult = false;
    EXPECT_FALSE(check());

    // A request that succeeds without leaving a descriptor has nothing to compare with.
    platform.descriptors.clear();
    platform.descriptorRequestResult = true;
    platform.descriptorRequestLoads = false;
    EXPECT_FALSE(check());
}

} // namespace
