/*
 * Tests file copies with and without a progress routine, the clearing of "._" companion files, and
 * the CRC check. Copies with progress mostly go through copyEx, which passes record() and a
 * Progress object; record notes every call there and its answer decides whether the copy goes on.
 * Afterwards the tests compare the byte counts noted, the result, the destination's contents and
 * often the whole folder listing, which would betray a leftover piece. The companion tests put
 * "._" files in and around a folder tree and check which of them go.
 */
#include "FileTestSupport.h"

#include "core/file/FileUtils.h"
#include "platform_shims/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace {

using filetest::FileTest;

// Also the piece size these tests expect: the progress routine is called after every 1048576 bytes
// and once more for a shorter rest.
constexpr long long kMiB = 1048576;

// The bytes repeat every 251, which does not divide the piece size: the second piece starts at
// 1048576 % 251 = 149 and not at 0. Pieces that were swapped, repeated or lost therefore change
// the contents.
std::string pattern(size_t size)
{
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>(i % 251);
    return data;
}

// What the progress routine saw, and what it answers.
struct Progress {
    // Running totals, one for each call, not the sizes of single pieces.
    std::vector<long long> written;
    // Goes to false at the first nonzero argument other than the written count and the context,
    // and stays there.
    bool otherArgumentsZero = true;
    // Returned from every call: 1 stops the copy, other values let it go on.
    unsigned long answer = 0;
    // If not empty, the path of a file that the first call shortens.
    std::string truncateOnFirstCall;
};

unsigned long record(long long total, long long written, long long a, long long b, unsigned long c, unsigned long d,
                     void* e, void* f, void* data)
{
    auto* progress = static_cast<Progress*>(data);
    progress->written.push_back(written);
    // Even the total is expected to be 0, so a progress display cannot take the file's size from
    // this call.
    if (total || a || b || c || d || e || f) progress->otherArgumentsZero = false;
    // Cuts the file to 1572864 bytes while the copy is running. With a source of 3 MiB, one full
    // piece has been read and the second now ends halfway. The count was added above, so the size
    // is 1 on the first call.
    if (!progress->truncateOnFirstCall.empty() && progress->written.size() == 1)
        std::filesystem::resize_file(progress->truncateOnFirstCall, static_cast<uintmax_t>(kMiB + kMiB / 2));
    return progress->answer;
}

class FileUtilsCopyTest : public FileTest {
protected:
    // The address of progress comes back as record's last argument, so the object has to live
    // until the copy returns.
    int copyEx(const std::string& src, const std::string& dst, Progress& progress)
    {
        return FileUtils::copyFileEx(src.c_str(), dst.c_str(), record, &progress, nullptr, 0);
    }
};

TEST_F(FileUtilsCopyTest, ProgressIsCalledOncePerPiece)
{
    struct Case {
        long long size;
        std::vector<long long> written;
    };
    // No call for an empty file, no extra empty call when the size is exactly one piece, and a
    // second call for a single byte more. The 10-byte case comes last, onto a much longer
    // destination, so old bytes left at the end would show.
    const std::vector<Case> cases = {{0, {}}, {kMiB, {kMiB}}, {kMiB + 1, {kMiB, kMiB + 1}}, {10, {10}}};
    for (const Case& c : cases) {
        const std::string data = pattern(static_cast<size_t>(c.size));
        testsupport::writeFile(at("src"), data);
        // New for each case, because the totals pile up in it.
        Progress progress;
        EXPECT_EQ(copyEx(at("src"), at("dst"), progress), 0);
        EXPECT_EQ(progress.written, c.written) << c.size;
        EXPECT_TRUE(progress.otherArgumentsZero);
        EXPECT_EQ(testsupport::readFile(at("dst")), data) << c.size;
    }
}

TEST_F(FileUtilsCopyTest, OnlyOneStopsTheCopy)
{
    const std::string data = pattern(3 * kMiB);
    testsupport::writeFile(at("src"), data);
    // Only the exact value 1 stops the copy, so 2 and 7 have to give all three pieces just as 0
    // does.
    for (unsigned long answer : {0ul, 2ul, 7ul}) {
        Progress progress;
        progress.answer = answer;
        EXPECT_EQ(copyEx(at("src"), at("dst"), progress), 0);
        EXPECT_EQ(progress.written.size(), 3u) << answer;
    }

    // The stop leaves the destination as it was, with no piece of the copy, and still clears the companion file.
    ASSERT_EQ(::mkdir(at("drive").c_str(), 0755), 0);
    testsupport::writeFile(at("drive/._dst"), "junk");
    testsupport::writeFile(at("drive/dst"), "older copy");
    Progress progress;
    progress.answer = 1;
    // A stopped copy returns 0 like a finished one. A caller that needs the difference has to
    // remember that its own routine answered 1.
    EXPECT_EQ(copyEx(at("src"), at("drive/dst"), progress), 0);
    EXPECT_EQ(progress.written, std::vector<long long>{kMiB});
    EXPECT_EQ(testsupport::readFile(at("drive/dst")), "older copy");
    EXPECT_FALSE(exists(at("drive/._dst")));
    EXPECT_EQ(entries(at("drive")), std::vector<std::string>{"dst"});
}

// The copy is written under another name in the destination's folder until it is complete.
TEST_F(FileUtilsCopyTest, TheDestinationNameShowsOnlyTheOldFileOrTheWholeCopy)
{
    const std::string data = pattern(2 * kMiB + 5);
    testsupport::writeFile(at("src"), data);
    testsupport::writeFile(at("dst"), "older copy");
    struct Seen {
        // at("") is used with a name added directly behind it, so it has to end with '/'.
        std::string folder;
        std::string dstDuringCopy;
        std::vector<std::string> folderDuringCopy;
    } seen{at(""), {}, {}};
    // A lambda without captures converts to a plain function pointer, so its state travels through
    // the context argument.
    const auto look = [](long long, long long, long long, long long, unsigned long, unsigned long, void*, void*,
                         void* context) -> unsigned long {
        auto* s = static_cast<Seen*>(context);
        // Each call overwrites the last one's findings, so the checks see the third call: all
        // bytes are written by then, yet the name still shows the old file.
        s->dstDuringCopy = testsupport::readFile(s->folder + "dst");
        s->folderDuringCopy = entries(s->folder);
        return 0;
    };
    EXPECT_EQ(FileUtils::copyFileEx(at("src").c_str(), at("dst").c_str(), look, &seen, nullptr, 0), 0);
    EXPECT_EQ(seen.dstDuringCopy, "older copy");
    // Three names: the source, the old destination and the unfinished copy.
    EXPECT_EQ(seen.folderDuringCopy.size(), 3u);
    EXPECT_EQ(testsupport::readFile(at("dst")), data);
    EXPECT_EQ(entries(at("")), (std::vector<std::string>{"dst", "src"}));
}

TEST_F(FileUtilsCopyTest, ReadFailureIsAFailureAndKeepsThePreviousFile)
{
    testsupport::writeFile(at("dst"), "older copy");
    testsupport::writeFile(at("src"), pattern(3 * kMiB));
    Progress progress;
    progress.truncateOnFirstCall = at("src");
    // A source that ends early gives -1, unlike a stop by the progress routine, which gives 0.
    EXPECT_EQ(copyEx(at("src"), at("dst"), progress), -1);
    // The half piece that was still there after the cut is not reported as progress.
    EXPECT_EQ(progress.written.size(), 1u);
    // The previous good file stays, and no piece of the failed copy is left beside it.
    EXPECT_EQ(testsupport::readFile(at("dst")), "older copy");
    EXPECT_EQ(entries(at("")), (std::vector<std::string>{"dst", "src"}));
    EXPECT_TRUE(contains(testsupport::readLog(), "[LOG_ERROR]copyFileEx [FILE][COPY][READ][ERROR] " + at("src")));
}

TEST_F(FileUtilsCopyTest, UnreadableSourceOrUnwritableDestinationFails)
{
    testsupport::writeFile(at("src"), "data");
    // The destination must not appear when the source cannot be opened.
    EXPECT_EQ(FileUtils::copyFile(at("missing").c_str(), at("dst").c_str()), -1);
    EXPECT_FALSE(exists(at("dst")));
    // The destination's folder is missing and is not made by the copy.
    EXPECT_EQ(FileUtils::copyFile(at("src").c_str(), at("nofolder/dst").c_str()), -1);
    Progress progress;
    EXPECT_EQ(copyEx(at("src"), at("nofolder/dst"), progress), -1);
    const std::string log = testsupport::readLog();
    // The log names the path that could not be opened: the source in the first call, the
    // destination in the others.
    EXPECT_TRUE(contains(log, "[LOG_ERROR]copyFile [FILE][COPY][OPEN][ERROR] " + at("missing")));
    EXPECT_TRUE(contains(log, "[LOG_ERROR]copyFile [FILE][COPY][OPEN][ERROR] " + at("nofolder/dst")));
    EXPECT_TRUE(contains(log, "[LOG_ERROR]copyFileEx [FILE][COPY][OPEN][ERROR] " + at("nofolder/dst")));
}

TEST_F(FileUtilsCopyTest, CopyOntoItselfKeepsTheFile)
{
    testsupport::writeFile(at("src"), "precious");
    ASSERT_EQ(::symlink(at("src").c_str(), at("alias").c_str()), 0);
    // The two names differ but lead to one file, so comparing the paths as text would not notice
    // it. Opening the destination for a plain overwrite would empty the source before it was read.
    EXPECT_EQ(FileUtils::copyFile(at("src").c_str(), at("alias").c_str()), -1);
    EXPECT_EQ(testsupport::readFile(at("src")), "precious");
    EXPECT_TRUE(contains(testsupport::readLog(), "[FILE][COPY][SAME][ERROR]"));
}

// A copy by path clears the destination's own companion only: the folders above it may lie
// outside what the caller writes to (a drive's mount point, the user's home).
TEST_F(FileUtilsCopyTest, CopyFileCopiesAndClearsOnlyItsOwnCompanion)
{
    for (const char* folder : {"STICK", "STICK/MAP"})
        ASSERT_EQ(::mkdir(at(folder).c_str(), 0755), 0);
    // One companion for each level of the destination path; only the one beside data.bin belongs
    // to the file that is copied.
    for (const char* junk : {"._STICK", "STICK/._MAP", "STICK/MAP/._data.bin"})
        testsupport::writeFile(at(junk), "junk");
    testsupport::writeFile(at("STICK/MAP/data.bin"), "old and longer contents");
    const std::string data = pattern(5000);
    testsupport::writeFile(at("src"), data);

    EXPECT_EQ(FileUtils::copyFile(at("src").c_str(), at("STICK/MAP/data.bin").c_str()), 0);
    EXPECT_EQ(testsupport::readFile(at("STICK/MAP/data.bin")), data);
    EXPECT_FALSE(exists(at("STICK/MAP/._data.bin")));
    EXPECT_TRUE(exists(at("STICK/._MAP")));
    EXPECT_TRUE(exists(at("._STICK")));
}

// Within a folder tree opened as its root: the companions of the folders below the root and of the
// file go; the root's own, outside the tree, stays, and nothing is reached off the tree.
TEST_F(FileUtilsCopyTest, CompanionsBelowARoot)
{
    for (const char* folder : {"STICK", "STICK/MAP", "STICK/MAP/SUB", "outside"})
        ASSERT_EQ(::mkdir(at(folder).c_str(), 0755), 0);
    for (const char* junk :
         {"._STICK", "STICK/._MAP", "STICK/MAP/._SUB", "STICK/MAP/SUB/._data.bin", "outside/._x", "._outside"})
        testsupport::writeFile(at(junk), "junk");
    ASSERT_EQ(::symlink(at("outside").c_str(), at("STICK/link").c_str()), 0);
    // An O_PATH descriptor cannot read the folder; it only marks the place from which relative
    // paths are looked up.
    const FileDescriptor root(::open(at("STICK").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(root.isOpen());

    // Each part of the path has its companion beside it: MAP gives ._MAP, SUB gives MAP/._SUB, and
    // data.bin gives MAP/SUB/._data.bin. The file data.bin does not exist here and need not.
    EXPECT_TRUE(FileUtils::macDoubleFileJunkClearAll(root.get(), "MAP/SUB/data.bin"));
    for (const char* gone : {"STICK/._MAP", "STICK/MAP/._SUB", "STICK/MAP/SUB/._data.bin"})
        EXPECT_FALSE(exists(at(gone))) << gone;
    EXPECT_TRUE(exists(at("._STICK"))) << "the root's companion lies outside the tree";
    EXPECT_TRUE(contains(testsupport::readLog(), "[LOG_INFO]macDoubleFileJunkClear [MAC][FILE][DOUBLE][JUNK][CLEAR]"
                                                 "[DELETE] DELETE: MAP/._SUB : 0\n"));

    struct Case {
        const char* relative;
        bool result;
    };
    // An empty path leaves nothing to do and succeeds. A missing folder, ".." in any place and a
    // link on the way all give false.
    const Case cases[] = {
        {"", true},        {"MAP/missing/data.bin", false}, {"../outside/x", false}, {"MAP/../../outside/x", false},
        {"link/x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileUtils::macDoubleFileJunkClearAll(root.get(), c.relative), c.result) << c.relative;
    // Both would have been deleted if a ".." or the link had been followed.
    EXPECT_TRUE(exists(at("outside/._x")));
    EXPECT_TRUE(exists(at("._outside")));
}

TEST_F(FileUtilsCopyTest, CompanionPaths)
{
    // No companion path is formed for an entry directly below "/", for a name without a folder, or
    // for an empty path.
    EXPECT_FALSE(FileUtils::macDoubleFileJunkClear("/top", "._"));
    EXPECT_FALSE(FileUtils::macDoubleFileJunkClear("name", "._"));
    EXPECT_FALSE(FileUtils::macDoubleFileJunkClear("", "._"));
    // With an empty prefix the companion's name would be the file's own name, and the file itself
    // would be deleted.
    EXPECT_FALSE(FileUtils::macDoubleFileJunkClear(at("x").c_str(), ""));
    // Nothing to delete counts as success.
    EXPECT_TRUE(FileUtils::macDoubleFileJunkClear(at("no-companion").c_str(), "._"));

    // A path ending with '/' names the bare prefix inside the folder.
    ASSERT_EQ(::mkdir(at("F").c_str(), 0755), 0);
    testsupport::writeFile(at("F/._"), "junk");
    testsupport::writeFile(at("._F"), "junk");
    EXPECT_TRUE(FileUtils::macDoubleFileJunkClear((at("F") + "/").c_str(), "._"));
    EXPECT_FALSE(exists(at("F/._")));
    EXPECT_TRUE(exists(at("._F")));
    // Without the '/' at the end the same folder's companion lies beside it, so ._F goes now and
    // not before.
    EXPECT_TRUE(FileUtils::macDoubleFileJunkClear(at("F").c_str(), "._"));
    EXPECT_FALSE(exists(at("._F")));
    EXPECT_TRUE(contains(
        testsupport::readLog(),
        "[LOG_INFO]macDoubleFileJunkClear [MAC][FILE][DOUBLE][JUNK][CLEAR][DELETE] DELETE: " + at("._F") + " : 0\n"));

    // A companion that cannot be removed (a folder with contents) gives false.
    ASSERT_EQ(::mkdir(at("._G").c_str(), 0755), 0);
    testsupport::writeFile(at("._G/inner"), "x");
    EXPECT_FALSE(FileUtils::macDoubleFileJunkClear(at("G").c_str(), "._"));
}

TEST_F(FileUtilsCopyTest, CheckCRC)
{
    testsupport::writeFile(at("digits"), "123456789");
    testsupport::writeFile(at("empty"), "");
    testsupport::writeFile(at("large"), pattern(10000));
    ASSERT_EQ(::mkdir(at("folder").c_str(), 0755), 0);

    // CBF43926 is the well-known CRC-32 check value for the text "123456789".
    EXPECT_EQ(FileUtils::CheckCRC(at("digits"), 0xCBF43926ul), 1);
    EXPECT_EQ(FileUtils::CheckCRC(at("large"), 0xA5BB3071ul), 1);
    // The CRC-32 of no data is 0, so an expected 0 is a real value here and does not mean "do not
    // check".
    EXPECT_EQ(FileUtils::CheckCRC(at("empty"), 0ul), 1);
    EXPECT_EQ(FileUtils::CheckCRC(at("empty"), 1ul), 0);
    EXPECT_EQ(FileUtils::CheckCRC(at("digits"), 1ul), 0);
    // The low 32 bits match the file's CRC, but one higher bit is set. The whole unsigned long has
    // to be compared; cutting it to 32 bits would give a false match.
    EXPECT_EQ(FileUtils::CheckCRC(at("digits"), 0x1CBF43926ul), 0);
    // What cannot be read gives -1, apart from 0 for a difference. Callers have to compare with 1,
    // since -1 also counts as true in a condition.
    EXPECT_EQ(FileUtils::CheckCRC(at("missing"), 0ul), -1);
    EXPECT_EQ(FileUtils::CheckCRC(at("folder"), 0ul), -1);

    const std::string log = testsupport::readLog();
    // The log shows the CRC as a signed 32-bit number: 0xCBF43926 is 3421780262, and less
    // 4294967296 that is -873187034.
    EXPECT_TRUE(contains(log, "[LOG_ERROR]CheckCRC [FILE][CRC][DIFF][ERROR] file:" + at("digits") +
                                  ", fileCRC:-873187034, exCRC:1\n"));
    EXPECT_TRUE(contains(log, "[LOG_ERROR]CheckCRC [FILE][CRC][CHECK][ERROR] file " + at("missing") + " not exist\n"));
    EXPECT_TRUE(contains(log, "[LOG_ERROR]CheckCRC [FILE][CRC][READ][ERROR] " + at("folder")));
}

} // namespace
