#include "managers/setting/TempFileDeleteWorker.h"
#include "support/Eventually.h"
#include "support/LogReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <vector>

namespace {

class TempFileDeleteWorkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        testsupport::clearLog();
    }
    std::string at(const std::string& name) const { return mDir.filePath(QString::fromStdString(name)).toStdString(); }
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
    bool exists(const std::string& name) const
    {
        struct stat info {};
        return ::lstat(at(name).c_str(), &info) == 0;
    }
    std::vector<int> runs()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mRuns;
    }

    QTemporaryDir mDir;
    std::mutex mLock;
    std::vector<int> mRuns;
    TempFileDeleteWorker mWorker{[this](int deleted, int) {
        std::lock_guard<std::mutex> lock(mLock);
        mRuns.push_back(deleted);
    }};
};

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
    link("outside", "save/G/out");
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

TEST_F(TempFileDeleteWorkerTest, ASecondRequestStopsTheFirstRunWhichStillReports)
{
    for (int i = 0; i < 60; ++i) {
        const std::string name = "V" + std::to_string(i);
        folder("save/" + name, {(name + ".ver").c_str(), "a", "b", "c"});
    }
    mWorker.start(at("save"));
    mWorker.start(at("save"));
    ASSERT_TRUE(testsupport::eventually([&] { return runs().size() == 2; }));
    EXPECT_EQ(runs()[0] + runs()[1], 60);
    EXPECT_TRUE(QDir(QString::fromStdString(at("save"))).isEmpty());
}

TEST_F(TempFileDeleteWorkerTest, StopLeavesNoRunAndAnEmptyFolderNameDeletesNothing)
{
    setDebugLogEnable(true);
    mWorker.stop();
    folder("cwd/W", {"W.ver"});
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(at("cwd"))));
    mWorker.start("");
    ASSERT_TRUE(testsupport::eventually([&] { return runs().size() == 1; }));
    QDir::setCurrent(before);
    EXPECT_EQ(runs(), std::vector<int>{0});
    EXPECT_TRUE(exists("cwd/W/W.ver"));
    mWorker.stop();
    setDebugLogEnable(false);
    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("[SETTING][PLATFORM][FILE][DELETE] mTempFileDeleteThreadId stopped already"),
              std::string::npos);
    EXPECT_NE(log.find("[SETTING][PLATFORM][FILE][DELETE] mTempFileDeleteThreadId stopped\n"), std::string::npos);
}

} // namespace
