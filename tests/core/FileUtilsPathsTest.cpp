/*
 * Path results are checked in two groups. The FileUtilsPathTexts tests mostly run tables of inputs
 * through string helpers and need no fixture. The FileUtilsFoldersTest tests take a folder from
 * FileTest through at(), set HOME or TMPDIR with ScopedEnv before each call because the results
 * follow the environment, and read stdout or the log where a failure is reported rather than
 * returned. The working-folder test changes process-wide state, so it restores the old folder
 * before it checks anything.
 */
#include "FileTestSupport.h"
#include "support/ScopedEnv.h"

#include "core/file/FileUtils.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

using filetest::FileTest;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;
using testsupport::ScopedEnv;

struct TextCase {
    std::string input;
    std::string expected;
};

TEST(FileUtilsPathTexts, FileName)
{
    // Trailing separators are skipped before the last name is taken, so "a//" gives "a". A path
    // made only of separators gives "/", and the empty path gives ".", the same answers as POSIX
    // basename.
    const std::vector<TextCase> cases = {
        {"/a/b/c", "c"}, {"/a/b/c/", "c"}, {"c", "c"}, {"", "."}, {"/", "/"}, {"//", "/"}, {"a//", "a"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(FileUtils::fileName(c.input.c_str()), c.expected) << c.input;
}

TEST(FileUtilsPathTexts, DirnameEndsWithOneSeparator)
{
    // The separator at the end lets callers append a file name directly. A trailing separator in
    // the input is no component of its own, so "/a/b/c/" gives the same "/a/b/" as "/a/b/c". A run
    // of separators before the name shrinks to one, as in "a//b" to "a/", and a bare name gives
    // "./".
    const std::vector<TextCase> cases = {
        {"/a/b/c", "/a/b/"}, {"/a/b/c/", "/a/b/"}, {"a", "./"},    {"", "./"},
        {"/a", "/"},         {"/", "/"},           {"a//b", "a/"}, {"//a", "/"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(FileUtils::dirname(c.input.c_str()), c.expected) << c.input;
}

TEST(FileUtilsPathTexts, Separators)
{
    // Both conversions yield forward slashes, so the same input gives the same text from either
    // call.
    EXPECT_EQ(FileUtils::toUnixPathSeparators("C:\\a\\b/c"), "C:/a/b/c");
    EXPECT_EQ(FileUtils::toWindowsPathSeparators("C:\\a\\b/c"), "C:/a/b/c");

    // Just one trailing separator of either kind goes: "/a//" keeps its first and becomes "/a/".
    // The root is not spared, so "/" turns into an empty string.
    const std::vector<TextCase> cases = {{"/a//", "/a/"}, {"/a\\", "/a"}, {"/a", "/a"}, {"", ""}, {"/", ""}};
    for (const TextCase& c : cases) {
        std::string text = c.input;
        FileUtils::removeEndPathSeparators(text);
        EXPECT_EQ(text, c.expected) << c.input;
        // The char* overload edits its buffer in place, so the input is copied into a writable
        // vector with its own terminator. For the empty input the vector holds only that
        // terminator.
        std::vector<char> raw(c.input.begin(), c.input.end());
        raw.push_back('\0');
        FileUtils::removeEndPathSeparators(raw.data());
        EXPECT_STREQ(raw.data(), c.expected.c_str()) << c.input;
    }
}

struct LastOfPathCase {
    std::string input;
    bool result;
    std::string expected;
};

TEST(FileUtilsPathTexts, RemoveLastOfPath)
{
    // A path with a single component is left untouched and gives false, as "/abc" does. With a
    // trailing separator the last name goes but the ending stays: "/a/b/c/" becomes "/a/b/". The
    // separator kept is the one that ended the input, which is why "a\b/c\" ends as "a\b\" and not
    // "a\b/".
    const std::vector<LastOfPathCase> cases = {
        {"/a/b/c", true, "/a/b"},  {"/a/b/c/", true, "/a/b/"},
        {"a\\b\\c", true, "a\\b"}, {"a\\b/c\\", true, "a\\b\\"},
        {"abc", false, "abc"},     {"/abc", false, "/abc"},
        {"/abc/", false, "/abc/"}, {"/", false, "/"},
        {"\\", false, "\\"},       {"", false, ""},
    };
    for (const LastOfPathCase& c : cases) {
        std::string text = c.input;
        EXPECT_EQ(FileUtils::removeLastOfPath(text), c.result) << c.input;
        EXPECT_EQ(text, c.expected) << c.input;
    }
}

TEST(FileUtilsPathTexts, SmallPredicates)
{
    // An empty path counts as relative.
    EXPECT_TRUE(FileUtils::isRelative(""));
    EXPECT_TRUE(FileUtils::isRelative("a/b"));
    EXPECT_FALSE(FileUtils::isRelative("/a"));
    // The base is ignored when the path is already absolute.
    EXPECT_EQ(FileUtils::makeAbsolute("/x", "/base"), "/x");
    EXPECT_EQ(FileUtils::makeAbsolute("x/y", "/base"), "/base/x/y");

    // Both the letter and the colon are required: "C" lacks the colon and "1:" has no letter. Case
    // does not matter.
    EXPECT_TRUE(startsWithDriveLetter("C:"));
    EXPECT_TRUE(startsWithDriveLetter("z:\\x"));
    EXPECT_FALSE(startsWithDriveLetter("C"));
    EXPECT_FALSE(startsWithDriveLetter("1:"));
    EXPECT_FALSE(startsWithDriveLetter(""));

    std::string empty, digits = "0123456789", mixed = "12a";
    // An empty string passes as a number, so a caller that needs at least one digit must test for
    // emptiness itself.
    EXPECT_TRUE(FileUtils::isNumber(empty));
    EXPECT_TRUE(FileUtils::isNumber(digits));
    EXPECT_FALSE(FileUtils::isNumber(mixed));
    EXPECT_TRUE(FileUtils::isDigit('7'));
    EXPECT_FALSE(FileUtils::isDigit('a'));

    EXPECT_TRUE(FileUtils::compareNoCase("Vtl_Map.ZIP", "vtl_map.zip"));
    // A common prefix is not enough; the lengths must agree too.
    EXPECT_FALSE(FileUtils::compareNoCase("abc", "abcd"));
    EXPECT_FALSE(FileUtils::compareNoCase("abc", "abd"));
    // The count depends on the machine, so only its lower bound is fixed.
    EXPECT_GE(FileUtils::getNumberOfCores(), 1u);
}

using FileUtilsFoldersTest = FileTest;

TEST_F(FileUtilsFoldersTest, ProgramFoldersUnderHome)
{
    const std::string home = at("home");
    // homePath returns the variable verbatim, with or without its final slash, while the derived
    // paths must come out the same for both and never contain a double slash.
    const std::vector<std::string> homes = {home, home + "/"};
    for (const std::string& value : homes) {
        ScopedEnv env("HOME", value.c_str());
        EXPECT_EQ(FileUtils::homePath(), value);
        EXPECT_EQ(FileUtils::appDataPath(), home + "/Library/Application Support/Vantello");
        EXPECT_EQ(FileUtils::addDownloadDataPath(), home + "/Downloads/Vtl");
        // These two paths end in a separator and the two above do not, so code that appends a name
        // has to know which kind it got.
        EXPECT_EQ(FileUtils::vehicleImagesPath(), home + "/Library/Application Support/Vantello/VehicleImages/");
        EXPECT_EQ(FileUtils::infsPath(), home + "/Library/Application Support/Vantello/infs/");
    }
    // Nothing in this test creates these folders, so finding them shows that the getters make
    // them, parents included.
    for (const char* folder : {"/Library/Application Support/Vantello/VehicleImages",
                               "/Library/Application Support/Vantello/infs", "/Downloads/Vtl"})
        EXPECT_TRUE(exists(home + folder)) << folder;
}

TEST_F(FileUtilsFoldersTest, HomeFallsBackToThePasswordDatabase)
{
    // The entry belongs to the C library and must not be freed.
    const passwd* account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    // A null value stands for an unset variable; unset and empty must both lead to the account's
    // home folder.
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        ScopedEnv env("HOME", value);
        EXPECT_EQ(FileUtils::homePath(), account->pw_dir);
    }
}

TEST_F(FileUtilsFoldersTest, TempPathHasNoTrailingSeparator)
{
    // All trailing separators go here, so "/var/t//" gives "/var/t", but a lone "/" stays because
    // stripping it would leave no path. Unset and empty both give "/tmp".
    const std::vector<std::pair<const char*, std::string>> cases = {
        {nullptr, "/tmp"},      {"", "/tmp"},         {"/var/t/", "/var/t"},
        {"/var/t//", "/var/t"}, {"/var/t", "/var/t"}, {"/", "/"},
    };
    for (const auto& [value, expected] : cases) {
        ScopedEnv env("TMPDIR", value);
        EXPECT_EQ(FileUtils::tempPath(), expected) << (value ? value : "(unset)");
    }
}

TEST_F(FileUtilsFoldersTest, WorkingFolder)
{
    const std::string before = FileUtils::getcwd();
    ASSERT_EQ(::mkdir(at("work").c_str(), 0755), 0);
    // A successful change prints nothing, which the empty capture confirms.
    CaptureStdout();
    FileUtils::chdir(at("work").c_str());
    const std::string now = FileUtils::getcwd();
    FileUtils::chdir(before.c_str());
    EXPECT_EQ(GetCapturedStdout(), "");
    // getcwd reports a path with its links resolved, so the expected side must be canonical as
    // well; a test folder reached through a link would otherwise differ.
    EXPECT_EQ(now, FileUtils::canonicalPath(at("work").c_str()));
    EXPECT_EQ(FileUtils::getcwd(), before);

    // A failed change is only logged, with the system's error text, and the process stays where it
    // was.
    FileUtils::chdir(at("missing").c_str());
    EXPECT_EQ(FileUtils::getcwd(), before);
    EXPECT_TRUE(contains(testsupport::readLog(),
                         "[LOG_ERROR]chdir [CHDIR][FOLDER][FILE][DIR] Unable to change directory details: " +
                             std::string(std::strerror(ENOENT)) + "\n"));
}

TEST_F(FileUtilsFoldersTest, CanonicalPathOfAMissingFileIsEmpty)
{
    // The reason for the empty result goes to standard output. Comparing the whole capture also
    // rules out extra lines.
    CaptureStdout();
    EXPECT_EQ(FileUtils::canonicalPath(at("missing").c_str()), "");
    EXPECT_EQ(GetCapturedStdout(),
              "Error reading canonical path for " + at("missing") + " details: " + std::strerror(ENOENT) + "\n");
}

} // namespace
