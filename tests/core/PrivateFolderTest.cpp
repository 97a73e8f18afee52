/*
 * Checks a folder object meant for one user by looking at the modes, links and contents it leaves
 * on disk. A test builds its paths below the fixture's folder, constructs the object and asks
 * isOpen() before using it; error() tells why a folder was refused. Creating files and removing
 * them goes through the open object by plain name.
 */
#include "FileTestSupport.h"

#include "core/file/PrivateFolder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

class PrivateFolderTest : public filetest::FileTest {
protected:
    // lstat looks at the name itself, so a link is never mistaken for its target. The mask keeps
    // the setuid, setgid and sticky bits, so a comparison with 0700 also requires those to be
    // clear.
    static mode_t modeOf(const std::string& path)
    {
        struct stat info {};
        EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    }
};

TEST_F(PrivateFolderTest, CreatesTheFolderForItsOwnerOnly)
{
    // The parents do not exist yet and are made on the way; the trailing slash does not appear in
    // path().
    const PrivateFolder folder(at("data/deeper/Vtl/"));
    ASSERT_TRUE(folder.isOpen()) << folder.error();
    EXPECT_EQ(folder.path(), at("data/deeper/Vtl"));
    EXPECT_EQ(modeOf(at("data/deeper/Vtl")), 0700u);
}

// Under umask 000 the folders made on the way were 0777: another user could swap what lies in them.
TEST_F(PrivateFolderTest, FoldersMadeOnTheWayAreTheOwnersAloneWhateverTheUmask)
{
    ASSERT_EQ(::mkdir(at("home").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(at("home/Library").c_str(), 0755), 0);
    // 0277 even takes write permission from the owner: a plain mkdir with 0700 would leave 0500.
    for (const mode_t mask : {0000, 0022, 0277}) {
        SCOPED_TRACE(mask);
        const std::string top = "home/Library/Application Support" + std::to_string(mask);
        // The umask belongs to the whole process, so it is changed around the constructor only and
        // put back before an assertion can leave the test.
        const mode_t before = ::umask(mask);
        const PrivateFolder folder(at(top + "/deeper/Vantello"));
        ::umask(before);
        ASSERT_TRUE(folder.isOpen()) << folder.error();
        EXPECT_EQ(modeOf(at(top)), 0700u);
        EXPECT_EQ(modeOf(at(top + "/deeper")), 0700u);
        EXPECT_EQ(modeOf(at(top + "/deeper/Vantello")), 0700u);
    }
    EXPECT_EQ(modeOf(at("home/Library")), 0755u) << "a folder that was there keeps its mode";
    EXPECT_EQ(modeOf(at("home")), 0755u);
}

TEST_F(PrivateFolderTest, TakesAwayOthersPermissionsOnAFolderOfItsOwner)
{
    ASSERT_EQ(::mkdir(at("Vtl").c_str(), 0777), 0);
    // mkdir's mode is reduced by the umask, 0777 becoming 0755 under 022. chmod is not, so this
    // really opens the folder to everyone.
    ASSERT_EQ(::chmod(at("Vtl").c_str(), 0777), 0);
    const PrivateFolder folder(at("Vtl"));
    ASSERT_TRUE(folder.isOpen()) << folder.error();
    EXPECT_EQ(modeOf(at("Vtl")), 0700u);
}

TEST_F(PrivateFolderTest, RefusesALinkAFileAndAnotherUsersFolder)
{
    ASSERT_EQ(::mkdir(at("elsewhere").c_str(), 0777), 0);
    // Read back, since the umask may have reduced the mode given to mkdir.
    const mode_t modeBefore = modeOf(at("elsewhere"));
    ASSERT_EQ(::symlink(at("elsewhere").c_str(), at("link").c_str()), 0);
    testsupport::writeFile(at("file"), "x");
    ASSERT_EQ(::mkdir(at("foreign").c_str(), 0700), 0);
    // Giving a folder to another user needs privileges, so that part is checked only where chown
    // succeeds.
    const bool canChown = ::chown(at("foreign").c_str(), 65534, 65534) == 0;

    for (const char* name : {"link", "file"}) {
        const PrivateFolder folder(at(name));
        EXPECT_FALSE(folder.isOpen()) << name;
        EXPECT_EQ(folder.error(), "is not a folder of its own (a link or a file)") << name;
        EXPECT_FALSE(folder.createFile("packageInfo.xml").isOpen());
    }
    EXPECT_EQ(modeOf(at("elsewhere")), modeBefore) << "the link's target is left alone";
    if (canChown) {
        const PrivateFolder folder(at("foreign"));
        EXPECT_FALSE(folder.isOpen());
        EXPECT_EQ(folder.error(), "belongs to another user (uid 65534)");
    }
}

TEST_F(PrivateFolderTest, CreateFileReplacesALinkWithoutWritingThroughIt)
{
    const PrivateFolder folder(at("Vtl"));
    ASSERT_TRUE(folder.isOpen()) << folder.error();
    testsupport::writeFile(at("victim"), "keep");
    // The link is placed after the folder was opened, so the creation of the file has to deal with
    // it.
    ASSERT_EQ(::symlink(at("victim").c_str(), folder.filePath("packageInfo.xml").c_str()), 0);

    const FileDescriptor file = folder.createFile("packageInfo.xml");
    ASSERT_TRUE(file.isOpen());
    ASSERT_EQ(::write(file.get(), "new", 3), 3);
    EXPECT_EQ(testsupport::readFile(at("victim")), "keep");
    EXPECT_EQ(testsupport::readFile(folder.filePath("packageInfo.xml")), "new");
    EXPECT_EQ(modeOf(folder.filePath("packageInfo.xml")), 0600u);

    // Only a name directly inside the folder is accepted; these are empty, name a folder or lead
    // into another one.
    for (const char* bad : {"", ".", "..", "a/b"})
        EXPECT_FALSE(folder.createFile(bad).isOpen()) << bad;
    EXPECT_TRUE(folder.removeFile("packageInfo.xml"));
    // Removing a file that is already gone counts as success.
    EXPECT_TRUE(folder.removeFile("packageInfo.xml"));
    EXPECT_FALSE(exists(folder.filePath("packageInfo.xml")));
}

} // namespace
