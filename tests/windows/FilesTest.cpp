// The file, folder and path operations with Korean and German names (UTF-8 in the program, UTF-16
// at the system), the own copy loop of Windows 7, the delayed delete and the folder links.
#include "windows/base/SysInfo.h"
#include "windows/file/DirIterator.h"
#include "windows/file/FileUtils.h"
#include "windows/file/Zminizip.h"
#include "windows/text/INFFileData.h"

#include "support/LogRecorder.h"
#include "support/WorkFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

using ::testing::ElementsAre;

// Takes the UTF-8 text used throughout these tests and goes through fsPath, so names outside the
// code page reach the file system whole. This overload of std::filesystem::exists throws when the
// state cannot be determined, so such an error fails the test instead of counting as "not there".
bool exists(const std::string& path)
{
    return std::filesystem::exists(fsPath(path));
}

// Googletest builds a new fixture object for each test, so no test relies on files that another
// one wrote through `work`.
class FilesTest : public ::testing::Test {
protected:
    // The log checks look for a text anywhere in the record, so entries of an earlier test would
    // let a later one pass wrongly if they were kept.
    void SetUp() override { logrecorder::clear(); }

    WorkFolder work{"files"};
};

TEST_F(FilesTest, KoreanAndGermanNamesAreMadeReadMovedAndCopied)
{
    // Three levels are missing at this point, with a space and both scripts among them. mkpath has
    // to create each of them, unlike mkdir, which makes one level.
    const std::string folder = work / u8"한글 폴더/Größe Übung/sub";
    FileUtils::mkpath(folder.c_str());
    ASSERT_TRUE(FileUtils::fileExists(folder.c_str()));

    const std::string file = folder + u8"/지도.dat";
    writeTestFile(file, "0123456789");
    EXPECT_EQ(FileUtils::getStatSize(file.c_str()), 10);
    EXPECT_EQ(FileUtils::readFile(file.c_str()), "0123456789");

    const std::string moved = folder + u8"/Straße.dat";
    FileUtils::moveFile(file.c_str(), moved.c_str());
    EXPECT_FALSE(exists(file));
    EXPECT_EQ(readTestFile(moved), "0123456789");

    // The move fails on an existing target.
    writeTestFile(file, "other");
    // 183 is ERROR_ALREADY_EXISTS. The failure is looked for in the log, and the target must still
    // hold the ten digits, not "other".
    FileUtils::moveFile(file.c_str(), moved.c_str());
    EXPECT_TRUE(logrecorder::contains("Unable to rename " + file + " to " + moved + " GetLastError returned: 183",
                                      "FileUtils::moveFile"))
        << logrecorder::dump();
    EXPECT_EQ(readTestFile(moved), "0123456789");

    // The copy replaces an existing target.
    const std::string copy = work / u8"복사본 Kopie.dat";
    // The old text has 19 characters and the new content 10. A copy that wrote over the file
    // without shortening it would leave the last nine behind, and the comparison below would show
    // them.
    writeTestFile(copy, "old content, longer");
    EXPECT_EQ(FileUtils::copyFile(moved.c_str(), copy.c_str()), 0);
    EXPECT_EQ(readTestFile(copy), "0123456789");

    const std::string missing = work / u8"없음.dat";
    // copyFile answers 0 for success and 1 for failure. The two readers have no failure value: a
    // missing file gives size 0 and an empty text, exactly as an empty file does, so a caller who
    // must tell them apart has to ask fileExists.
    EXPECT_EQ(FileUtils::copyFile(missing.c_str(), copy.c_str()), 1);
    EXPECT_TRUE(logrecorder::contains("ex.what: Failed to copyFile " + missing + " to " + copy, "FileUtils::copyFile"));
    EXPECT_EQ(FileUtils::getStatSize(missing.c_str()), 0);
    EXPECT_EQ(FileUtils::readFile(missing.c_str()), "");
}

TEST_F(FilesTest, DirectoryWalkGivesUtf8Names)
{
    writeTestFile(work / u8"가나다.txt", "a");
    writeTestFile(work / u8"Äpfel.txt", "b");
    std::filesystem::create_directory(fsPath(work / u8"폴더"));

    // Sets, because the order in which a file system lists its entries is not fixed.
    std::set<std::string> files, folders;
    DirIterator entries(work.path().c_str());
    while (entries.next()) {
        EXPECT_EQ(entries.filePath(), work.path() + "/" + entries.fileName());
        (entries.isDir() ? folders : files).insert(entries.fileName());
    }
    EXPECT_EQ(files, (std::set<std::string>{u8"가나다.txt", u8"Äpfel.txt"}));
    // The walk hands out "." and ".." as folders too. Code that descends into each folder it is
    // given must skip both, or it would loop or climb to the parent.
    EXPECT_EQ(folders, (std::set<std::string>{".", "..", u8"폴더"}));

    // Building an iterator on a missing folder is allowed; the first next() simply returns false,
    // the same answer as at the end of a walk.
    DirIterator missing((work / "none").c_str());
    EXPECT_FALSE(missing.next());
}

TEST_F(FilesTest, RemoveDirectoryRemovesATreeWithUtf8Names)
{
    // The tree has files at two depths, so the contents of each folder must go before the folder
    // itself: Windows refuses to remove a folder that is not empty.
    const std::string tree = work / u8"삭제 Löschen";
    FileUtils::mkpath((tree + u8"/하위/Ebene").c_str());
    writeTestFile(tree + u8"/하위/Ebene/파일.bin", "x");
    writeTestFile(tree + u8"/Größe.txt", "y");
    FileUtils::removeDirectory(tree);
    EXPECT_FALSE(exists(tree)) << logrecorder::dump();

    const std::string file = work / u8"파일만.txt";
    writeTestFile(file, "z");
    // A plain file given to removeDirectory is not refused. It is deleted, and only the log tells
    // that it was no folder.
    FileUtils::removeDirectory(file);
    EXPECT_FALSE(exists(file));
    EXPECT_TRUE(logrecorder::contains(file + " is not directory but will remove", "FileUtils::removeDirectory"));
}

// A path whose ".." would climb out of the folder it names is refused: nothing outside goes.
TEST_F(FilesTest, RemoveDirectoryNeverClimbsOutOfTheFolderGiven)
{
    FileUtils::mkpath((work / "a/b/real").c_str());
    FileUtils::mkpath((work / "esc/outside").c_str());
    writeTestFile(work / "esc/outside/keep.txt", "x");
    // "a/b/real" lies three levels below the work folder, so three ".." lead back to it and the
    // rest of the path names "esc", a real folder beside "a". The second path does the same with
    // backslashes, so both separators must be understood when the parts are counted.
    for (const std::string& path : {work / "a/b/real/../../../esc/outside", work / "a\\b\\real\\..\\..\\..\\esc"}) {
        FileUtils::removeDirectory(path);
        EXPECT_TRUE(logrecorder::contains(path + " refused: \"..\" leaves the folder", "FileUtils::removeDirectory"))
            << logrecorder::dump();
    }
    EXPECT_EQ(readTestFile(work / "esc/outside/keep.txt"), "x");
    // The refusal covers the whole call: the folder named before the ".." parts stays as well.
    EXPECT_TRUE(exists(work / "a/b/real"));
}

// A read-only file (as a running program is) cannot be deleted but can be moved: it goes to the
// temporary folder, under its name with a number when the name is taken there, and is deleted
// when the computer next starts.
TEST_F(FilesTest, FileThatCannotBeDeletedIsMovedAndDeletedAtRestart)
{
    const std::string temp = work / u8"임시";
    std::filesystem::create_directory(fsPath(temp));
    // TEMP leads to a folder of this test, which keeps the moved file out of the real temporary
    // folder and lets the test take the name there beforehand.
    const ScopedWinEnv tempVariable(L"TEMP", INFFileData::Utf8ToUtf16(temp).c_str());
    const std::string name = u8"실행 중 Läuft.exe";
    writeTestFile(temp + "/" + name, "an earlier one");
    const std::string file = work / name;
    writeTestFile(file, "program");
    // Windows refuses to delete a file with the read-only attribute but still lets it be renamed,
    // which is the state this test needs.
    ASSERT_TRUE(SetFileAttributesW(INFFileData::Utf8ToUtf16(file).c_str(), FILE_ATTRIBUTE_READONLY));

    FileUtils::removeFile(file.c_str());

    // The number goes after the whole name, behind the extension: "Läuft.exe" becomes
    // "Läuft.exe_1". The earlier file keeps its name.
    const std::string moved = temp + "/" + name + "_1";
    EXPECT_FALSE(exists(file));
    EXPECT_EQ(readTestFile(moved), "program");
    EXPECT_TRUE(logrecorder::contains(file + " is ERROR_ACCESS_DENIED", "FileUtils::removeFile"));

    HKEY key = nullptr;
    // The right to set values is needed besides reading, because the entry is deleted again
    // further down.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager", 0,
                            KEY_QUERY_VALUE | KEY_SET_VALUE, &key),
              ERROR_SUCCESS);
    std::vector<wchar_t> pending(65536);
    // The registry counts in bytes, not characters: 65536 wide characters are 131072 bytes. The
    // call replaces this with the size it really used.
    DWORD size = static_cast<DWORD>(pending.size() * sizeof(wchar_t));
    const LONG read = RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, nullptr,
                                       reinterpret_cast<BYTE*>(pending.data()), &size);
    // The value is deleted and the key closed before the result of the read is checked, so a
    // failing check leaves no pending deletion behind. A leftover would stand before the entry of
    // the next run, and the loop below would find that one instead.
    RegDeleteValueW(key, L"PendingFileRenameOperations");
    RegCloseKey(key);
    ASSERT_EQ(read, ERROR_SUCCESS);
    std::vector<std::string> entries;
    // The value is a row of zero-terminated texts in pairs of source and target. A deletion has an
    // empty target, and the loop stops at the first empty text, so it collects just the source of
    // the first pair. The buffer starts out filled with zeros, which also ends the loop when
    // nothing was read.
    for (const wchar_t* entry = pending.data(); *entry; entry += wcslen(entry) + 1)
        entries.push_back(INFFileData::Utf16ToUtf8(entry));
    // A deletion is the moved file's path followed by an empty target.
    const std::string expected = "\\??\\" + FileUtils::toUnixPathSeparators(moved);
    ASSERT_EQ(entries.size(), 1u);
    // Both sides are brought to forward slashes, so the check does not depend on which separator
    // was stored.
    EXPECT_EQ(FileUtils::toUnixPathSeparators(entries[0]), FileUtils::toUnixPathSeparators(expected));

    // The attribute moved along with the file. Without this step the file could not be deleted
    // after the test.
    SetFileAttributesW(INFFileData::Utf8ToUtf16(moved).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FilesTest, RemovingWhatIsNotThereIsLogged)
{
    const std::string missing = work / u8"없는 파일";
    FileUtils::removeFile(missing.c_str());
    EXPECT_TRUE(logrecorder::contains(missing + " is not exist", "FileUtils::removeFile"));
    // A null pointer is accepted by removeFile and rmdir alike: each logs it and returns.
    FileUtils::removeFile(nullptr);
    EXPECT_TRUE(logrecorder::contains("src is nullptr", "FileUtils::removeFile"));
    FileUtils::rmdir(missing.c_str());
    EXPECT_TRUE(logrecorder::contains(missing + " is not exist", "FileUtils::rmdir"));
    FileUtils::rmdir(nullptr);
    EXPECT_TRUE(logrecorder::contains("dir is nullptr", "FileUtils::rmdir"));
}

TEST_F(FilesTest, FailuresCarryTheSystemError)
{
    const std::string folder = work / u8"있음";
    FileUtils::mkdir(folder.c_str());
    // The second call meets the folder made by the first and gets 183, ERROR_ALREADY_EXISTS. mkdir
    // therefore logs an error for a folder that is already there.
    FileUtils::mkdir(folder.c_str());
    EXPECT_TRUE(logrecorder::contains("Unable to create directory " + folder + " GetLastError returned: 183",
                                      "FileUtils::mkdir"));
    // An empty file is enough to make rmdir fail with 145, ERROR_DIR_NOT_EMPTY; it does not clear
    // the folder first as removeDirectory does.
    writeTestFile(folder + "/f", "");
    FileUtils::rmdir(folder.c_str());
    EXPECT_TRUE(logrecorder::contains("Unable to remove directory " + folder + " GetLastError returned: 145",
                                      "FileUtils::rmdir"));

    const std::string deep = work / u8"없음/하위";
    // The parent is missing and this mkdir makes one level only, so the system answers 3,
    // ERROR_PATH_NOT_FOUND.
    Zminizip::mkdir(deep);
    EXPECT_TRUE(logrecorder::contains("Unable to create directory " + deep + ": 3", "Zminizip::mkdir"));
    Zminizip::mkdir(work / u8"만듦");
    EXPECT_TRUE(exists(work / u8"만듦"));

    // The exception built from a text alone adds the thread's last error, here 5. The value must
    // be set directly before, since other system calls in between could change it.
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_STREQ(FileUtils::IOException("text").what(), "text GetLastError returned: 5");
    struct Kind {
        int err;
        int type;
    };
    // The other constructor sorts an errno value into a type: EACCES gives 1, EROFS 2, ENOSPC 3,
    // and 0 stays 0.
    for (const Kind kind : {Kind{0, 0}, Kind{EROFS, 2}, Kind{ENOSPC, 3}, Kind{EACCES, 1}})
        EXPECT_EQ(FileUtils::IOException(kind.err, "t").type(), kind.type) << kind.err;
}

TEST_F(FilesTest, EnvironmentFoldersComeInUtf8)
{
    // A user name outside the Western code page the tests run under.
    const std::string profile = work / u8"김철수";
    const ScopedWinEnv userProfile(L"USERPROFILE", INFFileData::Utf8ToUtf16(profile).c_str());
    // The profile folder does not exist yet, so the call has to create the whole path, not just
    // return its text.
    EXPECT_EQ(FileUtils::addDownloadDataPath(), profile + "/Downloads/Vtl");
    EXPECT_TRUE(exists(profile + "/Downloads/Vtl"));

    std::wstring appData = INFFileData::Utf8ToUtf16(work / u8"Ölbaum 사용자");
    // APPDATA is given with backslashes, as Windows sets it, while the results below must come
    // back with forward slashes.
    for (wchar_t& c : appData)
        if (c == L'/') c = L'\\';
    const ScopedWinEnv appDataVariable(L"APPDATA", appData.c_str());
    const std::string appDataPath = work / u8"Ölbaum 사용자/Vantello";
    EXPECT_EQ(FileUtils::appDataPath(), appDataPath);
    // infsPath and vehicleImagesPath end with a separator, appDataPath does not; callers that
    // append a name depend on the difference.
    EXPECT_EQ(FileUtils::infsPath(), appDataPath + "/infs/");
    EXPECT_EQ(FileUtils::vehicleImagesPath(), appDataPath + "/VehicleImages/");
    EXPECT_TRUE(exists(appDataPath + "/infs") && exists(appDataPath + "/VehicleImages"));

    const std::string temp = work / u8"임시";
    const ScopedWinEnv tempVariable(L"TEMP", INFFileData::Utf8ToUtf16(temp).c_str());
    EXPECT_EQ(FileUtils::tempPath(), temp + "/");
    {
        // With APPDATA unset the program folder moves below TEMP, and it is created there too,
        // although the temporary folder itself did not exist before.
        const ScopedWinEnv noAppData(L"APPDATA", nullptr);
        EXPECT_EQ(FileUtils::appDataPath(), temp + "/Vantello");
        EXPECT_TRUE(exists(temp + "/Vantello"));
    }
    // With TEMP gone as well the result is an empty text, without the slash that is otherwise
    // added. A name appended to it would be relative to the current folder.
    const ScopedWinEnv noTemp(L"TEMP", nullptr);
    EXPECT_EQ(FileUtils::tempPath(), "");
    EXPECT_TRUE(logrecorder::contains("getenv(TEMP) is empty", "FileUtils::tempPath"));
}

TEST_F(FilesTest, CurrentFolderComesInUtf8)
{
    const std::string folder = work / u8"현재 Ordner";
    std::filesystem::create_directory(fsPath(folder));
    wchar_t before[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    ASSERT_TRUE(SetCurrentDirectoryW(INFFileData::Utf8ToUtf16(folder).c_str()));
    const std::string current = FileUtils::getcwd();
    // The current folder belongs to the whole process, and Windows does not let a folder be
    // deleted while it is one. It is set back before the check, so the work folder is free again
    // whatever the outcome.
    SetCurrentDirectoryW(before);
    EXPECT_EQ(current, folder);
}

TEST(PathTexts, SplitsAndSeparators)
{
    EXPECT_EQ(FileUtils::fileName(u8"C:/지도/Straße/지도.dat"), u8"지도.dat");
    EXPECT_EQ(FileUtils::dirname(u8"C:/지도/Straße/지도.dat"), u8"C:/지도/Straße/");
    // dirname keeps the last separator and leaves the kind of separator as it was.
    EXPECT_EQ(FileUtils::dirname("C:\\a\\b.txt"), "C:\\a\\");
    EXPECT_EQ(FileUtils::toUnixPathSeparators("C:\\a\\b/c"), "C:/a/b/c");

    // Despite the plural in the name, one call takes off a single separator: "C:/a//" becomes
    // "C:/a/".
    std::string twice = "C:/a//";
    FileUtils::removeEndPathSeparators(twice);
    EXPECT_EQ(twice, "C:/a/");
    // This form shortens the text in place, so it needs a writable array, not a literal.
    char text[] = "E:\\";
    FileUtils::removeEndPathSeparators(text);
    EXPECT_STREQ(text, "E:");

    // True means equal, the opposite of the strcmp habit where 0 does.
    EXPECT_TRUE(FileUtils::compareNoCase("exFAT", "EXfat"));
    EXPECT_FALSE(FileUtils::compareNoCase("exFAT", "FAT32"));
    std::string binary = "E:\\ZENTOVARIK\\MAP.BIN", other = "E:/MAP/ZENTOVARIK.BIN";
    EXPECT_TRUE(FileUtils::isOneBinaryFile(binary));
    EXPECT_FALSE(FileUtils::isOneBinaryFile(other));
}

// ---- The copy with progress: the own loop of Windows 7 to 8.1 (the prefix reports Windows 7).

struct ProgressLog {
    std::vector<long long> transferred;
    // Number of the call that cancels, counted from 1. With -1 no call matches, as the count is at
    // least 1 when it is compared.
    int cancelAt = -1;
};

// Has the shape of a Windows copy progress routine; `data` carries the ProgressLog through the
// copy. The count is compared after the new value is added, so cancelAt = 1 cancels in the very
// first call. The answer 1 stops the copy and 0 lets it go on.
unsigned long recordProgress(long long total, long long transferred, long long, long long, unsigned long, unsigned long,
                             void*, void*, void* data)
{
    auto* log = static_cast<ProgressLog*>(data);
    // The own loop passes 0 as the total, so a callback must learn the file size elsewhere if it
    // wants to show a percentage.
    EXPECT_EQ(total, 0);
    log->transferred.push_back(transferred);
    return static_cast<int>(log->transferred.size()) == log->cancelAt ? 1 : 0;
}

TEST_F(FilesTest, OwnCopyLoopReportsProgressAndCancels)
{
    // copyFileEx chooses its road by the Windows version. On another version this test would
    // exercise the system's copy instead, so it stops here.
    ASSERT_EQ(sysinfo::windowsVersion(), sysinfo::WinVersion::Win7);
    const std::string source = work / u8"원본 Quelle.bin";
    // Two full blocks of 0x80000 bytes and a rest of 5, 1048581 bytes in all. The pattern runs
    // through all 256 byte values, so a copy that altered zeros or line ends would show.
    std::string content(2 * 0x80000 + 5, '\0');
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7);
    writeTestFile(source, content);

    const std::string target = work / u8"대상 Ziel.bin";
    ProgressLog log;
    EXPECT_EQ(FileUtils::copyFileEx(source.c_str(), target.c_str(), recordProgress, &log, nullptr, 0), 0);
    EXPECT_EQ(readTestFile(target), content);
    // Full blocks are reported with the running sum: 524288, then 1048576. The last 5 bytes are
    // copied but bring no report, so the last value seen is below the file size and cannot serve
    // as the sign of completion.
    EXPECT_THAT(log.transferred, ElementsAre(0x80000, 0x100000));

    ProgressLog cancelled;
    cancelled.cancelAt = 1;
    const std::string partial = work / u8"취소 Abbruch.bin";
    EXPECT_EQ(FileUtils::copyFileEx(source.c_str(), partial.c_str(), recordProgress, &cancelled, nullptr, 0), 1);
    // The first block is written before the callback is asked, and a cancelled copy leaves that
    // partial target on the disk. Whoever cancels has to remove it.
    EXPECT_EQ(FileUtils::getStatSize(partial.c_str()), 0x80000);
    EXPECT_TRUE(logrecorder::contains("Cancle by ProgressCallback", "FileUtils::copyFileEx"));

    const std::string empty = work / u8"빈 Leer.bin";
    writeTestFile(empty, "");
    ProgressLog none;
    // An empty source still makes its target and counts as success, without a single report.
    EXPECT_EQ(FileUtils::copyFileEx(empty.c_str(), (empty + ".copy").c_str(), recordProgress, &none, nullptr, 0), 0);
    EXPECT_TRUE(exists(empty + ".copy"));
    EXPECT_TRUE(none.transferred.empty());

    // Opening either side can fail. Both cases return 1, the same as a cancelled copy, and only
    // the log tells them apart.
    EXPECT_EQ(FileUtils::copyFileEx((work / "none").c_str(), target.c_str(), recordProgress, &none, nullptr, 0), 1);
    EXPECT_TRUE(logrecorder::contains("src file open error"));
    EXPECT_EQ(
        FileUtils::copyFileEx(source.c_str(), (work / "no/such/folder").c_str(), recordProgress, &none, nullptr, 0), 1);
    EXPECT_TRUE(logrecorder::contains("dest file open error"));
}

// ---- The system's copy from Windows 10 on (its own CTest entry: the prefix's per-program version).
// Wine's copy calls no progress routine, so only the outcome is compared.

TEST(SystemCopy, CopiesThroughTheSystemAndReportsFailure)
{
    ASSERT_EQ(sysinfo::windowsVersion(), sysinfo::WinVersion::Win10);
    logrecorder::clear();
    const WorkFolder work("systemcopy");
    const std::string source = work / u8"원본 Quelle.bin";
    // Three full blocks of one repeated letter, 1572864 bytes.
    writeTestFile(source, std::string(3 * 0x80000, 'v'));
    const std::string target = work / u8"대상 Ziel.bin";
    ProgressLog log;
    EXPECT_EQ(FileUtils::copyFileEx(source.c_str(), target.c_str(), recordProgress, &log, nullptr, 0), 0);
    EXPECT_EQ(readTestFile(target), readTestFile(source));

    const std::string missing = work / u8"없음.bin";
    // 2 is ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(FileUtils::copyFileEx(missing.c_str(), target.c_str(), recordProgress, &log, nullptr, 0), 1);
    EXPECT_TRUE(logrecorder::contains("ex.what: Failed to copyFileEX " + missing + " to " + target +
                                          " GetLastError returned: 2",
                                      "FileUtils::copyFileEx"))
        << logrecorder::dump();
}

// ---- Folder links (made by wine-run.sh: VTL_LINK_FIXTURE holds tree/inside/link and folderlink,
// both pointing at outside/, which holds keep.txt).

TEST(FolderLinks, RemoveDirectoryNeverDeletesThroughALink)
{
    const char* fixture = std::getenv("VTL_LINK_FIXTURE");
    ASSERT_NE(fixture, nullptr) << "run through wine-run.sh";
    const std::string root = FileUtils::toUnixPathSeparators(fixture);
    const std::string keep = root + "/outside/keep.txt";
    const std::string link = root + "/tree/inside/link";
    ASSERT_TRUE(exists(keep));
    // The link must really be one: with a plain folder in its place the test would prove nothing
    // about links.
    ASSERT_TRUE(GetFileAttributesW(INFFileData::Utf8ToUtf16(link).c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
    logrecorder::clear();

    // The walk meets the link two levels down. Treated as a normal folder, it would be entered and
    // keep.txt deleted.
    FileUtils::removeDirectory(root + "/tree");
    EXPECT_TRUE(exists(keep)) << logrecorder::dump();
    // The link itself is removed as a link; Wine cannot remove one (it looks into the target).
    EXPECT_TRUE(!exists(link) || logrecorder::contains("Unable to remove directory " + link)) << logrecorder::dump();

    // Here the link is the path handed in, not something found on the way, so the check for links
    // has to cover the starting folder too.
    FileUtils::removeDirectory(root + "/folderlink");
    EXPECT_TRUE(exists(keep)) << logrecorder::dump();
}

} // namespace
