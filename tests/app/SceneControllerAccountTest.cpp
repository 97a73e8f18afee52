// The account screens' operations: sign-in inputs and saved credentials, terms, region and
// brand change, the screens' error-log records, debug mode and the tuning start.
#include "AccountScreensFixture.h"
#include "app/scenecontroller/SceneController.h"
#include "core/log/Log.h"
#include "domain/ApplicationContext.h"
#include "platform/HPlatformInterface.h"
#include "managers/LoginFakes.h"
#include "managers/SettingFakes.h"
#include "managers/login/LoginManager.h"
#include "managers/setting/SettingManager.h"
#include "app/AutoTestManager.h"
#include "support/Files.h"
#include "support/LogReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class SceneControllerAccountTest : public apptest::AccountScreensFixture {
};

// The same argument, 1, is passed for each case, yet the name changes with the stored code: "TR"
// gives "Turkiye". Codes are matched exactly, so "eu" falls to "NAd" just as the empty one does.
TEST_F(SceneControllerAccountTest, LocationNameFollowsTheStoredRegion)
{
    struct Case {
        std::string stored;
        QString name;
    };
    const std::vector<Case> cases{{"EU", "Europe"}, {"TR", "Turkiye"}, {"MX", "Mexico"}, {"", "NAd"}, {"eu", "NAd"}};
    for (const Case& c : cases) {
        sFacade->setVtlINI(inihelper::KEY_REGION, c.stored, inihelper::SECTION_COMMON);
        scenes.setLocationName(1);
        EXPECT_EQ(scenes.getLocation(), c.name) << c.stored;
    }
    // Cleared so that the entry found can only come from the call with 99, a number that is logged
    // as KR.
    testsupport::clearLog();
    scenes.setLocationName(99);
    EXPECT_NE(testsupport::readLog().find("[REGION] region=> KR"), std::string::npos);
}

// A member's saved sign-in goes for every brand; a dealer's stays.
TEST_F(SceneControllerAccountTest, DeleteIdPasswordKeepsTheDealerKeys)
{
    // Each brand section is filled with both kinds of key, so a delete that reached one brand
    // only, or took the dealer's keys along, would show.
    for (const auto section : {inihelper::SECTION_LM, inihelper::SECTION_TV, inihelper::SECTION_CV}) {
        sFacade->setVtlINIRegion(inihelper::KEY_AUTO_LOGIN, "1", section);
        sFacade->setVtlINIRegion(inihelper::KEY_SAVE_LOGIN_INFO, "1", section);
        sFacade->setVtlINIRegion(inihelper::KEY_SAVED_ID, "member@x", section);
        sFacade->setVtlINIRegion(inihelper::KEY_DEALER_SAVED_ID, "dealer", section);
        sFacade->setVtlINIRegion(inihelper::KEY_DEALER_SAVE_LOGIN_INFO, "1", section);
    }
    scenes.deleteIdPassword();
    for (const auto section : {inihelper::SECTION_LM, inihelper::SECTION_TV, inihelper::SECTION_CV}) {
        // The two flags are written as "0" while the saved id becomes an empty string.
        EXPECT_EQ(regional(inihelper::KEY_AUTO_LOGIN, section), "0");
        EXPECT_EQ(regional(inihelper::KEY_SAVE_LOGIN_INFO, section), "0");
        EXPECT_EQ(regional(inihelper::KEY_SAVED_ID, section), "");
        EXPECT_EQ(regional(inihelper::KEY_DEALER_SAVED_ID, section), "dealer");
        EXPECT_EQ(regional(inihelper::KEY_DEALER_SAVE_LOGIN_INFO, section), "1");
    }
}

// The settings inputs reach the settings manager as given.
TEST_F(SceneControllerAccountTest, SettingsInputsReachTheSettingsManager)
{
    managertest::FakeSettingPlatform platform;
    managertest::FakeSettingScreen screen;
    // The manager is built on both fakes, so they are declared first and outlive it.
    SettingManager settings(platform, screen);
    scenes.setSettingManager(&settings);

    scenes.sendRegionCountry(99);
    EXPECT_EQ(screen.location, 99);
    // Brand 1 decides the section: the stored value is looked for under SECTION_TV below.
    scenes.setBrandNumber(1);
    // The second argument decides whether the choice is stored. With false only the screen hears
    // of it and no key appears; with true the "0" is written for the US region.
    scenes.sendAutoLogin(true, false);
    EXPECT_TRUE(screen.autoLogin);
    EXPECT_FALSE(platform.has(REGION_US, inihelper::SECTION_TV, inihelper::KEY_AUTO_LOGIN));
    scenes.sendAutoLogin(false, true);
    EXPECT_FALSE(screen.autoLogin);
    EXPECT_EQ(platform.get(REGION_US, inihelper::SECTION_TV, inihelper::KEY_AUTO_LOGIN), "0");
    scenes.sendSaveUserInfo(true);
    scenes.sendDealerSaveUserInfo(true);
    scenes.sendJoinInfo(true);
    EXPECT_TRUE(screen.saveUserInfo && screen.dealerSaveUserInfo && screen.joinInfo);
    // The licence answer alone: terms and consignment are no.
    screen.termsAgree = screen.consignmentAgree = true;
    // Both answers were preset to true, so the false read back has to come from this call and not
    // from the fake's starting values.
    scenes.sendTermsAgree(true);
    EXPECT_FALSE(screen.termsAgree);
    EXPECT_FALSE(screen.consignmentAgree);
    EXPECT_EQ(screen.licenceShown, "1 agreed");
    // Taken back before the local manager is destroyed, so the controller does not keep a pointer
    // to it.
    scenes.setSettingManager(nullptr);
}

// The password is passed twice, alone and with the sign-in start, and the whole log is searched
// for it. The entry tagged PASSWD has to be there all the same, without the text.
TEST_F(SceneControllerAccountTest, InputsAreLoggedButNoTypedPassword)
{
    testsupport::clearLog();
    scenes.sendRegionCountry(0);
    scenes.sendRegionCountry(99);
    scenes.sendIDEmail("member@x");
    scenes.sendPassword("Typed-Secret-7");
    scenes.sendLoginStart("member@x", "Typed-Secret-7");
    scenes.sendUserType(2);
    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("[SYSTEM][REGION][SEND] sendRegionCountry => Region[ KR ]"), std::string::npos);
    EXPECT_NE(log.find("[SYSTEM][ID][SEND] => [ member@x ]"), std::string::npos);
    EXPECT_NE(log.find("[SYSTEM][PASSWD][SEND]"), std::string::npos);
    EXPECT_NE(log.find("[SYSTEM][USERTYPE][SEND] => [ 2 ]"), std::string::npos);
    EXPECT_EQ(log.find("Typed-Secret-7"), std::string::npos);
}

// Two holders of the region part ways here: the stored code and the context move to EU, while the
// controller's own region number stays US. Code that needs the region has to know which of the two
// it reads.
TEST_F(SceneControllerAccountTest, ChangeRegionStoresTheCodeAndKeepsTheControllersRegion)
{
    // A different brand is stored first, so the "TV" read later shows that changeRegion wrote the
    // controller's brand 1 over it.
    sFacade->setVtlINI(inihelper::KEY_BRAND, "CV", inihelper::SECTION_COMMON);
    scenes.setBrandNumber(1);
    scenes.changeRegion("EU");
    EXPECT_EQ(common(inihelper::KEY_REGION), "EU");
    EXPECT_EQ(static_cast<int>(ApplicationContext::getInstance()->getRegion()), static_cast<int>(REGION_EU));
    EXPECT_EQ(scenes.getLocation(), "Europe");
    EXPECT_EQ(scenes.getRegionNumber(), static_cast<int>(REGION_US));
    EXPECT_EQ(common(inihelper::KEY_BRAND), "TV");
    EXPECT_TRUE(scenes.getRegionInfoShow());
    // Moving to EU ends with ko_KR here, and the controller and the stored setting agree on it.
    EXPECT_EQ(scenes.getCurrentLanguage(), "ko_KR");
    EXPECT_EQ(common(inihelper::KEY_CURRENT_LANGUAGE), "ko_KR");
}

TEST_F(SceneControllerAccountTest, ChangeBrandAnnouncesTheSettingsBrandFirst)
{
    std::vector<std::string> order;
    // The slots write to a local vector, so both are disconnected before the test body ends; the
    // controller lives longer than that vector.
    const auto a = QObject::connect(&scenes, &SceneController::settingBrandChanged, [&] { order.push_back("setting"); });
    const auto b = QObject::connect(&scenes, &SceneController::brandChanged, [&] { order.push_back("brand"); });
    scenes.changeBrand(1);
    QObject::disconnect(a);
    QObject::disconnect(b);
    // Further signals may follow; only the first two are fixed.
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], "setting");
    EXPECT_EQ(order[1], "brand");
    EXPECT_EQ(scenes.getBrandNumber(), 1);
    EXPECT_EQ(scenes.getSettingBrandType(), 1);
}

// The brand change ends with the sign-in manager's brand selection for the unattended download.
TEST_F(SceneControllerAccountTest, ChangeBrandSelectsTheBrandForTheUnattendedDownload)
{
    managertest::RecordingLoginPlatform platform;
    managertest::FakeLoginScreen screen;
    screen.brand = Brand(1);
    // This manager writes to its own recording platform, so the brand checked at the end has come
    // through the manager and not through the controller's own storing.
    LoginManager login(platform, screen);
    scenes.setLoginManager(&login);
    scenes.changeBrand(1);
    // Detached before login goes out of scope.
    scenes.setLoginManager(nullptr);
    EXPECT_EQ(platform.get(managertest::RecordingLoginPlatform::COMMON, inihelper::SECTION_COMMON, inihelper::KEY_BRAND),
              "TV");
}

TEST_F(SceneControllerAccountTest, TermsOptionChangeSendsOnlyAChangedAnswer)
{
    sFacade->setVtlINIRegion(inihelper::KEY_TERMS_AGREE_CHECK, "true", inihelper::SECTION_COMMON);
    sFacade->setVtlINIRegion(inihelper::KEY_CONSIGNMENT_AGREE_CHECK, "0", inihelper::SECTION_COMMON);
    scenes.setTermsAgreeCheck(false);
    scenes.setConsignmentAgreeCheck(false);
    // Clears the pending mark first, since the check below is that the call leaves it unset.
    sFacade->setChkPrivateOpt(false, false, false, false);
    // "true" counts as no: both answers equal the stored ones and nothing is handed on.
    scenes.setTermsOptionChange();
    // All four start as true, so a getter that left them untouched would fail the check on
    // pending.
    bool pending = true, terms = true, consignment = true, fourth = true;
    sFacade->getChkPrivateOpt(pending, terms, consignment, fourth);
    EXPECT_FALSE(pending);

    // A changed answer is handed on; without a GUID the check waits for one with the answers.
    scenes.setTermsAgreeCheck(true);
    // Terms is now true against a stored value that counts as no. One changed answer is enough,
    // and both are handed on: terms true, consignment false.
    scenes.setTermsOptionChange();
    sFacade->getChkPrivateOpt(pending, terms, consignment, fourth);
    EXPECT_TRUE(pending);
    EXPECT_TRUE(terms);
    EXPECT_FALSE(consignment);
    // The pending answers would otherwise still be there for the next test.
    sFacade->setChkPrivateOpt(false, false, false, false);
}

// The answer is kept in the context per region and brand: it is read back for US and brand 2, with
// one signal sent.
TEST_F(SceneControllerAccountTest, LicenceAnswerOfAnotherBrandStillAnnounces)
{
    int changes = 0;
    const auto c = QObject::connect(&scenes, &SceneController::naviSoftwareLicenseCheckChanged, [&] { ++changes; });
    scenes.setNaviSoftwareLicenseCheck(2, true, false);
    QObject::disconnect(c);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(ApplicationContext::getInstance()->isNaviSoftwareLicenseBrandCheck(REGION_US, 2));
}

TEST_F(SceneControllerAccountTest, CompletedUpdateVehicleIsRestored)
{
    VehicleInfo updated;
    updated.mcode = "UPDATED";
    scenes.setSelectedVehicle(updated, {}, 0);
    // Takes a copy of the vehicle selected at this moment. Another one is selected before the copy
    // is put back, because without that step the final check would pass even if nothing had been
    // restored.
    scenes.setSceneUpdateCompleteData();
    VehicleInfo other;
    other.mcode = "OTHER";
    scenes.setSelectedVehicle(other, {}, 0);
    scenes.vehicleDataReplace();
    EXPECT_EQ(scenes.getSelectedVehicle().mcode, "UPDATED");
}

TEST_F(SceneControllerAccountTest, CheckKor)
{
    struct Case {
        const char* region;
        const char* language;
        QString text;
        bool korean;
    };
    // An empty text counts as Korean even for US and English. Any other text needs region KR
    // together with language ko_KR, and its letters do not matter: "Name" is Korean in the third
    // case and not in the two after it.
    const std::vector<Case> cases{
        {"US", "en_US", "", true}, {"US", "en_US", "Name", false}, {"KR", "ko_KR", "Name", true},
        {"KR", "en_US", "Name", false}, {"US", "ko_KR", "Name", false},
    };
    // The screens' language decides, whatever the context holds.
    ApplicationContext::getInstance()->setRegion("KR");
    // The context is made fully Korean on purpose: if checkKOR read it, "Name" under US and en_US
    // would come out true.
    ApplicationContext::getInstance()->setLanguage("ko_KR");
    for (const Case& c : cases) {
        scenes.setRegionType(Region(std::string(c.region)));
        scenes.setCurrentLanguage(c.language);
        EXPECT_EQ(scenes.checkKOR(c.text), c.korean) << c.region << " " << c.language;
    }
}

// The searched pieces leave out what varies: "[D:9,T:" stops right before the value of T.
TEST_F(SceneControllerAccountTest, ScreenRecords)
{
    scenes.settingErrorLogE1();
    scenes.sendDebugLogD9();
    scenes.sendDebugLogD10();
    scenes.sendDebugLogD11();
    scenes.sendErrorLogE11Copy("/media/STICK");
    // An empty path still gives a record, with nothing after VN.
    scenes.sendErrorLogE11RemoveUsb("");
    EXPECT_TRUE(errorLogHas(",PS:90,ED:1000]"));
    EXPECT_TRUE(errorLogHas("[D:9,T:"));
    EXPECT_TRUE(errorLogHas("[D:10,T:"));
    EXPECT_TRUE(errorLogHas("[D:11,T:"));
    EXPECT_TRUE(errorLogHas(",PS:3,ED:USB_COPY,VN:/media/STICK]"));
    EXPECT_TRUE(errorLogHas(",PS:3,ED:REMOVE_USB,VN:]"));
}

// D:7 names the first vehicle that shows the name, Korean or English by the region's rule.
TEST_F(SceneControllerAccountTest, DeviceNameRecordMatchesTheShownName)
{
    VehicleInfo first;
    first.deviceName = "KoreanOne";
    first.deviceNameEng = "Shown";
    first.mcode = "M1";
    // Only the part before the bar reaches the record: "1.1|1.2" is written as newSwVer 1.1.
    first.swVersion = "1.1|1.2";
    // Shares the English name with the first vehicle and differs in local name and code, so the
    // record tells which of the two was taken.
    VehicleInfo second = first;
    second.deviceName = "KoreanTwo";
    second.mcode = "M2";
    // Has no English name, so its local name is the one shown and matched.
    VehicleInfo noEnglish;
    noEnglish.deviceName = "OnlyLocal";
    noEnglish.mcode = "M3";
    scenes.setLoginVehicleList({first, second, noEnglish});
    scenes.sendErrLogD7("Shown");
    scenes.sendErrLogD7("OnlyLocal");
    // A name that fits no vehicle: the test asks only that the call returns.
    scenes.sendErrLogD7("Nobody");
    EXPECT_TRUE(errorLogHas(",NAME:KoreanOne,mcode:M1,newSwVer:1.1,newMapVer:]"));
    EXPECT_TRUE(errorLogHas(",NAME:OnlyLocal,mcode:M3,newSwVer:,newMapVer:]"));
    // The code of the second "Shown" vehicle never appears, so the search stops at the first
    // match.
    EXPECT_EQ(apptest::errorLog().find("mcode:M2"), std::string::npos);
}

TEST_F(SceneControllerAccountTest, StorageRecordDropsOneTrailingColon)
{
    scenes.setSelectedDiskIndex(0);
    scenes.setStorageFolder(QDir::homePath() + "/Downloads");
    scenes.sendDebugLogD6("HDD");
    // With no folder name from a vehicle, the path ends in the slash after Downloads and both
    // version fields stay empty.
    EXPECT_TRUE(errorLogHas(",ST:HDD,VN:" + QDir::homePath().toStdString() + "/Downloads/,SWV:,oldMapVer:]"));
}

// The download folder's record names the selected vehicle's folder, which its descriptor names and
// not its shown name, and the versions of the state file there.
TEST_F(SceneControllerAccountTest, StorageRecordNamesTheVehiclesDownloadFolder)
{
    QTemporaryDir downloads;
    ASSERT_TRUE(downloads.isValid());
    const std::string folder = downloads.path().toStdString();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/CARX")));
    // The second field is the map version and the third the software version. The record gives
    // them the other way round: SWV:SW1.2, then oldMapVer:2024.1.
    testsupport::writeFile(folder + "/CARX/CARX.ver", "+|2024.1|SW1.2|TV|CARX|MC01|1\n");
    VehicleInfo vehicle;
    vehicle.vehicleName = "Car X";
    vehicle.commonInfoName = "CARX.inf";
    vehicle.destPath = "CARX";
    scenes.setSelectedVehicle(vehicle, {}, 0);
    scenes.setSelectedDiskIndex(0);
    scenes.setStorageFolder(downloads.path());
    scenes.sendDebugLogD6("HDD");
    // Puts an empty vehicle back, so later tests do not start with CARX selected.
    scenes.setSelectedVehicle(VehicleInfo(), {}, 0);
    EXPECT_TRUE(errorLogHas(",ST:HDD,VN:" + folder + "/CARX,SWV:SW1.2,oldMapVer:2024.1]")) << apptest::errorLog();
}

TEST_F(SceneControllerAccountTest, OneRequestStartsOneDownload)
{
    scenes.setStartDownloadPending(true);
    scenes.chkDoAndStartDownloadScene();
    EXPECT_FALSE(scenes.isStartDownloadScene());
    // Drops what the first call logged, so an onUpdateSceneState found afterwards would belong to
    // the second. The first call has used up the pending mark, which leaves the second nothing to
    // start.
    testsupport::clearLog();
    scenes.chkDoAndStartDownloadScene();
    EXPECT_EQ(testsupport::readLog().find("onUpdateSceneState"), std::string::npos);
}

TEST_F(SceneControllerAccountTest, DebugTimeFollowsTheDebugFolder)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/" +
                           QCoreApplication::applicationName();
    // A folder left by an earlier run could hold the debug file and would spoil the first half of
    // the test.
    QDir(folder).removeRecursively();
    int changes = 0;
    const auto c = QObject::connect(&scenes, &SceneController::vtlDebugTimeChanged, [&] { ++changes; });
    scenes.debugModeRequest();
    scenes.debugModeRequest();
    // Without the file each request announces, although the time is empty before and after.
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(scenes.getVtlDebugTime().isEmpty());

    // A file of that name counts; within one minute the time is announced once.
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile debug(folder + "/debug");
    ASSERT_TRUE(debug.open(QIODevice::WriteOnly));
    debug.close();
    // Counting starts again for the half in which the file exists.
    changes = 0;
    scenes.debugModeRequest();
    scenes.debugModeRequest();
    QObject::disconnect(c);
    EXPECT_GE(changes, 1);
    EXPECT_LE(changes, 2); // 2 only when the minute turned between the calls
    EXPECT_EQ(scenes.getVtlDebugTime().size(), 11);
    // Removed so that the file does not switch debug mode on for later tests.
    QDir(folder).removeRecursively();
}

// The self-update program starts in its tuning mode with the placeholder version.
TEST_F(SceneControllerAccountTest, TuningStartArguments)
{
    // A small shell script takes the program's place in the application's folder. It writes each
    // argument on a line of its own to a temporary file and then renames it, so the reader finds
    // either no tuning.args or a complete one.
    const QString dir = QCoreApplication::applicationDirPath();
    QFile quillon(dir + "/Quillon");
    ASSERT_TRUE(quillon.open(QIODevice::WriteOnly));
    quillon.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/tuning.tmp\"\n"
                  "mv \"$(dirname \"$0\")/tuning.tmp\" \"$(dirname \"$0\")/tuning.args\"\n");
    // Closed before it is started: the text has to be on disk, and Linux refuses to execute a file
    // that is still open for writing.
    quillon.close();
    quillon.setPermissions(quillon.permissions() | QFileDevice::ExeOwner);
    // The output of an earlier run would end the wait below at once.
    QFile::remove(dir + "/tuning.args");

    scenes.executeQuillonForTuning();
    const std::string args = (dir + "/tuning.args").toStdString();
    // The started program runs beside the test, so its output is polled for.
    ASSERT_TRUE(testsupport::eventually([&] { return !testsupport::readFile(args).empty(); }));
    // rfind with position 0 is a prefix test: the first three arguments are fixed and more may
    // follow.
    EXPECT_EQ(testsupport::readFile(args).rfind("Vantello\n999.999.999.999\n1\n", 0), 0u);
    QFile::remove(dir + "/tuning.args");
    quillon.remove();
}

TEST(AutoTestManagerTest, OneInstance)
{
    EXPECT_EQ(AutoTestManager::getInstance(), AutoTestManager::getInstance());
}

} // namespace
