/*
 * Runs the settings manager against the fake platform and screen: a test puts values into the
 * screen fields and the stored ini keys, calls one of the manager's methods, and checks the
 * fields, the keys and the recorded requests. What a save does depends on how the screen differs
 * from the saved values, so the fixture starts with both alike. The licence agreements live in a
 * session object shared by all tests and are reset before each one. The deletion tests work on
 * real folders in a temporary directory and keep the event loop running while they wait for the
 * result.
 */
#include "SettingFakes.h"

#include "domain/ApplicationContext.h"
#include "platform/ISettingPlatform.h"
#include "managers/setting/ISettingScreen.h"
#include "managers/setting/SettingManager.h"
#include "support/Eventually.h"
#include "support/LogReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using managertest::FakePlatform;
using managertest::FakeSettingPlatform;
using managertest::FakeSettingScreen;
using Strings = std::vector<std::string>;

// Used in place of a region number to address the settings file common to all regions.
constexpr int COMMON = FakePlatform<ISettingPlatform>::COMMON;

class SettingManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The session outlives a single test. Without the resets below, an agreement set in one
        // test would change which steps a later test sees.
        ApplicationContext* session = ApplicationContext::getInstance();
        session->setRegion("US");
        for (const char* brand : {"LM", "TV", "CV"})
            session->setIsNaviSoftwareLicenseBrandCheck(brand, false);
        // Saved: region US, brand CV, language en_US.
        platform.set(COMMON, inihelper::SECTION_COMMON, inihelper::KEY_REGION, "US");
        platform.set(COMMON, inihelper::SECTION_COMMON, inihelper::KEY_BRAND, "CV");
        platform.set(COMMON, inihelper::SECTION_COMMON, inihelper::KEY_CURRENT_LANGUAGE, "en_US");
        testsupport::clearLog();
    }
    // Applies to the deletion tests too, which inherit it: whatever thread did the work, the
    // screen may be changed on the application's thread alone.
    void TearDown() override { EXPECT_FALSE(screen.changedOffGuiThread); }
    // `region` is a region number or COMMON. Settings kept per brand, such as the automatic login,
    // need the brand's section as the third argument.
    std::string ini(int region, inihelper::eKeyOfINI key, inihelper::eSection section = inihelper::SECTION_COMMON)
    {
        return platform.get(region, section, key);
    }

    // The order matters: the manager is given the two fakes, so they must be built before it and
    // destroyed after it.
    FakeSettingPlatform platform;
    FakeSettingScreen screen;
    SettingManager manager{platform, screen};
};

TEST_F(SettingManagerTest, RegistersForNoEventAndTheSettingsButtons)
{
    // The test calls nothing on the manager, so these registrations must have been made by its
    // constructor.
    EXPECT_EQ(platform.maskOf(&manager), PE_SETTING);
    EXPECT_EQ(screen.sceneListener, &manager);
    EXPECT_EQ(screen.sceneMask, SETTINGM);
}

TEST_F(SettingManagerTest, SavingOnlyANewLanguageAsksForTheNoticesInIt)
{
    screen.language = "es_US";
    manager.sendPlatformSettingSave();
    // Region US and brand CV are as saved and the language went from en_US to es_US, so one notice
    // request is expected and no initSystem.
    EXPECT_EQ(platform.calls, Strings{"notice CV es"});
    EXPECT_EQ(ini(COMMON, inihelper::KEY_CURRENT_LANGUAGE), "es_US");

    // A new brand (or region) signs in anew: no notice request.
    platform.calls.clear();
    screen.language = "fr_US";
    // fr_US differs from the es_US just saved, so the language alone would ask for notices again.
    // The change from CV to TV is what keeps the list empty.
    screen.brand = Brand(1);
    manager.sendPlatformSettingSave();
    EXPECT_EQ(platform.calls, Strings{});
    EXPECT_EQ(ini(COMMON, inihelper::KEY_BRAND), "TV");
    EXPECT_EQ(screen.brandInfoShow, true);
    EXPECT_EQ(screen.settingBrand, 1);
}

TEST_F(SettingManagerTest, ANewRegionClearsTheLicenceAgreementsBeforeTheSystemReadsItsFile)
{
    ApplicationContext::getInstance()->setIsNaviSoftwareLicenseBrandCheck("CV", true);
    screen.region = Region("CA");
    manager.sendPlatformSettingSave();
    // The whole list is compared, so this also rules out a notice request when the region changes.
    EXPECT_EQ(platform.calls, Strings{"initSystem none"});
    EXPECT_EQ(screen.regionInfoShow, true);
    EXPECT_EQ(ini(COMMON, inihelper::KEY_REGION), "CA");
    EXPECT_EQ(screen.location, REGION_CA);
}

TEST_F(SettingManagerTest, TheSameRegionWithAnAgreedLicenceSkipsTheTermsStep)
{
    ApplicationContext::getInstance()->setIsNaviSoftwareLicenseBrandCheck("CV", true);
    manager.sendPlatformSettingSave();
    // The region equals the saved one, so the answer hangs on the session's agreement for CV:
    // agreed skips the step, and not agreed, as set next, shows it.
    EXPECT_EQ(screen.regionInfoShow, false);
    ApplicationContext::getInstance()->setIsNaviSoftwareLicenseBrandCheck("CV", false);
    manager.sendPlatformSettingSave();
    EXPECT_EQ(screen.regionInfoShow, true);
    // Neither save changed region, brand or language, so the platform was not asked for anything.
    EXPECT_EQ(platform.calls, Strings{});
}

TEST_F(SettingManagerTest, AnUntouchedTermsBoxShowsTheNewRegionsStoredAgreement)
{
    // The box is off and the saved region US has "0" stored, so the user has not touched it. The
    // save to CA must then show CA's own "1" and leave that value in the file.
    platform.set(REGION_US, inihelper::SECTION_COMMON, inihelper::KEY_TERMS_AGREE_CHECK, "0");
    platform.set(REGION_CA, inihelper::SECTION_COMMON, inihelper::KEY_TERMS_AGREE_CHECK, "1");
    screen.region = Region("CA");
    screen.termsAgree = false;
    manager.sendPlatformSettingSave();
    EXPECT_TRUE(screen.termsAgree);
    EXPECT_EQ(ini(REGION_CA, inihelper::KEY_TERMS_AGREE_CHECK), "1");

    // A changed box is written to the applied region's file.
    screen.termsAgree = false;
    // The first save made CA the saved region. US is put back so that the second save is a move
    // from US to CA again, now with a box (off) that differs from the stored "1".
    platform.set(COMMON, inihelper::SECTION_COMMON, inihelper::KEY_REGION, "US");
    platform.set(REGION_US, inihelper::SECTION_COMMON, inihelper::KEY_TERMS_AGREE_CHECK, "1");
    manager.sendPlatformSettingSave();
    EXPECT_EQ(ini(REGION_CA, inihelper::KEY_TERMS_AGREE_CHECK), "0");
}

TEST_F(SettingManagerTest, CancelRestoresTheSavedValuesButKeepsTheBrand)
{
    platform.set(COMMON, inihelper::SECTION_COMMON, inihelper::KEY_STORAGE_FOLDER, "/home/u/Downloads/Vtl");
    platform.set(REGION_US, inihelper::SECTION_COMMON, inihelper::KEY_TERMS_AGREE_CHECK, "1");
    // Stored under TV, the brand on the screen, and not under the saved brand CV. Automatic login
    // coming back on shows that cancel reads the section of the brand it keeps.
    platform.set(REGION_US, inihelper::SECTION_TV, inihelper::KEY_AUTO_LOGIN, "1");
    screen.region = Region("JP");
    screen.brand = Brand(1);
    screen.language = "ja_JP";
    manager.sendPlatformSettingCancel();
    EXPECT_EQ(screen.region, Region("US"));
    // Going back from JP to US must be one single change, not a series of them.
    EXPECT_EQ(screen.regionChanges, 1);
    EXPECT_EQ(static_cast<int>(screen.brand), 1);
    EXPECT_EQ(screen.settingBrand, 1);
    EXPECT_EQ(screen.language, "en_US");
    EXPECT_EQ(screen.appliedLanguage, "en_US");
    EXPECT_EQ(screen.storageFolder, "/home/u/Downloads/Vtl");
    EXPECT_TRUE(screen.termsAgree);
    // No consignment value is stored for US, and a missing one counts as not agreed.
    EXPECT_FALSE(screen.consignmentAgree);
    EXPECT_TRUE(screen.autoLogin);
    EXPECT_EQ(screen.licenceShown, "1 not agreed");
    // The path mixes both sources: TV from the kept brand, and enUS from the restored language and
    // region.
    EXPECT_EQ(screen.naviSoftwareLicenseDoc, "EntireTerms/TV/TermsOfUse/TermsOfUse_enUS.html");
}

TEST_F(SettingManagerTest, TheTermsDocumentsFollowRegionLocaleAndBrand)
{
    // The file name takes its language from the locale but its country from the region: en_US with
    // region JP gives enJP. The folder is the brand's code, and brand 3 gives NA.
    const std::tuple<const char*, const char*, int, const char*> cases[] = {
        {"JP", "en_US", 2, "EntireTerms/CV/TermsOfUse/TermsOfUse_enJP.html"},
        {"JP", "ko_KR", 0, "EntireTerms/LM/TermsOfUse/TermsOfUse_koJP.html"},
        {"EU", "ru_RU", 1, "EntireTerms/TV/TermsOfUse/TermsOfUse_ruEU.html"},
        {"KR", "ko_KR", 3, "EntireTerms/NA/TermsOfUse/TermsOfUse_koKR.html"},
    };
    for (const auto& [region, locale, brand, document] : cases) {
        screen.region = Region(region);
        screen.language = locale;
        screen.brand = Brand(brand);
        manager.sendPlatformTermsDoc();
        EXPECT_EQ(screen.naviSoftwareLicenseDoc, document);
    }
    // These two see just the last case of the loop, region KR with ko_KR and brand 3, so a case
    // added at the end changes what they must expect.
    EXPECT_EQ(screen.termsofUseDoc, "EntireTerms/NA/License_C/License_C_koKR.html");
    EXPECT_EQ(screen.consignmentAgreeDoc, "EntireTerms/NA/License_D/License_D_koKR.html");
    manager.sendPlatformLicenseDoc();
    EXPECT_EQ(screen.licenseDoc, "1234567890");
}

TEST_F(SettingManagerTest, AgreementBoxesWriteTheRegionsFlagsOnlyOnItsTermsStep)
{
    // The three flags are terms, consignment and navigation licence, as the values checked further
    // down show. The region step is not showing here, so the agreement goes to the session and the
    // brand's section but not to the region's common flags.
    manager.sendPlatformTermsAgreeCheck(Brand(2), true, false, true);
    EXPECT_TRUE(screen.termsAgree);
    EXPECT_EQ(screen.licenceShown, "2 agreed");
    EXPECT_TRUE(ApplicationContext::getInstance()->isNaviSoftwareLicenseBrandCheck(REGION_US, 2));
    EXPECT_EQ(ini(REGION_US, inihelper::KEY_NAVI_SOFTWARE_LICENSE_BRAND_CHECK, inihelper::SECTION_CV), "1");
    // Asks whether the key exists at all, since a stored "0" would also be a write that must not
    // happen here.
    EXPECT_FALSE(platform.has(REGION_US, inihelper::SECTION_COMMON, inihelper::KEY_TERMS_AGREE_CHECK));

    // Same arguments as before, now with the step showing: true, false, true end up as "1", "0",
    // "1" in the region's common section.
    screen.regionInfoShow = true;
    manager.sendPlatformTermsAgreeCheck(Brand(2), true, false, true);
    EXPECT_EQ(ini(REGION_US, inihelper::KEY_TERMS_AGREE_CHECK), "1");
    EXPECT_EQ(ini(REGION_US, inihelper::KEY_CONSIGNMENT_AGREE_CHECK), "0");
    EXPECT_EQ(ini(REGION_US, inihelper::KEY_NAVI_SOFTWARE_LICENSE_CHECK), "1");
}

TEST_F(SettingManagerTest, CheckBoxesAndTheNetworkState)
{
    // The last argument decides about storing. With false the screen changes and no key is
    // written; with true the "0" goes into the brand's section of the region's file.
    manager.sendPlatformAutoLogin(Brand(1), 1, false);
    EXPECT_TRUE(screen.autoLogin);
    EXPECT_FALSE(platform.has(REGION_US, inihelper::SECTION_TV, inihelper::KEY_AUTO_LOGIN));
    manager.sendPlatformAutoLogin(Brand(1), 0, true);
    EXPECT_FALSE(screen.autoLogin);
    EXPECT_EQ(ini(REGION_US, inihelper::KEY_AUTO_LOGIN, inihelper::SECTION_TV), "0");
    // A value other than 1 can also mean on: 5 must tick the box.
    manager.sendPlatformSaveUserInfo(5);
    manager.sendPlatformDealerSaveUserInfo(1);
    manager.sendPlatformJoinInfo(0);
    EXPECT_TRUE(screen.saveUserInfo);
    EXPECT_TRUE(screen.dealerSaveUserInfo);
    EXPECT_FALSE(screen.joinInfo);

    platform.network = false;
    manager.sendPlatformNetworkService();
    EXPECT_EQ(screen.networkState, 0);
    platform.network = true;
    manager.sendPlatformNetworkService();
    EXPECT_EQ(screen.networkState, 1);
}

TEST_F(SettingManagerTest, RegionAndBrandCodes)
{
    EXPECT_EQ(SettingManager::sendRegionToInt("MX"), 14);
    EXPECT_EQ(SettingManager::sendRegionToInt("KR"), 0);
    // Codes are matched with their case, and an unknown one gives -1, because 0 is already KR.
    EXPECT_EQ(SettingManager::sendRegionToInt("mx"), -1);
    EXPECT_EQ(SettingManager::sendRegionToString(3), "EU");
    EXPECT_EQ(SettingManager::sendRegionToString(15), "NA");
    EXPECT_EQ(SettingManager::sendRegionToString(-1), "NA");
    EXPECT_EQ(SettingManager::sendBrendToInt("CV"), 2);
    // An unknown brand gives 0, which is also the number of LM, so a caller cannot tell the two
    // apart by the result.
    EXPECT_EQ(SettingManager::sendBrendToInt("XX"), 0);
    EXPECT_EQ(SettingManager::sendBrendToString(1), "TV");
    EXPECT_EQ(SettingManager::sendBrendToString(3), "NA");

    // The screen already shows US, so choosing it again must not count as a change; MX afterwards
    // must set both the region and its number.
    manager.sendPlatformRegionType(REGION_US);
    EXPECT_EQ(screen.regionChanges, 0);
    manager.sendPlatformRegionType(REGION_MX);
    EXPECT_EQ(screen.region, Region("MX"));
    EXPECT_EQ(screen.location, REGION_MX);
}

TEST_F(SettingManagerTest, AStorageFolderURLBecomesItsLocalPath)
{
    // Before, the first seven characters were cut off: escaped characters stayed escaped.
    manager.sendPlatformStorageFolder("file:///home/u/My%20Maps/%C3%9Cbersicht");
    // %20 becomes a space, and the two bytes %C3%9C together become the one letter Ü.
    EXPECT_EQ(screen.storageFolder, "/home/u/My Maps/Übersicht");
    manager.sendPlatformStorageFolder("file:///home/u/Downloads");
    EXPECT_EQ(screen.storageFolder, "/home/u/Downloads");
    // Text without a local path in it gives an empty folder, not a remainder of the text.
    manager.sendPlatformStorageFolder("file");
    EXPECT_EQ(screen.storageFolder, "");
}

class SettingDeletionTest : public SettingManagerTest {
protected:
    void SetUp() override
    {
        SettingManagerTest::SetUp();
        // A fatal failure in SetUp() keeps the test body from running, so no deletion is tried
        // without a valid directory.
        ASSERT_TRUE(mDir.isValid());
    }
    // Makes a folder below the temporary directory and, if a name is given, an empty file in it.
    // With no content in the file, its name is all that can mark a download folder. A failed
    // ASSERT leaves this helper but not the calling test.
    void folder(const QString& name, const QString& file = {})
    {
        ASSERT_TRUE(QDir().mkpath(mDir.filePath(name)));
        if (file.isEmpty()) return;
        QFile out(mDir.filePath(name + "/" + file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    }
    QString path(const QString& name) const { return mDir.filePath(name); }

    // Removed with its contents at the end of the test, before the manager, which belongs to the
    // base class and is destroyed later.
    QTemporaryDir mDir;
};

TEST_F(SettingDeletionTest, TheWorkerDeletesTheDownloadFoldersAndTellsTheScreenOnItsThread)
{
    folder("save/A", "A.ver");
    // The ending has to match in full: "A.ver" marks a download folder, while "B.version" merely
    // begins alike and its folder must survive.
    folder("save/B", "B.version");
    screen.storageFolder = path("save");
    manager.sendPlatformTempFileDelete();
    // The result reaches the screen through this thread's event loop, so the wait has to process
    // events itself; merely sleeping would not let it arrive.
    ASSERT_TRUE(testsupport::eventually([&] {
        QCoreApplication::processEvents();
        return screen.tempFileDeletingStatus == 1;
    }));
    EXPECT_FALSE(QFile::exists(path("save/A")));
    EXPECT_TRUE(QFile::exists(path("save/B/B.version")));
    manager.stopPlatformTempFileDelete();
}

// What a deletion run tells the screen: deleted, or nothing there to delete.
TEST_F(SettingDeletionTest, TheScreenHearsWhatTheDeletionDid)
{
    struct Case {
        const char* name;
        std::function<void()> make;
        int status;
    };
    const Case cases[] = {
        {"a download folder", [&] { folder("save/A", "A.ver"); }, ISettingScreen::TEMP_FILES_DELETED},
        {"no download folder", [&] { folder("save/B", "B.version"); }, ISettingScreen::TEMP_FILES_NONE},
        {"an empty storage folder", [&] { folder("save"); }, ISettingScreen::TEMP_FILES_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh start: folder B from the second case is not deleted by its run
        // and would otherwise still be there in the "empty" third one.
        QDir(path("save")).removeRecursively();
        c.make();
        screen.storageFolder = path("save");
        // Without the reset, the wait below would end at once on the result of the case before,
        // and the third case would pass without having run, as it expects the same status as the
        // second.
        screen.tempFileDeletingStatus = 0;
        manager.sendPlatformTempFileDelete();
        ASSERT_TRUE(testsupport::eventually([&] {
            QCoreApplication::processEvents();
            // Waits for whatever result comes, so a wrong one shows as a mismatch below and not as
            // a timeout.
            return screen.tempFileDeletingStatus != 0;
        }));
        EXPECT_EQ(screen.tempFileDeletingStatus, c.status);
    }
    manager.stopPlatformTempFileDelete();
}

TEST_F(SettingDeletionTest, TheFolderListHoldsOnlyDownloadFolders)
{
    folder("save/A", "A.ver");
    folder("save/B", "B.verx");
    folder("chosen/C", "C.ver");
    // The two sources differ in form: the saved folder is a plain path in the common file, the one
    // chosen on the screen a file URL.
    platform.set(COMMON, inihelper::SECTION_COMMON, inihelper::KEY_STORAGE_FOLDER, path("save").toStdString());
    screen.tempStorageFolder = "file://" + path("chosen");
    std::vector<std::string> folders{"kept"};
    // With false the saved folder is searched, with true the chosen one. Both calls append, so
    // "kept" stays first and each finds one folder: save/A, then chosen/C.
    manager.sendPlatformTempFolderDelete(folders, false);
    manager.sendPlatformTempFolderDelete(folders, true);
    EXPECT_EQ(folders, (Strings{"kept", path("save/A").toStdString(), path("chosen/C").toStdString()}));
    // The call just collects paths; the folders stay on disk.
    EXPECT_TRUE(QFile::exists(path("save/A/A.ver")));

    // With no folder chosen, true falls back to the saved one, so save/A is found again.
    screen.tempStorageFolder.clear();
    folders.clear();
    manager.sendPlatformTempFolderDelete(folders, true);
    EXPECT_EQ(folders, Strings{path("save/A").toStdString()});
}

} // namespace
