/*
 * Runs the basic FileUtils calls and the DirIterator walk on files below the folder that at()
 * names. A test sets up its files with plain system calls or testsupport helpers, calls the
 * routine, then checks up to three things: what is left on disk, what was printed to stdout, and
 * what testsupport::readLog() returns. Several routines give no result, so for them the printed
 * text and the log are the only signs of failure. The readdir defined here stands in front of the
 * C library's for the whole process, so one test can make entries arrive without a type. A stdout
 * capture has to be ended by GetCapturedStdout before the next one starts.
 */
#include "FileTestSupport.h"

#include "core/file/DirIterator.h"
#include "core/file/FileUtils.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

// While set, every folder entry read in this process reports no type, as FUSE and some drive
// file systems do.
std::atomic<bool> sHideEntryTypes{false};

} // namespace

// Defined in the test program with C linkage, this is found ahead of the C library's function of
// the same name, so folder reads in the code under test come here too. It passes each call on and
// changes the entry only while sHideEntryTypes is set.
extern "C" dirent* readdir(DIR* folder)
{
    using Readdir = dirent* (*)(DIR*);
    // RTLD_NEXT finds the next readdir in the search order after this object; a plain call by name
    // would come back here and recurse without end. The static keeps the looked-up address, so the
    // search is done once even when several threads read folders.
    static const auto next = reinterpret_cast<Readdir>(dlsym(RTLD_NEXT, "readdir"));
    dirent* entry = next(folder);
    // The entry is null at the end of the folder and on failure, so it is tested before the write.
    // The change is made in place, in the entry that the caller gets.
    if (entry && sHideEntryTypes) entry->d_type = DT_UNKNOWN;
    return entry;
}

namespace {

using filetest::FileTest;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Takes the wording from the C library at run time, so the expected texts do not depend on one
// platform's messages. The copy matters because strerror may reuse its buffer on the next call.
std::string systemText(int err)
{
    return std::strerror(err);
}

// One row: the error number put in, then the whole what() text and the type() expected for it.
struct ExceptionCase {
    int err;
    std::string expected;
    int type;
};

TEST(FileUtilsIOException, TextAndTypeFollowTheErrorNumber)
{
    // Details are added for the three real error numbers only, and the type does not follow from
    // the text: 0 and -1 both give the bare "boom", yet their types are 0 and 1.
    const ExceptionCase cases[] = {
        {0, "boom", 0},
        {EACCES, "boom details: " + systemText(EACCES), 1},
        {ENOSPC, "boom details: " + systemText(ENOSPC), 3},
        {EROFS, "boom details: " + systemText(EROFS), 2},
        {-1, "boom", 1},
    };
    for (const ExceptionCase& c : cases) {
        const FileUtils::IOException e(c.err, "boom");
        EXPECT_EQ(std::string(e.what()), c.expected) << c.err;
        EXPECT_EQ(e.type(), c.type) << c.err;
    }
}

TEST(FileUtilsIOException, TakesErrnoAsItStands)
{
    // The constructor without a number reads errno, so errno is set directly before each
    // construction; a library call in between could change it. With 0 no details are added.
    errno = 0;
    EXPECT_STREQ(FileUtils::IOException("plain").what(), "plain");
    errno = 13;
    // The object keeps the number it found: the checks below call strerror and build strings,
    // which may touch errno, and errorNumber() still has to be 13.
    const FileUtils::IOException e("denied");
    EXPECT_EQ(std::string(e.what()), "denied details: " + systemText(13));
    EXPECT_EQ(e.type(), 1);
    EXPECT_EQ(e.errorNumber(), 13);
}

using FileUtilsBasicTest = FileTest;

TEST_F(FileUtilsBasicTest, FileExists)
{
    testsupport::writeFile(at("file"), "x");
    // The link's target does not exist, so a check that follows links would answer false. The true
    // expected for it below shows that the link itself counts as existing.
    ASSERT_EQ(::symlink(at("missing").c_str(), at("dangling").c_str()), 0);

    CaptureStdout();
    // Empty, null and missing paths all give false without printing, which the empty capture at
    // the end of this group proves.
    EXPECT_FALSE(FileUtils::fileExists(""));
    EXPECT_FALSE(FileUtils::fileExists(nullptr));
    EXPECT_FALSE(FileUtils::fileExists(at("missing").c_str()));
    EXPECT_TRUE(FileUtils::fileExists(at("file").c_str()));
    EXPECT_TRUE(FileUtils::fileExists(at("dangling").c_str()));
    EXPECT_EQ(GetCapturedStdout(), "");

    // Any error other than "no such file" is printed.
    CaptureStdout();
    // A regular file stands where a folder is needed, so the lookup fails with ENOTDIR and not
    // ENOENT. The answer is still false, but this time with a message.
    EXPECT_FALSE(FileUtils::fileExists(at("file/below").c_str()));
    EXPECT_EQ(GetCapturedStdout(),
              "Error checking for file " + at("file/below") + " details: " + systemText(ENOTDIR) + "\n");
}

TEST_F(FileUtilsBasicTest, MkdirOfAnExistingFolderIsReported)
{
    const std::string path = at("folder");
    FileUtils::mkdir(path.c_str());
    EXPECT_TRUE(exists(path));

    CaptureStdout();
    // The folder is there already, so this call fails with EEXIST. It neither throws nor returns
    // anything to check, and the folder stays.
    FileUtils::mkdir(path.c_str());
    // The same text is expected twice: alone with a line end on stdout, and in the log after the
    // path and a comma.
    const std::string text = "Unable to create directory " + path + " details: " + systemText(EEXIST);
    EXPECT_EQ(GetCapturedStdout(), text + "\n");
    EXPECT_TRUE(contains(testsupport::readLog(), "[LOG_INFO]mkdir [FILE][MAKE][DIR][ERROR] " + path + ", " + text));
}

// The routine takes one path and no source: it makes that folder and copies nothing into it.
TEST_F(FileUtilsBasicTest, CopyDirectoryCreatesTheFolderOnly)
{
    EXPECT_EQ(FileUtils::copyDirectory(at("made").c_str()), 0);
    EXPECT_TRUE(exists(at("made")));
    CaptureStdout();
    // The result is 0 even though the folder could not be made again, so a caller can tell this
    // case only from the output and the log.
    EXPECT_EQ(FileUtils::copyDirectory(at("made").c_str()), 0);
    EXPECT_FALSE(GetCapturedStdout().empty());
    EXPECT_TRUE(contains(testsupport::readLog(), "[LOG_INFO]copyDirectory [FILE][MAKE][DIR][ERROR] " + at("made")));
}

TEST_F(FileUtilsBasicTest, MkpathCreatesMissingLevelsOnly)
{
    // Neither the doubled '/' nor the one at the end may count as a level of its own: the levels
    // made are a, a/b and a/b/c.
    const std::string path = at("a//b/c/");
    FileUtils::mkpath(path.c_str());
    EXPECT_TRUE(exists(at("a/b/c")));

    CaptureStdout();
    // Every level exists now. Unlike mkdir, which reports EEXIST, mkpath has to stay silent here.
    FileUtils::mkpath(at("a/b/c").c_str());
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(testsupport::readLog(), "");
}

TEST_F(FileUtilsBasicTest, MkpathFromSeveralThreadsAtOnceIsQuiet)
{
    // The download workers make the same folders at the same moment: the one that comes second
    // finds the folder made, which is no error.
    CaptureStdout();
    // A new name for each round means that all four levels, such as race0, x, y and z, are missing
    // again and can be fought over. Twenty rounds raise the chance that two threads really meet.
    for (int round = 0; round < 20; ++round) {
        const std::string path = at("race" + std::to_string(round) + "/x/y/z");
        // Holds the six threads back until all of them are started. Without it the first could
        // finish the path before the last exists, and nothing would overlap.
        std::atomic<bool> go{false};
        std::vector<std::thread> workers;
        for (int worker = 0; worker < 6; ++worker)
            workers.emplace_back([&] {
                while (!go) std::this_thread::yield();
                FileUtils::mkpath(path.c_str());
            });
        go = true;
        // The threads use path and go by reference, so they have to end before the round does;
        // destroying a thread that was not joined would also end the program.
        for (std::thread& worker : workers)
            worker.join();
        EXPECT_TRUE(exists(path));
    }
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(testsupport::readLog(), "");
}

TEST_F(FileUtilsBasicTest, RemoveFile)
{
    testsupport::writeFile(at("file"), "x");
    FileUtils::removeFile(at("file").c_str());
    EXPECT_FALSE(exists(at("file")));
    EXPECT_EQ(testsupport::readLog(), "");

    // A missing file is logged as a warning at LOG_INFO, while a null path is an error at
    // LOG_ERROR. Neither call throws.
    FileUtils::removeFile(at("file").c_str());
    FileUtils::removeFile(nullptr);
    const std::string log = testsupport::readLog();
    EXPECT_TRUE(contains(log, "[LOG_INFO]removeFile [REMOVE][FILE][WARNING] " + at("file") + " is not exist\n"));
    EXPECT_TRUE(contains(log, "[LOG_ERROR]removeFile [REMOVE][FILE][ERROR] src is nullptr\n"));
    // Exactly one line for each of the two failed calls; the successful removal before them wrote
    // none.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);

    // Made with the system call and not with FileUtils::mkdir, so the setup does not rest on the
    // code under test or add to its log.
    ASSERT_EQ(::mkdir(at("folder").c_str(), 0755), 0);
    // unlink does not remove folders, so the folder has to survive and the failure must show in
    // the log.
    FileUtils::removeFile(at("folder").c_str());
    EXPECT_TRUE(exists(at("folder")));
    EXPECT_TRUE(
        contains(testsupport::readLog(), "[LOG_INFO]removeFile [REMOVE][FILE][ERROR] " + at("folder") + " is unlink"));
}

TEST_F(FileUtilsBasicTest, RmdirReportsWhatItCannotRemove)
{
    ASSERT_EQ(::mkdir(at("full").c_str(), 0755), 0);
    testsupport::writeFile(at("full/file"), "x");
    // Three failures in a row: a folder with contents, a missing one and a null path. Each must
    // leave its own log line and let the next call run.
    FileUtils::rmdir(at("full").c_str());
    FileUtils::rmdir(at("missing").c_str());
    FileUtils::rmdir(nullptr);
    EXPECT_TRUE(exists(at("full/file")));
    const std::string log = testsupport::readLog();
    // The path appears twice because the log line names it first and then adds the exception's
    // text, which names it again.
    EXPECT_TRUE(contains(log, "[LOG_INFO]rmdir [REMOVE][DIR] " + at("full") + ", Unable to remove directory " +
                                  at("full") + " details: " + systemText(ENOTEMPTY) + "\n"));
    EXPECT_TRUE(contains(log, "[LOG_ERROR]rmdir [REMOVE][DIR][ERROR] " + at("missing") + " is not exist\n"));
    EXPECT_TRUE(contains(log, "[LOG_ERROR]rmdir [REMOVE][DIR][ERROR] dir is nullptr\n"));

    ASSERT_EQ(::mkdir(at("empty").c_str(), 0755), 0);
    FileUtils::rmdir(at("empty").c_str());
    EXPECT_FALSE(exists(at("empty")));
}

// The files and empty folders directly inside go, but the routine does not descend: top/full keeps
// its file, so top/full cannot be removed and neither can top.
TEST_F(FileUtilsBasicTest, RmdirRecursiveGoesOneLevelDeep)
{
    ASSERT_EQ(::mkdir(at("top").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(at("top/empty").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(at("top/full").c_str(), 0755), 0);
    testsupport::writeFile(at("top/file"), "x");
    testsupport::writeFile(at("top/full/file"), "x");
    FileUtils::rmdirRecursive(at("top").c_str());
    EXPECT_FALSE(exists(at("top/empty")));
    EXPECT_FALSE(exists(at("top/file")));
    EXPECT_TRUE(exists(at("top/full/file")));
    const std::string log = testsupport::readLog();
    // One failure leads to two lines, first for the inner folder and then for the outer one that
    // still holds it.
    EXPECT_TRUE(contains(log, "[REMOVE][DIR] " + at("top/full") + ", Unable to remove directory"));
    EXPECT_TRUE(contains(log, "[REMOVE][DIR] " + at("top") + ", Unable to remove directory"));
}

TEST_F(FileUtilsBasicTest, RemoveDirectoryRemovesTheWholeTree)
{
    // Parents come before their children because ::mkdir makes a single level at a time.
    for (const char* folder : {"tree", "tree/a", "tree/a/b", "tree/.hidden"})
        ASSERT_EQ(::mkdir(at(folder).c_str(), 0755), 0);
    // Names that begin with a dot have to go too; a walk that skipped them, and not just "." and
    // "..", would leave the tree behind.
    for (const char* file : {"tree/f", "tree/a/f", "tree/a/b/f", "tree/.hidden/.f"})
        testsupport::writeFile(at(file), "x");
    FileUtils::removeDirectory(at("tree"));
    EXPECT_FALSE(exists(at("tree")));
    EXPECT_EQ(testsupport::readLog(), "");
}

TEST_F(FileUtilsBasicTest, RemoveDirectoryOfAFileRemovesTheFile)
{
    testsupport::writeFile(at("file"), "x");
    // A path that names a file is accepted and the file is deleted, though the line about it is
    // logged at LOG_ERROR. Callers cannot count on a refusal here.
    FileUtils::removeDirectory(at("file"));
    EXPECT_FALSE(exists(at("file")));
    EXPECT_TRUE(contains(testsupport::readLog(), "[LOG_ERROR]removeDirectory [REMOVE][DIR] " + at("file") +
                                                     " is not directory but will remove\n"));
}

TEST_F(FileUtilsBasicTest, RemoveDirectoryNeverFollowsLinks)
{
    ASSERT_EQ(::mkdir(at("outside").c_str(), 0755), 0);
    testsupport::writeFile(at("outside/keep"), "x");
    ASSERT_EQ(::mkdir(at("tree").c_str(), 0755), 0);
    // Links are tried in both places: inside the tree, and below as the path given. In each case
    // the link goes and its target stays.
    ASSERT_EQ(::symlink(at("outside").c_str(), at("tree/link").c_str()), 0);
    ASSERT_EQ(::symlink(at("outside").c_str(), at("toplink").c_str()), 0);

    FileUtils::removeDirectory(at("tree"));
    FileUtils::removeDirectory(at("toplink"));
    EXPECT_FALSE(exists(at("tree")));
    EXPECT_FALSE(exists(at("toplink")));
    // Reading the contents, and not just checking the name, shows that the file behind both links
    // was left as it was.
    EXPECT_EQ(testsupport::readFile(at("outside/keep")), "x");
}

// The folder given is the whole tree: a link on the way to it is not passed and ".." does not
// climb out of it, so nothing outside goes.
TEST_F(FileUtilsBasicTest, RemoveDirectoryNeverLeavesTheFolderGiven)
{
    for (const char* folder : {"outside", "outside/inner", "esc", "esc/outside", "dl", "a", "a/b", "a/b/real"})
        ASSERT_EQ(::mkdir(at(folder).c_str(), 0755), 0) << folder;
    for (const char* file : {"outside/inner/keep", "esc/outside/keep"})
        testsupport::writeFile(at(file), "x");
    ASSERT_EQ(::symlink(at("outside").c_str(), at("dl/link").c_str()), 0);

    // The system would resolve this path through the link to outside/inner, which holds a file.
    // The removal has to stop at dl/link.
    FileUtils::removeDirectory(at("dl/link/inner"));
    // Traced by hand, the three ".." lead from a/b/real to a/b, to a and to the test folder, so
    // the path would end at esc/outside.
    FileUtils::removeDirectory(at("a/b/real/../../../esc/outside"));
    EXPECT_EQ(testsupport::readFile(at("outside/inner/keep")), "x");
    EXPECT_EQ(testsupport::readFile(at("esc/outside/keep")), "x");
    // A refused call also leaves the folders and links named on the way.
    EXPECT_TRUE(exists(at("dl/link")));
    EXPECT_TRUE(exists(at("a/b/real")));
    const std::string log = testsupport::readLog();
    // The two refusals give different reasons: a link met on the way, and a path that leads out of
    // the folder.
    EXPECT_TRUE(contains(log, "inner refused: link on the way is a link")) << log;
    EXPECT_TRUE(contains(log, "outside refused: not below")) << log;
}

TEST_F(FileUtilsBasicTest, RemoveEmptyDirs)
{
    for (const char* folder : {"mixed", "mixed/empty", "mixed/empty/deeper", "bare", "bare/a", "bare/a/b", "bare/c"})
        ASSERT_EQ(::mkdir(at(folder).c_str(), 0755), 0);
    testsupport::writeFile(at("mixed/file"), "x");

    // The result tells whether the given folder itself is gone. Here empty/deeper and then empty
    // are removed, but the file keeps mixed in place, so the answer is false.
    EXPECT_FALSE(FileUtils::removeEmptyDirs(at("mixed").c_str()));
    EXPECT_FALSE(exists(at("mixed/empty")));
    EXPECT_TRUE(exists(at("mixed/file")));

    // Nothing but folders: once b, a and c are gone, bare is empty too and goes last.
    EXPECT_TRUE(FileUtils::removeEmptyDirs(at("bare").c_str()));
    EXPECT_FALSE(exists(at("bare")));

    // What cannot be removed is not reported as removed.
    testsupport::writeFile(at("file"), "x");
    // A file given as the path is left alone, unlike in removeDirectory, which deletes it.
    EXPECT_FALSE(FileUtils::removeEmptyDirs(at("file").c_str()));
    EXPECT_TRUE(exists(at("file")));
}

TEST_F(FileUtilsBasicTest, SizesReadsAndWrites)
{
    // A missing file has size 0, the same as an empty one, so the size alone does not show whether
    // a file exists.
    EXPECT_EQ(FileUtils::getStatSize(at("missing").c_str()), 0);
    // The explicit length keeps the zero byte and what follows it; built from the literal alone,
    // the string would end after "a". The round trip shows that neither the write nor the read
    // stops at a zero byte.
    const std::string data("a\0b\nc", 5);
    FileUtils::writeFile(at("file").c_str(), data.data(), static_cast<int>(data.size()));
    EXPECT_EQ(FileUtils::getStatSize(at("file").c_str()), 5);
    EXPECT_EQ(FileUtils::readFile(at("file").c_str()), data);

    // A length of 0 still empties the file: the five old bytes go and nothing of "zz" is written.
    FileUtils::writeFile(at("file").c_str(), "zz", 0);
    EXPECT_EQ(FileUtils::readFile(at("file").c_str()), "");

    // What cannot be read gives the empty text and an ERROR line.
    ASSERT_EQ(::mkdir(at("folder").c_str(), 0755), 0);
    // On Linux a folder can be opened for reading and fails only at the read, while the missing
    // file fails at the open. Both have to end in the same empty text.
    EXPECT_EQ(FileUtils::readFile(at("folder").c_str()), "");
    EXPECT_EQ(FileUtils::readFile(at("missing").c_str()), "");
    EXPECT_TRUE(contains(testsupport::readLog(), "[LOG_ERROR]readFile [FILE][READ][ERROR] " + at("missing")));
}

TEST_F(FileUtilsBasicTest, MoveFile)
{
    testsupport::writeFile(at("from"), "x");
    FileUtils::moveFile(at("from").c_str(), at("to").c_str());
    EXPECT_EQ(testsupport::readFile(at("to")), "x");
    EXPECT_FALSE(exists(at("from")));

    // The source has moved away, so the rename fails with ENOENT, and the log line gives the
    // source before the full text.
    FileUtils::moveFile(at("from").c_str(), at("to").c_str());
    EXPECT_TRUE(contains(testsupport::readLog(), "[LOG_INFO]moveFile [MOVE][FILE][ERROR] " + at("from") +
                                                     ", Unable to rename " + at("from") + " to " + at("to") +
                                                     " details: " + systemText(ENOENT) + "\n"));
}

TEST_F(FileUtilsBasicTest, SymLinkTouchAndMode)
{
    FileUtils::touch(at("touched").c_str());
    EXPECT_TRUE(exists(at("touched")));
    FileUtils::chmod(at("touched").c_str(), 0640);
    // The mask keeps the nine permission bits: a regular file's st_mode of 0100640 comes out as
    // 0640.
    EXPECT_EQ(FileUtils::fileMode(at("touched").c_str()) & 0777, 0640);

    // The new link's name comes first and its target second, the reverse of ::symlink.
    FileUtils::createSymLink(at("link").c_str(), at("touched").c_str());
    // Both sides are resolved, because the test folder may itself be reached through a link.
    EXPECT_EQ(FileUtils::canonicalPath(at("link").c_str()), FileUtils::canonicalPath(at("touched").c_str()));
    // An existing link is not replaced: the second call fails with EEXIST, and its log line starts
    // with the target, not the link.
    FileUtils::createSymLink(at("link").c_str(), at("touched").c_str());
    EXPECT_TRUE(contains(testsupport::readLog(), "[LOG_INFO]createSymLink [FILE][CREATE][SYM][LINK][ERROR] " +
                                                     at("touched") + ", Unable to create symlink " + at("link") +
                                                     " to " + at("touched") + " details: " + systemText(EEXIST)));

    CaptureStdout();
    // The result 0 stands for failure, and the reason goes to stdout.
    EXPECT_EQ(FileUtils::fileMode(at("missing").c_str()), 0);
    EXPECT_EQ(GetCapturedStdout(),
              "Error reading file permissions for " + at("missing") + " details: " + systemText(ENOENT) + "\n");
}

TEST_F(FileUtilsBasicTest, DirIteratorListsEveryEntry)
{
    ASSERT_EQ(::mkdir(at("walk").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(at("walk/sub").c_str(), 0755), 0);
    testsupport::writeFile(at("walk/.hidden"), "x");
    ASSERT_EQ(::symlink(at("walk/sub").c_str(), at("walk/link").c_str()), 0);

    std::set<std::string> folders;
    std::set<std::string> others;
    DirIterator entries(at("walk").c_str());
    // Before the first next() there is no current entry, so the name is empty and isDir() is
    // false.
    EXPECT_EQ(entries.fileName(), "");
    EXPECT_FALSE(entries.isDir());
    while (entries.next()) {
        EXPECT_EQ(entries.filePath(), at("walk") + "/" + entries.fileName());
        (entries.isDir() ? folders : others).insert(entries.fileName());
    }
    // "." and ".." are delivered as folders, so code that descends has to skip them itself. The
    // link to a folder counts among the others, which keeps a recursive walk from following it.
    EXPECT_EQ(folders, (std::set<std::string>{".", "..", "sub"}));
    EXPECT_EQ(others, (std::set<std::string>{".hidden", "link"}));
    // Once next() has returned false, the last entry's name is no longer available.
    EXPECT_EQ(entries.fileName(), "");

    // A folder that cannot be opened acts like one without entries; the constructor does not
    // throw.
    DirIterator missing(at("missing").c_str());
    EXPECT_FALSE(missing.next());
}

TEST_F(FileUtilsBasicTest, DirIteratorAsksTheFileSystemWhenAnEntryHasNoType)
{
    ASSERT_EQ(::mkdir(at("walk").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(at("walk/sub").c_str(), 0755), 0);
    // This file makes the removal below meaningful: if sub were not recognised as a folder, it
    // would not be emptied and could not be removed.
    testsupport::writeFile(at("walk/sub/file"), "x");
    testsupport::writeFile(at("walk/file"), "x");
    ASSERT_EQ(::symlink(at("walk/sub").c_str(), at("walk/link").c_str()), 0);

    // Set only after the setup, since it affects every folder read in the process.
    sHideEntryTypes = true;
    std::set<std::string> folders;
    for (DirIterator entries(at("walk").c_str()); entries.next();)
        if (entries.isDir()) folders.insert(entries.fileName());
    // Folders reported without a type are emptied and removed like any other.
    FileUtils::removeDirectory(at("walk"));
    // Cleared before the checks, so the folder reads that come later, in other tests too, see real
    // types again.
    sHideEntryTypes = false;

    // The same folders as in a walk with types: the link still does not count, so the question put
    // to the file system must be about the link and not its target.
    EXPECT_EQ(folders, (std::set<std::string>{".", "..", "sub"}));
    EXPECT_FALSE(FileUtils::fileExists(at("walk").c_str()));
}

} // namespace
