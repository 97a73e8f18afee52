/*
 * Tests removeTempDir, which removes a folder tree but only below a root passed with it. The trees
 * hold hidden files, links and a locked folder, and the result is compared with what is left on
 * disk, both inside and outside the root.
 */
#include "FileTestSupport.h"

#include "core/file/FileUtils.h"
#include "support/Unprivileged.h"

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileUtilsMapDataTest : public filetest::FileTest {
protected:
    // removeTempDir of `path` below the test folder.
    bool removeTempDir(const std::string& path) const
    {
        // The root is the whole test folder, so tests that need a narrower one call FileUtils
        // directly.
        return FileUtils::removeTempDir(QString::fromStdString(at("")), QString::fromStdString(path));
    }
};

TEST_F(FileUtilsMapDataTest, RemoveTempDir)
{
    // A folder that is already gone counts as removed.
    EXPECT_TRUE(removeTempDir(at("missing")));

    folder("tree/.dot", {".hidden"});
    folder("tree/sub", {"a", "b"});
    testsupport::writeFile(at("tree/file"), "x");
    // The link's target is missing, so an existence check that follows links would overlook it and
    // leave the tree not empty.
    link(at("nowhere"), at("tree/dangling"));
    EXPECT_TRUE(removeTempDir(at("tree") + "/"));
    EXPECT_FALSE(exists(at("tree")));
}

TEST_F(FileUtilsMapDataTest, CleanUpNeverFollowsLinksOutOfTheFolder)
{
    const std::string outside = folder("outside", {"keep.bin"});
    folder("save/A", {"A.ver"});
    link(outside, at("save/A/link"));
    EXPECT_TRUE(removeTempDir(at("save/A")));
    EXPECT_FALSE(exists(at("save/A")));
    EXPECT_TRUE(exists(outside + "/keep.bin"));

    // A link given directly, with or without a trailing '/', goes as a link.
    link(outside, at("direct"));
    // With a '/' at the end the system would normally follow the link to its target.
    EXPECT_TRUE(removeTempDir(at("direct") + "/"));
    EXPECT_FALSE(exists(at("direct")));
    EXPECT_TRUE(exists(outside + "/keep.bin"));

    // A link on the way below the root is not passed, nor does ".." leave the root.
    folder("outside/inner", {"keep.bin"});
    folder("save/real", {});
    link(outside, at("save/link"));
    const QString root = QString::fromStdString(at("save"));
    EXPECT_FALSE(FileUtils::removeTempDir(root, QString::fromStdString(at("save/link/inner"))));
    // The first ".." leads from real to save and the second out of save, so the path would end at
    // outside/inner.
    EXPECT_FALSE(FileUtils::removeTempDir(root, QString::fromStdString(at("save/real/../../outside/inner"))));
    EXPECT_TRUE(exists(outside + "/inner/keep.bin"));
    EXPECT_TRUE(exists(at("save/link")));
}

TEST_F(FileUtilsMapDataTest, RemoveTempDirStopsAtWhatItCannotRemove)
{
    // Root may delete despite the permission bits, so the failure can only be produced without
    // those rights.
    if (testsupport::rerunUnprivileged()) return;
    folder("tree/locked", {"a"});
    // Deleting a file needs write permission on its folder, not on the file. The mode is put back
    // at the end so that the tree can be removed.
    ASSERT_EQ(::chmod(at("tree/locked").c_str(), 0555), 0);
    EXPECT_FALSE(removeTempDir(at("tree")));
    EXPECT_TRUE(exists(at("tree/locked/a")));
    ::chmod(at("tree/locked").c_str(), 0755);
}

} // namespace
