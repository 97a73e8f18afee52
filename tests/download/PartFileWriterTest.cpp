// The local file of a transfer: written in blocks, and what is reported as stored is on disk.
#include "download/PartFileWriter.h"
#include "core/FileTestSupport.h"
#include "core/file/FileUtils.h"

#include <QDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>

TEST(PartFileWriterTest, TheFileIsWrittenInBlocksFromItsEnd)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/part.z01";
    {
        // The unnamed stream is closed at the end of the statement, so the four bytes are on disk
        // before the writer opens the file.
        std::ofstream(path) << "head";
    }
    PartFileWriter writer;
    ASSERT_TRUE(writer.open(dir.path().toStdString(), path));
    // What the file already holds counts as stored, and appending goes on after it.
    EXPECT_EQ(writer.storedLength(), 4);
    const std::string piece(3 * 1024 * 1024, 'a');
    ASSERT_TRUE(writer.append(piece.data(), piece.size()));
    EXPECT_EQ(FileUtils::getStatSize(path.c_str()), 4); // still in memory
    ASSERT_TRUE(writer.append(piece.data(), piece.size()));
    // The second piece fills a block, and then all 6 MiB go to disk, not just one block's worth.
    EXPECT_EQ(FileUtils::getStatSize(path.c_str()), 4 + 6 * 1024 * 1024);
    ASSERT_TRUE(writer.append("tail", 4));
    // The taken length includes bytes still in memory, so it runs ahead of the stored length until
    // flush() succeeds.
    EXPECT_EQ(writer.takenLength(), 4 + 6 * 1024 * 1024 + 4);
    ASSERT_TRUE(writer.flush());
    EXPECT_EQ(writer.storedLength(), writer.takenLength());
    EXPECT_EQ(FileUtils::getStatSize(path.c_str()), writer.storedLength());

    // Starts the file over from nothing: neither the old head nor the blocks may show up in the
    // final content.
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
    // On Linux this device opens normally and fails every write with "no space left", which stands
    // in for a full disk.
    ASSERT_TRUE(full.open("/dev", "/dev/full"));
    // A whole block is needed, as a smaller amount would stay in memory and the failure would not
    // show yet.
    const std::string block(PartFileWriter::BLOCK_BYTES, 'x');
    EXPECT_FALSE(full.append(block.data(), block.size()));
    EXPECT_NE(full.errorText().find("No space left on device"), std::string::npos);
    EXPECT_EQ(full.storedLength(), 0);
    // One byte would fit in memory, but after a failed write nothing more is accepted, or the file
    // would have a gap.
    EXPECT_FALSE(full.append("x", 1));

    // The file deleted while open (its folder removed).
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/gone.bin";
    PartFileWriter gone;
    ASSERT_TRUE(gone.open(dir.path().toStdString(), path));
    ASSERT_TRUE(gone.append("abc", 3));
    ASSERT_EQ(::unlink(path.c_str()), 0);
    EXPECT_FALSE(gone.isLinked());
    // Linux lets a program write to a deleted file that is still open, so the write alone would
    // not fail. The flush has to notice the missing name, or bytes would be reported as stored in
    // a file nobody can find.
    EXPECT_FALSE(gone.flush());

    // A file where a folder of the path goes.
    std::ofstream(dir.path().toStdString() + "/blocked") << "a file";
    PartFileWriter nowhere;
    EXPECT_FALSE(nowhere.open(dir.path().toStdString(), dir.path().toStdString() + "/blocked/folder/x"));
    EXPECT_FALSE(nowhere.errorText().empty());
}

// The file and its folders are made below the download folder; a link there, on the way or at the
// name, is never written through and says so.
TEST(PartFileWriterTest, ALinkOnTheWayOrAtTheNameIsRefused)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString() + "/dl";
    const std::string outside = dir.path().toStdString() + "/outside";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root + "/CARX")));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(outside)));
    std::ofstream(outside + "/sw.img") << "theirs";
    ASSERT_EQ(::symlink(outside.c_str(), (root + "/CARX/SW").c_str()), 0);
    ASSERT_EQ(::symlink((outside + "/sw.img").c_str(), (root + "/CARX/NAV.z01").c_str()), 0);

    // Missing folders below the download folder are created by open() itself; only CARX existed
    // before.
    PartFileWriter made;
    ASSERT_TRUE(made.open(root, root + "/CARX/MAP/deep/map.z01"));
    ASSERT_TRUE(made.append("new", 3) && made.flush());
    made.close();
    EXPECT_EQ(FileUtils::readFile((root + "/CARX/MAP/deep/map.z01").c_str()), "new");

    // The three paths cover a folder still to be made behind a link, a file behind a link, and a
    // link at the file name itself.
    for (const std::string& through :
         {root + "/CARX/SW/BIN/sw.img", root + "/CARX/SW/sw.img", root + "/CARX/NAV.z01"}) {
        PartFileWriter writer;
        EXPECT_FALSE(writer.open(root, through)) << through;
        // errno is read right after open(), before another call can change it.
        EXPECT_EQ(errno, ELOOP) << through;
        EXPECT_NE(writer.errorText().find("link"), std::string::npos) << writer.errorText();
    }
    EXPECT_EQ(FileUtils::readFile((outside + "/sw.img").c_str()), "theirs");
    // The first path asked for a BIN folder behind the link, so even creating folders must not
    // follow it.
    EXPECT_FALSE(FileUtils::fileExists((outside + "/BIN").c_str()));
}
