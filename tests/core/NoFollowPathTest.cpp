// Paths below a folder of the program's own, walked without following links: removals and new
// files never reach through a link into the folder it points at.
#include "FileTestSupport.h"

#include "core/file/NoFollowPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

using filetest::FileTest;

class NoFollowPathTest : public FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        build();
    }

    // dl/tree (a folder holding a file, a link to the outside folder and a folder below it),
    // dl/link -> outside, dl/deep/link -> outside; outside/inner/file. Made anew at each call.
    void build()
    {
        std::filesystem::remove_all(at("dl"));
        std::filesystem::remove_all(at("outside"));
        for (const char* folder : {"dl", "dl/tree", "dl/tree/sub", "dl/deep", "outside", "outside/inner"})
            ASSERT_EQ(::mkdir(at(folder).c_str(), 0755), 0) << folder;
        for (const char* file : {"dl/tree/file", "dl/tree/sub/file", "outside/file", "outside/inner/file"})
            testsupport::writeFile(at(file), "x");
        for (const char* link : {"dl/link", "dl/deep/link", "dl/tree/link"})
            ASSERT_EQ(::symlink(at("outside").c_str(), at(link).c_str()), 0) << link;
    }

    void expectOutsideWhole(const std::string& what) const
    {
        for (const char* file : {"outside/file", "outside/inner/file"})
            EXPECT_TRUE(exists(at(file))) << what << ": " << file;
    }
};

TEST_F(NoFollowPathTest, RemovalsTakeALinkAsALinkAndNeverPassThroughOne)
{
    struct Case {
        const char* path;  // below dl
        bool removed;      // the call's result
        const char* gone;  // below the test folder, gone afterwards (or null)
        const char* stays; // below the test folder, still there (or null)
    };
    const Case trees[] = {
        {"link/", true, "dl/link", nullptr},
        {"link/.", true, "dl/link", nullptr},
        {"link/inner", false, nullptr, "dl/link"},
        {"link/inner/", false, nullptr, "dl/link"},
        {"deep/link/inner", false, nullptr, "dl/deep/link"},
        {"tree/./", true, "dl/tree", nullptr},
        {"missing/folder", true, nullptr, nullptr},
    };
    for (const Case& c : trees) {
        build();
        EXPECT_EQ(nofollow::removeTree(at("dl"), at("dl/") + c.path), c.removed) << c.path;
        if (c.gone) {
            EXPECT_FALSE(exists(at(c.gone))) << c.path;
        }
        if (c.stays) {
            EXPECT_TRUE(exists(at(c.stays))) << c.path;
        }
        expectOutsideWhole(c.path);
        EXPECT_TRUE(exists(at("dl"))) << c.path;
    }
    build();

    // Files: the link itself, never what lies behind it.
    EXPECT_TRUE(nofollow::removeFile(at("dl"), at("dl/tree/link")));
    EXPECT_FALSE(exists(at("dl/tree/link")));
    EXPECT_FALSE(nofollow::removeFile(at("dl"), at("dl/link/file")));
    EXPECT_FALSE(nofollow::removeFile(at("dl"), at("dl/deep/link/inner/file")));
    EXPECT_FALSE(nofollow::removeFile(at("dl"), at("dl/tree"))); // a folder is no file
    expectOutsideWhole("files");

    // Empty folders: a link counts as content and is left alone, as is the folder behind it.
    ASSERT_EQ(::mkdir(at("dl/deep/empty").c_str(), 0755), 0);
    EXPECT_FALSE(nofollow::removeEmptyFolders(at("dl"), at("dl/deep")));
    EXPECT_FALSE(exists(at("dl/deep/empty")));
    EXPECT_TRUE(exists(at("dl/deep/link")));
    EXPECT_FALSE(nofollow::removeEmptyFolders(at("dl"), at("dl/link/inner")));
    EXPECT_FALSE(nofollow::removeEmptyFolders(at("dl"), at("dl/link")));
    expectOutsideWhole("empty folders");

    // Never the root itself, nor anything beside it.
    for (const char* outside : {"", "/", "/.", "/..", "/../outside", "/tree/../../outside"})
        EXPECT_FALSE(nofollow::removeTree(at("dl"), at("dl") + outside)) << outside;
    EXPECT_FALSE(nofollow::removeTree(at("dl"), at("outside")));
    expectOutsideWhole("outside");
    EXPECT_TRUE(exists(at("dl/tree/file")));
}

TEST_F(NoFollowPathTest, NewFilesAreWrittenBelowTheRootOnly)
{
    // A link where the file goes is replaced by the file; a link on the way stops the write.
    FileDescriptor replaced = nofollow::createFile(at("dl"), at("dl/tree/link"), 0644);
    ASSERT_TRUE(replaced.isOpen());
    struct stat info {};
    ASSERT_EQ(::lstat(at("dl/tree/link").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));

    for (const char* through : {"dl/link/new", "dl/link/inner/new", "dl/deep/link/new"}) {
        EXPECT_FALSE(nofollow::createFile(at("dl"), at(through), 0644).isOpen()) << through;
        EXPECT_FALSE(exists(at("outside/new"))) << through;
        EXPECT_FALSE(exists(at("outside/inner/new"))) << through;
    }
    EXPECT_TRUE(contains(testsupport::readLog(), "[FILE][PATH][ERROR] new refused"));

    // Missing folders are made, the root among them.
    const FileDescriptor made = nofollow::createFile(at("fresh"), at("fresh/a/b/file"), 0600);
    ASSERT_TRUE(made.isOpen());
    ASSERT_EQ(::write(made.get(), "y", 1), 1);
    EXPECT_EQ(testsupport::readFile(at("fresh/a/b/file")), "y");
    ASSERT_EQ(::stat(at("fresh/a/b/file").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(at("fresh/a").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 022, 0u);
}

// Opening, writing anew and renaming: a link on the way or at the name is never passed or written
// through; a file written anew replaces a link at its name.
TEST_F(NoFollowPathTest, OpenedReplacedAndRenamedFilesNeverPassALink)
{
    ASSERT_EQ(::symlink(at("outside/file").c_str(), at("dl/tree/filelink").c_str()), 0);
    for (const char* through : {"dl/link/file", "dl/deep/link/inner/file", "dl/tree/filelink"}) {
        EXPECT_FALSE(nofollow::openFile(at("dl"), at(through), O_RDWR).isOpen()) << through;
        EXPECT_EQ(errno, ELOOP) << through;
        EXPECT_FALSE(nofollow::openFile(at("dl"), at(through), O_WRONLY | O_CREAT, 0644).isOpen()) << through;
    }
    EXPECT_FALSE(nofollow::replaceFile(at("dl"), at("dl/link/inner/file"), "new", 0644));
    EXPECT_EQ(errno, ELOOP);
    EXPECT_FALSE(nofollow::rename(at("dl"), at("dl/tree/file"), at("dl/link/moved")));
    EXPECT_FALSE(nofollow::rename(at("dl"), at("dl/link/file"), at("dl/tree/moved")));
    EXPECT_EQ(testsupport::readFile(at("outside/file")), "x");
    EXPECT_EQ(testsupport::readFile(at("outside/inner/file")), "x");
    EXPECT_FALSE(exists(at("outside/moved")));
    EXPECT_TRUE(contains(testsupport::readLog(), "[FILE][PATH][ERROR] file refused: link on the way is a link"));

    // Made with its folders, and a link at the name replaced.
    const FileDescriptor opened = nofollow::openFile(at("dl"), at("dl/new/deeper/file"), O_WRONLY | O_CREAT, 0600);
    ASSERT_TRUE(opened.isOpen());
    ASSERT_TRUE(nofollow::replaceFile(at("dl"), at("dl/tree/filelink"), "replaced", 0644));
    EXPECT_EQ(testsupport::readFile(at("dl/tree/filelink")), "replaced");
    EXPECT_EQ(testsupport::readFile(at("outside/file")), "x");
    ASSERT_TRUE(nofollow::rename(at("dl"), at("dl/tree/filelink"), at("dl/moved/here")));
    EXPECT_EQ(testsupport::readFile(at("dl/moved/here")), "replaced");
    expectOutsideWhole("written");
}

} // namespace
