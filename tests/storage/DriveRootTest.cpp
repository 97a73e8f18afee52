/*
 * Checks that a DriveRoot works only on the very folder it found when it was constructed, and only
 * on paths below it. Most steps use a plain folder in a temporary directory, which is deleted,
 * replaced or surrounded by folders and links that must stay untouched. The last test mounts a
 * real exFAT image and pulls it. Results are compared with what the file system itself shows, so a
 * refusal that still left something behind is noticed.
 */
#include "storage/copy/DriveRoot.h"

#include "LoopDrive.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

// Asks the file system directly, independent of DriveRoot. stat follows links, so a link to a
// folder counts as one; a missing path gives false.
bool isFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

class DriveRootTest : public ::testing::Test {
protected:
    QTemporaryDir mTemp;
    // Initialised from mTemp, so it must stay declared after it. The drive is a subfolder, which
    // lets a test delete it and place neighbours beside it while the temporary directory remains.
    std::string mDrive = mTemp.path().toStdString() + "/drive";

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(QString::fromStdString(mDrive))); }
};

TEST_F(DriveRootTest, AFolderDriveStaysMountedUntilItIsDeletedOrReplaced)
{
    // The slash at the end is dropped: path() gives the folder without it.
    const DriveRoot root(mDrive + "/");
    ASSERT_TRUE(root.chosen());
    EXPECT_EQ(root.path(), mDrive);
    EXPECT_TRUE(root.isMounted());
    EXPECT_TRUE(root.sync());
    ASSERT_TRUE(root.makeFolders(mDrive + "/a"));
    // The temporary stream closes at the end of the statement, so the content has left its buffer
    // before syncFile runs.
    std::ofstream(mDrive + "/a/VEH.ver") << "VEH|1\n";
    EXPECT_TRUE(root.syncFile(mDrive + "/a/VEH.ver"));
    EXPECT_FALSE(root.syncFile(mDrive + "/a/missing.ver"));

    ASSERT_TRUE(QDir(QString::fromStdString(mDrive)).removeRecursively());
    EXPECT_FALSE(root.isMounted());
    EXPECT_FALSE(root.sync());
    EXPECT_FALSE(root.syncFile(mDrive + "/a/VEH.ver"));
    EXPECT_FALSE(root.makeFolders(mDrive + "/a"));
    EXPECT_FALSE(isFolder(mDrive)) << "the vanished drive folder was recreated";

    // A new folder at the same path is not the drive that was chosen, even when it gets the same
    // inode number (its birth time tells them apart; the clock behind it ticks in milliseconds).
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(mDrive)));
    EXPECT_FALSE(root.isMounted());
    EXPECT_FALSE(root.makeFolders(mDrive + "/a"));
    EXPECT_FALSE(isFolder(mDrive + "/a"));
    // What lies in the new folder is neither seen nor removed through the root.
    std::ofstream(mDrive + "/file").put('x');
    EXPECT_EQ(root.fileSize(mDrive + "/file"), -1);
    EXPECT_FALSE(root.removeFile(mDrive + "/file"));
    EXPECT_FALSE(root.locate(mDrive + "/file").found());
    EXPECT_FALSE(root.clearCompanions(mDrive + "/file"));
    // The byte is still there, so the refused calls above did not touch the file.
    EXPECT_EQ(std::ifstream(mDrive + "/file").get(), 'x');
}

// A root built on a missing folder, an empty path or a regular file is not chosen, and makeFolders
// does not create the missing folder to make up for it.
TEST_F(DriveRootTest, AMissingFolderIsNeverChosen)
{
    const DriveRoot missing(mDrive + "/missing");
    EXPECT_FALSE(missing.chosen());
    EXPECT_FALSE(missing.isMounted());
    EXPECT_FALSE(missing.makeFolders(mDrive + "/missing/a"));
    EXPECT_FALSE(isFolder(mDrive + "/missing"));
    EXPECT_FALSE(DriveRoot("").chosen());

    std::ofstream(mDrive + "/file").put('x');
    EXPECT_FALSE(DriveRoot(mDrive + "/file").chosen());
}

TEST_F(DriveRootTest, MakesFoldersOnlyBelowTheRoot)
{
    const DriveRoot root(mDrive);
    // Doubled slashes and one at the end are accepted and name the same folder as a/b/c.
    EXPECT_TRUE(root.makeFolders(mDrive + "/a/b//c/"));
    EXPECT_TRUE(isFolder(mDrive + "/a/b/c"));
    EXPECT_TRUE(root.makeFolders(mDrive + "/a/b/c")) << "existing folders are fine";
    EXPECT_TRUE(root.makeFolders(mDrive + "/")) << "the root itself needs nothing";
    std::ofstream(mDrive + "/a/b/c/file") << "12345";
    EXPECT_EQ(root.fileSize(mDrive + "/a/b/c/file"), 5);
    EXPECT_TRUE(root.locate(mDrive + "/a/b/c/file").found());
    EXPECT_TRUE(root.removeFile(mDrive + "/a/b/c/file"));
    EXPECT_TRUE(root.removeFile(mDrive + "/a/b/c/file")) << "a missing file is gone already";
    EXPECT_EQ(root.fileSize(mDrive + "/a/b/c/file"), -1);
    EXPECT_FALSE(root.locate(mDrive).found()) << "the root is no file";

    struct Case {
        std::string folder;
        std::string mustNotExist;
    };
    // mustNotExist is where a folder would appear if the path were followed. "drive2/x" begins
    // with the same characters as the root but is not below it, so comparing prefixes must respect
    // the slash. The path with "/./" would stay inside, yet is refused like those with "..".
    const Case refused[] = {
        {mTemp.path().toStdString() + "/elsewhere", mTemp.path().toStdString() + "/elsewhere"},
        {mDrive + "2/x", mDrive + "2"},
        {mDrive + "/../outside", mTemp.path().toStdString() + "/outside"},
        {mDrive + "/a/../../outside2", mTemp.path().toStdString() + "/outside2"},
        {mDrive + "/./dot", mDrive + "/dot"},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(root.makeFolders(c.folder)) << c.folder;
        EXPECT_FALSE(isFolder(c.mustNotExist)) << c.folder;
        EXPECT_FALSE(root.locate(c.folder + "/file").found()) << c.folder;
    }

    // A link on the drive is not followed out of it.
    const std::string outside = mTemp.path().toStdString() + "/linked";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(outside)));
    ASSERT_EQ(::symlink(outside.c_str(), (mDrive + "/link").c_str()), 0);
    EXPECT_FALSE(root.makeFolders(mDrive + "/link/x"));
    EXPECT_FALSE(isFolder(outside + "/x"));
    std::ofstream(outside + "/file") << "123";
    ASSERT_TRUE(root.makeFolders(mDrive + "/a/b"));
    // A second link deeper down: every folder on the way has to be checked, not just the first one
    // below the root.
    ASSERT_EQ(::symlink(outside.c_str(), (mDrive + "/a/b/inner").c_str()), 0);
    for (const std::string& through : {mDrive + "/link/file", mDrive + "/a/b/inner/file"}) {
        EXPECT_FALSE(root.locate(through).found()) << through;
        EXPECT_EQ(root.fileSize(through), -1) << through;
        EXPECT_FALSE(root.removeFile(through)) << through;
    }
    EXPECT_TRUE(std::ifstream(outside + "/file").good());
}

TEST_F(DriveRootTest, APulledDriveIsNoLongerTheOneChosen)
{
    std::string whyNot;
    const auto drive = testsupport::mountExfatDrive(mTemp.path().toStdString() + "/drive.img", mDrive, whyNot);
    if (!whyNot.empty()) GTEST_SKIP() << "no real drive: " << whyNot;
    ASSERT_TRUE(drive);
    // Has to come after mounting: built earlier, the root would stand for the folder under the
    // mount point.
    const DriveRoot root(mDrive);
    ASSERT_TRUE(root.isMounted());
    ASSERT_TRUE(root.makeFolders(mDrive + "/maps"));

    // Taken as a baseline, because the device may have been written to before this point.
    const long long before = drive->bytesWritten();
    {
        // 4 << 20 is 4194304 bytes, 4 MiB.
        std::ofstream(mDrive + "/maps/data", std::ios::binary) << std::string(4 << 20, 'm');
    }
    ASSERT_TRUE(root.sync());
    // At least, not exactly: the file system writes its own structures along with the data.
    EXPECT_GE(drive->bytesWritten() - before, 4LL << 20) << "the data did not reach the device";

    // From here the path leads to the plain folder under the mount point. It exists and could be
    // written to, so only its identity tells the root that the drive is gone.
    drive->pull();
    EXPECT_TRUE(isFolder(mDrive)) << "the mount point stays behind";
    EXPECT_FALSE(root.isMounted());
    EXPECT_FALSE(root.makeFolders(mDrive + "/maps"));
    EXPECT_FALSE(isFolder(mDrive + "/maps")) << "a folder was made on the disk under the mount point";
    EXPECT_FALSE(root.sync());
}

} // namespace
