// The hand-off of a downloaded plain file to the copy engine as a block of its own.
#include "download/DownloadRunFakes.h"
#include "download/DownloadTestSupport.h"

#include <gtest/gtest.h>

using cataloguetest::fileRecord;

namespace {

// Runs copy requests for downloaded files through a real DownloadService whose copy engine is a
// fake that counts and keeps the blocks it gets. The descriptor list holds pointers to the
// fixture's own descriptors, so a test can refill one after the run has started and the next
// request sees the new records. The request maps the path under the storage folder back to a
// record, and that record supplies the destination, size and checksum.
class CopyHandOffTest : public filetest::FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        target.storageFolder = "/data/Vtl";
        target.drivePath = "/media/usb";
        target.diskIndex = 1;
        service.descriptors().setDownloadSavePath(target.storageFolder);
        service.run().setPlan(target.plan());
        first.setVehicleInfo(cataloguetest::sampleVehicle());
        second.setVehicleInfo(cataloguetest::sampleVehicle());
        service.descriptors().setINFFileDataList({&first});
        // The run starts last, after the save path, plan and descriptors are set; a request made
        // without a live run hands nothing over.
        downloadtest::startRun(service);
    }
    static bool logged(const std::string& text) { return contains(testsupport::readLog(), text); }

    downloadtest::FakeTarget target;
    // Declared before the service, which keeps a pointer to it, so it outlives the service on
    // destruction.
    downloadtest::FakeCopyEngine engine;
    INFFileData first;
    INFFileData second;
    DownloadService service{nullptr, [this] {
        DownloadCollaborators c;
        c.copyEngine = &engine;
        return c;
    }()};
};

} // namespace

TEST_F(CopyHandOffTest, ADownloadedFileGoesToTheDriveAsABlockOfItsOwn)
{
    struct Case {
        const char* name;
        const char* destPath;
        const char* downloaded;
        const char* destination;
    } cases[] = {
        {"folder with a leading slash", "/MAP/DATA", "/data/Vtl/CARX/MAP/DATA/x.bin", "/media/usb/MAP/DATA/x.bin"},
        {"folder without one", "MAP", "/data/Vtl/CARX/MAP/x.bin", "/media/usb/MAP/x.bin"},
        {"letter case differs", "MAP", "/DATA/vtl/carx/map/X.BIN", "/media/usb/MAP/x.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The matching record stands second, so the search has to pass over one that differs in
        // folder and name.
        first.setVectorDownloadInfo(
            {fileRecord("OTHER", "y.bin", "1", "9", "5"), fileRecord(c.destPath, "x.bin", "1", "-7", "1234")});
        // The engine keeps its blocks from case to case, so each case counts from here.
        const size_t before = engine.queuedBlocks().size();
        EXPECT_TRUE(service.pool().requestCopyFile(c.downloaded));
        const auto blocks = engine.queuedBlocks();
        ASSERT_EQ(blocks.size(), before + 1);
        const auto& block = blocks.back();
        EXPECT_TRUE(block.notify);
        EXPECT_EQ(block.totalBytes, 1234);
        ASSERT_EQ(block.files.size(), 1u);
        // The path is matched without regard to letter case, but the destination takes the
        // record's spelling: /DATA/vtl/carx/map/X.BIN becomes /media/usb/MAP/x.bin.
        EXPECT_EQ(block.files[0].dstFile, c.destination);
        EXPECT_EQ(block.files[0].fileTotalBytes, 1234);
        EXPECT_EQ(block.files[0].crc, -7);
        EXPECT_EQ(block.files[0].idx, 1);
    }
}

TEST_F(CopyHandOffTest, EachDescriptorIsSearchedUntilOneHoldsTheFile)
{
    first.setVectorDownloadInfo({fileRecord("SW", "a.bin", "1", "1", "5")});
    second.setVectorDownloadInfo({fileRecord("MAP", "x.bin", "1", "1", "6")});
    service.descriptors().setINFFileDataList({&first, &second});
    EXPECT_TRUE(service.pool().requestCopyFile("/data/Vtl/CARX/MAP/x.bin"));
    EXPECT_TRUE(
        logged("[DOWNLOAD][REQUEST][COPY][FILE][ERROR] /data/Vtl/CARX/MAP/x.bin not found on mINFFileDataList[0]"));
    // The second descriptor holds the file, so the miss is logged for index 0 alone.
    EXPECT_FALSE(logged("not found on mINFFileDataList[1]"));
    EXPECT_EQ(engine.queuedBlocks().size(), 1u);

    // A file of no record: nothing queued, and that is no failure.
    EXPECT_TRUE(service.pool().requestCopyFile("/data/Vtl/CARX/none.bin"));
    EXPECT_EQ(engine.queuedBlocks().size(), 1u);
}

TEST_F(CopyHandOffTest, ABlockThatCannotBeHandedOverIsNotKept)
{
    // A block that was made but not filled is released here (the sanitizer build sees a leak).
    first.setVectorDownloadInfo({fileRecord("MAP", "x.bin", "1", "1", "5")});
    engine.refusePushes = true;
    EXPECT_FALSE(service.pool().requestCopyFile("/data/Vtl/CARX/MAP/x.bin"));
    // The refusal comes at the push, after the engine has already given out one block.
    EXPECT_EQ(engine.blocksMade.load(), 1);
    EXPECT_TRUE(engine.queuedBlocks().empty());
    EXPECT_TRUE(logged("[DOWNLOAD][REQUEST][COPY][FILE][ERROR] pushCopyFileInfo() fail: /media/usb\\MAP/x.bin"));

    engine.refusePushes = false;
    engine.refuseBlocks = true;
    EXPECT_FALSE(service.pool().requestCopyFile("/data/Vtl/CARX/MAP/x.bin"));
    EXPECT_TRUE(logged("[DOWNLOAD][REQUEST][COPY][FILE][ERROR] newCopyBlockInfo() fail: /media/usb\\MAP/x.bin"));

    // A destination made from the server's folder that leaves the drive.
    engine.refuseBlocks = false;
    // Joined to the drive this is /media/usb/../../etc/x.bin, which climbs to the root and ends at
    // /etc/x.bin. Both refusal switches are off by now, so the path rule alone can fail the
    // request.
    first.setVectorDownloadInfo({fileRecord("../../etc", "x.bin", "1", "1", "5")});
    EXPECT_FALSE(service.pool().requestCopyFile("/data/Vtl/CARX/../../etc/x.bin"));
    EXPECT_TRUE(engine.queuedBlocks().empty());
    EXPECT_TRUE(logged("[PATH][RULE][ERROR]"));
}

TEST_F(CopyHandOffTest, AStoppedRunHandsNothingOver)
{
    first.setVectorDownloadInfo({fileRecord("MAP", "x.bin", "1", "1", "5")});
    service.stopDownloadThreadFunction();
    downloadtest::waitForControl(service);
    EXPECT_FALSE(service.pool().requestCopyFile("/data/Vtl/CARX/MAP/x.bin"));
    EXPECT_TRUE(engine.queuedBlocks().empty());
    // The stop is noticed before the engine is asked for a block, so there is nothing to release.
    EXPECT_EQ(engine.blocksMade.load(), 0);
}
