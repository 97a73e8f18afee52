/*
 * Tests trustedfile::read and trustedfile::check, which judge a file by its kind, its owner, its
 * mode and its folder. The cases plant files with chosen modes, ask for the outcome and compare
 * the log line that explains a refusal. Refused and Missing are separate outcomes, and in both the
 * text handed to read stays as it was. The ownership checks come last because they are skipped
 * where files cannot be given to another user.
 */
#include "FileTestSupport.h"

#include "core/file/TrustedFile.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

using trustedfile::Outcome;

class TrustedFileTest : public filetest::FileTest {
protected:
    // `folder`/configInfo.xml holding "settings", with the two modes.
    std::string plant(const std::string& folder, mode_t folderMode, mode_t fileMode)
    {
        // The folder starts with 0700 and gets its final mode last, because 0500 would keep an
        // ordinary user from creating the file in it. ASSERT cannot be used here, as it needs a
        // function that returns void.
        EXPECT_EQ(::mkdir(at(folder).c_str(), 0700), 0);
        const std::string path = at(folder + "/configInfo.xml");
        testsupport::writeFile(path, "settings");
        // chmod sets the exact bits, whereas a mode given at creation is reduced by the umask.
        EXPECT_EQ(::chmod(path.c_str(), fileMode), 0);
        EXPECT_EQ(::chmod(at(folder).c_str(), folderMode), 0);
        return path;
    }
};

// Anyone who may write the file or the folder that holds it could have planted or swapped it.
TEST_F(TrustedFileTest, OnlyAFileNobodyElseCanHaveWrittenCounts)
{
    // `why` is the end of the expected log line. The folder with mode 01777 passes although others
    // may write to it: the sticky bit keeps them from renaming or deleting files they do not own.
    struct Case {
        const char* folder;
        mode_t folderMode, fileMode;
        Outcome outcome;
        const char* why;
    } cases[] = {
        {"private", 0700, 0600, Outcome::Trusted, ""},
        {"readable", 0755, 0644, Outcome::Trusted, ""},
        {"readonly", 0500, 0400, Outcome::Trusted, ""},
        {"sticky", 01777, 0644, Outcome::Trusted, ""},
        {"openFile", 0700, 0666, Outcome::Refused, "it may be written by group or others (mode 0666)"},
        {"groupFile", 0700, 0620, Outcome::Refused, "it may be written by group or others (mode 0620)"},
        {"openFolder", 0777, 0644, Outcome::Refused, "its folder may be written by group or others (mode 0777)"},
        {"groupFolder", 0770, 0600, Outcome::Refused, "its folder may be written by group or others (mode 0770)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // An accepted file must leave no [TRUST] line, so lines from an earlier case have to go
        // first.
        testsupport::clearLog();
        const std::string path = plant(c.folder, c.folderMode, c.fileMode);
        // The starting text shows whether read touched its output: it must survive a refusal.
        std::string text = "before";
        EXPECT_EQ(trustedfile::read(path, text, "test"), c.outcome);
        EXPECT_EQ(trustedfile::check(path, "test"), c.outcome);
        EXPECT_EQ(text, c.outcome == Outcome::Trusted ? "settings" : "before");
        if (c.outcome == Outcome::Refused)
            EXPECT_TRUE(contains(testsupport::readLog(),
                                 "[SYSTEM][FILE][TRUST][ERROR] " + path + " is ignored: " + c.why + "\n"));
        else
            EXPECT_FALSE(contains(testsupport::readLog(), "[TRUST]"));
    }
}

TEST_F(TrustedFileTest, ALinkAFolderAnotherUsersFileAndAMissingFile)
{
    const std::string real = plant("real", 0700, 0600);
    ASSERT_EQ(::mkdir(at("links").c_str(), 0700), 0);
    // The target would pass if it were read directly, so the refusal comes from the link itself.
    ASSERT_EQ(::symlink(real.c_str(), at("links/configInfo.xml").c_str()), 0);
    ASSERT_EQ(::mkdir(at("links/folder").c_str(), 0700), 0);
    std::string text;
    EXPECT_EQ(trustedfile::read(at("links/configInfo.xml"), text, "test"), Outcome::Refused);
    EXPECT_TRUE(contains(testsupport::readLog(), "configInfo.xml is ignored: it is a link\n"));
    EXPECT_EQ(trustedfile::read(at("links/folder"), text, "test"), Outcome::Refused);
    EXPECT_TRUE(contains(testsupport::readLog(), "folder is ignored: it is no plain file\n"));
    EXPECT_EQ(trustedfile::read(at("links/missing.xml"), text, "test"), Outcome::Missing);
    // A missing folder gives the same outcome as a missing file.
    EXPECT_EQ(trustedfile::read(at("nowhere/missing.xml"), text, "test"), Outcome::Missing);
    EXPECT_TRUE(text.empty());

    // The modes of both files and folders would pass, which leaves the owner as the one reason to
    // refuse.
    const std::string foreign = plant("foreign", 0700, 0644);
    const std::string foreignFolder = plant("foreignFolder", 0755, 0644);
    // Giving a file to another user normally takes root. One case changes the file's owner and the
    // other the folder's, so each message is tested alone.
    if (::chown(foreign.c_str(), 65534, 65534) != 0 || ::chown(at("foreignFolder").c_str(), 65534, 65534) != 0)
        GTEST_SKIP() << "files cannot be given to another user here";
    EXPECT_EQ(trustedfile::read(foreign, text, "test"), Outcome::Refused);
    EXPECT_TRUE(contains(testsupport::readLog(),
                         "foreign/configInfo.xml is ignored: it belongs to another user (uid 65534)\n"));
    EXPECT_EQ(trustedfile::check(foreignFolder, "test"), Outcome::Refused);
    EXPECT_TRUE(contains(testsupport::readLog(),
                         "foreignFolder/configInfo.xml is ignored: its folder belongs to another user (uid 65534)\n"));
    EXPECT_TRUE(text.empty());
}

} // namespace
