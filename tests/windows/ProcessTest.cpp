// Starting programs (command line, exit codes, -8), the running-process list and web links through
// the prefix's http/https handler, the URL recorder.
#include "windows/base/WinHandle.h"
#include "windows/process/ProcessUtils.h"
#include "windows/text/INFFileData.h"

#include "support/LogRecorder.h"
#include "support/WorkFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <list>
#include <sstream>

namespace {

using ::testing::ElementsAre;

// Starts a small child program and checks what the child and the prefix's link handler write to
// record files against what ProcessUtils was given to pass on. For each fixture test the child is
// copied from the folder of the running test program, which ownFolder cuts out of the module path,
// to a path with blanks and non-ASCII letters. Environment variables tell the other processes
// where to write, so they must be set before anything is started. After a start that waits for the
// exit code the record is read at once; after one that does not, the test polls until the expected
// number of lines is there.
std::string ownFolder()
{
    wchar_t path[MAX_PATH] = {};
    // The returned length sets the end of the string, so it does not depend on the terminator.
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::string folder = INFFileData::Utf16ToUtf8(std::wstring(path, length));
    return folder.substr(0, folder.find_last_of("\\/"));
}

// Reads the file from its start on each call. A closing newline adds no empty line, and a last
// line without one still counts, so a line another process is still writing may be seen in part.
std::vector<std::string> lines(const std::string& file)
{
    std::vector<std::string> result;
    std::istringstream in(readTestFile(file));
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// Waits up to 30 s for the file to hold `count` lines (written by another process).
std::vector<std::string> waitForLines(const std::string& file, size_t count)
{
    // 300 rounds of 100 ms. Running out of time is no failure here: the caller gets what there is,
    // perhaps too few lines, and has to check it.
    for (int i = 0; i < 300 && lines(file).size() < count; ++i)
        Sleep(100);
    return lines(file);
}

// The order of the members matters: folder, child and record are built from work, and mRecord from
// record. Destruction runs the other way round, so work outlives everything that uses its paths.
class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log is shared by the whole process; without this, count and contains would also see
        // lines of earlier tests.
        logrecorder::clear();
        // copy_file makes no folders and throws if the target exists, so the folder comes first
        // and has to be new for each test.
        std::filesystem::create_directories(fsPath(folder));
        std::filesystem::copy_file(fsPath(ownFolder() + "/vtl_child.exe"), fsPath(child));
    }

    WorkFolder work{"process"};
    // A program folder with blanks, Korean and German letters.
    const std::string folder = work / u8"프로그램 Dateien Ä";
    const std::string child = folder + u8"/자식 Kind.exe";
    // Each start of the child adds one line, its command line as received.
    const std::string record = work / "child.txt";
    const ScopedWinEnv mRecord{L"VTL_CHILD_RECORD", INFFileData::Utf8ToUtf16(record).c_str()};
};

TEST(CommandLine, FollowsTheWindowsQuotingRules)
{
    // Each item is followed by one blank, the last one too, hence the blank at the end of the
    // expected text.
    EXPECT_EQ(windowsCommandLine("C:/Program Files/Vantello/package/Quillon.exe", {"Vantello", "1.2.3.4", "0"}),
              "\"C:/Program Files/Vantello/package/Quillon.exe\" Vantello 1.2.3.4 0 ");
    // Quotes are the item's own text, an empty item is an item, a backslash doubles only before a quote.
    EXPECT_EQ(windowsCommandLine("prog", {"\"already quoted\"", "", "a b", "tab\tx", "C:\\dir\\", "a\\b", "x\\\"y"}),
              "prog \"\\\"already quoted\\\"\" \"\" \"a b\" \"tab\tx\" C:\\dir\\ a\\b \"x\\\\\\\"y\" ");
}

TEST_F(ProcessTest, RunsTheProgramByItsUtf16PathAndGivesItsExitCode)
{
    std::string backslashed = child;
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    EXPECT_EQ(ProcessUtils::runWindows(backslashed, {"Vantello", u8"한글 인수", "--exit", "7"}, false), 7);
    // The program was given with backslashes but arrives with forward slashes, and is quoted for
    // its blanks.
    EXPECT_THAT(lines(record), ElementsAre("\"" + child + u8"\" Vantello \"한글 인수\" --exit 7 "));

    EXPECT_EQ(ProcessUtils::runWindows(child, {"--exit", "0"}, false), 0);
    // The 0 only says that the child was started; its exit code 3 is not reported. Its line may
    // come later, so the next check waits for the third line, after the two from runWindows.
    EXPECT_EQ(ProcessUtils::runAsync(child, {"--exit", "3"}), 0);
    EXPECT_EQ(waitForLines(record, 3).size(), 3u);
}

// The child's C runtime splits its command line back into the very arguments it was given.
TEST_F(ProcessTest, TheChildGetsEveryArgumentAsGiven)
{
    const std::string argv = work / "argv.txt";
    const ScopedWinEnv argvRecord(L"VTL_CHILD_ARGV", INFFileData::Utf8ToUtf16(argv).c_str());
    // No argument holds a line break, as the record has one line for each argument. The --exit
    // pair stands last, so the exit code 5 also shows that the child found it after all the
    // awkward ones.
    const std::list<std::string> arguments{"plain",
                                           "",
                                           "with blank",
                                           "tab\there",
                                           "trailing\\",
                                           "C:\\Program Files\\",
                                           "say \"hi\"",
                                           "\"already quoted\"",
                                           "back\\\"slash",
                                           "\\\\server\\share",
                                           "a\\\\b c",
                                           u8"한글 \"인수\"\\",
                                           "\"",
                                           "--exit",
                                           "5"};
    EXPECT_EQ(ProcessUtils::runWindows(child, arguments, false), 5);
    std::vector<std::string> expected;
    // The angle brackets make an empty argument and blanks at the ends visible: "" is recorded as
    // <>.
    for (const std::string& argument : arguments)
        expected.push_back("<" + argument + ">");
    EXPECT_EQ(lines(argv), expected);
}

TEST_F(ProcessTest, ProgramThatCannotStartGivesMinusEight)
{
    const std::string missing = work / u8"없는 프로그램.exe";
    EXPECT_EQ(ProcessUtils::runWindows(missing, {}, false), -8);
    EXPECT_EQ(ProcessUtils::runAsync(missing, {}), -8);
    // 2 is ERROR_FILE_NOT_FOUND, so the start failed on the missing file and not on the letters in
    // its path.
    EXPECT_TRUE(logrecorder::contains("Failed to start child process. " + missing + ", Last error: 2",
                                      "ProcessUtils::runWindows"))
        << logrecorder::dump();
}

TEST_F(ProcessTest, TwoCopiesOfAProgramAreTwoEntries)
{
    // The process id keeps test runs that overlap from sharing one event.
    const std::wstring eventName = L"vtl-process-test-" + std::to_wstring(GetCurrentProcessId());
    // Manual reset, not signalled: one SetEvent lets both children go. An auto-reset event would
    // release only one of them.
    const HANDLE release = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    ASSERT_NE(release, nullptr);
    const std::string name = INFFileData::Utf16ToUtf8(eventName);
    ASSERT_EQ(ProcessUtils::runAsync(child, {"--wait", name}), 0);
    ASSERT_EQ(ProcessUtils::runAsync(child, {"--wait", name}), 0);
    // A child that has written its line is running. Without this wait the list could be taken
    // before both are there.
    waitForLines(record, 2);

    std::vector<int> copies;
    bool self = false;
    for (const auto& [pid, file] : runningProcesses()) {
        if (file == u8"자식 Kind.exe") copies.push_back(pid);
        if (pid == static_cast<int>(GetCurrentProcessId())) self = file == "windows_process_test.exe";
    }
    // Released before the assertions, because a failed ASSERT leaves the test at once and the
    // children would go on waiting.
    SetEvent(release);
    CloseHandle(release);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(copies[0], copies[1]);
    EXPECT_TRUE(self);
    // Both end once released, before their folder is removed.
    for (int pid : copies) {
        // The handle is empty when the process has already gone, and then there is nothing to wait
        // for.
        const UniqueHandle copy(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid)));
        if (copy) {
            // Windows does not delete the file of a running program, so the work folder could not
            // be removed earlier.
            EXPECT_EQ(WaitForSingleObject(copy.get(), 30000), WAIT_OBJECT_0);
        }
    }
}

TEST_F(ProcessTest, WebLinksReachTheHandlerWhole)
{
    const std::string urls = work / "urls.txt";
    const ScopedWinEnv urlRecord(L"VTL_URL_RECORD", INFFileData::Utf8ToUtf16(urls).c_str());
    // The & would cut the link in two if it went through a command shell unquoted.
    const std::string guide = "https://update.example.com/US/E1/updateGuide/04?navi-id=12&lang=en_US";
    ProcessUtils::openURL(guide);
    EXPECT_THAT(waitForLines(urls, 1), ElementsAre(guide));
    EXPECT_TRUE(logrecorder::contains("open url", "ProcessUtils::openURL"));

    // Only web addresses: no file, program, other scheme or text that would leave the quotes.
    for (const char* refused : {"file:///C:/windows/notepad.exe", "C:\\windows\\notepad.exe", "ms-settings:display",
                                "HTTP:", "https://example.com/\" --new-window \"x", "https://example.com/\r\nx"})
        ProcessUtils::openURL(refused);
    // "HTTP:" is among the six: the scheme alone, without the two slashes, is not enough.
    EXPECT_EQ(logrecorder::count("open url refused: not an http or https address"), 6);
    ProcessUtils::openURL("");
    EXPECT_TRUE(logrecorder::contains("url is empty"));

    // Sent after the refused ones, so a refused link that had reached the handler would show as an
    // extra line. The capitals show that the scheme is matched without regard to case and passed
    // on unchanged.
    const std::string marker = "HTTP://example.com/marker";
    ProcessUtils::openURL(marker);
    EXPECT_THAT(waitForLines(urls, 2), ElementsAre(guide, marker));
}

} // namespace
