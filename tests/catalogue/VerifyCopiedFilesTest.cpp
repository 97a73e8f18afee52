/*
 * Checks the comparison of a .ver file with what lies on the drive. The fixture writes a .ver file
 * for five records plus one file from inside a double compressed package; copyAll() puts matching
 * files on the drive, and each test removes, damages or leaves out something before it calls
 * verify(). Missing or wrong-sized files end up in mBlock, ready to be copied again. Failures that
 * prevent a comparison are told apart by the return value.
 */
#include "catalogue/CatalogueTestSupport.h"
#include "catalogue/CopyFileInfo.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using cataloguetest::fileRecord;
using cataloguetest::fixture;

namespace {

// A vehicle folder in the download folder with its .ver file, and a folder acting as the drive.
class VerifyCopiedFilesTest : public filetest::FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        mData.setVehicleInfo(cataloguetest::sampleVehicle());
        // Folders are written with backslashes, a lone slash, or doubled and trailing slashes; on
        // the drive they must all come out as plain paths. The sizes all differ, so a total shows
        // which files were counted.
        mData.addFileRecord(fileRecord("MAP\\DATA", "map.bin", "3", "11", "10"), false);
        mData.addFileRecord(fileRecord("/", "readme.txt", "", "-22", "12"), false);
        mData.addFileRecord(fileRecord("SW//BIN/", "sw.img", "12", "4000000000", "20"), false);
        mData.addFileRecord(fileRecord("MAP", "MAP.EXE", "1", "44", "30"), false);
        mData.addFileRecord(fileRecord("ZENTOVARIK", "one.bin", "1", "55", "40"), false);
        FileUtils::mkpath(at("dl/CARX").c_str());
        FileUtils::mkpath(at("drive").c_str());
        // The file has to exist before the append below, which fails without it. A failed ASSERT
        // in SetUp() also keeps the test body from running.
        ASSERT_TRUE(mData.createVerFile(at("dl")));
        std::vector<CopyFileInfo> inner(1);
        inner[0].setCopyFileInfo(at("dl/CARX/MAP/INNER/a.dat"), "", 5, 0, 0);
        ASSERT_TRUE(mData.addVerFileDblDecomVector(at("dl"), inner, "", ""));
    }

    void copyAll()
    {
        for (const auto& [path, size] : std::vector<std::pair<const char*, size_t>>{{"MAP/DATA/map.bin", 10},
                                                                                    {"readme.txt", 12},
                                                                                    {"SW/BIN/sw.img", 20},
                                                                                    {"MAP/MAP.EXE", 30},
                                                                                    {"ZENTOVARIK/one.bin", 40},
                                                                                    {"MAP/INNER/a.dat", 5}}) {
            const std::string target = at("drive/") + path;
            FileUtils::mkpath(FileUtils::dirname(target.c_str()).c_str());
            // The content is just 'x' repeated to the record's size and has nothing to do with the
            // CRCs in the records. That such files pass shows that presence and size decide.
            testsupport::writeFile(target, std::string(size, 'x'));
        }
    }

    // All calls share mBlock. A verification that gets through starts the queue afresh, so a
    // second call does not add to the first one's files; one that fails leaves the block as it
    // was.
    eVerifyCopiedFiles verify(bool oneBinary = false)
    {
        std::string vehicleDir = at("dl/CARX");
        std::string destDir = at("drive");
        return mData.verifyCopiedFiles(vehicleDir, destDir, mBlock, oneBinary);
    }

    std::vector<std::string> queuedTargets() const
    {
        std::vector<std::string> targets;
        for (const auto& info : mBlock.mCopyFileInfoQueue)
            targets.push_back(info->dstFile);
        return targets;
    }

    INFFileData mData;
    CopyBlockInfo mBlock;
};

} // namespace

TEST_F(VerifyCopiedFilesTest, EverythingPresentLeavesTheBlockEmpty)
{
    copyAll();
    EXPECT_EQ(verify(), eVerifyCopiedFiles::Checked);
    EXPECT_TRUE(mBlock.mCopyFileInfoQueue.empty());
}

TEST_F(VerifyCopiedFilesTest, MissingAndWrongSizedFilesAreQueuedInLineOrder)
{
    copyAll();
    ASSERT_EQ(std::remove(at("drive/readme.txt").c_str()), 0);
    // Five bytes instead of 20: the file is there, but its size is wrong.
    testsupport::writeFile(at("drive/SW/BIN/sw.img"), "short");
    EXPECT_EQ(verify(), eVerifyCopiedFiles::Checked);

    ASSERT_EQ(queuedTargets(), (std::vector<std::string>{at("drive/readme.txt"), at("drive/SW/BIN/sw.img")}));
    const CopyFileInfo& first = *mBlock.mCopyFileInfoQueue[0];
    EXPECT_EQ(first.srcFile, at("dl/CARX/readme.txt"));
    EXPECT_EQ(first.fileTotalBytes, 12);
    // The CRC is carried as the signed number of the line; -22 must not turn into 4294967274. The
    // next file's 4000000000 is above the 32-bit signed limit and must not turn negative either.
    EXPECT_EQ(first.crc, -22);
    EXPECT_EQ(first.idx, 0);
    EXPECT_EQ(mBlock.mCopyFileInfoQueue[1]->crc, 4000000000LL);
    // 12 + 20: the listed sizes are added up, not the five bytes found on the drive.
    EXPECT_EQ(mBlock.mBlockTotalBytes, 32);
}

TEST_F(VerifyCopiedFilesTest, ADoubleCompressedPackageIsCheckedThroughItsContents)
{
    // Nothing on the drive: the package itself is not queued, its contents are.
    EXPECT_EQ(verify(), eVerifyCopiedFiles::Checked);
    // Of the six files MAP/MAP.EXE is the one left out, as a.dat from the package's block stands
    // for it. The order is that of the lines, with the block last.
    EXPECT_EQ(queuedTargets(),
              (std::vector<std::string>{at("drive/MAP/DATA/map.bin"), at("drive/readme.txt"), at("drive/SW/BIN/sw.img"),
                                        at("drive/ZENTOVARIK/one.bin"), at("drive/MAP/INNER/a.dat")}));
    // One-binary mode skips the one-binary platform's files, even missing ones.
    EXPECT_EQ(verify(true), eVerifyCopiedFiles::Checked);
    // The five files from before without ZENTOVARIK/one.bin.
    EXPECT_EQ(mBlock.mCopyFileInfoQueue.size(), 4u);
}

TEST_F(VerifyCopiedFilesTest, APulledDriveOrAMissingVerFileIsAFailureNotAnEmptyBlock)
{
    std::string vehicleDir = at("dl/CARX");
    std::string src = "/dl/x", dst = "/drive/x";
    // An entry put in beforehand shows below that neither failure empties or extends the block. An
    // empty block would otherwise look like a complete copy.
    ASSERT_TRUE(mBlock.pushCopyFileInfo(src, dst, 1, 0, 0));

    std::string pulled = at("drive-gone");
    EXPECT_EQ(mData.verifyCopiedFiles(vehicleDir, pulled, mBlock, false), eVerifyCopiedFiles::DestinationMissing);
    std::string noVehicle = at("dl/OTHER");
    std::string drive = at("drive");
    EXPECT_EQ(mData.verifyCopiedFiles(noVehicle, drive, mBlock, false), eVerifyCopiedFiles::VerFileMissing);
    EXPECT_EQ(mBlock.mCopyFileInfoQueue.size(), 1u);
    EXPECT_TRUE(contains(testsupport::readLog(), "[VER][VERIFY][COPYED][FILE][DESTPATH]"));
}

TEST_F(VerifyCopiedFilesTest, HeaderOnlyCrlfDamagedAndUnreadableFiles)
{
    // No file lines means nothing to copy, which is a valid result and not a damaged file.
    testsupport::writeFile(at("dl/CARX/CARX.ver"), "+|2023.1|SW1.2.3|TV|CARX|MC01|0\n");
    EXPECT_EQ(verify(), eVerifyCopiedFiles::Checked);
    EXPECT_TRUE(mBlock.mCopyFileInfoQueue.empty());

    testsupport::writeFile(at("dl/CARX/CARX.ver"), testsupport::readFile(fixture("ver/crlf.ver")));
    EXPECT_EQ(verify(), eVerifyCopiedFiles::Checked);
    ASSERT_EQ(mBlock.mCopyFileInfoQueue.size(), 3u);
    // 4294967295 needs more than 32 signed bits, so the size has to stay 64 bits wide from the
    // line to the queue.
    EXPECT_EQ(mBlock.mCopyFileInfoQueue[0]->fileTotalBytes, 4294967295LL);
    EXPECT_EQ(mBlock.mCopyFileInfoQueue[2]->dstFile, at("drive/SW/BIN/sw.img"));

    testsupport::writeFile(at("dl/CARX/CARX.ver"), testsupport::readFile(fixture("ver/damaged.ver")));
    EXPECT_EQ(verify(), eVerifyCopiedFiles::Checked);
    // The three entries of the previous call are gone, and the damaged line is logged and skipped
    // without making the whole check fail.
    EXPECT_TRUE(mBlock.mCopyFileInfoQueue.empty());
    EXPECT_TRUE(contains(testsupport::readLog(), "line 5 is damaged, skipped"));

    // The file has to go first, as mkdir fails on a name that is taken.
    ASSERT_EQ(std::remove(at("dl/CARX/CARX.ver").c_str()), 0);
    ASSERT_EQ(::mkdir(at("dl/CARX/CARX.ver").c_str(), 0755), 0);
    // Something is there but cannot be read, so the answer is Retry and not VerFileMissing.
    EXPECT_EQ(verify(), eVerifyCopiedFiles::Retry);
}
