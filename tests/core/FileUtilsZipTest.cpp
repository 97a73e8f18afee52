/*
 * Zip archives are written and read through FileUtils and judged by the command-line tools zip and
 * unzip, so a mistake shared by writer and reader cannot hide. The FileUtilsZipTest helpers add an
 * entry, extract one to "out", and list names once unzip has accepted the archive. The tests take
 * no result from the FileUtils calls themselves; they look at the files left in the folder, the
 * log and the captured output. Both tools must be installed, or run() gives "<failed>".
 */
#include "FileTestSupport.h"

#include "core/file/FileUtils.h"

#include <QDir>
#include <QProcess>

#include <sys/stat.h>

namespace {

using filetest::FileTest;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Runs a command-line tool in the folder; its standard output, or "<failed>".
std::string run(const QString& folder, const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // waitForFinished also returns false if the program could not start, so an absent tool, a run
    // over 30 seconds and a nonzero exit code all end in the same marker.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return "<failed>";
    return process.readAllStandardOutput().toStdString();
}

class FileUtilsZipTest : public FileTest {
protected:
    // The length travels apart from the pointer, so data may contain zero bytes.
    void add(const std::string& archive, const char* entry, const std::string& data)
    {
        FileUtils::addToZip(archive.c_str(), entry, data.data(), static_cast<int>(data.size()));
    }
    // Returns what "out" holds after the call, whether or not this call wrote it. Tests that fill
    // "out" beforehand use this to tell a kept file from a replaced one.
    std::string extract(const std::string& archive, const char* entry)
    {
        FileUtils::extractFromZip(archive.c_str(), entry, at("out").c_str());
        return testsupport::readFile(at("out"));
    }
    // The entry names that unzip lists, after its own integrity test passed.
    std::string listing(const std::string& archive)
    {
        const QString folder = QString::fromStdString(at(""));
        const QString path = QString::fromStdString(archive);
        // Option -t checks each entry's CRC and -Z1 prints bare names, one per line in archive
        // order, which is why expected listings end in a newline.
        if (run(folder, "unzip", {"-tq", path}) == "<failed>") return "<damaged>";
        return run(folder, "unzip", {"-Z1", path});
    }
    QStringList folderEntries() const
    {
        // Hidden entries are included so that a leftover dot file would show up. QDir sorts by
        // name unless told otherwise, so expected lists are alphabetical.
        return QDir(QString::fromStdString(at(""))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(FileUtilsZipTest, AddCreatesThenAddsBesideExistingEntries)
{
    const std::string archive = at("a.zip");
    add(archive, "first.txt", "one");
    EXPECT_EQ(listing(archive), "first.txt\n");
    // The explicit length 4 keeps t, the zero byte, w and o; without it the string would end after
    // "t".
    add(archive, "dir/second.bin", std::string("t\0wo", 4));
    EXPECT_EQ(listing(archive), "first.txt\ndir/second.bin\n");

    EXPECT_EQ(extract(archive, "first.txt"), "one");
    EXPECT_EQ(extract(archive, "dir/second.bin"), std::string("t\0wo", 4));
    // Only the archive and the extracted file may remain, so a temporary file left behind fails
    // the test.
    EXPECT_EQ(folderEntries(), (QStringList{"a.zip", "out"}));
    EXPECT_EQ(testsupport::readLog(), "");
}

TEST_F(FileUtilsZipTest, AddsToAnArchiveMadeByZipAndKeepsItsMode)
{
    testsupport::writeFile(at("made.txt"), "made by zip");
    ASSERT_NE(run(QString::fromStdString(at("")), "zip", {"-q", "tool.zip", "made.txt"}), "<failed>");
    // Mode 0640 differs from the usual 0644 of a new file, so an archive replaced by one with
    // default permissions would be noticed.
    ASSERT_EQ(::chmod(at("tool.zip").c_str(), 0640), 0);

    add(at("tool.zip"), "added.txt", "added");
    EXPECT_EQ(listing(at("tool.zip")), "made.txt\nadded.txt\n");
    EXPECT_EQ(extract(at("tool.zip"), "made.txt"), "made by zip");
    struct stat info {};
    ASSERT_EQ(::stat(at("tool.zip").c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(FileUtilsZipTest, EmptyEntryGivesAnEmptyFile)
{
    add(at("a.zip"), "empty", "");
    // Old content in "out" makes the empty result meaningful: the file must have been emptied, and
    // the check below confirms it was not simply removed.
    testsupport::writeFile(at("out"), "previous");
    EXPECT_EQ(extract(at("a.zip"), "empty"), "");
    EXPECT_TRUE(exists(at("out")));
}

TEST_F(FileUtilsZipTest, MissingEntryOrArchiveCreatesNoOutput)
{
    add(at("a.zip"), "Name.txt", "x");
    // Entry names are matched by case, so "name.txt" does not find "Name.txt". An absent archive
    // is reported with the same message as an absent entry.
    FileUtils::extractFromZip(at("a.zip").c_str(), "name.txt", at("out").c_str());
    FileUtils::extractFromZip(at("none.zip").c_str(), "Name.txt", at("out").c_str());
    EXPECT_FALSE(exists(at("out")));
    const std::string log = testsupport::readLog();
    EXPECT_TRUE(contains(log, "[LOG_ERROR]extractFromZip [EXTRACT][ZIP] Unable to find file name.txt in zip archive " +
                                  at("a.zip")));
    EXPECT_TRUE(contains(log, "[EXTRACT][ZIP] Unable to find file Name.txt in zip archive " + at("none.zip")));
}

TEST_F(FileUtilsZipTest, FailedAddLeavesTheFileAsItWas)
{
    testsupport::writeFile(at("text.zip"), "this is not an archive");
    add(at("text.zip"), "entry", "data");
    EXPECT_EQ(testsupport::readFile(at("text.zip")), "this is not an archive");

    // Bad data fails before anything is written, and no half-made archive stays.
    FileUtils::addToZip(at("new.zip").c_str(), "entry", nullptr, 4);
    // The parent folder does not exist, so the archive cannot be created and none of its path may
    // appear.
    FileUtils::addToZip(at("nofolder/new.zip").c_str(), "entry", "data", 4);
    EXPECT_EQ(folderEntries(), QStringList{"text.zip"});

    add(at("good.zip"), "kept", "kept");
    // A negative length must fail without harming an existing archive; the listing shows that it
    // still passes unzip's test and holds only the old entry.
    FileUtils::addToZip(at("good.zip").c_str(), "bad", "data", -1);
    EXPECT_EQ(listing(at("good.zip")), "kept\n");
    EXPECT_EQ(folderEntries(), (QStringList{"good.zip", "text.zip"}));

    const std::string log = testsupport::readLog();
    EXPECT_TRUE(contains(log, "[LOG_ERROR]addToZip [ADD][ZIP] Unable to add new file to zip archive\n"));
    EXPECT_TRUE(contains(log, "[LOG_ERROR]addToZip [ADD][ZIP] Unable to write file data to zip archive\n"));
}

TEST_F(FileUtilsZipTest, DamagedEntryKeepsTheOldOutput)
{
    // A stored entry, whose bytes then change on disk: its CRC no longer matches.
    testsupport::writeFile(at("plain.txt"), "checked contents");
    // Option -0 stores the data uncompressed, which is what lets the text be found in the raw
    // archive bytes below.
    ASSERT_NE(run(QString::fromStdString(at("")), "zip", {"-q0", "stored.zip", "plain.txt"}), "<failed>");
    std::string bytes = testsupport::readFile(at("stored.zip"));
    const size_t where = bytes.find("checked contents");
    ASSERT_NE(where, std::string::npos);
    // Changing one letter keeps every length and offset valid, so the damage shows only when the
    // CRC of the extracted data is compared.
    bytes[where] = 'C';
    testsupport::writeFile(at("stored.zip"), bytes);
    testsupport::writeFile(at("out"), "previous");

    CaptureStdout();
    // Keeping "previous" means that "out" may not be overwritten until the whole entry has been
    // verified.
    EXPECT_EQ(extract(at("stored.zip"), "plain.txt"), "previous");
    EXPECT_EQ(GetCapturedStdout(), "Error extracting file from archive plain.txt\n");
    EXPECT_TRUE(contains(testsupport::readLog(),
                         "[LOG_ERROR]extractFromZip [EXTRACT][ZIP]  Error extracting file from archive plain.txt"));
}

TEST_F(FileUtilsZipTest, UnwritableOutputIsReported)
{
    add(at("a.zip"), "entry", "data");
    // The entry itself is fine; only the output path, in a folder that does not exist, makes this
    // call fail.
    FileUtils::extractFromZip(at("a.zip").c_str(), "entry", at("nofolder/out").c_str());
    EXPECT_TRUE(contains(testsupport::readLog(),
                         "[LOG_ERROR]extractFromZip [EXTRACT][ZIP] Unable to write to file " + at("nofolder/out")));
}

} // namespace
