/*
 * Tests the routines that read meaning from names: a Bluetooth address taken from an .AAA file
 * name, the list of such files, and the check for a platform folder within a path. The fixture
 * builds a configuration folder below the test folder, and put() and clear() change its contents
 * between cases. The files' contents play no part; only names and the order in which the folder
 * delivers them matter.
 */
#include "FileTestSupport.h"

#include "core/file/DirIterator.h"
#include "core/file/FileUtils.h"

#include <QDir>

#include <algorithm>
#include <vector>

namespace {

// A temporary folder that stands for the removable drive, with its configuration folder.
class FileUtilsDriveTest : public filetest::FileTest {
protected:
    // The base part runs first, since the path is built with at(). A failed ASSERT here keeps the
    // test body from running.
    void SetUp() override
    {
        FileTest::SetUp();
        mConfig = at("drive/Data/Common/Configuration");
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(mConfig)));
    }
    void put(const std::string& name) { testsupport::writeFile(mConfig + "/" + name, "x"); }
    // The folder is made again at once, so the next case starts with an empty folder and not a
    // missing one.
    void clear()
    {
        QDir(QString::fromStdString(mConfig)).removeRecursively();
        QDir().mkpath(QString::fromStdString(mConfig));
    }

    std::string mConfig;
};

TEST_F(FileUtilsDriveTest, BluetoothAddressFromTheAAAName)
{
    struct Case {
        const char* name;
        bool result;
        const char* address;
    };
    // In the accepted rows '_' is the third character, the groups are joined by '-' or ':', and
    // ".AAA" or ".aaa" may be followed by more text. The result has capitals and '-', and a
    // seventh group is dropped. Mixed case such as ".Aaa" does not count.
    const Case cases[] = {
        {"XY_00-1a-22-b3-44-c5.AAA", true, "00-1A-22-B3-44-C5"},
        {"XY_00:1a:22:b3:44:c5.aaa", true, "00-1A-22-B3-44-C5"},
        {"HU_00-11-22-33-44-55.AAA.bak", true, "00-11-22-33-44-55"},
        {"XY_00-11-22-33-44-55-66.AAA", true, "00-11-22-33-44-55"},
        {"A_00-11-22-33-44-55.AAA", false, ""},
        {"_00-11-22-33-44-55.AAA", false, ""},
        {"XY00-11-22-33-44-55.AAA", false, ""},
        {"XY_00-11-22.AAA", false, ""},
        {"XY_00-11-22-33-44-55.Aaa", false, ""},
        {"XY_00-11-22-33-44-55.txt", false, ""},
    };
    for (const Case& c : cases) {
        clear();
        put(c.name);
        put("readme.txt");
        // A failed search must leave the caller's text as it was.
        std::string out = "unchanged";
        EXPECT_EQ(FileUtils::requestBTDataDir(mConfig, out), c.result) << c.name;
        EXPECT_EQ(out, c.result ? c.address : "unchanged") << c.name;
    }
}

TEST_F(FileUtilsDriveTest, TheFirstAAAFileDecides)
{
    put("A_00-11-22-33-44-55.AAA");
    put("XY_66-77-88-99-aa-bb.AAA");
    std::string first;
    // The order of folder entries is not fixed, so the test looks up which of the two files comes
    // first and derives its expectation from that.
    for (DirIterator entries(mConfig.c_str()); entries.next();)
        if (first.empty() && entries.fileName().find(".AAA") != std::string::npos) first = entries.fileName();

    std::string out;
    // The second character is '_' in "A_..." and 'Y' in "XY_...". If the malformed name comes
    // first, the search ends with false and the good file after it is not tried.
    EXPECT_EQ(FileUtils::requestBTDataDir(mConfig, out), first[1] != '_');
    EXPECT_EQ(out, first[1] != '_' ? "66-77-88-99-AA-BB" : "");
}

TEST_F(FileUtilsDriveTest, MissingFolderLogsFirstAndLastLine)
{
    const std::string missing = at("drive/none/Configuration");
    std::string out = "unchanged";
    // The first and the last log line are written even without a folder; only the lines for single
    // files are absent.
    EXPECT_FALSE(FileUtils::requestBTDataDir(missing, out));
    EXPECT_EQ(out, "unchanged");
    const std::string log = testsupport::readLog();
    EXPECT_TRUE(contains(log, "[LOG_INFO]requestBTDataDir [REQUEST][BTDATA][DIR] strPath[" + missing +
                                  "], strFolder[Configuration], last_str : [Configuration]\n"));
    EXPECT_TRUE(contains(log, "[LOG_INFO]requestBTDataDir [REQUEST][BTDATA][DIR] path[" + missing + "], bRet[0]\n"));
    EXPECT_FALSE(contains(log, "strFileName"));
}

TEST_F(FileUtilsDriveTest, AAAFileList)
{
    for (const char* name : {"HU_1.AAA", "hu_2.aaa", "x.AAA.bak", "y.Aaa", "z.txt"})
        put(name);
    // A folder with a matching name is listed like a file, so callers cannot take every entry for
    // a file.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(mConfig + "/sub.AAA")));
    // The old entry has to vanish: the list is replaced, not added to.
    std::vector<std::string> out = {"stale"};
    FileUtils::requestGetAAAVersionFileList(mConfig, out);
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, (std::vector<std::string>{"HU_1.AAA", "hu_2.aaa", "sub.AAA", "x.AAA.bak"}));
    EXPECT_TRUE(contains(testsupport::readLog(),
                         "[LOG_INFO]requestGetAAAVersionFileList [REQUEST][AAA][VERSION][FILE][LIST][GET] strPath [" +
                             mConfig + "],strFolder [Configuration], last_str : [Configuration]\n"));

    clear();
    put("z.txt");
    // The list still holds the four names from before, so this shows that it is emptied even when
    // nothing matches.
    FileUtils::requestGetAAAVersionFileList(mConfig, out);
    EXPECT_TRUE(out.empty());
    FileUtils::requestGetAAAVersionFileList(at("missing"), out);
    EXPECT_TRUE(out.empty());
}

TEST(FileUtilsDrive, OneBinaryPlatformFolder)
{
    // The name has to be a whole folder name with a separator on both sides, '/' or '\\', in
    // capitals. The ending "_M" is accepted, "2" is not, and a path that starts with the name
    // lacks the first separator.
    const std::pair<std::string, bool> cases[] = {
        {"/Volumes/STICK/ZENTOVARIK/image.bin", true},
        {"/Volumes/STICK/ZENTOVARIK_M/image.bin", true},
        {"E:\\ZENTOVARIK\\image.bin", true},
        {"/Volumes/STICK/zentovarik/image.bin", false},
        {"/Volumes/STICK/ZENTOVARIK2/image.bin", false},
        {"ZENTOVARIK/image.bin", false},
    };
    for (const auto& [path, expected] : cases) {
        // A separate copy, so the last check can show that the call did not change its argument.
        std::string argument = path;
        EXPECT_EQ(FileUtils::isOneBinaryFile(argument), expected) << path;
        EXPECT_EQ(argument, path);
    }
}

} // namespace
