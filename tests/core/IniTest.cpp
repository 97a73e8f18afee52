// The INI store without a reachable credential store (the test's D-Bus address leads nowhere).
#include "IniTestSupport.h"
#include "support/Eventually.h"
#include "support/Unprivileged.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

using namespace inihelper;

namespace {

// Empty fixture; the helpers and paths come from IniTest. Building an INI is already an action in
// these tests: the constructor loads the file and, where there is none, writes the defaults. A
// test therefore has to place its files before it builds the store, and then compares the value in
// memory, the bytes on disk and the log.
class IniStoreTest : public initest::IniTest {};

TEST_F(IniStoreTest, FreshMainStoreIsWrittenWithTheDefaults)
{
    // No submit follows: the constructor alone has to create the file, and the store is still
    // alive when the file is compared.
    INI ini;
    EXPECT_EQ(testsupport::readFile(dataPath("vtl.ini")), fixture("vtl_fresh.ini"));
    EXPECT_EQ(ini.getValue(KEY_STORAGE_FOLDER, SECTION_COMMON), mHomePath + "/Downloads/Vtl");
    EXPECT_EQ(INI::bFirstINI, 0);
    // A missing file is logged as a warning on an ordinary first start too, because the load is
    // tried before the defaults are written.
    EXPECT_TRUE(contains(testsupport::readLog(), "[INI][KEY][VALUE][LOAD][OPEN][WARNING] " + dataPath("vtl.ini") +
                                                     " openFile open Exception: "));
}

TEST_F(IniStoreTest, FreshRegionStoreIsWrittenWithTheDefaults)
{
    // A region store has its own file, named after the region code, and its own set of defaults.
    INI ini(REGION_US);
    EXPECT_EQ(testsupport::readFile(dataPath("vtl_US.ini")), fixture("vtl_region_fresh.ini"));
    EXPECT_TRUE(contains(testsupport::readLog(),
                         "[INI][FILE][PATH][REGION] regionId: US, iniFilePath: " + dataPath("vtl_US.ini")));
}

TEST_F(IniStoreTest, ChangesReachTheFileOnlyWhenSubmitted)
{
    {
        INI ini;
        // The last argument false changes memory only; true, as used further down, also writes the
        // file at once.
        ini.setValue(KEY_REGION, "US", SECTION_COMMON, false);
        ini.setValue(KEY_SAVED_ID, "user@example.com", SECTION_TV, false);
        // A second INI loads from disk and shares no values with the first, so it still sees the
        // default KR while the first one holds US.
        EXPECT_EQ(INI().getValue(KEY_REGION, SECTION_COMMON), "KR");
        ini.submit();
    }
    INI reread;
    EXPECT_EQ(reread.getValue(KEY_REGION, SECTION_COMMON), "US");
    EXPECT_EQ(reread.getValue(KEY_SAVED_ID, SECTION_TV), "user@example.com");
    // The user id is base64 in the file.
    EXPECT_TRUE(contains(testsupport::readFile(dataPath("vtl.ini")),
                         "[TV]\nAutoLogin=\nDealerSaveLoginInfo=\nDealerSavedID=\n"
                         "DealerSavedPassword=\nNaviSoftwareLicenseBrandCheck=\n"
                         "SaveLoginInfo=\nSavedID=dXNlckBleGFtcGxlLmNvbQ==\n"));

    // The GUID section takes region codes as keys, given as text instead of an enum value. With
    // true as the last argument no submit is needed before the next INI reads it.
    reread.setValue("US", "guid-1", SECTION_GUID, true);
    // Comparing the whole table also shows that this section starts without default entries.
    EXPECT_EQ(INI().getTable(SECTION_GUID), (INI::Table{{"US", "guid-1"}}));
}

struct LoadCase {
    const char* name;
    const char* file;
    const char* key;
    eSection section;
    const char* expected;
};

class IniLoadTest : public initest::IniTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(IniLoadTest, MergesTheFileIntoTheDefaults)
{
    const LoadCase& c = GetParam();
    testsupport::writeFile(dataPath("vtl.ini"), c.file);
    INI ini;
    // The table is searched directly because getValue gives an empty string for a missing key,
    // which would hide the difference between dropped and empty. The reference points into ini,
    // which has to outlive it.
    const INI::Table& table = ini.getTable(c.section);
    const auto it = table.find(c.key);
    EXPECT_EQ(it == table.end() ? std::string("<none>") : it->second, c.expected);
}

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

// The cases fix the rules of the loader. A line is split at its first equals sign, so "Region=a=b"
// gives "a=b", and spaces and carriage returns stay in the value. An empty value leaves the
// default, a later line replaces an earlier one, and text after a header's closing bracket is
// ignored. Lines outside a known section are dropped. The last argument turns each name into a
// test name, so names must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Lines, IniLoadTest,
    ::testing::Values(LoadCase{"EmptyValueKeepsTheDefault", "[common]\nRegion=\n", "Region", SECTION_COMMON, "KR"},
                      LoadCase{"SplitAtTheFirstEquals", "[common]\nRegion=a=b\n", "Region", SECTION_COMMON, "a=b"},
                      LoadCase{"NoTrimmingAndCarriageReturnKept", "[common]\nRegion= US\r\n", "Region", SECTION_COMMON,
                               " US\r"},
                      LoadCase{"LastLineWithoutLineFeed", "[common]\nRegion=EU", "Region", SECTION_COMMON, "EU"},
                      LoadCase{"LaterLineWins", "[common]\nRegion=EU\nRegion=JP\n", "Region", SECTION_COMMON, "JP"},
                      LoadCase{"KeyBeforeAnyHeaderIsDropped", "Brand=TV\n[common]\n", "Brand", SECTION_COMMON, "LM"},
                      LoadCase{"UnknownSectionIsIgnored", "[foo]\nRegion=US\n", "Region", SECTION_COMMON, "KR"},
                      LoadCase{"KnownHeaderCountsAgain", "[foo]\nRegion=US\n[common]trailing\nRegion=EU\n", "Region",
                               SECTION_COMMON, "EU"},
                      LoadCase{"RegionCodeAddedToGuid", "[GUID]\nUS=guid-us\n", "US", SECTION_GUID, "guid-us"},
                      LoadCase{"OtherGuidKeyDropped", "[GUID]\nXX=guid\n", "XX", SECTION_GUID, "<none>"},
                      LoadCase{"RegionCodeAddedToCommon", "[common]\nJP=x\n", "JP", SECTION_COMMON, "x"},
                      LoadCase{"UnknownKeyDropped", "[common]\nColour=red\n", "Colour", SECTION_COMMON, "<none>"},
                      LoadCase{"KeyOfAnotherSectionDropped", "[LM]\nRegion=US\n", "Region", SECTION_LM, "<none>"},
                      LoadCase{"SavedIdDecoded", "[LM]\nSavedID=dXNlcg==\n", "SavedID", SECTION_LM, "user"},
                      LoadCase{"SavedIdThatIsNoBase64KeptAsWritten", "[LM]\nSavedID=not base64!\n", "SavedID",
                               SECTION_LM, "not base64!"},
                      LoadCase{"OldBase64PasswordStillRead", "[common]\nSavedPassword=cHc=\n", "SavedPassword",
                               SECTION_COMMON, "pw"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(IniStoreTest, DroppedLinesDisappearAtTheNextWrite)
{
    testsupport::writeFile(dataPath("vtl.ini"), "Brand=TV\n[GUID]\nUS=g1\nXX=g2\n[common]\nJP=x\nSavedID=\n");
    // Submit writes the file anew from the tables instead of editing its lines, so whatever the
    // load dropped is gone afterwards.
    INI().submit();
    const std::string text = testsupport::readFile(dataPath("vtl.ini"));
    EXPECT_FALSE(contains(text, "Brand=TV"));
    EXPECT_FALSE(contains(text, "XX="));
    // [LM] following directly after US=g1 shows that XX left no trace, not even an empty line.
    EXPECT_TRUE(contains(text, "[GUID]\nUS=g1\n[LM]\n"));
    EXPECT_TRUE(contains(text, "Region=KR\nSDCardAllowInfo=\nSavedID=\n"));
    // A region code is kept in common and takes its place in byte order among the known keys: JP
    // comes after InstallerTempPath, and InstallPath before InstallerTempPath because 'P' sorts
    // before 'e'.
    EXPECT_TRUE(contains(text, "FreeSize=0.0\nGUID=\nInstallPath=\nInstallerTempPath=\nJP=x\n"));
}

TEST_F(IniStoreTest, FirstRunFile)
{
    // The text of the first-run file, then the expected bFirstINI, the three bBrandCheck entries
    // in index order, and whether loading deletes the file.
    struct Case {
        const char* content;
        int first;
        int lm, tv, cv;
        bool removed;
    };
    // "1+0+1" sets the first and third brand flags. Text without numbers still counts as a first
    // run, but with all flags 0. A lone line feed does not count, yet the file is removed; only
    // the file of zero bytes stays where it is.
    const Case cases[] = {
        {"1+0+1\n", 1, 1, 0, 1, true},
        {"no numbers\n", 1, 0, 0, 0, true},
        {"\n", 0, 0, 0, 0, true},
        {"", 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        resetFirstRunState(); // as at the start of a new process
        testsupport::writeFile(INI::FIRST_VTL_INI_PATH, c.content);
        INI ini;
        EXPECT_EQ(INI::bFirstINI, c.first) << c.content;
        EXPECT_EQ(INI::bBrandCheck[0], c.lm) << c.content;
        EXPECT_EQ(INI::bBrandCheck[1], c.tv) << c.content;
        EXPECT_EQ(INI::bBrandCheck[2], c.cv) << c.content;
        EXPECT_EQ(exists(INI::FIRST_VTL_INI_PATH), !c.removed) << c.content;
    }
    ::unlink(INI::FIRST_VTL_INI_PATH.c_str());
    // The last case leaves its empty file behind, so it is unlinked and the state reset before the
    // case with no file at all.
    resetFirstRunState();
    INI ini;
    EXPECT_EQ(INI::bFirstINI, 0);
    EXPECT_TRUE(contains(testsupport::readLog(), "[INI][OPEN][FIRST] first ini file open Exception: "));
}

// Another program reads the store without changing anything it or the main program keeps.
TEST_F(IniStoreTest, ReadOnlyViewChangesNothing)
{
    // The download folder is removed first, so that its absence further down proves the read-only
    // view did not create it.
    ASSERT_TRUE(QDir(QString::fromStdString(mHomePath + "/Downloads/Vtl")).removeRecursively());
    INI missing = INI::readOnly(INI::VTL_INI_PATH);
    EXPECT_EQ(missing.getValue(KEY_REGION, SECTION_COMMON), "KR");
    EXPECT_EQ(missing.getValue(KEY_CURRENT_LANGUAGE, SECTION_COMMON), "ko_KR");
    // The other defaults are filled in, but the storage folder stays empty here, whereas a normal
    // store sets it to the download folder.
    EXPECT_EQ(missing.getValue(KEY_STORAGE_FOLDER, SECTION_COMMON), "");
    EXPECT_FALSE(exists(INI::VTL_INI_PATH));
    EXPECT_FALSE(exists(mHomePath + "/Downloads/Vtl"));

    testsupport::writeFile(INI::VTL_INI_PATH, "[common]\nRegion=US\nBrand=CV\nCurrentLanguage=en_US\n");
    // A normal store would consume this file and set bFirstINI. The view has to leave both alone,
    // or the main program would miss its first run.
    testsupport::writeFile(INI::FIRST_VTL_INI_PATH, "1+0+1\n");
    INI store = INI::readOnly(INI::VTL_INI_PATH);
    EXPECT_EQ(store.getValue(KEY_REGION, SECTION_COMMON), "US");
    EXPECT_EQ(store.getValue(KEY_BRAND, SECTION_COMMON), "CV");
    EXPECT_EQ(store.getValue(KEY_CURRENT_LANGUAGE, SECTION_COMMON), "en_US");
    // Even with true as the last argument nothing reaches the disk, and submit reports this by
    // returning false.
    store.setValue(KEY_REGION, "EU", SECTION_COMMON, true);
    EXPECT_FALSE(store.submit());
    EXPECT_EQ(testsupport::readFile(INI::VTL_INI_PATH), "[common]\nRegion=US\nBrand=CV\nCurrentLanguage=en_US\n");
    EXPECT_TRUE(exists(INI::FIRST_VTL_INI_PATH));
    EXPECT_EQ(INI::bFirstINI, 0);
}

// What the program read from the first-run file at start stays for the whole run.
TEST_F(IniStoreTest, LaterStoresKeepWhatTheFirstRunFileGave)
{
    testsupport::writeFile(INI::FIRST_VTL_INI_PATH, "1+0+1\n");
    // The first store reads and deletes the file, so the next two find none. They must not take
    // that as a reason to set the shared static flags back to 0.
    INI first;
    INI second;
    INI region(REGION_US);
    EXPECT_EQ(INI::bFirstINI, 1);
    EXPECT_EQ(INI::bBrandCheck[0], 1);
    EXPECT_EQ(INI::bBrandCheck[1], 0);
    EXPECT_EQ(INI::bBrandCheck[2], 1);
}

// A store file that exists but cannot be read keeps the user's settings: it is not replaced
// with the defaults.
TEST_F(IniStoreTest, ReadErrorLeavesTheFileAsItIs)
{
    const std::string path = dataPath("vtl.ini");
    // Reading /proc/self/mem from offset 0 fails with EIO after a successful open.
    ASSERT_EQ(::symlink("/proc/self/mem", path.c_str()), 0);
    {
        INI ini;
        EXPECT_EQ(ini.getValue(KEY_REGION, SECTION_COMMON), "KR");
    }
    char target[64] = {};
    // 14 is the length of "/proc/self/mem". Had the store been replaced by a new file, there would
    // be no link left and readlink would return -1. It adds no terminator, so the zeroed buffer
    // and the size less one provide it.
    EXPECT_EQ(::readlink(path.c_str(), target, sizeof target - 1), 14);
    EXPECT_STREQ(target, "/proc/self/mem");
    ::unlink(path.c_str());

    // A folder in the file's place cannot even be opened.
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(path)));
    // The entry makes the folder non-empty, so its survival shows that the folder was neither
    // removed nor replaced.
    testsupport::writeFile(path + "/keep", "x");
    INI folder;
    EXPECT_EQ(testsupport::readFile(path + "/keep"), "x");

    const std::string log = testsupport::readLog();
    EXPECT_TRUE(contains(log, "[INI][KEY][VALUE][LOAD][READ][ERROR] " + path + " cannot be read and is left as it is"));
}

// Also at later saves: a change made through the store does not write the defaults over the file.
TEST_F(IniStoreTest, UnreadableFileIsNotOverwritten)
{
    // Root can read a file whatever its mode bits say, so the chmod below would have no effect in
    // a privileged run. When the helper returns true, the rest is skipped in this process.
    if (testsupport::rerunUnprivileged()) return;
    const std::string path = dataPath("vtl.ini");
    testsupport::writeFile(path, "[common]\nRegion=US\n");
    // Writable but not readable.
    ASSERT_EQ(::chmod(path.c_str(), 0222), 0);
    {
        INI ini;
        // The file's mode would allow writing, so it is the failed load that has to hold back the
        // save, both here and at the submit below. The value in memory still changes.
        ini.setValue(KEY_REGION, "EU", SECTION_COMMON, true);
        EXPECT_EQ(ini.getValue(KEY_REGION, SECTION_COMMON), "EU");
        ini.submit();
    }
    // The mode is opened again so that the test itself can read the file.
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(testsupport::readFile(path), "[common]\nRegion=US\n");
    EXPECT_TRUE(contains(testsupport::readLog(),
                         "[INI][KEY][VALUE][WRITE][ERROR] " + path + " could not be read and is left as it is"));
}

TEST_F(IniStoreTest, WriteFailureIsLoggedAndMemoryKept)
{
    INI ini;
    ini.setValue(KEY_REGION, "EU", SECTION_COMMON, false);
    const std::string missing = mHomePath + "/no/such/folder/vtl.ini";
    // The target is given explicitly. Its parent folders do not exist and are not created, so the
    // open fails, while the unsaved EU must survive in memory.
    ini.write(missing);
    EXPECT_FALSE(exists(missing));
    EXPECT_EQ(ini.getValue(KEY_REGION, SECTION_COMMON), "EU");
    EXPECT_TRUE(contains(testsupport::readLog(),
                         "[INI][KEY][VALUE][WRITE][OPEN]][ERROR] " + missing + " writeFile open Exception: "));
}

// Permission bits of a path, including setuid, setgid and sticky but without the file type. lstat
// describes a link itself and not its target. A path that cannot be examined gives 0, which fails
// a comparison with 0600 or 0700.
mode_t modeOf(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The settings hold the saved e-mail, the log what the user typed: whatever the umask lets others
// see, the data folder, the log folder and their files are the user's alone, also those an older
// version left open.
TEST_F(IniStoreTest, TheDataAndLogFilesAreTheUsersAlone)
{
    // With this umask, files made with the usual modes would come out as 0644 and folders as 0755,
    // so stricter modes must come from the program. The umask belongs to the whole process, so the
    // old one is put back afterwards.
    const mode_t umaskBefore = ::umask(022);
    const std::string logFolder = gLogPath.toStdString();
    ASSERT_FALSE(logFolder.empty());
    ASSERT_TRUE(QDir().mkpath(gLogPath));
    ASSERT_EQ(::chmod(logFolder.c_str(), 0755), 0);
    // This file and both folders exist beforehand with open modes, which covers tightening;
    // vtl.ini and vtl_US.ini are created below, which covers new files.
    testsupport::writeFile(dataPath("vtl_EU.ini"), "[common]\nAutoLogin=1\n");
    ASSERT_EQ(::chmod(dataPath("").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(dataPath("vtl_EU.ini").c_str(), 0644), 0);

    INI().setValue(KEY_SAVED_ID, "user@example.com", SECTION_TV, true);
    INI(REGION_US).submit();
    INI(REGION_EU).submit();
    // Makes sure there is a log line written, and so a log file to check.
    __brdebug(LOG_ERROR, "test", "typed: user@example.com");
    ::umask(umaskBefore);

    EXPECT_EQ(modeOf(dataPath("")), 0700u);
    for (const char* name : {"vtl.ini", "vtl_US.ini", "vtl_EU.ini"})
        EXPECT_EQ(modeOf(dataPath(name)), 0600u) << name;
    EXPECT_EQ(modeOf(logFolder), 0700u);
    const QStringList logs = QDir(gLogPath).entryList({"*.log"}, QDir::Files);
    // Without this check an empty list would let the loop below pass without testing anything.
    ASSERT_FALSE(logs.isEmpty());
    for (const QString& log : logs)
        EXPECT_EQ(modeOf(logFolder + "/" + log.toStdString()), 0600u) << log.toStdString();
}

// Texts that would add lines or sections to the file are refused; the file stays well-formed.
TEST_F(IniStoreTest, TextsThatBreakTheFormatAreRefused)
{
    INI ini;
    // Written as it is, this value would load back as a second [common] header with Region=US
    // under it.
    ini.setValue(KEY_INSTALL_PATH, "/x\n[common]\nRegion=US", SECTION_COMMON, true);
    ini.setValue("US\nRegion", "x", SECTION_GUID, true);
    // An equals sign in a key moves the split: the line "US=Region=x" would load back as key US
    // with the value "Region=x".
    ini.setValue("US=Region", "x", SECTION_GUID, true);
    ini.setValue("[common]", "x", SECTION_GUID, true);
    ini.setValue("", "x", SECTION_GUID, true);
    // getTable hands out the table itself, so this entry bypasses the check in setValue. The
    // writer has to keep it out of the file as well.
    ini.getTable(SECTION_COMMON)["Bad\nKey"] = "x";
    ini.submit();
    EXPECT_EQ(testsupport::readFile(dataPath("vtl.ini")), fixture("vtl_fresh.ini"));
    EXPECT_EQ(ini.getValue(KEY_INSTALL_PATH, SECTION_COMMON), "");
    EXPECT_TRUE(contains(testsupport::readLog(), "[INI][KEY][VALUE][ERROR] section GUID: key or value breaks"));
}

TEST_F(IniStoreTest, KeysOutsideTheSectionsTableAreRefused)
{
    INI ini(REGION_EU);
    // Region is a key of common and not of LM. The pairing is refused although both the key and
    // the section are known.
    ini.setValue(KEY_REGION, "US", SECTION_LM, true);
    EXPECT_EQ(ini.getValue(KEY_REGION, SECTION_LM), "");
    // Checked after getValue on purpose: looking up a missing key must not insert it into the
    // table.
    EXPECT_EQ(ini.getTable(SECTION_LM).count("Region"), 0u);
    EXPECT_EQ(testsupport::readFile(dataPath("vtl_EU.ini")), fixture("vtl_region_fresh.ini"));
    EXPECT_TRUE(contains(testsupport::readLog(), "[INI][KEY][VALUE][ERROR] section LM has no key Region"));
}

TEST(IniHelperTest, KeysSectionsAndValues)
{
    EXPECT_EQ(static_cast<std::string>(Section(SECTION_CV)), "CV");
    EXPECT_EQ(static_cast<std::string>(Key(KEY_UNSUPPORTED_REGIONS)), "UnsupportedRegions");
    EXPECT_EQ(static_cast<eKeyOfINI>(Key("NaviSoftwareLicenseBrandCheck")), KEY_NAVI_SOFTWARE_LICENSE_BRAND_CHECK);
    // Key names are case-sensitive: "region" matches nothing and gives KEY_NONE.
    EXPECT_EQ(static_cast<eKeyOfINI>(Key("region")), KEY_NONE);
    EXPECT_EQ(static_cast<std::string>(Key("US")), "US");
    // This count changes with every key added to or removed from the map. The death test below
    // also relies on 36 staying an unknown id.
    EXPECT_EQ(Key::sKeyMap.size(), 35u);

    // A value is marked as encoded when its key is a saved id or password and its text is not
    // empty. toWrite then encodes "ABC" as "QUJD" and toRead reverses it, while the text of any
    // other key passes through unchanged.
    EXPECT_TRUE(Value("x", Key(KEY_DEALER_SAVED_ID)).mEncoded);
    EXPECT_TRUE(Value("x", Key("SavedPassword")).mEncoded);
    EXPECT_FALSE(Value("", Key(KEY_SAVED_ID)).mEncoded);
    EXPECT_FALSE(Value("x", Key(KEY_REGION)).mEncoded);
    EXPECT_EQ(Value("ABC", Key(KEY_SAVED_ID)).toWrite(), "QUJD");
    EXPECT_EQ(Value("QUJD", Key(KEY_SAVED_ID)).toRead(), "ABC");
    EXPECT_EQ(Value("QUJD", Key(KEY_REGION)).toRead(), "QUJD");
}

TEST(IniHelperDeathTest, UnknownIdsAreProgrammingErrors)
{
    // The fast style forks and runs the statement directly in the child. The patterns match the
    // text of the failed condition, so renaming sKeyMap or sSectionMap means changing them too.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_DEATH(Key(static_cast<eKeyOfINI>(36)), "sKeyMap.find\\(key\\) != sKeyMap.end\\(\\)");
    EXPECT_DEATH(Section(static_cast<eSection>(5)), "sSectionMap.find\\(mSection\\) != sSectionMap.end\\(\\)");
}

// ---- Saved passwords when no credential store answers

TEST_F(IniStoreTest, PasswordIsNeverWrittenToTheFile)
{
    {
        INI ini;
        ini.setValue(KEY_SAVED_PASSWORD, "secret pw", SECTION_LM, true);
        EXPECT_EQ(ini.getValue(KEY_SAVED_PASSWORD, SECTION_LM), "secret pw");
    }
    const std::string text = testsupport::readFile(dataPath("vtl.ini"));
    EXPECT_FALSE(contains(text, "secret pw"));
    // This is the base64 form of "secret pw"; the password must not reach the file encoded either.
    EXPECT_FALSE(contains(text, "c2VjcmV0IHB3"));
    EXPECT_TRUE(contains(text, "SaveLoginInfo=\nSavedID=\nSavedPassword=\nisAllowToGuide=\n[TV]"));
    // The store answers on its own thread.
    EXPECT_TRUE(testsupport::eventually([&] {
        return contains(testsupport::readLog(), "[INI][CREDENTIAL][WARNING] " + dataPath("vtl.ini") +
                                                    " [LM] SavedPassword not saved: no credential store");
    }));
    // The user types it again.
    EXPECT_EQ(INI().getValue(KEY_SAVED_PASSWORD, SECTION_LM), "");
}

TEST_F(IniStoreTest, OldPasswordInTheFileIsRemovedFromItAtTheNextWrite)
{
    testsupport::writeFile(dataPath("vtl.ini"), "[CV]\nDealerSavedPassword=cHc=\n");
    INI ini;
    // "cHc=" is base64 for "pw". The old value stays usable in memory until the store is gone,
    // even though the next write empties its line.
    EXPECT_EQ(ini.getValue(KEY_DEALER_SAVED_PASSWORD, SECTION_CV), "pw");
    EXPECT_FALSE(contains(testsupport::readLog(), "cHc="));
    ini.submit();
    EXPECT_TRUE(contains(testsupport::readFile(dataPath("vtl.ini")),
                         "[CV]\nAutoLogin=\nDealerSaveLoginInfo=\nDealerSavedID=\n"
                         "DealerSavedPassword=\n"));
}

// ---- A crash while the file is replaced

// The writer rewrites vtl.ini over and over with one of two complete versions until it is killed.
TEST_F(IniStoreTest, KillDuringWritesLeavesOneCompleteVersion)
{
    const std::string path = dataPath("vtl.ini");
    // Each round kills the writer at another random moment, so that the kills fall on different
    // stages of the replacement.
    for (int round = 0; round < 12; ++round) {
        QProcess writer;
        writer.start(VTL_INI_WRITER, QStringList());
        // The first output shows that the writer is running; the delay is counted from there and
        // not from the start of the process.
        ASSERT_TRUE(writer.waitForReadyRead(20000)) << "writer did not start";
        // The upper bound is exclusive, so the delay is 1 to 39 ms.
        QThread::msleep(QRandomGenerator::global()->bounded(1, 40));
        // On Unix this sends SIGKILL, which gives the writer no chance to finish or tidy up.
        // Waiting for its end ensures that nothing writes while the file is read.
        writer.kill();
        writer.waitForFinished();

        const std::string text = testsupport::readFile(path);
        // Matching the next key right behind the 65536 letters proves that the long value is
        // complete, and Region must belong to the same version.
        const bool us = contains(text, "InstallPath=" + std::string(65536, 'a') + "\nInstallerTempPath=") &&
                        contains(text, "Region=US\n");
        const bool eu = contains(text, "InstallPath=" + std::string(65536, 'b') + "\nInstallerTempPath=") &&
                        contains(text, "Region=EU\n");
        // Exactly one may be true. A cut file or a mix of both versions makes both false.
        EXPECT_TRUE(us != eu) << "round " << round << ": torn file of " << text.size() << " bytes";
        // "VolumePath=" and its line feed are 12 characters and end the file, so this checks that
        // the tail was written too.
        EXPECT_EQ(text.substr(text.size() - 12), "VolumePath=\n");
    }
    INI ini;
    // Whatever the killed writers left behind must not stop a later store from loading and saving.
    ini.setValue(KEY_REGION, "JP", SECTION_COMMON, true);
    EXPECT_EQ(INI().getValue(KEY_REGION, SECTION_COMMON), "JP");
}

} // namespace
