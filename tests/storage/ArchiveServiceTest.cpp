#include "storage/ArchiveService.h"

#include "core/file/FileUtils.h"

#include "ArchiveRecorders.h"
#include "ZipFixture.h"
#include "support/Eventually.h"
#include "support/LogReader.h"

#include <QDir>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace testsupport;
using namespace std::chrono_literals;

// Made once for all tests: a small package of two parts, and 4 GiB of zeros stored in sparse parts.
const ZipFixture& smallFixture()
{
    static const ZipFixture fixture({"package", "PKG.BIN", "150000"});
    return fixture;
}

const ZipFixture& largeFixture()
{
    static const ZipFixture fixture({"sparse", "0"});
    return fixture;
}

const ZipFixture& doubleFixture()
{
    static const ZipFixture fixture({"double", "HTML.EXE"});
    return fixture;
}

class ArchiveServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        ASSERT_TRUE(mPackage.ok());
        ASSERT_TRUE(mLarge.ok());
        // One work thread: requests queue behind the running one (the tests of side-by-side unpacks make
        // their own service).
        mService = std::make_unique<ArchiveService>(&mListener, &mFacade, 1);
    }

    std::string at(const std::string& name) const { return mDir.path().toStdString() + "/" + name; }
    // Copies the small package into download folder "root<index>" and asks for it as package `index`, with the
    // descriptor changed by `change`.
    void requestPackage(int index, const std::function<void(INFFileData&)>& change = {})
    {
        StagedPackage staged = stagePackage(mPackage, at("root" + std::to_string(index)), "PKG.BIN", index);
        if (change) change(staged.descriptor);
        mService->unZipArChivedFile(staged.lastPart, staged.folder, staged.descriptor, index);
    }
    // Package `index` of 4 GiB, unpacked into "large<index>/": its parts linked into a folder of their own, so
    // that each index is another package to the service.
    void requestLarge(int index)
    {
        const std::string folder = at("largeParts" + std::to_string(index)) + "/";
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
        for (int number = 1; number <= mLarge.partCount(); ++number) {
            const std::string part = mLarge.part(number);
            ASSERT_EQ(::link(part.c_str(), (folder + FileUtils::fileName(part.c_str())).c_str()), 0) << part;
        }
        mService->unZipArChivedFile(folder + "archive.zip", at("large" + std::to_string(index) + "/"),
                                    describePackage(mLarge, mDir.path().toStdString(), "zeros.bin", index), index);
    }
    // Package 0 (4 GiB) being unpacked, package 1 queued behind it.
    void startLargeWithOneQueued()
    {
        mService->unZipArChivedFile(mLarge.lastPart(), at("large/"),
                                    describePackage(mLarge, mDir.path().toStdString(), "zeros.bin", 0), 0);
        requestPackage(1);
        ASSERT_TRUE(mListener.waitForState(ArchiveStateStarted, 0));
        std::this_thread::sleep_for(100ms);
    }
    // Asks for package 0 with a descriptor changed by `change`, then for package 1; returns the one failure
    // reported, for package 0.
    UpdateError failThenSucceed(const std::function<void(INFFileData&)>& change)
    {
        requestPackage(0, change);
        requestPackage(1);
        EXPECT_TRUE(mListener.waitForState(ArchiveStateFinish, 1));
        EXPECT_EQ(count(ArchiveStateFinish, 0), 0u);
        const std::vector<UpdateError> errors = mListener.errors();
        EXPECT_EQ(errors.size(), 1u);
        if (errors.empty()) return {};
        EXPECT_EQ(errors[0].path, at("root0/CAR/PKG/archive.zip"));
        return errors[0];
    }
    size_t count(int state, int index) { return RecordingArchiveListener::countOf(mListener.events(), state, index); }
    // Waits until package `index` has been reported finished `times` times.
    bool waitForFinishes(int index, size_t times)
    {
        return mListener.waitUntil([&](const std::vector<ArchiveEvent>& events, const std::vector<UpdateError>&) {
            return RecordingArchiveListener::countOf(events, ArchiveStateFinish, index) == times;
        });
    }
    // The double-compressed HTML.EXE as package 4, after its first run: its inner archive is there.
    StagedPackage unpackInnerArchive()
    {
        EXPECT_TRUE(doubleFixture().ok());
        const StagedPackage staged = stagePackage(doubleFixture(), mDir.path().toStdString(), "HTML.EXE", 4);
        mService->unZipArChivedFile(staged.lastPart, staged.folder, staged.descriptor, 4);
        EXPECT_TRUE(mListener.waitForState(ArchiveStateFinish, 4));
        return staged;
    }

    QTemporaryDir mDir;
    const ZipFixture& mPackage = smallFixture();
    const ZipFixture& mLarge = largeFixture();
    RecordingArchiveListener mListener;
    RecordingArchiveFacade mFacade;
    std::unique_ptr<ArchiveService> mService;
};

TEST_F(ArchiveServiceTest, RequestsRunOneAfterAnotherAndReportOnThePublishThread)
{
    requestPackage(0);
    requestPackage(1);
    ASSERT_TRUE(mListener.waitForState(ArchiveStateFinish, 1));

    const std::vector<ArchiveEvent> events = mListener.events();
    size_t firstOfSecond = events.size();
    size_t lastOfFirst = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].index == 1) firstOfSecond = std::min(firstOfSecond, i);
        if (events[i].index == 0) lastOfFirst = i;
        EXPECT_EQ(events[i].thread, events[0].thread);
    }
    EXPECT_NE(events[0].thread, std::this_thread::get_id());
    EXPECT_LT(lastOfFirst, firstOfSecond);
    EXPECT_EQ(events[lastOfFirst].state, ArchiveStateFinish);
    EXPECT_EQ(events[firstOfSecond].state, ArchiveStateStarted);
    EXPECT_TRUE(mListener.errors().empty());
    for (int index : {0, 1}) {
        EXPECT_EQ(FileUtils::readFile(at("root" + std::to_string(index) + "/CAR/PKG/PKG.BIN").c_str()),
                  FileUtils::readFile(mPackage.path("src/PKG.BIN").c_str()));
    }
}

TEST_F(ArchiveServiceTest, FailureIsPublishedOnceAndTheQueueGoesOn)
{
    const UpdateError error = failThenSucceed([](INFFileData& inf) { inf.setAgFileCRC(0, inf.getAgFileCRC(0) + 1); });
    EXPECT_EQ(error.type, ArchvieStateCRCError);
    EXPECT_EQ(error.detail, "ZIP_CRC");
}

TEST_F(ArchiveServiceTest, ExceptionInATaskIsPublishedAndTheWorkThreadGoesOn)
{
    // A descriptor without the package's record: reading it throws std::out_of_range.
    const UpdateError error = failThenSucceed([](INFFileData& inf) { inf = INFFileData(); });
    EXPECT_EQ(error.type, ArchiveStateError);
    EXPECT_EQ(error.detail, "ZIP_EXCEPTION");
    // The unpacker of the failed task left the running set: a finish now stops nothing that is gone.
    mService->unZipArChivedFinish();
    requestPackage(2);
    EXPECT_TRUE(mListener.waitForState(ArchiveStateFinish, 2));
}

TEST_F(ArchiveServiceTest, FinishStopsTheRunningUnpackPromptlyAndDropsTheQueue)
{
    startLargeWithOneQueued();

    const auto finished = std::chrono::steady_clock::now();
    mService->unZipArChivedFinish();
    // Requests after a finish wait for it: this one starts on a fresh work thread once the finish is done.
    requestPackage(2);
    ASSERT_TRUE(mListener.waitForState(ArchiveStateStarted, 2, 20s));
    EXPECT_LT(std::chrono::steady_clock::now() - finished, 3s);
    ASSERT_TRUE(mListener.waitForState(ArchiveStateFinish, 2));

    EXPECT_EQ(count(ArchiveStateFinish, 0), 0u);
    EXPECT_TRUE(mListener.errors().empty());
    for (const ArchiveEvent& event : mListener.events())
        EXPECT_NE(event.index, 1);
    EXPECT_FALSE(FileUtils::fileExists(at("large/zeros.bin").c_str()));
}

TEST_F(ArchiveServiceTest, AFinishWhileAPackageIsFinishedOffDropsItsFinish)
{
    // Once its file is whole the unpacker checks it and waits a moment before it reports the finish:
    // a stop then ends the package without a finish, which a later run would take for its own.
    requestPackage(0);
    const std::string unpacked = at("root0/CAR/PKG/PKG.BIN");
    const long long size = FileUtils::getStatSize(mPackage.path("src/PKG.BIN").c_str());
    ASSERT_TRUE(testsupport::eventually([&] { return FileUtils::getStatSize(unpacked.c_str()) == size; }, 10s));
    mService->unZipArChivedFinish();
    requestPackage(1);
    ASSERT_TRUE(mListener.waitForState(ArchiveStateFinish, 1));
    EXPECT_EQ(count(ArchiveStateFinish, 0), 0u);
    EXPECT_TRUE(mListener.errors().empty());
}

TEST_F(ArchiveServiceTest, ReportsQueuedWhenANewDownloadRunBeginsAreDropped)
{
    // The listener is held in the package's first report until the unpack has ended and its finish waits in
    // the queue; then the download restarts: a new run begins and the unpacking is ended.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> holding{false};
    mListener.onEvent = [&](int state, int) {
        if (state == ArchiveStateStarted && !holding.exchange(true)) released.wait();
    };
    testsupport::clearLog();
    requestPackage(0);
    ASSERT_TRUE(testsupport::eventually(
        [] { return testsupport::readLog().find("startUnZip result: 1, vectorIndex: 0") != std::string::npos; }));
    ASSERT_TRUE(holding.load());
    mFacade.run = 2;
    mService->unZipArChivedFinish();
    release.set_value();
    // The new run's package is reported behind them.
    requestPackage(1);
    ASSERT_TRUE(mListener.waitForState(ArchiveStateFinish, 1));
    EXPECT_EQ(count(ArchiveStateStarted, 0), 1u);
    EXPECT_EQ(count(ArchiveStateProgress, 0), 0u);
    EXPECT_EQ(count(ArchiveStateFinish, 0), 0u);
    EXPECT_TRUE(mListener.errors().empty());
}

TEST_F(ArchiveServiceTest, FinishWithNothingRunningLeavesTheServiceReady)
{
    mService->unZipArChivedFinish();
    requestPackage(0);
    EXPECT_TRUE(mListener.waitForState(ArchiveStateFinish, 0));
}

TEST_F(ArchiveServiceTest, DestructionInTheMiddleOfAnUnpackReturnsPromptly)
{
    startLargeWithOneQueued();

    const auto destroyed = std::chrono::steady_clock::now();
    mService.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - destroyed, 3s);
    EXPECT_EQ(count(ArchiveStateFinish, 0), 0u);
    EXPECT_EQ(count(ArchiveStateStarted, 1), 0u);
}

// Where the first state `state` of package `index` is among the events, from the `nth` on (0 for the first).
size_t positionOf(const std::vector<ArchiveEvent>& events, int state, int index, size_t nth = 0)
{
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].state == state && events[i].index == index && nth-- == 0) return i;
    return events.size();
}

TEST_F(ArchiveServiceTest, PackagesUnpackSideBySideAndEachIsReportedOnce)
{
    mService = std::make_unique<ArchiveService>(&mListener, &mFacade, 2);
    requestLarge(0);
    ASSERT_TRUE(mListener.waitForState(ArchiveStateStarted, 0));
    requestPackage(1);
    requestPackage(2);
    // Both small packages are done on the second thread while the large one is still being unpacked.
    ASSERT_TRUE(waitForFinishes(1, 1));
    ASSERT_TRUE(waitForFinishes(2, 1));
    EXPECT_EQ(count(ArchiveStateFinish, 0), 0u);
    for (int index : {1, 2}) {
        EXPECT_EQ(count(ArchiveStateStarted, index), 1u) << index;
        EXPECT_EQ(count(ArchiveStateFinish, index), 1u) << index;
        EXPECT_EQ(FileUtils::readFile(at("root" + std::to_string(index) + "/CAR/PKG/PKG.BIN").c_str()),
                  FileUtils::readFile(mPackage.path("src/PKG.BIN").c_str()));
    }
    EXPECT_TRUE(mListener.errors().empty());

    const auto destroyed = std::chrono::steady_clock::now();
    mService.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - destroyed, 3s);
    EXPECT_EQ(count(ArchiveStateFinish, 0), 0u);
    EXPECT_EQ(count(ArchiveStateFinish, 1), 1u);
    EXPECT_EQ(count(ArchiveStateFinish, 2), 1u);
}

TEST_F(ArchiveServiceTest, FinishStopsEveryRunningUnpackAndDropsTheQueue)
{
    mService = std::make_unique<ArchiveService>(&mListener, &mFacade, 2);
    requestLarge(0);
    requestLarge(1);
    requestPackage(2);
    ASSERT_TRUE(mListener.waitForState(ArchiveStateStarted, 0));
    ASSERT_TRUE(mListener.waitForState(ArchiveStateStarted, 1));
    std::this_thread::sleep_for(100ms);

    const auto finished = std::chrono::steady_clock::now();
    mService->unZipArChivedFinish();
    requestPackage(3);
    ASSERT_TRUE(mListener.waitForState(ArchiveStateStarted, 3, 20s));
    EXPECT_LT(std::chrono::steady_clock::now() - finished, 3s);
    ASSERT_TRUE(mListener.waitForState(ArchiveStateFinish, 3));

    for (int index : {0, 1}) {
        EXPECT_EQ(count(ArchiveStateFinish, index), 0u) << index;
        EXPECT_FALSE(FileUtils::fileExists(at("large" + std::to_string(index) + "/zeros.bin").c_str())) << index;
    }
    for (const ArchiveEvent& event : mListener.events())
        EXPECT_NE(event.index, 2);
    EXPECT_TRUE(mListener.errors().empty());
}

TEST_F(ArchiveServiceTest, RunsOfOnePackageNeverOverlap)
{
    mService = std::make_unique<ArchiveService>(&mListener, &mFacade, 2);
    const StagedPackage staged = stagePackage(mPackage, at("root0"), "PKG.BIN", 0);
    mService->unZipArChivedFile(staged.lastPart, staged.folder, staged.descriptor, 0);
    mService->unZipArChivedFile(staged.lastPart, staged.folder, staged.descriptor, 0);
    ASSERT_TRUE(waitForFinishes(0, 2));
    const std::vector<ArchiveEvent> events = mListener.events();
    EXPECT_LT(positionOf(events, ArchiveStateFinish, 0), positionOf(events, ArchiveStateStarted, 0, 1));
    EXPECT_TRUE(mListener.errors().empty());
    EXPECT_EQ(FileUtils::readFile(at("root0/CAR/PKG/PKG.BIN").c_str()),
              FileUtils::readFile(mPackage.path("src/PKG.BIN").c_str()));
}

TEST_F(ArchiveServiceTest, TheInnerArchivesRunGoesBeforePackagesNotBegun)
{
    const StagedPackage staged = unpackInnerArchive();

    // Package 1 runs (its finish waits a moment), 2 waits; the inner archive's run, asked for last, goes first.
    requestPackage(1);
    requestPackage(2);
    mService->unZipArChivedFile(staged.lastPart, staged.folder, staged.descriptor, 4);
    ASSERT_TRUE(mListener.waitForState(ArchiveStateFinish, 2));
    ASSERT_TRUE(waitForFinishes(4, 2));
    const std::vector<ArchiveEvent> events = mListener.events();
    EXPECT_LT(positionOf(events, ArchiveStateStarted, 4, 1), positionOf(events, ArchiveStateStarted, 2));
    EXPECT_TRUE(mListener.errors().empty());
    EXPECT_TRUE(FileUtils::fileExists((staged.folder + "HTML/nested/top.txt").c_str()));
}

TEST_F(ArchiveServiceTest, ListsTheFilesOfAnInnerArchive)
{
    const StagedPackage staged = unpackInnerArchive();

    std::vector<CopyFileInfo> files;
    ASSERT_TRUE(mService->makeDblDecomCopyFileInfo(staged.folder + "HTML.EXE", "/from/HTML", "/to/HTML", files));
    std::vector<std::string> destinations;
    for (const CopyFileInfo& file : files)
        destinations.push_back(file.dstFile);
    EXPECT_EQ(destinations, (std::vector<std::string>{"/to/HTML/nested/top.txt", "/to/HTML/nested/deeper/tiles.bin",
                                                      "/to/HTML/nested/deeper/zero.bin", "/to/HTML/back/slash.txt"}));
    EXPECT_EQ(files.back().srcFile, "/from/HTML/back/slash.txt");
}

} // namespace
