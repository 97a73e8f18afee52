// The settings keeper: the common and per-region INI files under the test's own HOME, the move of
// old keys, the session state they feed, and the version file found on drives.
#include "platform/SystemService.h"
#include "catalogue/VersionFileControl.h"
#include "core/file/FileUtils.h"
#include "core/ini/INI.h"
#include "core/log/Log.h"
#include "domain/ApplicationContext.h"
#include "support/Files.h"
#include "support/LogReader.h"
#include "support/TestKeys.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using inihelper::eKeyOfINI;
using inihelper::eSection;

namespace {

QString appData()
{
    return QString::fromStdString(FileUtils::appDataPath());
}

class RecordingScreens : public ISystemScreens {
public:
    void setUnsupportedRegions(std::string const& regions) override { unsupported = regions; }
    void setSettingDefaultRegion(bool replaced) override { defaultRegion = replaced; }

    // Differs from an empty list, so a test can tell "told that there are none" from "not told at
    // all".
    std::string unsupported = "<none>";
    bool defaultRegion = false;
};

// Fixture that starts each test without settings files. A test usually writes the common file,
// builds a SystemService, which reads and moves the values, and then looks at the files through
// the helpers. These open a new INI each time, so they show what was saved and not what the
// service holds in memory.
class SystemServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir dir(appData());
        // Folders are listed too, because one test puts a folder in the place of vtl_KR.ini, and a
        // folder needs removeRecursively where a file needs remove. "_vtl.ini" is named separately
        // since "vtl*.ini" does not match its leading underscore.
        for (const QString& name :
             dir.entryList({"vtl*.ini", "_vtl.ini"}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
            QFileInfo(dir.filePath(name)).isDir() ? QDir(dir.filePath(name)).removeRecursively() : dir.remove(name);
        testsupport::clearLog();
    }

    // Writes values into the common file as an older version left them.
    static void writeCommon(std::function<void(INI&)> const& fill)
    {
        // An INI built without a region is the common file. Nothing counts as written until submit
        // succeeds.
        INI common;
        fill(common);
        ASSERT_TRUE(common.submit());
    }
    static std::string regionValue(E_REGION_ID region, eKeyOfINI key, eSection section)
    {
        return INI(region).getValue(key, section);
    }
    static std::string commonValue(eKeyOfINI key, eSection section) { return INI().getValue(key, section); }
};

TEST_F(SystemServiceTest, OldSignInDataMovesFromTheCommonFileIntoTheRegionFile)
{
    // Each row is a value in the common file and whether it should leave it. The last two rows are
    // the counterpart: keys of a similar kind that have to stay where they are.
    struct Case {
        eKeyOfINI key;
        eSection section;
        const char* value;
        bool moves;
    } cases[] = {
        {inihelper::KEY_SAVED_ID, inihelper::SECTION_CV, "driver@example.test", true},
        {inihelper::KEY_DEALER_SAVED_ID, inihelper::SECTION_LM, "dealer7", true},
        {inihelper::KEY_AUTO_LOGIN, inihelper::SECTION_TV, "1", true},
        {inihelper::KEY_IS_ALLOW_TO_GUIDE, inihelper::SECTION_LM, "2026-01-01 10:00:00", true},
        {inihelper::KEY_TERMS_AGREE_CHECK, inihelper::SECTION_COMMON, "1", true},
        {inihelper::KEY_NAVI_SOFTWARE_LICENSE_CHECK, inihelper::SECTION_COMMON, "1", true},
        {inihelper::KEY_DEALER_SAVE_LOGIN_INFO, inihelper::SECTION_CV, "1", false},
        {inihelper::KEY_NAVI_SOFTWARE_LICENSE_BRAND_CHECK, inihelper::SECTION_TV, "1", false},
    };
    writeCommon([&](INI& common) {
        // The region stored here decides which region file receives the moved values, in this case
        // that of KR.
        common.setValue(inihelper::KEY_REGION, "KR", inihelper::SECTION_COMMON, false);
        for (const Case& c : cases)
            common.setValue(c.key, c.value, c.section, false);
    });
    {
        // The service lives only for this block, so its construction and destruction are both over
        // before the files are read.
        SystemService service;
    }
    for (const Case& c : cases) {
        const std::string name = inihelper::Key(c.key);
        // A moved key must be empty in the common file as well as present in the region file; a
        // copy left behind would fail here.
        EXPECT_EQ(commonValue(c.key, c.section), c.moves ? "" : c.value) << name;
        if (c.moves) {
            EXPECT_EQ(regionValue(REGION_KR, c.key, c.section), c.value) << name;
        }
    }
    // The "1" stored for KEY_AUTO_LOGIN under TV has to reach the session state too, not just the
    // new file.
    EXPECT_TRUE(ApplicationContext::getInstance()->isAutoLogin(AuthenticationConstants::TV));
}

TEST_F(SystemServiceTest, ARegionFileThatCannotBeSavedKeepsTheValuesInTheCommonFile)
{
    writeCommon([](INI& common) {
        common.setValue(inihelper::KEY_REGION, "KR", inihelper::SECTION_COMMON, false);
        common.setValue(inihelper::KEY_SAVED_ID, "driver@example.test", inihelper::SECTION_CV, false);
    });
    // The region file's place is taken by a folder: it can be neither read nor replaced.
    ASSERT_TRUE(QDir(appData()).mkdir("vtl_KR.ini"));
    SystemService service;
    // The values may leave the common file only once the region file is saved. Removing them first
    // would lose the sign-in name here, as the region file cannot be written.
    EXPECT_EQ(commonValue(inihelper::KEY_SAVED_ID, inihelper::SECTION_CV), "driver@example.test");
    // A later save of the common file keeps them too.
    service.setVtlINI(inihelper::KEY_SUB_REGION_CODE, "3", inihelper::SECTION_COMMON);
    // The save just made rewrites the common file from what the service holds, so the name must
    // still be there in memory and not only in the old file.
    EXPECT_EQ(commonValue(inihelper::KEY_SAVED_ID, inihelper::SECTION_CV), "driver@example.test");
    EXPECT_EQ(commonValue(inihelper::KEY_SUB_REGION_CODE, inihelper::SECTION_COMMON), "3");
}

TEST_F(SystemServiceTest, TheCommonFileSetsRegionLanguageAndUnsupportedRegions)
{
    // Row one: the unknown region ZZ becomes US, which also turns ko_KR into en_US and reports the
    // replacement. Row two: a known pair stays, and " 3 , 5" loses its blanks to become "3,5". Row
    // three: an unknown language alone falls back to en_US without counting as a replaced region.
    struct Case {
        const char* region;
        const char* language;
        const char* unsupported;
        const char* regionAfter;
        const char* languageAfter;
        bool replaced;
        const char* unsupportedAfter;
    } cases[] = {
        {"ZZ", "ko_KR", "", "US", "en_US", true, ""},
        {"KR", "ko_KR", " 3 , 5", "KR", "ko_KR", false, "3,5"},
        {"US", "xx_YY", "", "US", "en_US", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region);
        writeCommon([&](INI& common) {
            common.setValue(inihelper::KEY_REGION, c.region, inihelper::SECTION_COMMON, false);
            common.setValue(inihelper::KEY_CURRENT_LANGUAGE, c.language, inihelper::SECTION_COMMON, false);
            common.setValue(inihelper::KEY_UNSUPPORTED_REGIONS, c.unsupported, inihelper::SECTION_COMMON, false);
        });
        SystemService service;
        RecordingScreens screens;
        // The screens are attached after the constructor has read the file, so the service has to
        // remember what it found and pass it on at this point.
        service.setSystemScreens(&screens);
        EXPECT_EQ(static_cast<std::string>(ApplicationContext::getInstance()->getRegion()), c.regionAfter);
        // The corrected region must be written back to the file as well, or the next start would
        // meet ZZ again.
        EXPECT_EQ(commonValue(inihelper::KEY_REGION, inihelper::SECTION_COMMON), c.regionAfter);
        EXPECT_EQ(commonValue(inihelper::KEY_CURRENT_LANGUAGE, inihelper::SECTION_COMMON), c.languageAfter);
        EXPECT_EQ(screens.defaultRegion, c.replaced);
        EXPECT_EQ(screens.unsupported, c.unsupportedAfter);
        // The region list is static and outlives the service, so "3,5" from the second row would
        // otherwise reach the next row and later tests.
        Region::setSupportedRegions("");
    }
}

TEST_F(SystemServiceTest, AFirstRunTakesTheInstallersLicenceAnswers)
{
    // Both rows use the same answers, "1+0+0", but the result depends on the region: KR ends with
    // 1, 0, 1 for LM, TV and CV, while US ends with 1 for all three.
    struct Case {
        const char* region;
        E_REGION_ID id;
        const char* lm;
        const char* tv;
        const char* cv;
    } cases[] = {
        {"KR", REGION_KR, "1", "0", "1"},
        {"US", REGION_US, "1", "1", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region);
        // Called again by hand because both rows run in one test; the files of the first would
        // otherwise keep the second from being a first run.
        SetUp();
        writeCommon(
            [&](INI& common) { common.setValue(inihelper::KEY_REGION, c.region, inihelper::SECTION_COMMON, false); });
        QFile first(appData() + "/_vtl.ini");
        ASSERT_TRUE(first.open(QIODevice::WriteOnly));
        first.write("1+0+0\n");
        // Closed before the service is built, so that the answers are on disk when it looks for
        // them.
        first.close();
        {
            SystemService service;
        }
        EXPECT_EQ(regionValue(c.id, inihelper::KEY_NAVI_SOFTWARE_LICENSE_BRAND_CHECK, inihelper::SECTION_LM), c.lm);
        EXPECT_EQ(regionValue(c.id, inihelper::KEY_NAVI_SOFTWARE_LICENSE_BRAND_CHECK, inihelper::SECTION_TV), c.tv);
        EXPECT_EQ(regionValue(c.id, inihelper::KEY_NAVI_SOFTWARE_LICENSE_BRAND_CHECK, inihelper::SECTION_CV), c.cv);
        // The flag is static and would carry over into the next row, so it has to be back at 0
        // once the answers are taken.
        EXPECT_EQ(INI::bFirstINI, 0);
    }
}

TEST_F(SystemServiceTest, WritesAreMirroredAndTimeStampsFilledIn)
{
    SystemService service;
    // No common file was written, so the region is the one the service settled on. It is asked for
    // here instead of being assumed.
    const E_REGION_ID region = ApplicationContext::getInstance()->getRegion();
    // An empty value for this key asks for the current time to be stored in its place.
    service.setVtlINI(region, inihelper::KEY_IS_ALLOW_TO_GUIDE, "", inihelper::SECTION_LM, true);
    const std::string stamp = regionValue(region, inihelper::KEY_IS_ALLOW_TO_GUIDE, inihelper::SECTION_LM);
    // Nineteen characters are a full stamp such as "2026-01-01 10:00:00": ten for the date, one
    // blank and eight for the time.
    EXPECT_EQ(stamp.size(), 19u) << stamp;
    // Only the year is compared, since the seconds may move on between the write and the check.
    EXPECT_EQ(stamp.substr(0, 4), formatCurrentTime("%Y"));

    service.setVtlINI(region, inihelper::KEY_AUTO_LOGIN, "1", inihelper::SECTION_CV, true);
    // Writing the region's file must also update the session state, without the service being
    // built again.
    EXPECT_TRUE(ApplicationContext::getInstance()->isLoginInfoSaved(AuthenticationConstants::CV));
    // A region never initialised is left alone.
    service.setVtlINI(REGION_MX, inihelper::KEY_AUTO_LOGIN, "1", inihelper::SECTION_CV, true);
    // Neither a file nor a folder may appear for MX; the log line checked next is the trace the
    // skipped write leaves.
    EXPECT_FALSE(QFile::exists(appData() + "/vtl_MX.ini"));
    EXPECT_NE(testsupport::readLog().find("mMapRegionINI.find(MX) fail"), std::string::npos);
}

TEST_F(SystemServiceTest, NeitherPasswordsNorTheDeeplinkReachTheLogOrTheFileInTheClear)
{
    testsupport::useMode2TestKey();
    SystemService service;
    const std::string deeplink = "vantello://login?email=driver@example.test&token=deeplinksecret";
    service.setVtlINI(inihelper::KEY_DEEP_LINK, deeplink, inihelper::SECTION_COMMON);
    service.setVtlINIRegion(inihelper::KEY_SAVED_PASSWORD, "passwordsecret", inihelper::SECTION_LM);
    std::string value;
    service.getVtlINI(inihelper::KEY_DEEP_LINK, value, inihelper::SECTION_COMMON);
    // The full link comes back from the service although the file, as checked below, holds an
    // empty entry for it.
    EXPECT_EQ(value, deeplink);
    EXPECT_EQ(ApplicationContext::getInstance()->getDeepLinkArgv(), deeplink);
    // The password is read back so that the log check covers reading as well as writing; the value
    // itself is not compared.
    service.getVtlINIRegion(inihelper::KEY_SAVED_PASSWORD, value, inihelper::SECTION_LM);

    // Read after the last call, so it holds whatever the writes and the reads above have logged.
    const std::string log = testsupport::readLog();
    EXPECT_EQ(log.find("deeplinksecret"), std::string::npos);
    EXPECT_EQ(log.find("passwordsecret"), std::string::npos);
    const QByteArray stored = testsupport::readBytes(appData() + "/vtl.ini");
    EXPECT_FALSE(stored.contains("deeplinksecret"));
    // Plain Base64 would not contain the readable text but is decoded by anyone, so that form of
    // the link is ruled out too.
    EXPECT_FALSE(stored.contains(QByteArray::fromStdString(deeplink).toBase64()));
    // The link goes where saved passwords go, never into the file.
    EXPECT_TRUE(stored.contains("\nDeepLink=\n"));
}

TEST_F(SystemServiceTest, TheVersionFileOfTheFirstDriveThatHasOneWins)
{
    QTemporaryDir drives;
    ASSERT_TRUE(drives.isValid());
    // Builds a folder that plays a drive and returns its path. Each one gets a swversion folder,
    // even the empty one, so the folder alone must not pass for a version file. A null file name
    // leaves the drive without one.
    const auto makeDrive = [&](const char* name, const char* file, const char* text) {
        QDir(drives.path()).mkpath(QString(name) + "/swversion");
        if (!file) return drives.filePath(name).toStdString();
        QFile out(drives.filePath(name) + "/" + file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        return drives.filePath(name).toStdString();
    };
    const std::string empty = makeDrive("empty", nullptr, nullptr);
    const std::string ver = makeDrive("ver", "MAP.VER", "+|2023.1|SW1.2.3|TV|CARX|MC01|1\nCARX|readme.txt|0|77|12|1\n");
    const std::string sw = makeDrive("sw", "swversion/swversion.info", "SW9.8.7\n");

    SystemService service;
    // Positions count from 0. In the first row the empty drive is passed over and sw at position 1
    // wins, although ver behind it has a version file as well. In the last row nothing is found,
    // and the log gives idx 0 of 1.
    struct Case {
        StorageDeviceList list;
        int type;
        const char* found;
    } cases[] = {
        {{{empty, {}}, {sw, {}}, {ver, {}}}, VERSION_FILE_SWVERSION, "is found. (idx:1 / drvSize:3)"},
        {{{empty, {}}, {ver, {}}}, VERSION_FILE_VER, "verFileName ["},
        {{{empty, {}}}, VERSION_FILE_NONE, "is not found. (idx:0 / drvSize:1)"},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so the text looked for below cannot come from an earlier one.
        testsupport::clearLog();
        VersionFileControl version;
        StorageDeviceList list = c.list;
        service.getRemovableStorageNavigationVersionInfo(version, list);
        EXPECT_EQ(version.getType(), c.type) << c.found;
        EXPECT_NE(testsupport::readLog().find(c.found), std::string::npos) << c.found;
    }

    // The drive's path is given with a closing slash, and the result must still have just one
    // before the file name.
    EXPECT_EQ(SystemService::getVersionFilePath(ver + "/"), ver + "/MAP.VER");
    EXPECT_EQ(SystemService::getVersionFilePath(empty), "");
    // Upper and lower case both pass, and so does a bare "ver" without a dot. A second dot, as in
    // "a.b.ver", is refused, and so is a longer ending such as "verx".
    for (const auto& [name, passes] : std::vector<std::pair<std::string, bool>>{
             {"abc.ver", true}, {"ABC.VER", true}, {"a.b.ver", false}, {"ver", true}, {"x.verx", false}})
        EXPECT_EQ(SystemService::checkVerFile(name), passes) << name;
}

} // namespace
