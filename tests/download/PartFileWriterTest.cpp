// The local file of a transfer: written in blocks, and what is reported as stored is on disk.
#include "download/PartFileWriter.h"
#include "core/FileTestSupport.h"
#include "core/file/FileUtils.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST(PartFileWriterTest, TheFileIsWrittenInBlocksFromItsEnd)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/part.z01";
    {
        std::ofstream(path) << "head";
    }
    PartFileWriter writer;
    ASSERT_TRUE(writer.open(path));
    EXPECT_EQ(writer.storedLength(), 4);
    const std::string piece(3 * 1024 * 1024, 'a');
    ASSERT_TRUE(writer.append(piece.data(), piece.size()));
    EXPECT_EQ(FileUtils::getStatSize(path.c_str()), 4); // still in memory
    ASSERT_TRUE(writer.append(piece.data(), piece.size()));
    EXPECT_EQ(FileUtils::getStatSize(path.c_str()), 4 + 6 * 1024 * 1024);
    ASSERT_TRUE(writer.append("tail", 4));
    EXPECT_EQ(writer.takenLength(), 4 + 6 * 1024 * 1024 + 4);
    ASSERT_TRUE(writer.flush());
    EXPECT_EQ(writer.storedLength(), writer.takenLength());
    EXPECT_EQ(FileUtils::getStatSize(path.c_str()), writer.storedLength());

    ASSERT_TRUE(writer.restart());
    ASSERT_TRUE(writer.append("new", 3));
    ASSERT_TRUE(writer.flush());
    writer.close();
    EXPECT_EQ(FileUtils::readFile(path.c_str()), "new");
}

TEST(PartFileWriterTest, AWriteThatFailsStopsTheFileWhereTheDiskHasIt)
{
    // A full disk.
    PartFileWriter full;
    ASSERT_TRUE(full.open("/dev/full"));
    const std::string block(PartFileWriter::BLOCK_BYTES, 'x');
    EXPECT_FALSE(full.append(block.data(), block.size()));
    EXPECT_NE(full.errorText().find("No space left on device"), std::string::npos);
    EXPECT_EQ(full.storedLength(), 0);
    EXPECT_FALSE(full.append("x", 1));

    // The file deleted while open (its folder removed).
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/gone.bin";
    PartFileWriter gone;
    ASSERT_TRUE(gone.open(path));
    ASSERT_TRUE(gone.append("abc", 3));
    ASSERT_EQ(::unlink(path.c_str()), 0);
    EXPECT_FALSE(gone.isLinked());
    EXPECT_FALSE(gone.flush());

    PartFileWriter nowhere;
    EXPECT_FALSE(nowhere.open(dir.path().toStdString() + "/no/such/folder/x"));
    EXPECT_FALSE(nowhere.errorText().empty());
}
