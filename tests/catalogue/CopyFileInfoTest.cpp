/*
 * Checks how copy jobs are recorded and gathered into a block. A record is either filled
 * completely or reset, and a block cleans the destination path, queues the record and adds its
 * size to a running total. A negative size is refused at both levels, and clearing a block empties
 * the queue and the total together.
 */
#include "catalogue/CopyFileInfo.h"

#include <gtest/gtest.h>

TEST(CopyFileInfoTest, SetRefusesANegativeSizeAndClearsTheRecord)
{
    CopyFileInfo info;
    // Filled first, so that the refusal below has old values to clear.
    ASSERT_TRUE(info.setCopyFileInfo("/dl/a.bin", "/drive/a.bin", 10, 7, 3));
    EXPECT_EQ(info.fileTotalBytes, 10);
    EXPECT_EQ(info.idx, 3);

    EXPECT_FALSE(info.setCopyFileInfo("/dl/b.bin", "/drive/b.bin", -1, 9, 4));
    EXPECT_EQ(info.fileTotalBytes, 0);
    EXPECT_EQ(info.srcFile, "");
    EXPECT_EQ(info.dstFile, "");
    EXPECT_EQ(info.crc, 0);
    // An empty record has index -1, since 0 is a valid index.
    EXPECT_EQ(info.idx, -1);
}

TEST(CopyFileInfoTest, PushNormalisesTheDestinationAndAddsToTheTotal)
{
    CopyBlockInfo block;
    std::string src = "/dl/CAR/MAP/a.bin";
    // After C++ escaping this is /drive, two backslashes, CAR, one backslash, MAP, two slashes and
    // a.bin. The push rewrites the caller's string in place, so it cannot be const.
    std::string dst = "/drive\\\\CAR\\MAP//a.bin";
    ASSERT_TRUE(block.pushCopyFileInfo(src, dst, 100, -5, 0));
    std::string src2 = "/dl/CAR/b.bin";
    std::string dst2 = "/drive/CAR///b.bin";
    ASSERT_TRUE(block.pushCopyFileInfo(src2, dst2, 20, 1, 2));

    EXPECT_EQ(dst, "/drive/CAR/MAP/a.bin");
    // One left-to-right pass: three slashes in a row leave two.
    EXPECT_EQ(dst2, "/drive/CAR//b.bin");
    ASSERT_EQ(block.mCopyFileInfoQueue.size(), 2u);
    const CopyFileInfo& first = *block.mCopyFileInfoQueue.front();
    EXPECT_EQ(first.srcFile, src);
    EXPECT_EQ(first.dstFile, "/drive/CAR/MAP/a.bin");
    EXPECT_EQ(first.fileTotalBytes, 100);
    EXPECT_EQ(first.crc, -5);
    EXPECT_EQ(first.idx, 0);
    // The total is the sum of both sizes, 100 + 20.
    EXPECT_EQ(block.mBlockTotalBytes, 120);
}

TEST(CopyFileInfoTest, PushRefusesANegativeSizeAndClearEmptiesTheBlock)
{
    CopyBlockInfo block;
    std::string src = "/dl/a", dst = "/drive/a";
    EXPECT_FALSE(block.pushCopyFileInfo(src, dst, -1, 0, 0));
    EXPECT_TRUE(block.mCopyFileInfoQueue.empty());
    ASSERT_TRUE(block.pushCopyFileInfo(src, dst, 5, 0, 0));

    EXPECT_EQ(block.clearCopyBlockInfo(), 0);
    EXPECT_TRUE(block.mCopyFileInfoQueue.empty());
    EXPECT_EQ(block.mBlockTotalBytes, 0);
}
