// Formatting drive E: (removable folder drive) through the fake format library beside the program
// and the fake format.com in the prefix's system folder, both scripted through the environment.
#include "windows/base/WinHandle.h"
#include "windows/drives/StorageService.h"
#include "windows/process/ProcessUtils.h"
#include "windows/text/INFFileData.h"

#include "support/LogRecorder.h"
#include "support/StorageRecorder.h"
#include "support/WorkFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <optional>
#include <sstream>

namespace {

using ::testing::ElementsAre;

// Builds the list that doFormat receives. The size is the one stated here, not that of the real
// folder drive, so a test picks the cluster size through it: "exFAT" with 14.9 leads to 32768,
// with 59.6 to 131072.
StorageDeviceList driveE(const std::string& fileSystem, double totalGB)
{
    return {{"E:", StorageDeviceInfo("E:", "E:", "OLD LABEL", fileSystem, false, totalGB, totalGB / 2, "1")}};
}

// Reads the key=value lines that the fake format.com writes. The cut is at the first '=', so a
// value may contain more of them; lines without one are skipped, and a repeated key keeps its last
// value.
std::map<std::string, std::string> recordOf(const std::string& path)
{
    std::map<std::string, std::string> values;
    std::istringstream lines(readTestFile(path));
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

std::wstring systemFormat()
{
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder) + L"\\format.com";
}

class FormatTest : public ::testing::Test {
protected:
    void SetUp() override { logrecorder::clear(); }

    // The fake library's script and the fake format.com's exit code and pause.
    void script(const wchar_t* commands, const wchar_t* formatExit = L"0", const wchar_t* formatSleep = L"0")
    {
        // emplace destroys an earlier setting before it makes the new one. The variables must be
        // set before the format starts, because the library and format.com take their orders from
        // the environment.
        mScript.emplace(L"VTL_FMIFS_SCRIPT", commands);
        mExit.emplace(L"VTL_FORMAT_EXIT", formatExit);
        mSleep.emplace(L"VTL_FORMAT_SLEEP_MS", formatSleep);
    }

    // One line for each call of the fake library, in order; an empty list therefore means that the
    // library was never asked to format.
    std::vector<std::string> libraryCalls() const
    {
        std::vector<std::string> calls;
        std::istringstream lines(readTestFile(fmifsRecord));
        for (std::string line; std::getline(lines, line);)
            calls.push_back(line);
        return calls;
    }

    // The order of these members matters: they are built from top to bottom, the two paths need
    // `work`, and the two environment variables need the paths. Moving a variable above its path
    // would read a string that does not exist yet.
    WorkFolder work{"format"};
    const std::string fmifsRecord = work / "fmifs.txt";
    const std::string formatRecord = work / "format.txt";
    const ScopedWinEnv mFmifsRecord{L"VTL_FMIFS_RECORD", INFFileData::Utf8ToUtf16(fmifsRecord).c_str()};
    const ScopedWinEnv mFormatRecord{L"VTL_FORMAT_RECORD", INFFileData::Utf8ToUtf16(formatRecord).c_str()};
    // Empty until script() is called, since each test chooses its own values.
    std::optional<ScopedWinEnv> mScript, mExit, mSleep;
    StorageRecorder listener;
};

TEST(ClusterSizes, WindowsDefaultsAndFormatTexts)
{
    StorageRecorder listener;
    StorageService service(&listener);
    struct Case {
        const char* fileSystem;
        double gigabytes;
        int bytes;
    };
    // Sizes are passed in gigabytes, so small drives are fractions: 31 * MiB is about 0.03.
    const double MiB = 1.0 / 1024;
    // 0 means that there is no default for this file system at this size. FAT32 shows the limit:
    // exactly 32 gives 16384, while 59.6 gives 0. The name is compared with its case, so "fat32"
    // gives 0 where "FAT32" gives 8192, and an unknown name such as "HFS" gives 0 as well.
    for (const Case& c : {Case{"exFAT", 59.6, 131072}, Case{"FAT32", 59.6, 0}, Case{"FAT32", 14.9, 8192},
                          Case{"fat32", 14.9, 0}, Case{"FAT32", 32, 16384}, Case{"FAT32", 0.5, 4096},
                          Case{"FAT32", 31 * MiB, 0}, Case{"exFAT", 7 * MiB, 4096}, Case{"exFAT", 5 * MiB, 0},
                          Case{"exFAT", 300 * 1024.0 * 1024, 0}, Case{"NTFS", 1, 4096}, Case{"NTFS", 20 * 1024.0, 8192},
                          Case{"FAT16", 3, 65536}, Case{"FAT16", 5, 0}, Case{"FAT16", 8 * MiB, 512}, Case{"HFS", 8, 0}})
        EXPECT_EQ(service.getDefaultClusterSize(c.fileSystem, c.gigabytes), c.bytes)
            << c.fileSystem << " " << c.gigabytes;
    EXPECT_TRUE(logrecorder::contains("volumeFileSystem: exFAT, volumeTotalSize: 59.600000 GBytes"));

    const char* texts[] = {"512",  "1024", "2048", "4096", "8192", "16K", "32K", "64K", "128K",
                           "256K", "512K", "1M",   "2M",   "4M",   "8M",  "16M", "32M"};
    // The sizes double from 512: i = 4 is still written as "8192", i = 5 is 16384 and becomes
    // "16K", i = 11 is 1048576 and becomes "1M", and i = 16 ends at "32M".
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(clusterSizeText(512 << i), texts[i]);
    // No text for zero, for a size below 512, for one that is no power of two, or for one above
    // 32M. An empty text is later refused by doCmdFormat.
    for (int bytes : {0, 256, 3000, 64 * 1024 * 1024})
        EXPECT_EQ(clusterSizeText(bytes), "") << bytes;
}

TEST_F(FormatTest, LibraryFormatCompletes)
{
    script(L"15,11:1");
    StorageService service(&listener);
    StorageDeviceInfo drive;
    // The return value tells that a format was attempted; how it ended comes through the listener.
    EXPECT_TRUE(service.doFormat(driveE("exFAT", 14.9), drive));
    EXPECT_THAT(listener.states(), ElementsAre(FormatStateFinish)) << logrecorder::dump();
    EXPECT_EQ(service.getFormatClusterSize(), 32768);
    // Drive root, removable media, file system, no label, quick, cluster size, on the caller's thread.
    EXPECT_THAT(libraryCalls(), ElementsAre("E:|11|exFAT||1|32768|" + std::to_string(GetCurrentThreadId())));
    // The caller's drive record is filled in again after a successful format; in the failing case
    // below it stays empty.
    EXPECT_EQ(drive.volumeName, "E:");
    EXPECT_TRUE(logrecorder::contains("[CMediaFormat] Format completed..", "FormatExCallback"));
    EXPECT_TRUE(logrecorder::contains("Update Volume Information Drive: E:"));
    // No record of format.com means that the second road was not taken.
    EXPECT_FALSE(std::filesystem::exists(fsPath(formatRecord)));
}

TEST_F(FormatTest, LockedDriveFallsBackToFormatCom)
{
    // After the 7 the run counts as failed, even though the script goes on to "11:1". The listener
    // hears nothing of this first failure and gets a single state, the one from format.com.
    script(L"7,11:1");
    StorageService service(&listener);
    StorageDeviceInfo drive;
    EXPECT_TRUE(service.doFormat(driveE("exFAT", 59.6), drive));
    EXPECT_THAT(listener.states(), ElementsAre(FormatStateFinish)) << logrecorder::dump();
    EXPECT_TRUE(logrecorder::contains("Removable Disk Lock..."));
    EXPECT_TRUE(logrecorder::contains("E: funcFormatEx() fail"));
    // The 131072 bytes chosen for 59.6 GB reach the command line as "128K".
    EXPECT_EQ(recordOf(formatRecord)["command"], "format.com E: /Q /Y /X /FS:exFAT /A:128K");
}

TEST_F(FormatTest, BothRoadsFailing)
{
    script(L"11:0", L"1");
    StorageService service(&listener);
    StorageDeviceInfo drive;
    // Still true although both roads failed: a caller that looks at the return value alone would
    // take this for a success. The error arrives once, after the second road, not once for each.
    EXPECT_TRUE(service.doFormat(driveE("FAT32", 14.9), drive));
    EXPECT_THAT(listener.states(), ElementsAre(FormatStateError));
    EXPECT_TRUE(logrecorder::contains("E: doCmdFormat() fail"));
    EXPECT_EQ(recordOf(formatRecord)["command"], "format.com E: /Q /Y /X /FS:FAT32 /A:8192");
    EXPECT_TRUE(drive.volumeName.empty());
}

// A library that never reports its end must not leave the update waiting for ever.
TEST_F(FormatTest, LibraryWithoutCompletionReportsAnError)
{
    script(L"15");
    StorageService service(&listener);
    StorageDeviceInfo drive;
    EXPECT_TRUE(service.doFormat(driveE("exFAT", 14.9), drive));
    EXPECT_THAT(listener.states(), ElementsAre(FormatStateError));
    EXPECT_TRUE(logrecorder::contains("E: funcFormatEx() reported no completion"));
    // A missing completion is not treated like a failed format: the error is reported at once and
    // format.com is not started.
    EXPECT_FALSE(std::filesystem::exists(fsPath(formatRecord)));
}

// The completion goes to the service that formats, not to the first service (whose window exists).
TEST_F(FormatTest, CompletionReachesTheFormattingService)
{
    script(L"15,11:1");
    // Both services are alive during the format and each has its own recorder, so a completion
    // sent to the wrong one would show up in `listener`.
    StorageService watcher(&listener);
    StorageRecorder formatting;
    StorageService service(&formatting);
    StorageDeviceInfo drive;
    EXPECT_TRUE(service.doFormat(driveE("exFAT", 14.9), drive));
    EXPECT_THAT(formatting.states(), ElementsAre(FormatStateFinish));
    EXPECT_TRUE(listener.states().empty());
}

TEST_F(FormatTest, RefusedBeforeAnyFormat)
{
    script(L"15,11:1");
    StorageService service(&listener);
    StorageDeviceInfo drive;
    // Three refusals in the order of the checks: an empty list, a drive that is not removable, and
    // a size without a default cluster size (FAT32 at 59.6 gives 0). Each returns false and still
    // reports a state, and only the fixed drive gets FormatStateNotDevice.
    EXPECT_FALSE(service.doFormat({}, drive));
    EXPECT_FALSE(service.doFormat({{"F:", StorageDeviceInfo("F:", "F:", "", "exFAT", false, 14.9, 1, "")}}, drive));
    EXPECT_FALSE(service.doFormat(driveE("FAT32", 59.6), drive));
    EXPECT_THAT(listener.states(), ElementsAre(FormatStateError, FormatStateNotDevice, FormatStateError));
    EXPECT_TRUE(logrecorder::contains("doFormat removal drive info vector size is zero"));
    EXPECT_TRUE(logrecorder::contains("F: isn't removale disk"));
    EXPECT_TRUE(logrecorder::contains("E: mFormatClusterSize is invalid: 0"));
    EXPECT_TRUE(libraryCalls().empty());
}

// A file the program holds open on the drive keeps the format from locking it: no format, 21.
TEST_F(FormatTest, FileHeldOpenOnTheDriveStopsTheFormat)
{
    script(L"15,11:1");
    // The process number in the name keeps runs apart that share drive E:.
    const std::string file = "E:/held-" + std::to_string(GetCurrentProcessId()) + ".txt";
    StorageService service(&listener);
    StorageDeviceInfo drive;
    {
        // The file is opened with no sharing and deleted by the system when the handle closes, so
        // the end of the block also cleans up the drive.
        const UniqueHandle held = ownHandle(CreateFileW(INFFileData::Utf8ToUtf16(file).c_str(), GENERIC_WRITE, 0,
                                                        nullptr, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        ASSERT_TRUE(held);
        // Same drive and script as in the successful library format; the open handle is the one
        // thing that differs.
        EXPECT_FALSE(service.doFormat(driveE("exFAT", 14.9), drive));
    }
    EXPECT_THAT(listener.states(), ElementsAre(FormatStateError));
    EXPECT_TRUE(logrecorder::contains("E: unlock is failed."));
    EXPECT_TRUE(libraryCalls().empty());
}

// format.com: the system's own, by its full path (not one found first in the current folder),
// inheriting no handle; success only with exit code 0.
TEST_F(FormatTest, FormatComIsTheSystemsAndInheritsNothing)
{
    script(L"", L"0");
    // A decoy in the current folder, and an inheritable handle the child must not see.
    const std::string decoyFolder = work / "decoy";
    std::filesystem::create_directory(fsPath(decoyFolder));
    // The decoy is a copy of the fake itself and would behave and record in the same way. Only the
    // "module" path in the record tells which of the two ran.
    std::filesystem::copy_file(systemFormat(), fsPath(decoyFolder + "/format.com"));
    const std::string probe = work / "probe.txt";
    // The third field makes the handle inheritable. It would pass to the child if the process were
    // started with handle inheritance on.
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    const UniqueHandle probeHandle = ownHandle(CreateFileW(INFFileData::Utf8ToUtf16(probe).c_str(), GENERIC_WRITE, 0,
                                                           &inheritable, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(probeHandle);
    // The child learns the number of the handle through the environment as decimal text, so it can
    // try that very handle.
    const ScopedWinEnv probeValue(L"VTL_FORMAT_PROBE_HANDLE",
                                  std::to_wstring(reinterpret_cast<ULONG_PTR>(probeHandle.get())).c_str());
    wchar_t before[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    // A bare program name is searched in the current folder before the system folder, so the decoy
    // would win if no full path were given.
    SetCurrentDirectoryW(INFFileData::Utf8ToUtf16(decoyFolder).c_str());

    StorageService service(&listener);
    const bool formatted = service.doCmdFormat("E:", "exFAT", "32K");
    // Set back before the first check, because the current folder holds for the whole process and
    // would keep the decoy folder from being deleted.
    SetCurrentDirectoryW(before);

    EXPECT_TRUE(formatted) << logrecorder::dump();
    auto record = recordOf(formatRecord);
    // Compared without regard to case, as Windows paths are. The -1 stands for a text that ends at
    // its zero.
    EXPECT_EQ(
        CompareStringOrdinal(INFFileData::Utf8ToUtf16(record["module"]).c_str(), -1, systemFormat().c_str(), -1, TRUE),
        CSTR_EQUAL)
        << record["module"];
    EXPECT_EQ(record["command"], "format.com E: /Q /Y /X /FS:exFAT /A:32K");
    EXPECT_EQ(record["probe"], "none");
    EXPECT_TRUE(logrecorder::contains("doCmdFormat success: format.com E: /Q /Y /X /FS:exFAT /A:32K"));
}

TEST_F(FormatTest, FormatComFailingIsAFailure)
{
    script(L"", L"1");
    StorageService service(&listener);
    EXPECT_FALSE(service.doCmdFormat("E:", "exFAT", "32K"));
    EXPECT_TRUE(logrecorder::contains("doCmdFormat failed: format.com E: /Q /Y /X /FS:exFAT /A:32K, exit code: 1"));

    // The arguments are checked before a process is started. A drive, file system or cluster size
    // must not be empty, and the space in "exFAT /P:1" would smuggle a further switch into the
    // command line.
    EXPECT_FALSE(service.doCmdFormat("", "exFAT", "32K"));
    EXPECT_FALSE(service.doCmdFormat("E:", "exFAT /P:1", "32K"));
    EXPECT_FALSE(service.doCmdFormat("E:", "exFAT", ""));
    // Exactly three: the call above that failed with exit code 1 had valid arguments and adds
    // none.
    EXPECT_EQ(logrecorder::count("invalid arguments"), 3);
}

// A format.com that runs past its (shortened) time is ended and its handles closed.
TEST_F(FormatTest, FormatComPastItsTimeIsEnded)
{
    script(L"", L"0", L"60000");
    StorageService service(&listener);
    // The fake pauses for 60 seconds and the limit is 3, so the wait has to run out well before
    // the child would end by itself.
    service.setCmdFormatTimeout(std::chrono::milliseconds(3000));
    DWORD handlesBefore = 0, handlesAfter = 0;
    GetProcessHandleCount(GetCurrentProcess(), &handlesBefore);
    EXPECT_FALSE(service.doCmdFormat("E:", "exFAT", "32K"));
    GetProcessHandleCount(GetCurrentProcess(), &handlesAfter);
    // Equal counts show that the timeout road also closes the handles it opened for the child.
    EXPECT_EQ(handlesAfter, handlesBefore);
    EXPECT_TRUE(logrecorder::contains("Failed to wait for process to finish"));
    for (const auto& process : runningProcesses())
        EXPECT_NE(process.second, "format.com");
    const std::string pid = recordOf(formatRecord)["pid"];
    if (!pid.empty()) {
        // When the process can no longer be opened it is gone. When it can, a wait of zero
        // milliseconds must find it already ended, since a process object outlives its program
        // while someone holds a handle to it.
        const UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, std::stoul(pid)));
        EXPECT_TRUE(!process || WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0);
    }
}

} // namespace
