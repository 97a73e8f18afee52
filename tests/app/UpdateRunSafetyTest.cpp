// Whole update runs and what lies beside the package: a link in the download folder where the
// package's folders go is never written through (the run ends on its error page with the file
// named, on screen, in the error log and in the log); the user's files on the drive stay.
#include "UpdateRunFixture.h"

#include "support/LogReader.h"

#include <unistd.h>

namespace {

using namespace updateruntest;

struct LinkCase {
    const char* link;   // below the download folder, pointing at a folder outside
    const char* logged; // what the log line of the refusal names
};

TEST_F(UpdateRunTest, ALinkInTheDownloadFolderIsNeverWrittenThroughAndEndsTheRun)
{
    const LinkCase cases[] = {
        {"CARX", "CARX refused: it is a link"},
        {"CARX/SW", "SW on the way is a link"},
        {"CARX/NAV", "NAV on the way is a link"},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.link);
        TearDown();
        SetUp();
        testsupport::clearLog();
        const std::string outside = mDir->path().toStdString() + "/outside";
        const std::string link = dl() + "/" + c.link;
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(outside)));
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(FileUtils::dirname(link.c_str()))));
        ASSERT_EQ(::symlink(outside.c_str(), link.c_str()), 0);
        addPackage();
        startRun();
        ASSERT_TRUE(eventually([&] { return ended(); }));
        EXPECT_EQ(scenes(), std::vector<std::string>{"scene " + std::to_string(SCENE_UPDATE_ERROR)});
        EXPECT_EQ(mRun->manager().getPhase(), UpdateManager::PHASE_CANCELLED);
        // The error log's record names a file below the link, the log the link.
        EXPECT_TRUE(eventually([&] { return contains(errorLog(), ",ED:FILE_WRITE,"); })) << errorLog();
        EXPECT_TRUE(contains(errorLog(), link + "/")) << errorLog();
        EXPECT_TRUE(contains(testsupport::readLog(), c.logged));
        // Give what may still run a moment: nothing reaches the outside, the link stays a link.
        mFacade.reset();
        EXPECT_TRUE(files(outside).empty()) << testing::PrintToString(names(outside));
        struct stat info {};
        ASSERT_EQ(::lstat(link.c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        std::filesystem::remove_all(outside);
    }
}

// A killed run leaves the temporary of the file it was copying; the next run removes it, and the
// user's own files named alike stay.
TEST_F(UpdateRunTest, ARunRemovesWhatAKilledCopyLeftAndKeepsTheUsersFiles)
{
    const std::vector<std::string> users = {"My Photos/2019/holiday.2019.07.tmp", "backup/db.1.2.tmp",
                                            "SW/BIN/notes.1.2.tmp"};
    const std::vector<std::string> leftovers = {"SW/BIN/sw.img.4242.0.tmp", "NAV/nav.bin.4242.3.tmp"};
    for (const auto& group : {users, leftovers})
        for (const std::string& name : group) {
            ASSERT_TRUE(QDir().mkpath(QString::fromStdString(FileUtils::dirname((drive() + "/" + name).c_str()))));
            testsupport::writeFile(drive() + "/" + name, "partial");
        }
    addPackage();
    startRun();
    ASSERT_TRUE(eventually([&] { return ended(); }));
    EXPECT_EQ(scenes(), std::vector<std::string>{"scene " + std::to_string(SCENE_UPDATE_DOWNLOAD_COMPLETE)});
    for (const std::string& name : users)
        EXPECT_EQ(readFile(drive() + "/" + name), "partial") << name;
    for (const std::string& name : leftovers)
        EXPECT_FALSE(std::filesystem::exists(drive() + "/" + name)) << name;
    for (const auto& [name, bytes] : packageFiles())
        EXPECT_TRUE(readFile(drive() + "/" + name) == bytes) << name;
}

} // namespace
