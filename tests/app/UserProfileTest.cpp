// The saved profile as start-up reads it: values, defaults, and the Korea step.
#include "app/UserProfile.h"
#include "domain/ApplicationContext.h"
#include "platform/IPlatformSettings.h"
#include "support/LogReader.h"

#include <QDir>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace {

using ::testing::HasSubstr;

// The common file and the current region's file in memory.
class Settings : public IPlatformSettings {
public:
    // These take the file place in the map key, next to the E_REGION_ID values, so one map holds
    // every file. Region ids passed to the overloads must differ from both: an id of -1 would land
    // among the common values.
    static constexpr int COMMON = -1;
    static constexpr int REGION = -2;

    // The getters assign in every case, so a key that was not stored overwrites the caller's value
    // with an empty string.
    void getVtlINI(inihelper::eKeyOfINI key, std::string& value, inihelper::eSection section) override
    {
        value = get(COMMON, section, key);
    }
    void setVtlINI(inihelper::eKeyOfINI key, std::string const& value, inihelper::eSection section) override
    {
        mValues[{COMMON, section, key}] = value;
    }
    // Values stored under a region id are kept apart from those under REGION, so this overload
    // does not find what setVtlINIRegion wrote.
    void getVtlINI(E_REGION_ID region, inihelper::eKeyOfINI key, std::string& value,
                   inihelper::eSection section) override
    {
        value = get(region, section, key);
    }
    void setVtlINI(E_REGION_ID region, inihelper::eKeyOfINI key, std::string const& value,
                   inihelper::eSection section) override
    {
        mValues[{region, section, key}] = value;
    }
    void getVtlINIRegion(inihelper::eKeyOfINI key, std::string& value, inihelper::eSection section) override
    {
        value = get(REGION, section, key);
    }
    void setVtlINIRegion(inihelper::eKeyOfINI key, std::string const& value, inihelper::eSection section) override
    {
        mValues[{REGION, section, key}] = value;
    }

    std::string get(int file, inihelper::eSection section, inihelper::eKeyOfINI key) const
    {
        const auto found = mValues.find({file, section, key});
        return found == mValues.end() ? std::string() : found->second;
    }
    // Tells a key stored as empty from one that was not stored; get returns an empty string for
    // both.
    bool has(int file, inihelper::eSection section, inihelper::eKeyOfINI key) const
    {
        return mValues.count({file, section, key}) != 0;
    }
    void common(inihelper::eKeyOfINI key, std::string const& value)
    {
        setVtlINI(key, value, inihelper::SECTION_COMMON);
    }
    // Without a section the value goes to the common section of the region's file, which is not
    // the common file that common() fills.
    void region(inihelper::eKeyOfINI key, std::string const& value,
                inihelper::eSection section = inihelper::SECTION_COMMON)
    {
        setVtlINIRegion(key, value, section);
    }

private:
    // Keyed by file, section and key, in that order, with the enums converted to int. A second
    // write to the same place replaces the first.
    std::map<std::tuple<int, int, int>, std::string> mValues;
};

// The sections that hold a sign-in per brand. SECTION_COMMON is left out because its auto-login
// value is checked separately, through the profile.
constexpr inihelper::eSection kBrands[] = {inihelper::SECTION_CV, inihelper::SECTION_TV, inihelper::SECTION_LM};

TEST(UserProfileTest, KoreaClearsTheSavedSignInOfEveryBrand)
{
    Settings settings;
    settings.common(inihelper::KEY_REGION, "KR");
    // This common-section value is the one behind profile.autoLogin: the Europe test stores no
    // brand value and still gets true.
    settings.region(inihelper::KEY_AUTO_LOGIN, "1");
    for (const inihelper::eSection brand : kBrands) {
        settings.region(inihelper::KEY_AUTO_LOGIN, "1", brand);
        settings.region(inihelper::KEY_SAVE_LOGIN_INFO, "1", brand);
        settings.region(inihelper::KEY_SAVED_ID, "driver@example.com", brand);
        settings.region(inihelper::KEY_SAVED_PASSWORD, "secret", brand);
    }
    // load does more than read: in Korea it also writes to the settings it is given, and the
    // checks below look at those writes.
    const UserProfile profile = userprofile::load(settings);
    EXPECT_EQ(profile.region, REGION_KR);
    // This run keeps what was stored.
    EXPECT_TRUE(profile.autoLogin);
    for (const inihelper::eSection brand : kBrands) {
        EXPECT_EQ(settings.get(Settings::REGION, brand, inihelper::KEY_AUTO_LOGIN), "0") << brand;
        EXPECT_EQ(settings.get(Settings::REGION, brand, inihelper::KEY_SAVE_LOGIN_INFO), "0") << brand;
        // The flags become "0", but the id is kept as an empty entry. The next check alone would
        // also pass if the key had been removed.
        EXPECT_TRUE(settings.has(Settings::REGION, brand, inihelper::KEY_SAVED_ID)) << brand;
        EXPECT_EQ(settings.get(Settings::REGION, brand, inihelper::KEY_SAVED_ID), "") << brand;
        EXPECT_EQ(settings.get(Settings::REGION, brand, inihelper::KEY_SAVED_PASSWORD), "") << brand;
    }
}

TEST(UserProfileTest, OutsideKoreaNothingIsCleared)
{
    Settings settings;
    settings.common(inihelper::KEY_REGION, "EU");
    settings.region(inihelper::KEY_AUTO_LOGIN, "1");
    settings.region(inihelper::KEY_SAVED_ID, "driver@example.com", inihelper::SECTION_TV);
    settings.region(inihelper::KEY_TERMS_AGREE_CHECK, "1");
    settings.region(inihelper::KEY_CONSIGNMENT_AGREE_CHECK, "yes");
    const UserProfile profile = userprofile::load(settings);
    EXPECT_EQ(profile.region, REGION_EU);
    EXPECT_TRUE(profile.autoLogin);
    EXPECT_TRUE(profile.termsAgreeCheck);
    // Not a number: 0.
    EXPECT_FALSE(profile.consignmentAgreeCheck);
    EXPECT_EQ(settings.get(Settings::REGION, inihelper::SECTION_TV, inihelper::KEY_SAVED_ID), "driver@example.com");
    // No auto-login was stored for this brand, so a missing key shows that load did not write a
    // "0" here.
    EXPECT_FALSE(settings.has(Settings::REGION, inihelper::SECTION_TV, inihelper::KEY_AUTO_LOGIN));
}

TEST(UserProfileTest, OnlyArabicOfTheMiddleEastMirrorsTheLayout)
{
    struct Case {
        const char* stored;
        const char* language;
        bool mirrored;
    };
    // The match is exact and case-sensitive: "AR_ME" and "ar_me" are handed on unchanged but do
    // not mirror. An empty setting becomes "ko_KR". Each case gets fresh settings, so nothing
    // carries over.
    for (const Case& c : {Case{"ar_ME", "ar_ME", true}, Case{"AR_ME", "AR_ME", false}, Case{"ar_me", "ar_me", false},
                          Case{"", "ko_KR", false}, Case{"de_DE", "de_DE", false}}) {
        Settings settings;
        settings.common(inihelper::KEY_CURRENT_LANGUAGE, c.stored);
        const UserProfile profile = userprofile::load(settings);
        EXPECT_EQ(profile.currentLanguage, c.language) << c.stored;
        EXPECT_EQ(profile.layoutMirroring, c.mirrored) << c.stored;
    }
}

TEST(UserProfileTest, TheBrandOfTheScreensAndOfTheLicenceTerms)
{
    struct Case {
        const char* stored;
        int brand;
        int licenceBrand;
        const char* lastLicenceBrand;
    };
    // An empty or unknown code: brand 0 on the screens, none (3) for the licence terms.
    for (const Case& c : {Case{"TV", 1, 1, "TV"}, Case{"CV", 2, 2, "CV"}, Case{"LM", 0, 0, "LM"}, Case{"", 0, 3, "LM"},
                          Case{"XX", 0, 3, "LM"}}) {
        Settings settings;
        settings.common(inihelper::KEY_BRAND, c.stored);
        const UserProfile profile = userprofile::load(settings);
        EXPECT_EQ(profile.brand, c.brand) << c.stored;
        EXPECT_EQ(static_cast<int>(profile.licenceBrand), c.licenceBrand) << c.stored;
        EXPECT_EQ(ApplicationContext::getInstance()->getLastNaviSoftwareLicenseBrandCheck(), c.lastLicenceBrand)
            << c.stored;
    }
}

TEST(UserProfileTest, RegionsAndTheSaveFolder)
{
    QTemporaryDir home;
    // Two levels below the temporary folder and with a space in the name, so load has to create
    // the parent folder too. QTemporaryDir removes it all at the end.
    const QString folder = home.filePath("Downloads/Vtl maps");
    struct Case {
        const char* stored;
        int region;
    };
    for (const Case& c : {Case{"US", REGION_US}, Case{"MX", REGION_MX}, Case{"", -1}, Case{"ZZ", -1}}) {
        Settings settings;
        settings.common(inihelper::KEY_REGION, c.stored);
        settings.common(inihelper::KEY_STORAGE_FOLDER, folder.toStdString());
        const UserProfile profile = userprofile::load(settings);
        EXPECT_EQ(profile.region, c.region) << c.stored;
        EXPECT_EQ(profile.storageFolder, folder);
    }
    // Nothing in the test makes this folder, so its existence shows that load did.
    EXPECT_TRUE(QDir(folder).exists());

    // No folder stored: none is made, and none is handed on.
    Settings empty;
    // Taken before load runs, so that a folder made by mistake from an empty path would show up as
    // a difference in the current directory.
    const QStringList before = QDir::current().entryList();
    EXPECT_TRUE(userprofile::load(empty).storageFolder.isEmpty());
    EXPECT_EQ(QDir::current().entryList(), before);
    // The log text is matched letter for letter, including its spelling; the two spaces in the
    // brackets surround the empty folder name.
    EXPECT_THAT(testsupport::readLog(), HasSubstr("loadUserProfileConfig [SYSYEM] Storage [  ]"));
}

TEST(UserProfileTest, TheMachineIsLoggedWithTheSystemsName)
{
    userprofile::logSystemInfo();
    const std::string log = testsupport::readLog();
    ST_MAC_OS_EX_VERSION version;
    // An ASSERT, because the checks below build their expected text from this version and mean
    // nothing without it.
    ASSERT_TRUE(ApplicationContext::GetMacOsExVersion(version));
    // The closing line break makes the match cover the whole value: a "13.5" would otherwise also
    // be found in "13.5.1".
    EXPECT_THAT(log, HasSubstr(std::string("makeUserProfileConfig productVersion: ") + version.versionText + "\n"));
    EXPECT_THAT(log, HasSubstr(std::string("makeUserProfileConfig prettyProductName: ") + version.osName + "\n"));
    // Only the labels are checked here, as the values after them depend on the machine.
    for (const char* line : {"buildCpuArchitecture: ", "currentCpuArchitecture: ", "buildAbi: ", "kernelType: ",
                             "kernelVersion: ", "productType: ", "machineHostName: "})
        EXPECT_THAT(log, HasSubstr(std::string("makeUserProfileConfig ") + line));
}

} // namespace
