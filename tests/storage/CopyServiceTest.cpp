#include "storage/copy/CopyService.h"

#include "CopyTestSupport.h"
#include "LoopDrive.h"
#include "catalogue/CopyFileInfo.h"
#include "catalogue/INFFileData.h"
#include "storage/UpdateState.h"
#include "support/Eventually.h"
#include "support/LogReader.h"
#include "support/SlowDrive.h"

#include <QDir>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using testsupport::CopyEvent;
using testsupport::fileSize;
using Result = eVerifyCopiedFiles;
using namespace std::chrono_literals;

constexpr long long MiB = 1048576;

CopyTimings fastTimings()
{
    CopyTimings timings;
    timings.sourceRetry = 20ms;
    timings.resetWait = 5s;
    timings.stopPeriod = 100ms;
    timings.poll = 5ms;
    timings.publishPeriod = 20ms;
    timings.speedSample = 100ms;
    timings.speedRestart = 50ms;
    timings.logPeriod = 1s;
    return timings;
}

// Writes `size` bytes of a pattern that differs from file to file.
void writePattern(const std::string& path, long long size, unsigned seed)
{
    QDir().mkpath(QString::fromStdString(path.substr(0, path.rfind('/'))));
    std::ofstream out(path, std::ios::binary);
    std::string piece(MiB, '\0');
    for (size_t i = 0; i < piece.size(); ++i)
        piece[i] = static_cast<char>((i * 31 + seed * 7 + i / 4093) & 0xff);
    for (long long left = size; left > 0; left -= MiB)
        out.write(piece.data(), static_cast<std::streamsize>(std::min(left, MiB)));
}

bool sameContents(const std::string& a, const std::string& b)
{
    std::ifstream left(a, std::ios::binary), right(b, std::ios::binary);
    if (!left || !right) return false;
    std::string x(MiB, '\0'), y(MiB, '\0');
    for (;;) {
        left.read(x.data(), MiB);
        right.read(y.data(), MiB);
        if (left.gcount() != right.gcount()) return false;
        if (left.gcount() == 0) return true;
        if (std::memcmp(x.data(), y.data(), static_cast<size_t>(left.gcount())) != 0) return false;
    }
}

struct FileStamp {
    ino_t inode = 0;
    long long mtimeNs = 0;
    bool operator==(const FileStamp& other) const { return inode == other.inode && mtimeNs == other.mtimeNs; }
};

FileStamp stamp(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};
    return {info.st_ino, info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec};
}

bool exists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool hasState(const std::vector<CopyEvent>& events, int state)
{
    for (const CopyEvent& event : events)
        if (event.state == state) return true;
    return false;
}

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Waits until the log holds `text` at least `times` times: a marker the engine writes on its way.
bool logged(const std::string& text, size_t times = 1)
{
    return testsupport::eventually([&] { return occurrences(testsupport::readLog(), text) >= times; },
                                   std::chrono::seconds(60));
}

// The bytes of every file below `folder` (temporary copies too); 0 when it is missing.
long long bytesBelow(const std::string& folder)
{
    std::error_code error;
    long long total = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
        if (entry.is_regular_file()) total += static_cast<long long>(entry.file_size());
    return total;
}

// The names below `folder`, relative to it, sorted.
std::vector<std::string> namesBelow(const std::string& folder)
{
    std::error_code error;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
        names.push_back(std::filesystem::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

// Holds an engine thread inside a call of the test's fakes until the test lets it go. Shared with
// the fake's hook, so that it lives as long as the engine may call it; `Release` lets go also when
// the test ends early.
struct Hold {
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    std::atomic<bool> entered{false};
    std::atomic<bool> left{false};

    // The first caller waits until the hold opens; later ones pass.
    void pass()
    {
        if (entered.exchange(true)) return;
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [this] { return open; });
        left = true;
    }
    void release()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            open = true;
        }
        changed.notify_all();
    }
    struct Release {
        std::shared_ptr<Hold> hold;
        ~Release() { hold->release(); }
    };
};

// A tmpfs mounted at a folder (as root); unmounted again when it goes.
class TmpfsMount {
public:
    explicit TmpfsMount(std::string folder) : mFolder(std::move(folder))
    {
        mMounted = ::mount("vtl-test", mFolder.c_str(), "tmpfs", 0, "size=512m") == 0;
        if (!mMounted) mWhyNot = std::strerror(errno);
    }
    ~TmpfsMount() { pull(); }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool mounted() const { return mMounted; }
    const std::string& whyNot() const { return mWhyNot; }
    // Unmounts lazily, as when a drive is pulled: whoever still holds it keeps it until they let go.
    void pull()
    {
        if (mMounted) ::umount2(mFolder.c_str(), MNT_DETACH);
        mMounted = false;
    }

private:
    std::string mFolder;
    bool mMounted = false;
    std::string mWhyNot;
};

// Progress reports never go back, stay below the total until the last one, and the last one shows
// the whole total, followed by the finish as the very last report.
void expectProgressToTheFinish(const std::vector<CopyEvent>& events)
{
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.back().state, FileCopyStateFinish);
    const CopyEvent& last = events[events.size() - 2];
    ASSERT_EQ(last.state, FileCopyStateToSDProgress);
    EXPECT_EQ(last.copied, last.total);
    EXPECT_EQ(last.progress, 100);
    EXPECT_EQ(last.index, 0);
    long long previous = -10;
    for (size_t i = 0; i + 2 < events.size(); ++i) {
        const CopyEvent& event = events[i];
        ASSERT_EQ(event.state, FileCopyStateToSDProgress) << "report " << i;
        EXPECT_GE(event.copied, previous) << "progress went back at report " << i;
        EXPECT_LT(event.copied, event.total) << "report " << i;
        EXPECT_LT(event.progress, 100) << "report " << i;
        previous = event.copied;
    }
}

class CopyServiceTest : public ::testing::Test {
protected:
    QTemporaryDir mTemp;
    std::string mDownload;
    std::string mDrive;
    std::string mVersionFile;
    testsupport::CopyEvents mEvents;
    testsupport::FakeCopyPlatform mPlatform;
    std::unique_ptr<CopyService> mEngine; // last: its threads end before what they use goes
    std::map<std::string, long long> mSizes;
    unsigned mSeed = 1;

    void SetUp() override
    {
        ASSERT_TRUE(mTemp.isValid());
        prepare("run");
    }

    // A new engine between a download folder and a drive folder of their own below `name`; the
    // log starts empty.
    void prepare(const std::string& name, CopyTimings timings = fastTimings())
    {
        mEngine.reset();
        mEvents.reset();
        mPlatform.reset();
        mSizes.clear();
        testsupport::clearLog();
        const std::string base = mTemp.path().toStdString() + "/" + name;
        mDownload = base + "/download/VEH";
        mDrive = base + "/drive";
        mVersionFile = mDownload + "/VEH.ver";
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(mDrive)));
        writePattern(mVersionFile, 777, 99);
        mEngine = std::make_unique<CopyService>(&mEvents, &mPlatform, timings);
    }

    std::string src(const std::string& name) const { return mDownload + "/" + name; }
    std::string dst(const std::string& name) const { return mDrive + "/" + name; }

    // Makes the source files; returns their bytes.
    long long make(const std::map<std::string, long long>& files)
    {
        long long total = 0;
        for (const auto& [name, size] : files) {
            writePattern(src(name), size, mSeed++);
            mSizes[name] = size;
            total += size;
        }
        return total;
    }

    // Submits the files as one block, each recorded for the verification.
    void submit(const std::vector<std::string>& names, bool notify = true)
    {
        CopyBlockInfo* block = mEngine->newCopyBlockInfo();
        for (size_t i = 0; i < names.size(); ++i) {
            std::string from = src(names[i]);
            std::string to = dst(names[i]);
            mPlatform.expect(from, to);
            ASSERT_TRUE(mEngine->pushCopyFileInfo(block, from, to, mSizes.at(names[i]), 0, static_cast<int>(i)));
        }
        ASSERT_TRUE(mEngine->requestCopyFiles(block, notify));
    }

    // Waits until the run has copied `bytes` of its files and has none left.
    bool waitCopied(long long bytes)
    {
        return mEvents.waitFor([bytes](const std::vector<CopyEvent>& events) {
            for (const CopyEvent& event : events)
                if (event.state == FileCopyStateToSDProgress && event.copied == bytes - 10 && event.index == 0)
                    return true;
            return false;
        });
    }

    void expectCopies(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            EXPECT_TRUE(sameContents(src(name), dst(name))) << name;
    }

    // The first report of `state` (the monitor's progress reports may come before or after it).
    CopyEvent reportOf(int state)
    {
        for (const CopyEvent& event : mEvents.events())
            if (event.state == state) return event;
        return {};
    }

    // Pauses the run once the monitor has taken it up: before, a pause does nothing.
    void pauseRun()
    {
        ASSERT_TRUE(testsupport::eventually([&] {
            mEngine->pauseCopyService();
            return !mEngine->statusCopyService();
        }));
    }

    // Nothing has finished the run yet: no finish reported, no version file on the drive.
    void expectUnfinished()
    {
        EXPECT_FALSE(hasState(mEvents.events(), FileCopyStateFinish));
        EXPECT_FALSE(exists(dst("VEH.ver"))) << "the version file was written";
    }

    // The user stops the run. The engine reports the abort once its workers have let go and the
    // run is reset, after every other report of the run: what the run did before is all there.
    void abortRun()
    {
        EXPECT_EQ(mEngine->stopCopyService(), 0);
        ASSERT_TRUE(mEvents.waitForState(FileCopyStateAborted));
        EXPECT_EQ(mEvents.events().back().state, FileCopyStateAborted);
        EXPECT_EQ(mEvents.count(FileCopyStateAborted), 1);
        expectUnfinished();
    }
};

TEST_F(CopyServiceTest, CopiesEveryKindOfFileAndWritesTheVersionFileLast)
{
    const std::vector<std::string> first = {"small.txt", "empty.bin", "maps/a/b/c/nested.dat", "maps/a/sibling.dat"};
    const std::vector<std::string> second = {"maps/exact.img", "maps/big.img"};
    const long long total = make({{"small.txt", 3000},
                                  {"empty.bin", 0},
                                  {"maps/a/b/c/nested.dat", 70001},
                                  {"maps/a/sibling.dat", 5},
                                  {"maps/exact.img", 100 * MiB},
                                  {"maps/big.img", 101 * MiB + 7}});
    mEngine->initCopyService(mDownload, mDrive, total, false, mVersionFile);
    submit(first);
    // A block queued during a run is taken without a wake-up.
    submit(second, false);

    ASSERT_TRUE(mEvents.waitForState(FileCopyStateFinish));
    expectCopies(first);
    expectCopies(second);
    EXPECT_TRUE(sameContents(mVersionFile, dst("VEH.ver")));
    const long long versionWritten = stamp(dst("VEH.ver")).mtimeNs;
    for (const auto& name : {first, second})
        for (const std::string& file : name)
            EXPECT_LE(stamp(dst(file)).mtimeNs, versionWritten) << file << " was written after the version file";

    const std::vector<CopyEvent> events = mEvents.events();
    expectProgressToTheFinish(events);
    EXPECT_EQ(events[events.size() - 2].total, total + fileSize(mVersionFile));
    EXPECT_GE(mPlatform.verifications(), 1);
    EXPECT_EQ(mEvents.count(FileCopyStateFinish), 1);
}

// Between runs the engine keeps no worker thread: they end with a finished run and start again
// with the next one, which copies as the first did.
TEST_F(CopyServiceTest, TheWorkersEndWithARunAndStartAgainForTheNext)
{
    const auto threads = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                             std::filesystem::directory_iterator());
    };
    const long long total = make({{"a.txt", 3000}, {"maps/b.img", 2 * MiB}});
    const auto before = threads();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        mEvents.reset();
        ::unlink(dst("VEH.ver").c_str());
        mEngine->initCopyService(mDownload, mDrive, total, false, mVersionFile);
        EXPECT_GE(threads(), before + 5) << "the workers run";
        submit({"a.txt", "maps/b.img"});
        ASSERT_TRUE(mEvents.waitForState(FileCopyStateFinish));
        expectCopies({"a.txt", "maps/b.img"});
        EXPECT_TRUE(sameContents(mVersionFile, dst("VEH.ver")));
        // The monitor and the dispatcher stay for the next run; the five workers are gone.
        EXPECT_TRUE(testsupport::eventually([&] { return threads() <= before + 2; })) << threads() - before;
    }
}

// While a download run goes on, the version file waits for the unpacking's end, when the download
// side has completed it; a stopped download no longer holds it.
// The version file copied is the one the run names, not whichever .ver file the folder lists first.
TEST_F(CopyServiceTest, TheRunsOwnVersionFileIsCopiedNotAnotherOneBesideIt)
{
    prepare("named version file");
    writePattern(mDownload + "/AAA.ver", 300, 7);
    const long long total = make({{"b.txt", 4000}});
    mEngine->initCopyService(mDownload, mDrive, total, false, mVersionFile);
    submit({"b.txt"});
    ASSERT_TRUE(mEvents.waitForState(FileCopyStateFinish));
    EXPECT_TRUE(sameContents(mVersionFile, dst("VEH.ver")));
    EXPECT_FALSE(exists(dst("AAA.ver")));
}

TEST_F(CopyServiceTest, TheVersionFileWaitsForTheDownloadSideToFinishWithIt)
{
    const struct {
        const char* name;
        std::function<void(CopyService&, testsupport::FakeCopyPlatform&)> release;
    } cases[] = {
        {"the unpacking ends", [](CopyService& engine, auto&) { engine.setDecompressCompleted(true); }},
        {"the download stops", [](CopyService&, auto& platform) { platform.setDownloadRunning(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(c.name);
        mPlatform.setDownloadRunning(true);
        const long long total = make({{"maps/a.img", 3 * MiB}, {"b.txt", 4000}});
        mEngine->initCopyService(mDownload, mDrive, total, false, mVersionFile);
        submit({"maps/a.img", "b.txt"});

        // Every file copied and verified; the version file is held: the monitor has looked twice
        // whether the download side still runs.
        ASSERT_TRUE(testsupport::eventually([&] { return mPlatform.downloadRunningAsked() >= 2; }, 60s));
        EXPECT_GE(mPlatform.verifications(), 1);
        expectUnfinished();
        expectCopies({"maps/a.img", "b.txt"});
        // The download side completes the version file, then lets it go.
        writePattern(mVersionFile, 777, 100);
        c.release(*mEngine, mPlatform);
        ASSERT_TRUE(mEvents.waitForState(FileCopyStateFinish));
        EXPECT_TRUE(sameContents(mVersionFile, dst("VEH.ver")));
    }
}

TEST_F(CopyServiceTest, ATargetOfTheRightSizeIsKeptAndOneOfAnotherSizeIsReplacedTheVersionFileAlways)
{
    const long long total = make({{"same.bin", 4096}, {"shorter.bin", 4096}});
    writePattern(dst("same.bin"), 4096, 500);
    writePattern(dst("shorter.bin"), 100, 501);
    const FileStamp kept = stamp(dst("same.bin"));
    // The version file of an earlier update, as long as this one's: it is written anyway.
    writePattern(dst("VEH.ver"), fileSize(mVersionFile), 502);

    mEngine->initCopyService(mDownload, mDrive, total, false, mVersionFile);
    submit({"same.bin", "shorter.bin"});
    ASSERT_TRUE(mEvents.waitForState(FileCopyStateFinish));
    EXPECT_EQ(stamp(dst("same.bin")), kept) << "a complete target was written again";
    EXPECT_TRUE(sameContents(src("shorter.bin"), dst("shorter.bin")));
    EXPECT_TRUE(sameContents(mVersionFile, dst("VEH.ver")));
    EXPECT_LE(stamp(dst("shorter.bin")).mtimeNs, stamp(dst("VEH.ver")).mtimeNs);
    expectProgressToTheFinish(mEvents.events());
}

TEST_F(CopyServiceTest, PauseHoldsTheWriterAndResumeGoesOnWithoutCopyingAgain)
{
    const std::vector<std::string> before = {"a/1", "a/2", "a/3", "a/4", "a/5", "a/6"};
    const std::vector<std::string> after = {"b/large.img", "b/1", "b/2", "b/3", "b/4", "b/5", "b/6"};
    std::map<std::string, long long> files;
    for (const std::string& name : before)
        files[name] = 65536;
    for (const std::string& name : after)
        files[name] = 65536;
    files["b/large.img"] = 150 * MiB;
    const long long total = make(files);
    const long long beforeBytes = 6 * 65536;

    mEngine->initCopyService(mDownload, mDrive, total, false, mVersionFile);
    submit(before);
    ASSERT_TRUE(waitCopied(beforeBytes));
    std::map<std::string, FileStamp> stamps;
    for (const std::string& name : before)
        stamps[name] = stamp(dst(name));

    EXPECT_TRUE(mEngine->statusCopyService());
    mEngine->pauseCopyService();
    EXPECT_FALSE(mEngine->statusCopyService());
    submit(after);
    // The workers hold before they make their folders, having written nothing; the monitor has seen
    // the pause and publishes nothing.
    ASSERT_TRUE(logged("is paused"));
    ASSERT_TRUE(logged("[COPY][FILE][PROCESS] paused: no progress until resumed"));
    const size_t reports = mEvents.events().size();
    EXPECT_EQ(bytesBelow(dst("b")), 0) << "the drive was written while paused";
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(bytesBelow(dst("b")), 0) << "the drive was written while paused";
    EXPECT_EQ(mEvents.events().size(), reports) << "progress was reported while paused";
    expectUnfinished();

    mEngine->resumeCopyService();
    EXPECT_FALSE(mEngine->statusCopyService()) << "a resumed run stays marked until the next one";
    ASSERT_TRUE(mEvents.waitForState(FileCopyStateFinish));
    expectCopies(before);
    expectCopies(after);
    for (const std::string& name : before)
        EXPECT_EQ(stamp(dst(name)), stamps[name]) << name << " was copied a second time";
    expectProgressToTheFinish(mEvents.events());
}

TEST_F(CopyServiceTest, StopEndsTheRunWithinItsBoundAndTheEngineRunsAgain)
{
    // A drive slow enough to pause the worker in the middle of its file.
    testsupport::SlowDrive drive(mDrive + ".store", mDrive, 4 * MiB);
    if (!drive.mounted()) GTEST_SKIP() << "no slow drive: " << drive.whyNot();
    const long long total = make({{"large.img", 24 * MiB}, {"next.bin", 1000}});
    mEngine->initCopyService(mDownload, mDrive, total, false, mVersionFile);
    submit({"large.img"});
    // The worker holds after a piece, written under a temporary name beside the destination.
    const auto driveNames = [&] { return QDir(QString::fromStdString(mDrive)).entryList(QDir::Files); };
    ASSERT_TRUE(testsupport::eventually([&] {
        const QStringList names = driveNames().filter(QRegularExpression("^large\\.img\\..*\\.tmp$"));
        return !names.isEmpty() && fileSize(dst(names.front().toStdString())) > 0;
    }));
    ASSERT_NO_FATAL_FAILURE(pauseRun());
    ASSERT_TRUE(logged("[COPY][FILE][PAUSE] TotalFileSize:"));

    ASSERT_NO_FATAL_FAILURE(abortRun());
    // The stopped copy leaves nothing under the final name and nothing beside it.
    EXPECT_EQ(fileSize(dst("large.img")), -1);
    EXPECT_TRUE(driveNames().filter("large.img").isEmpty()) << driveNames().join(" ").toStdString();

    // A new run is not cleared by the reset that follows the stop.
    mPlatform.forget();
    mEngine->initCopyService(mDownload, mDrive, 1000, false, mVersionFile);
    EXPECT_TRUE(mEngine->statusCopyService());
    submit({"next.bin"});
    ASSERT_TRUE(mEvents.waitForState(FileCopyStateFinish));
    expectCopies({"next.bin"});
    EXPECT_TRUE(sameContents(mVersionFile, dst("VEH.ver")));
}

// A worker held in the middle of a file (here inside the error-log record of a wrong size, until
// the test lets it go) does not hold the user's stop: the call returns at once, the engine waits
// for the worker on its own threads and reports the abort once the worker has let go.
TEST_F(CopyServiceTest, TheStopReturnsWhileAWorkerIsHeldInTheMiddleOfAFile)
{
    CopyTimings patient = fastTimings();
    patient.stopPeriod = std::chrono::hours(1); // the engine would wait for the worker that long
    prepare("held", patient);
    auto hold = std::make_shared<Hold>();
    const Hold::Release release{hold};
    mPlatform.setSizeErrorHook([hold] { hold->pass(); });
    auto leftBeforeTheAbort = std::make_shared<std::atomic<bool>>(false);
    mEvents.setHook([hold, leftBeforeTheAbort](const CopyEvent& event) {
        if (event.state == FileCopyStateAborted) *leftBeforeTheAbort = hold->left.load();
    });
    make({{"maps/held.bin", 2000}});
    mSizes["maps/held.bin"] = 2500; // the copy's size check fails: the worker records it
    mEngine->initCopyService(mDownload, mDrive, 2500, false, mVersionFile);
    submit({"maps/held.bin"});
    ASSERT_TRUE(testsupport::eventually([&] { return hold->entered.load(); }));

    // The stop on a thread of its own, so that a stop that waits cannot hold the test for good.
    auto stop = std::async(std::launch::async, [this] { return mEngine->stopCopyService(); });
    EXPECT_EQ(stop.wait_for(60s), std::future_status::ready) << "the stop waited for the worker";
    EXPECT_FALSE(hold->left.load());
    EXPECT_FALSE(hasState(mEvents.events(), FileCopyStateAborted)) << "the abort came before the worker let go";

    hold->release();
    EXPECT_EQ(stop.get(), 0);
    ASSERT_TRUE(mEvents.waitForState(FileCopyStateAborted));
    EXPECT_TRUE(leftBeforeTheAbort->load());
    EXPECT_EQ(mEvents.events().back().state, FileCopyStateAborted);
    EXPECT_FALSE(hasState(mEvents.events(), FileCopyStateFinish));

    // The engine runs again.
    mPlatform.forget();
    make({{"next.bin", 1000}});
    mEngine->initCopyService(mDownload, mDrive, 1000, false, mVersionFile);
    submit({"next.bin"});
    ASSERT_TRUE(mEvents.waitForState(FileCopyStateFinish));
    expectCopies({"next.bin"});
}

// A worker that does not let go within five stop periods is given up by the engine's own thread,
// which then resets the run; the caller of the stop never waits.
TEST_F(CopyServiceTest, TheEngineGivesUpWaitingForAWorkerThatDoesNotLetGo)
{
    auto hold = std::make_shared<Hold>();
    const Hold::Release release{hold};
    mEvents.setHook([hold](const CopyEvent& event) {
        if (event.state == FileCopyStateFileExistError) hold->pass();
    });
    mSizes["never.bin"] = 10;
    mEngine->initCopyService(mDownload, mDrive, 10, false, mVersionFile);
    submit({"never.bin"});
    // The worker reports the missing source after five tries and is held inside the report.
    ASSERT_TRUE(testsupport::eventually([&] { return hold->entered.load(); }));

    EXPECT_EQ(mEngine->stopCopyService(), 0);
    EXPECT_FALSE(hold->left.load());
    ASSERT_TRUE(logged("[COPY][FILE][STOP][ERROR] retry:6"));
    ASSERT_TRUE(mEvents.waitForState(FileCopyStateAborted));
    EXPECT_FALSE(hold->left.load()) << "the engine waited for the worker after all";
    hold->release();
    ASSERT_TRUE(testsupport::eventually([&] { return hold->left.load(); }));
}

// The user stops a paused run and the next run starts before the engine's reset: the next run
// must not take the stopped run's pause for its own, or it never hands its files to the engine.
TEST_F(CopyServiceTest, AStopWaitingForItsResetIsNotTakenForAPause)
{
    CopyTimings patient = fastTimings();
    patient.stopPeriod = std::chrono::hours(1);
    prepare("paused", patient);
    auto hold = std::make_shared<Hold>();
    const Hold::Release release{hold};
    mPlatform.setSizeErrorHook([hold] { hold->pass(); });
    make({{"maps/held.bin", 2000}});
    mSizes["maps/held.bin"] = 2500;
    mEngine->initCopyService(mDownload, mDrive, 2500, false, mVersionFile);
    submit({"maps/held.bin"});
    ASSERT_TRUE(testsupport::eventually([&] { return hold->entered.load(); }));
    mEngine->pauseCopyService();
    EXPECT_FALSE(mEngine->statusCopyService());

    EXPECT_EQ(mEngine->stopCopyService(), 0);
    // The worker lets go a moment later; the reset follows it.
    std::thread releaser([hold] {
        std::this_thread::sleep_for(100ms);
        hold->release();
    });
    EXPECT_TRUE(mEngine->statusCopyService()) << "the stopped run's pause was answered";
    releaser.join();
}

// The drive folder vanishes between two blocks: the next file finds it gone, the error is reported,
// nothing is created where the drive was and no finish follows.
TEST_F(CopyServiceTest, ADriveThatVanishesGivesACopyErrorAndNoFinish)
{
    for (const bool recreated : {false, true}) {
        SCOPED_TRACE(recreated ? "deleted and made again" : "deleted");
        prepare(recreated ? "recreated" : "deleted");
        const long long total = make({{"maps/a/1", 5000}, {"maps/a/2", 5000}, {"maps/b/1", 5000}});
        mEngine->initCopyService(mDownload, mDrive, total, false, mVersionFile);
        submit({"maps/a/1", "maps/a/2"});
        ASSERT_TRUE(waitCopied(10000));
        ASSERT_TRUE(QDir(QString::fromStdString(mDrive)).removeRecursively());
        if (recreated) {
            std::this_thread::sleep_for(20ms);
            ASSERT_TRUE(QDir().mkpath(QString::fromStdString(mDrive)));
        }
        submit({"maps/b/1"});

        ASSERT_TRUE(mEvents.waitForState(FileCopyStateDirectoryExistError));
        EXPECT_EQ(reportOf(FileCopyStateDirectoryExistError).fileName, "1");
        EXPECT_TRUE(testsupport::eventually([&] { return !mEngine->statusCopyService(); }))
            << "the engine waits for the user";
        ASSERT_NO_FATAL_FAILURE(abortRun());
        EXPECT_EQ(exists(mDrive), recreated);
        EXPECT_FALSE(exists(dst("maps"))) << "the drive's folders were made again where it was";
    }
}

// The same with a drive that has a mount point of its own, unmounted as when it is pulled: the
// mount point stays behind on the computer's disk and must not receive the copy.
TEST_F(CopyServiceTest, APulledDriveGivesACopyErrorAndNothingLandsOnTheComputer)
{
    std::string whyNot;
    const auto drive = testsupport::mountExfatDrive(mTemp.path().toStdString() + "/drive.img", mDrive, whyNot);
    if (!whyNot.empty()) GTEST_SKIP() << "no real drive: " << whyNot;
    ASSERT_TRUE(drive);
    const long long total = make({{"maps/a/1", 5000}, {"maps/b/1", 5000}});
    mEngine->initCopyService(mDownload, mDrive, total, false, mVersionFile);
    submit({"maps/a/1"});
    ASSERT_TRUE(waitCopied(5000));
    drive->pull();
    submit({"maps/b/1"});

    ASSERT_TRUE(mEvents.waitForState(FileCopyStateDirectoryExistError));
    // The stop also lets go of the drive, which the run held.
    ASSERT_NO_FATAL_FAILURE(abortRun());
    EXPECT_TRUE(QDir(QString::fromStdString(mDrive)).isEmpty()) << "the copy went on onto the computer's disk";
}

// The drive's folder is replaced while the run is paused: by another folder at its path, or by
// another file system mounted where the first one was pulled, with the same folders (another
// drive made for the same car). After the resume the copy is an error and nothing is written in
// the new folder, whether the worker waited before its file or in the middle of it.
TEST_F(CopyServiceTest, ADriveReplacedDuringAPauseGetsNothingAfterTheResume)
{
    struct Case {
        const char* name;
        bool mounted; // the drive is a file system of its own, pulled and replaced by another
        long long size;
        // The pause comes while the worker waits for its turn to write, its folder made; otherwise
        // before the worker has its file, so that it makes nothing on the drive.
        bool atItsTurn;
    };
    const Case cases[] = {
        {"folder, before the file", false, 5000, false},
        {"folder, at its turn to write", false, 150 * MiB, true},
        {"mount, before the file", true, 5000, false},
        {"mount, at its turn to write", true, 150 * MiB, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(c.name);
        std::unique_ptr<TmpfsMount> first;
        std::unique_ptr<TmpfsMount> second;
        if (c.mounted) {
            first = std::make_unique<TmpfsMount>(mDrive);
            if (!first->mounted()) {
                std::cout << "[  SKIPPED ] " << c.name << ": no tmpfs (" << first->whyNot() << ")" << std::endl;
                continue;
            }
        }
        const long long total = make({{"maps/b/file", c.size}});
        mEngine->initCopyService(mDownload, mDrive, total, false, mVersionFile);
        if (c.atItsTurn) {
            // Another writer holds the drive: the worker makes its folder and waits for its turn.
            std::unique_lock<std::mutex> writer(mEngine->fileCopyMutex());
            submit({"maps/b/file"});
            ASSERT_TRUE(testsupport::eventually([&] { return exists(dst("maps/b")); }));
            ASSERT_NO_FATAL_FAILURE(pauseRun());
        } else {
            ASSERT_NO_FATAL_FAILURE(pauseRun());
            submit({"maps/b/file"});
        }
        // The worker holds for the pause, having written nothing.
        ASSERT_TRUE(logged("copyFileService is paused"));
        EXPECT_EQ(exists(dst("maps/b")), c.atItsTurn);
        EXPECT_EQ(bytesBelow(mDrive), 0);

        if (c.mounted) {
            first->pull();
            second = std::make_unique<TmpfsMount>(mDrive);
            ASSERT_TRUE(second->mounted()) << second->whyNot();
        } else {
            ASSERT_EQ(::rename(mDrive.c_str(), (mDrive + ".old").c_str()), 0);
        }
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dst("maps/b"))));
        mEngine->resumeCopyService();
        ASSERT_TRUE(mEvents.waitForState(FileCopyStateDirectoryExistError));
        const std::vector<std::string> layout = {"maps", "maps/b"};
        EXPECT_EQ(namesBelow(mDrive), layout) << "the copy went on in the new folder";
        ASSERT_NO_FATAL_FAILURE(abortRun());
        EXPECT_EQ(namesBelow(mDrive), layout);
        if (!c.mounted) {
            EXPECT_EQ(namesBelow(mDrive + ".old"), c.atItsTurn ? layout : std::vector<std::string>{})
                << "the copy went on where the drive no longer is";
        }
    }
}

// Whether this process holds a descriptor of the folder `path` (a worker that has looked its folder
// up keeps it open until its copy is done).
bool holdsFolder(const std::string& path)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code unreadable;
        if (std::filesystem::read_symlink(entry.path(), unreadable) == path) return true;
    }
    return false;
}

// A worker that has looked its folder up waits for its turn to write while another writes a large
// file (the test holds the writer in its place). A pause comes and goes meanwhile, and the folder is
// moved away and made anew: the worker looks again once it writes, so the moved folder gets
// nothing. Neither the pause flag (over when the worker writes) nor the lookup (made before the
// pause) shows it: only the count of pauses does.
TEST_F(CopyServiceTest, AWorkerWaitingForTheWriterLooksItsFolderUpAgainAfterAPause)
{
    const long long total = make({{"maps/b/file", 70000}});
    mEngine->initCopyService(mDownload, mDrive, total, false, mVersionFile);
    {
        std::unique_lock<std::mutex> writer(mEngine->fileCopyMutex());
        submit({"maps/b/file"});
        // The worker holds its folder, looked up, and waits for the writer.
        ASSERT_TRUE(testsupport::eventually([&] { return holdsFolder(dst("maps/b")); }));
        std::this_thread::sleep_for(20ms);
        ASSERT_TRUE(holdsFolder(dst("maps/b")));
        ASSERT_NO_FATAL_FAILURE(pauseRun());
        ASSERT_EQ(::rename(dst("maps/b").c_str(), dst("maps/b.old").c_str()), 0);
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dst("maps/b"))));
        mEngine->resumeCopyService();
    }
    ASSERT_TRUE(mEvents.waitForState(FileCopyStateFinish));
    EXPECT_EQ(namesBelow(dst("maps/b.old")), std::vector<std::string>{}) << "the copy went into the moved folder";
    expectCopies({"maps/b/file"});
}

// A pause that comes once every file is copied holds the version file: the drive's earlier one is
// neither removed nor replaced until the resume.
TEST_F(CopyServiceTest, APauseBeforeTheVersionFileKeepsTheDrivesOwnUntilTheResume)
{
    const long long total = make({{"maps/a.img", 2 * MiB}, {"b.txt", 4000}});
    writePattern(dst("VEH.ver"), 300, 77);
    const FileStamp earlier = stamp(dst("VEH.ver"));
    // The first verification pauses the run.
    auto paused = std::make_shared<std::atomic<bool>>(false);
    mPlatform.setVerifyHook([this, paused](CopyBlockInfo&) -> std::optional<Result> {
        if (!paused->exchange(true)) mEngine->pauseCopyService();
        return std::nullopt;
    });
    mEngine->initCopyService(mDownload, mDrive, total, false, mVersionFile);
    submit({"maps/a.img", "b.txt"});
    ASSERT_TRUE(testsupport::eventually([&] { return mPlatform.verifications() >= 1; }));
    ASSERT_TRUE(logged("CopyService paused"));
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(stamp(dst("VEH.ver")), earlier) << "the version file changed while paused";
    EXPECT_EQ(fileSize(dst("VEH.ver")), 300);
    EXPECT_FALSE(hasState(mEvents.events(), FileCopyStateFinish));

    mEngine->resumeCopyService();
    ASSERT_TRUE(mEvents.waitForState(FileCopyStateFinish));
    EXPECT_TRUE(sameContents(mVersionFile, dst("VEH.ver")));
}

// A file larger than the drive's file system takes is written once, not five times, and the error
// names the file and the file system. The limit here is the process's own (RLIMIT_FSIZE), which
// makes writes past it fail with EFBIG, as FAT32 does past 4 GiB - 1.
TEST_F(CopyServiceTest, AFileTooLargeForTheFileSystemIsWrittenOnceAndNamesTheFileSystem)
{
    constexpr rlim_t kLimit = 4 * MiB;
    // A sparse source above the limit.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(src("maps"))));
    std::ofstream(src("maps/big.img")).close();
    std::filesystem::resize_file(src("maps/big.img"), 6 * MiB);
    mSizes["maps/big.img"] = 6 * MiB;
    const std::string fileSystem = testsupport::trimmed(
        testsupport::runTool("findmnt", {"--noheadings", "--output", "FSTYPE", "--target", mDrive}));
    ASSERT_FALSE(fileSystem.empty());

    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    struct Restore {
        struct rlimit limit;
        void (*handler)(int);
        ~Restore()
        {
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, handler);
        }
    } restore{before, std::signal(SIGXFSZ, SIG_IGN)};
    struct rlimit limited = before;
    limited.rlim_cur = kLimit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);

    mEngine->initCopyService(mDownload, mDrive, 6 * MiB, false, mVersionFile);
    submit({"maps/big.img"});
    ASSERT_TRUE(mEvents.waitForState(FileCopyStateSizeError));
    EXPECT_EQ(reportOf(FileCopyStateSizeError).fileName, "big.img (" + fileSystem + ")");
    ASSERT_NO_FATAL_FAILURE(abortRun());
    const std::string log = testsupport::readLog();
    EXPECT_EQ(occurrences(log, "[FILE][COPY][WRITE][ERROR]"), 1u) << "the file was written more than once";
    EXPECT_EQ(occurrences(log, "[COPY][FILE][THREAD][ERROR][TOO][LARGE]"), 1u);
    EXPECT_EQ(namesBelow(dst("maps")), std::vector<std::string>{}) << "a piece of the copy was left";
}

// Links planted on the drive between files lead nowhere: one at a file's name (as long as the file,
// so that it could pass for its copy) is replaced by the copy, and one in place of a folder is
// refused; nothing is written where they point.
TEST_F(CopyServiceTest, LinksPlantedOnTheDriveBetweenFilesAreNeverFollowed)
{
    const std::string outside = mTemp.path().toStdString() + "/outside";
    const std::string target = outside + "/target.bin";
    writePattern(target, 100, 600);
    const long long linkSize = static_cast<long long>(target.size());
    const long long total = make({{"maps/a/1", 3000}, {"maps/b/1", 3000}, {"maps/b/2", linkSize}, {"maps/a/3", 3000}});
    mEngine->initCopyService(mDownload, mDrive, total, false, mVersionFile);
    submit({"maps/a/1", "maps/b/1"});
    ASSERT_TRUE(waitCopied(6000));

    ASSERT_EQ(::symlink(target.c_str(), dst("maps/b/2").c_str()), 0);
    submit({"maps/b/2"});
    ASSERT_TRUE(waitCopied(6000 + linkSize));
    struct stat copied {};
    ASSERT_EQ(::lstat(dst("maps/b/2").c_str(), &copied), 0);
    EXPECT_TRUE(S_ISREG(copied.st_mode)) << "the link was taken for the copy";
    expectCopies({"maps/b/2"});

    ASSERT_EQ(::rename(dst("maps/a").c_str(), dst("maps/a.away").c_str()), 0);
    ASSERT_EQ(::symlink(outside.c_str(), dst("maps/a").c_str()), 0);
    submit({"maps/a/3"});
    ASSERT_TRUE(mEvents.waitForState(FileCopyStateDirectoryExistError));
    ASSERT_NO_FATAL_FAILURE(abortRun());
    EXPECT_EQ(namesBelow(outside), std::vector<std::string>{"target.bin"}) << "the copy went through the link";
    EXPECT_EQ(fileSize(target), 100);
    EXPECT_FALSE(exists(dst("maps/a.away/3")));
}

// The AppleDouble companions the copy clears are those of the files and folders on the drive; the
// drive folder's own companion and those of the folders above lie outside the drive.
TEST_F(CopyServiceTest, OnlyCompanionsOnTheDriveAreCleared)
{
    const std::string base = mTemp.path().toStdString();
    const std::vector<std::string> outside = {base + "/._run", base + "/run/._drive"};
    // Each file's own companion goes, also when its folder's were cleared for another file.
    const std::vector<std::string> inside = {dst("._maps"), dst("maps/._a"), dst("maps/a/._file.bin"),
                                             dst("maps/a/._second.bin")};
    make({{"maps/a/file.bin", 3000}, {"maps/a/second.bin", 2000}});
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dst("maps/a"))));
    for (const auto& group : {outside, inside})
        for (const std::string& path : group)
            std::ofstream(path) << "junk";

    mEngine->initCopyService(mDownload, mDrive, 5000, false, mVersionFile);
    submit({"maps/a/file.bin", "maps/a/second.bin"});
    ASSERT_TRUE(mEvents.waitForState(FileCopyStateFinish));
    expectCopies({"maps/a/file.bin", "maps/a/second.bin"});
    for (const std::string& path : inside)
        EXPECT_FALSE(exists(path)) << path;
    for (const std::string& path : outside)
        EXPECT_TRUE(exists(path)) << path << " lies outside the drive";
}

// A copy killed mid-file leaves its temporary beside the file; a later run removes those of the files
// it copies, in their folders, and nothing else on the drive: not the user's files that look alike,
// not those of other files, not this process's own, nothing off the drive through a link.
TEST_F(CopyServiceTest, TemporariesThatKilledCopiesLeftOfTheRunsFilesAreRemoved)
{
    const std::string own = "maps/a/file.bin." + std::to_string(::getpid()) + ".1.tmp";
    const std::vector<std::string> leftovers = {"maps/a/file.bin.17549.3.tmp", "maps/a/file.bin.1.0.tmp",
                                                "top.bin.99999.12.tmp", "maps/a/b/c/x.dat.5.5.tmp"};
    const std::vector<std::string> kept = {"My Photos/2019/holiday.2019.07.tmp",
                                           "backup/db.1.2.tmp",
                                           "maps/a/other.bin.17549.3.tmp",
                                           "maps/a/b/file.bin.17549.3.tmp",
                                           "maps/a/xfile.bin.1.2.tmp",
                                           "maps/a/file.bin.1.2.tmp.bak",
                                           "maps/a/file.bin.tmp",
                                           "notes.tmp",
                                           own};
    const std::string elsewhere = mTemp.path().toStdString() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(elsewhere)));
    std::ofstream(elsewhere + "/far.bin.5.5.tmp") << "not on the drive";
    for (const char* folder : {"maps/a/b/c", "My Photos/2019", "backup"})
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dst(folder))));
    for (const auto& group : {leftovers, kept})
        for (const std::string& file : group)
            std::ofstream(dst(file)) << "partial";
    ASSERT_EQ(::symlink(elsewhere.c_str(), dst("maps/link").c_str()), 0);
    const std::vector<std::string> files = {"maps/a/file.bin", "top.bin", "maps/a/b/c/x.dat"};
    const long long total = make({{files[0], 3000}, {files[1], 100}, {files[2], 2000}});

    mEngine->initCopyService(mDownload, mDrive, total, false, mVersionFile);
    // Nothing goes before the run copies.
    for (const std::string& file : leftovers)
        EXPECT_TRUE(exists(dst(file))) << file;
    submit(files);
    ASSERT_TRUE(mEvents.waitForState(FileCopyStateFinish));
    expectCopies(files);
    for (const std::string& file : leftovers)
        EXPECT_FALSE(exists(dst(file))) << file;
    for (const std::string& file : kept)
        EXPECT_TRUE(exists(dst(file))) << file;
    EXPECT_TRUE(exists(elsewhere + "/far.bin.5.5.tmp"));
}

// "Finished" means on the device: the drive is synced before it is verified and before the finish.
TEST_F(CopyServiceTest, TheDataIsOnTheDeviceBeforeTheVerificationAndTheFinish)
{
    std::string whyNot;
    const auto drive = testsupport::mountExfatDrive(mTemp.path().toStdString() + "/drive.img", mDrive, whyNot);
    if (!whyNot.empty()) GTEST_SKIP() << "no real drive: " << whyNot;
    ASSERT_TRUE(drive);
    const long long total = make({{"maps/data.img", 8 * MiB}});
    const long long before = drive->bytesWritten();
    std::atomic<long long> atVerification{0};
    std::atomic<long long> atFinish{0};
    mPlatform.setVerifyHook([&](CopyBlockInfo&) -> std::optional<Result> {
        atVerification = drive->bytesWritten() - before;
        return std::nullopt;
    });
    mEvents.setHook([&](const CopyEvent& event) {
        if (event.state == FileCopyStateFinish) atFinish = drive->bytesWritten() - before;
    });
    mEngine->initCopyService(mDownload, mDrive, total, false, mVersionFile);
    submit({"maps/data.img"});

    ASSERT_TRUE(mEvents.waitForState(FileCopyStateFinish));
    EXPECT_GE(atVerification.load(), 8 * MiB);
    EXPECT_GE(atFinish.load(), 8 * MiB + fileSize(mVersionFile));
    expectCopies({"maps/data.img"});
}

// What the verification finds, or fails to find, and what the user sees of it.
TEST_F(CopyServiceTest, VerificationOutcomes)
{
    struct Case {
        const char* name;
        Result answer;      // of the first verifications (Checked: the fake's own check)
        int answers;        // how many verifications give it
        bool loseAFile;     // a copied file disappears before the first verification
        bool noVersionFile; // the download folder has no version file
        int error;          // the report that stops the run
        int verificationsAtError;
    };
    const Case cases[] = {
        {"files to copy again", Result::Checked, 0, true, false, FileCopyStateVerifyError, 1},
        {"unreadable .ver file", Result::Retry, 5, false, false, FileCopyStateError, 5},
        {"missing .ver file", Result::VerFileMissing, 1, false, false, FileCopyStateError, 1},
        {"missing drive folder", Result::DestinationMissing, 1, false, false, FileCopyStateError, 1},
        {"no version file", Result::Checked, 0, false, true, FileCopyStateError, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(c.name);
        const long long total = make({{"maps/1", 3000}, {"maps/2", 4000}});
        std::atomic<int> calls{0};
        mPlatform.setVerifyHook([&](CopyBlockInfo&) -> std::optional<Result> {
            if (++calls == 1 && c.loseAFile) ::unlink(dst("maps/2").c_str());
            if (calls <= c.answers) return c.answer;
            return std::nullopt;
        });
        if (c.noVersionFile) {
            ASSERT_EQ(::rename(mVersionFile.c_str(), (mVersionFile + ".away").c_str()), 0);
        }
        mEngine->initCopyService(mDownload, mDrive, total, false, mVersionFile);
        submit({"maps/1", "maps/2"});

        ASSERT_TRUE(mEvents.waitForState(c.error));
        // The monitor waits for the user.
        ASSERT_TRUE(logged("wait for ui event of pause / stop"));
        EXPECT_EQ(mPlatform.verifications(), c.verificationsAtError);
        EXPECT_EQ(mEvents.events().back().state, c.error) << "one report, then the engine waits";
        EXPECT_FALSE(mEngine->statusCopyService());
        expectUnfinished();

        // The user goes on: the step is tried again and, the cause gone, the copy finishes.
        if (c.noVersionFile) {
            ASSERT_EQ(::rename((mVersionFile + ".away").c_str(), mVersionFile.c_str()), 0);
        }
        mEngine->resumeCopyService();
        ASSERT_TRUE(mEvents.waitForState(FileCopyStateFinish));
        expectCopies({"maps/1", "maps/2"});
        EXPECT_TRUE(sameContents(mVersionFile, dst("VEH.ver")));
        EXPECT_LE(stamp(dst("maps/2")).mtimeNs, stamp(dst("VEH.ver")).mtimeNs);
    }
}

// A file that cannot be copied is tried five times, then reported once and the engine waits.
TEST_F(CopyServiceTest, AFileThatCannotBeCopiedIsReportedOnceAfterFiveTries)
{
    struct Case {
        const char* name;
        bool sourceMissing;
        long long recordedSize; // the size the record gives, against a source of 2000 bytes
        int error;
        size_t sizeErrors; // error-log records of a wrong size, at least
    };
    const Case cases[] = {
        {"source never shows up", true, 2000, FileCopyStateFileExistError, 0},
        {"copy has another size", false, 2500, FileCopyStateSizeError, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(c.name);
        make({{"maps/bad", 2000}, {"maps/also-bad", 2000}});
        if (c.sourceMissing) {
            ::unlink(src("maps/bad").c_str());
            ::unlink(src("maps/also-bad").c_str());
        }
        mSizes["maps/bad"] = mSizes["maps/also-bad"] = c.recordedSize;
        mEngine->initCopyService(mDownload, mDrive, 2 * c.recordedSize, false, mVersionFile);
        submit({"maps/bad", "maps/also-bad"});

        ASSERT_TRUE(mEvents.waitForState(c.error));
        // Both workers hold until the user decides: after their fifth failure, or before a copy.
        ASSERT_TRUE(logged("[COPY][FILE][THREAD] copyFileService is paused", 2));
        EXPECT_EQ(mEvents.count(c.error), 1) << "two failing files, one report until the user resumes";
        const CopyEvent error = reportOf(c.error);
        EXPECT_EQ(error.fileName, error.index == 0 ? "bad" : "also-bad");
        EXPECT_TRUE(testsupport::eventually([&] { return !mEngine->statusCopyService(); }));
        const std::vector<std::string> sizeErrors = mPlatform.sizeErrors();
        EXPECT_GE(sizeErrors.size(), c.sizeErrors);
        for (const std::string& record : sizeErrors)
            EXPECT_NE(record.find(":2500:2000"), std::string::npos) << record;

        mEngine->resumeCopyService();
        ASSERT_TRUE(mEvents.waitFor(
            [&](const std::vector<CopyEvent>& events) {
                return std::count_if(events.begin(), events.end(),
                                     [&](const CopyEvent& event) { return event.state == c.error; }) == 2;
            },
            10s))
            << "after the resume the files are tried again and may be reported again";
        ASSERT_NO_FATAL_FAILURE(abortRun());
    }
}

// The engine with the descriptor's own check against the .ver file, as the facade wires it: a
// listed file that never reached the drive is found, reported, and copied when the user goes on.
TEST_F(CopyServiceTest, TheDescriptorsVerificationFindsAFileThatWasNeverCopied)
{
    class DescriptorPlatform : public ICopyPlatform {
    public:
        DescriptorPlatform()
        {
            VehicleInfo vehicle;
            vehicle.commonInfoName = "VEH.inf";
            mDescriptor.setVehicleInfo(vehicle);
        }
        eVerifyCopiedFiles verifyCopiedFiles(std::string& downloadDir, std::string& destDir, CopyBlockInfo& block,
                                             bool oneBinary) override
        {
            return mDescriptor.verifyCopiedFiles(downloadDir, destDir, block, oneBinary);
        }
        bool isDownloadRunning() override { return false; }
        void addCopySizeError(long long, long long, std::string const&) override {}

    private:
        INFFileData mDescriptor;
    };

    make({{"maps/1", 3000}, {"maps/2", 4000}, {"maps/3", 500}});
    std::ofstream(mVersionFile, std::ios::binary) << "+|2023.1|SW1|TV|VEH|MC01|1\n"
                                                  << "VEH\\maps|1|0|11|3000|1\n"
                                                  << "VEH\\maps|2|0|22|4000|1\n"
                                                  << "VEH\\maps|3|0|33|500|1\n";
    DescriptorPlatform platform;
    mEngine = std::make_unique<CopyService>(&mEvents, &platform, fastTimings());
    mEngine->initCopyService(mDownload, mDrive, 7000, false, mVersionFile);
    submit({"maps/1", "maps/2"});

    ASSERT_TRUE(mEvents.waitForState(FileCopyStateVerifyError));
    ASSERT_TRUE(logged("wait for ui event of pause / stop for verify error"));
    EXPECT_FALSE(exists(dst("maps/3")));
    expectUnfinished();
    mEngine->resumeCopyService();
    ASSERT_TRUE(mEvents.waitForState(FileCopyStateFinish));
    expectCopies({"maps/1", "maps/2", "maps/3"});
    EXPECT_TRUE(sameContents(mVersionFile, dst("VEH.ver")));
    const std::vector<CopyEvent> events = mEvents.events();
    EXPECT_EQ(events.back().state, FileCopyStateFinish);
    EXPECT_EQ(events[events.size() - 2].copied, events[events.size() - 2].total);
    mEngine.reset();
}

TEST_F(CopyServiceTest, OneBinaryFilesCountAsCopiedWithoutBeingWritten)
{
    const long long total = make({{"ZENTOVARIK/unit.bin", 9000}, {"maps/1", 1000}});
    mEngine->initCopyService(mDownload, mDrive, total, true, mVersionFile);
    submit({"ZENTOVARIK/unit.bin", "maps/1"});
    ASSERT_TRUE(mEvents.waitForState(FileCopyStateFinish));
    EXPECT_FALSE(exists(dst("ZENTOVARIK/unit.bin")));
    expectCopies({"maps/1"});
    expectProgressToTheFinish(mEvents.events());
}

TEST_F(CopyServiceTest, RefusedInputAndCallsAtTheWrongMoment)
{
    std::string from = src("x");
    std::string to = "C:\\drive\\\\maps\\x";
    EXPECT_FALSE(mEngine->pushCopyFileInfo(nullptr, from, to, 1, 0, 0));
    EXPECT_FALSE(mEngine->requestCopyFiles(nullptr, true));
    CopyBlockInfo* block = mEngine->newCopyBlockInfo();
    EXPECT_FALSE(mEngine->pushCopyFileInfo(block, from, to, -1, 0, 0));
    EXPECT_EQ(block->mBlockTotalBytes, 0);
    EXPECT_TRUE(block->mCopyFileInfoQueue.empty());
    EXPECT_TRUE(mEngine->pushCopyFileInfo(block, from, to, 7, 0, 0));
    EXPECT_EQ(to, "C:/drive/maps/x");
    // Size and checksum from the descriptor's file record.
    INFFileData descriptor;
    descriptor.addFileRecord({{"AG_FILENAME", "x"}, {"AG_FILESIZE", "1234"}, {"AG_FILECRC", "-77"}}, false);
    std::string fromDescriptor = "D:\\drive\\x";
    EXPECT_FALSE(mEngine->pushCopyFileInfo(nullptr, from, fromDescriptor, descriptor, 0));
    EXPECT_TRUE(mEngine->pushCopyFileInfo(block, from, fromDescriptor, descriptor, 0));
    EXPECT_EQ(fromDescriptor, "D:/drive/x");
    ASSERT_EQ(block->mCopyFileInfoQueue.size(), 2u);
    EXPECT_EQ(block->mBlockTotalBytes, 7 + 1234);
    EXPECT_EQ(block->mCopyFileInfoQueue.back()->fileTotalBytes, 1234);
    EXPECT_EQ(block->mCopyFileInfoQueue.back()->crc, -77);
    EXPECT_EQ(block->mCopyFileInfoQueue.back()->idx, 0);
    block->clearCopyBlockInfo();
    EXPECT_TRUE(mEngine->requestCopyFiles(block, true)) << "an empty block is taken (and deleted)";

    // No run yet: pause and stop do nothing, resume without a pause neither.
    mEngine->pauseCopyService();
    EXPECT_TRUE(mEngine->statusCopyService());
    EXPECT_EQ(mEngine->stopCopyService(), 0);
    mEngine->resumeCopyService();
    EXPECT_TRUE(mEngine->statusCopyService());

    // After the close nothing runs again: no thread is started.
    const long long total = make({{"late", 100}});
    mEngine->initCopyService(mDownload, mDrive, total, false, mVersionFile);
    ASSERT_EQ(occurrences(testsupport::readLog(), "[COPY][FILE][CREATE] mNumCopyFileServices"), 1u);
    mEngine->closeCopyService();
    mEngine->initCopyService(mDownload, mDrive, total, false, mVersionFile);
    submit({"late"});
    EXPECT_EQ(occurrences(testsupport::readLog(), "[COPY][FILE][CREATE] mNumCopyFileServices"), 1u);
    EXPECT_FALSE(exists(dst("late")));
}

} // namespace
