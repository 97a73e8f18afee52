#include "storage/ArchiveService.h"

#include "core/file/FileUtils.h"

#include "ArchiveRecorders.h"
#include "ZipFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace testsupport;
using namespace std::chrono_literals;

struct LookupCase {
    const char* name;
    bool doubleCompressed;
    const char* folder;
};

TEST(ArchiveServiceLookup, DoubleCompressedArchivesByLastComponentInAnyCase)
{
    const LookupCase cases[] = {
        {"MAP.EXE", true, "MAP"},
        {"/Users/me/Downloads/Vtl/CAR/map.exe", true, "MAP"},
        {"/Users/me/Downloads/Vtl/CAR/map.zip", false, ""},
        {"cvc.exe", true, ""},
        {"Html.Exe", true, "HTML"},
        {"dir/SPOT.EXE", true, "SPOT"},
        {"IMAGE.EXE", true, "IMAGE"},
        {"MAP.EXE/inner.bin", false, ""},
        {"XMAP.EXE", false, ""},
        {"", false, ""},
    };
    for (const LookupCase& lookup : cases) {
        SCOPED_TRACE(lookup.name);
        EXPECT_EQ(ArchiveService::isDoubleCompressedFile(lookup.name), lookup.doubleCompressed);
        EXPECT_EQ(ArchiveService::getDoubleCompressFolder(lookup.name), lookup.folder);
    }
}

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

class ArchiveServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        ASSERT_TRUE(mPackage.ok());
        ASSERT_TRUE(mLarge.ok());
        mService = std::make_unique<ArchiveService>(&mListener, &mFacade);
    }

    std::string at(const std::string& name) const { return mDir.path().toStdString() + "/" + name; }
    // Copies the small package into download folder `n` and asks for it as package `index`.
    void requestPackage(int index, UnzipPackage package = {})
    {
        const std::string folder = at("download" + std::to_string(index));
        const std::string zip = mPackage.stageParts(folder);
        mService->unZipArChivedFile(zip, folder + "/",
                                    package.agFileName.empty() ? mPackage.packageOf("PKG.BIN") : package, index);
    }
    // Package 0 (4 GiB) being unpacked, package 1 queued behind it.
    void startLargeWithOneQueued()
    {
        mService->unZipArChivedFile(mLarge.lastPart(), at("large/"), mLarge.packageOf("zeros.bin"), 0);
        requestPackage(1);
        ASSERT_TRUE(mListener.waitForState(ArchiveStateStarted, 0));
        std::this_thread::sleep_for(100ms);
    }
    // Asks for `failing` as package 0 and the good package as 1; returns the one failure reported, for 0.
    UpdateError failThenSucceed(const UnzipPackage& failing)
    {
        requestPackage(0, failing);
        requestPackage(1);
        EXPECT_TRUE(mListener.waitForState(ArchiveStateFinish, 1));
        EXPECT_EQ(count(ArchiveStateFinish, 0), 0u);
        const std::vector<UpdateError> errors = mListener.errors();
        EXPECT_EQ(errors.size(), 1u);
        if (errors.empty()) return {};
        EXPECT_EQ(errors[0].path, at("download0/archive.zip"));
        return errors[0];
    }
    size_t count(int state, int index) { return RecordingArchiveListener::countOf(mListener.events(), state, index); }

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
        EXPECT_EQ(FileUtils::readFile(at("download" + std::to_string(index) + "/PKG.BIN").c_str()),
                  FileUtils::readFile(mPackage.path("src/PKG.BIN").c_str()));
    }
}

TEST_F(ArchiveServiceTest, FailureIsPublishedOnceAndTheQueueGoesOn)
{
    UnzipPackage wrongCrc = mPackage.packageOf("PKG.BIN");
    wrongCrc.agFileCrc += 1;
    const UpdateError error = failThenSucceed(wrongCrc);
    EXPECT_EQ(error.type, ArchvieStateCRCError);
    EXPECT_EQ(error.detail, "ZIP_CRC");
}

TEST_F(ArchiveServiceTest, ExceptionInATaskIsPublishedAndTheWorkThreadGoesOn)
{
    mFacade.setThrowOnDelete([] { throw FileUtils::IOException(EACCES, "Unable to remove file"); });
    UnzipPackage wrongSize = mPackage.packageOf("PKG.BIN");
    wrongSize.agFileSize += 1;
    const UpdateError error = failThenSucceed(wrongSize);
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

TEST_F(ArchiveServiceTest, ListsTheFilesOfAnInnerArchive)
{
    const ZipFixture fixture({"double", "HTML.EXE"});
    ASSERT_TRUE(fixture.ok());
    const std::string zip = fixture.stageParts(at("download"));
    mService->unZipArChivedFile(zip, at("download/"), fixture.packageOf("HTML.EXE"), 4);
    ASSERT_TRUE(mListener.waitForState(ArchiveStateFinish, 4));

    std::vector<DblDecomCopyFile> files;
    ASSERT_TRUE(mService->makeDblDecomCopyFileInfo(at("download/HTML.EXE"), "/from/HTML", "/to/HTML", files));
    std::vector<std::string> destinations;
    for (const DblDecomCopyFile& file : files)
        destinations.push_back(std::get<1>(file));
    EXPECT_EQ(destinations, (std::vector<std::string>{"/to/HTML/nested/top.txt", "/to/HTML/nested/deeper/tiles.bin",
                                                      "/to/HTML/nested/deeper/zero.bin", "/to/HTML/back/slash.txt"}));
    EXPECT_EQ(std::get<0>(files.back()), "/from/HTML/back/slash.txt");
}

} // namespace
