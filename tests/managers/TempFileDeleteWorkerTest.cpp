/*
 * Runs a TempFileDeleteWorker on real folders, files and symbolic links below a temporary
 * directory and checks what is left on disk. The fixture's helpers build the tree from relative
 * names, start() is given the folder to search, and the worker's callback appends the number of
 * folders it deleted to mRuns under mLock. The tests wait for that entry before they look at the
 * disk or the log, because the callback marks the end of a run.
 */
#include "managers/setting/TempFileDeleteWorker.h"
#include "support/Eventually.h"
#include "support/LogReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class TempFileDeleteWorkerTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so no test works on an invalid
    // directory. The log is emptied so that later searches find just this test's lines.
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        testsupport::clearLog();
    }
    std::string at(const std::string& name) const { return mDir.filePath(QString::fromStdString(name)).toStdString(); }
    // mkpath creates missing parents and accepts a folder that exists already, so "save/E/E.ver"
    // yields both levels in one call.
    void folder(const std::string& name, std::initializer_list<const char*> files = {})
    {
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(at(name))));
        for (const char* file : files)
            touch(name + "/" + file);
    }
    void touch(const std::string& name)
    {
        QFile file(QString::fromStdString(at(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
        file.write("x");
    }
    void link(const std::string& target, const std::string& name)
    {
        ASSERT_EQ(::symlink(at(target).c_str(), at(name).c_str()), 0) << name;
    }
    // lstat looks at the last path component itself, so a link counts as present whatever has
    // become of its target.
    bool exists(const std::string& name) const
    {
        struct stat info {};
        return ::lstat(at(name).c_str(), &info) == 0;
    }
    // Hands out a copy made under the lock, so a test can index it while the callback may still
    // append.
    std::vector<int> runs()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mRuns;
    }
    // Waits until `count` runs have reported; false after 15 s.
    bool waitForRuns(size_t count)
    {
        std::unique_lock<std::mutex> lock(mLock);
        // The predicate is tested before the first wait, so a run that reported earlier is not
        // missed.
        return mReported.wait_for(lock, std::chrono::seconds(15), [&] { return mRuns.size() >= count; });
    }

    QTemporaryDir mDir;
    std::mutex mLock;
    std::condition_variable mReported;
    std::vector<int> mRuns;
    // Declared last so that the lock, the condition and the vector exist before the callback can
    // use them, and so that the worker is destroyed before they are.
    TempFileDeleteWorker mWorker{[this](int deleted, int) {
        std::lock_guard<std::mutex> lock(mLock);
        mRuns.push_back(deleted);
        mReported.notify_all();
    }};
};

// Three folders qualify: A, b and G. The count is of download folders, so A's files and its nested
// folder add nothing to it.
TEST_F(TempFileDeleteWorkerTest, DeletesOnlyFoldersThatHoldTheirOwnVerFile)
{
    folder("save/A", {"A.ver", "part.z01", ".hidden"});
    folder("save/A/deeper", {"x.bin"});
    folder("save/b", {"b.ver"});
    folder("save/Ordinary", {"data.bin"});
    // Names the looser rule of the file utilities takes for a download folder.
    folder("save/C", {"C.verx"});
    folder("save/D", {"D.version"});
    // A version "file" that is a folder or a link.
    folder("save/E/E.ver");
    folder("outside/M", {"M.ver", "keep.bin"});
    folder("save/F");
    link("outside/M/M.ver", "save/F/F.ver");
    // Links to download folders elsewhere, and a link inside a download folder.
    link("outside/M", "save/M");
    folder("save/G", {"G.ver"});
    // Deleting G must remove this link without following it; outside/M is checked further down.
    link("outside", "save/G/out");
    // A hidden folder stays even with a matching version file, and I.ver stays because it lies
    // directly in the searched folder.
    folder("save/.H", {".H.ver"});
    touch("save/I.ver");

    mWorker.start(at("save"));
    ASSERT_TRUE(testsupport::eventually([&] { return runs().size() == 1; }));
    EXPECT_EQ(runs(), std::vector<int>{3});
    for (const char* gone : {"save/A", "save/b", "save/G"})
        EXPECT_FALSE(exists(gone)) << gone;
    for (const char* kept : {"save/Ordinary/data.bin", "save/C/C.verx", "save/D/D.version", "save/E/E.ver",
                             "save/F/F.ver", "save/M", "save/.H/.H.ver", "save/I.ver", "outside/M/M.ver",
                             "outside/M/keep.bin"})
        EXPECT_TRUE(exists(kept)) << kept;
    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("[SETTING][FILE][DELETE] deleted temp files: 3"), std::string::npos) << log;
    EXPECT_NE(log.find("[SETTING][FILE][DELETE] Remove directory result : [1]"), std::string::npos);
}

// A folder of a download folder swapped for a link to the outside, again and again while the
// deletion walks the tree: round after round nothing outside goes, whenever the swap comes.
TEST_F(TempFileDeleteWorkerTest, AFolderSwappedForALinkDuringTheWalkLeadsNowhere)
{
    // The swap hits the walk at a random moment, so many rounds are needed to cover different
    // moments.
    constexpr int kFiles = 50;
    constexpr int kRounds = 300;
    folder("outside");
    for (int i = 0; i < kFiles; ++i)
        touch("outside/f" + std::to_string(i));
    const std::string sub = at("save/CARX/sub");
    // Lies beside CARX and has no held.ver, so the worker does not take the parked folder for a
    // download folder.
    const std::string held = at("save/held");
    const std::string outside = at("outside");
    for (int round = 0; round < kRounds; ++round) {
        folder("save/CARX", {"CARX.ver"});
        folder("save/CARX/sub");
        for (int i = 0; i < kFiles; ++i)
            ::close(::creat((sub + "/f" + std::to_string(i)).c_str(), 0644));
        std::atomic<bool> stop{false};
        std::thread swapper([&] {
            while (!stop) {
                // Fails once the worker has removed sub; the thread then just tries again until it
                // is told to stop.
                if (::rename(sub.c_str(), held.c_str()) != 0) {
                    std::this_thread::yield();
                    continue;
                }
                ::symlink(outside.c_str(), sub.c_str());
                std::this_thread::yield();
                ::unlink(sub.c_str());
                ::rename(held.c_str(), sub.c_str());
            }
        });
        mWorker.start(at("save"));
        // mRuns grows over the whole test, so round 0 waits for one entry and round 299 for 300.
        const bool reported = waitForRuns(static_cast<size_t>(round) + 1);
        // The thread is joined before the ASSERT, which returns on failure: destroying a joinable
        // std::thread would terminate the program.
        stop = true;
        swapper.join();
        ASSERT_TRUE(reported) << "round " << round;
        int left = 0;
        for (int i = 0; i < kFiles; ++i)
            left += exists("outside/f" + std::to_string(i)) ? 1 : 0;
        ASSERT_EQ(left, kFiles) << "round " << round;
        // Clears whatever the swap left behind, such as save/held, so that the next round starts
        // from a fresh tree.
        std::filesystem::remove_all(at("save"));
    }
}

TEST_F(TempFileDeleteWorkerTest, ASecondRequestStopsTheFirstRunWhichStillReports)
{
    for (int i = 0; i < 60; ++i) {
        const std::string name = "V" + std::to_string(i);
        folder("save/" + name, {(name + ".ver").c_str(), "a", "b", "c"});
    }
    mWorker.start(at("save"));
    // The second start comes without waiting, so how the work is divided is open: 20 folders in
    // the first run leave 40 for the second. Only the sum of 60 is fixed.
    mWorker.start(at("save"));
    ASSERT_TRUE(testsupport::eventually([&] { return runs().size() == 2; }));
    EXPECT_EQ(runs()[0] + runs()[1], 60);
    EXPECT_TRUE(QDir(QString::fromStdString(at("save"))).isEmpty());
}

TEST_F(TempFileDeleteWorkerTest, StopLeavesNoRunAndAnEmptyFolderNameDeletesNothing)
{
    setDebugLogEnable(true);
    // Nothing has been started yet, which gives the "stopped already" line; the stop after the run
    // gives the plain one.
    mWorker.stop();
    folder("cwd/W", {"W.ver"});
    const QString before = QDir::currentPath();
    // Makes the folder that holds W current, so an empty name taken as the current directory would
    // delete W and report 1 instead of 0.
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(at("cwd"))));
    mWorker.start("");
    ASSERT_TRUE(testsupport::eventually([&] { return runs().size() == 1; }));
    // The current directory belongs to the whole process, so it is put back before the checks.
    QDir::setCurrent(before);
    EXPECT_EQ(runs(), std::vector<int>{0});
    EXPECT_TRUE(exists("cwd/W/W.ver"));
    mWorker.stop();
    setDebugLogEnable(false);
    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("[SETTING][PLATFORM][FILE][DELETE] mTempFileDeleteThreadId stopped already"),
              std::string::npos);
    // The line break in the search text keeps "stopped already" from matching.
    EXPECT_NE(log.find("[SETTING][PLATFORM][FILE][DELETE] mTempFileDeleteThreadId stopped\n"), std::string::npos);
}

} // namespace
