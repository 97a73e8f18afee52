/*
 * Checks how programs are started, waited for and reported on, by running small shell scripts and
 * comparing exit codes, output, files and log lines. Synchronous calls return a result, while
 * asynchronous ones return a child id that somebody still has to wait for. Several tests keep an
 * unrelated child around to show that waiting for one child does not take another's status. The
 * elevated runs find a script named pkexec first on PATH, and the last tests replace a whole
 * process, so they do it in a forked child.
 */
#include "core/process/ProcessUtils.h"
#include "support/Files.h"
#include "support/LogReader.h"
#include "support/ScopedEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace {

// Starts `sh -c script` without waiting, as an unrelated child the calls under test must not reap.
int startUnrelatedChild(const char* script)
{
    // With true the program runs in a child whose id is returned, so the test has to reap it
    // later.
    return ProcessUtils::runAsyncUnix("sh", {"-c", script}, true);
}

// That waitpid succeeds is part of the check: had another call already reaped the child, it would
// return -1 and the assertion would fail.
void expectExitStatus(int pid, int expected)
{
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), expected);
}

TEST(QuoteArgsTest, QuotesArgumentsWithBlanks)
{
    // Every argument is followed by a blank, the last one too. Quotes are added to an argument
    // that contains a blank and is not already quoted at both ends, so a lone leading quote gets
    // wrapped as well. Arguments without blanks pass unchanged, and an empty one leaves just its
    // separator.
    const std::pair<std::list<std::string>, std::string> cases[] = {
        {{}, ""},
        {{"a b", "c"}, "\"a b\" c "},
        {{"\"already quoted\"", "plain"}, "\"already quoted\" plain "},
        {{"\"half quoted"}, "\"\"half quoted\" "},
        {{"\"x", "y\""}, "\"x y\" "},
        {{"", "x"}, " x "},
    };
    for (const auto& [arguments, line] : cases)
        EXPECT_EQ(quoteArgs(arguments), line);
}

TEST(ProcessUtilsTest, RunSyncReturnsTheExitStatusAsSigned8Bit)
{
    testsupport::clearLog();
    EXPECT_EQ(ProcessUtils::runSync("sh", {"-c", "exit 3"}), 3);
    // The eight bits of the status are read as signed: 200 - 256 = -56.
    EXPECT_EQ(ProcessUtils::runSync("sh", {"-c", "exit 200"}), -56);
    // After the script, "sh" becomes $0 and "two words" $1, so the result is 0 only if the text
    // with a blank arrives as one argument.
    EXPECT_EQ(ProcessUtils::runSync("/bin/sh", {"-c", "test \"$1\" = 'two words'", "sh", "two words"}), 0);
    // The shell kills itself with a signal, so there is no exit status to return, and -1 is given
    // instead.
    EXPECT_EQ(ProcessUtils::runSync("sh", {"-c", "kill -9 $$"}), -1);
    const std::string log = testsupport::readLog();
    // The logged number is the raw wait status, with the exit code in the upper byte: 3 * 256 =
    // 768.
    EXPECT_NE(log.find("[SYSTEM][SYNC][RUN][WARMING] WIFEXITED(768)"), std::string::npos) << log;
    EXPECT_NE(log.find("[SYSTEM][SYNC][RUN][WARMING] Child exited abnormally"), std::string::npos);
    EXPECT_NE(log.find("[SYSTEM][RUN][ASYNC] Started child process "), std::string::npos);
}

TEST(ProcessUtilsTest, RunSyncOfAMissingProgramGivesMinus8AndLogsTheReason)
{
    testsupport::clearLog();
    // -8 is 248 read as a signed byte (248 - 256), the status runAsync ends with for a missing
    // program.
    EXPECT_EQ(ProcessUtils::runSync("vtl-no-such-program", {}), -8);
    EXPECT_NE(
        testsupport::readLog().find("[SYSTEM][RUN][ASYNC][ERROR]  error starting child: No such file or directory"),
        std::string::npos);
}

TEST(ProcessUtilsTest, RunSyncWaitsOnlyForItsOwnChild)
{
    // The other child ends during or after the synchronous run with a status of its own, 7 against
    // 1, so a mix-up would show in one of the two checks.
    const int unrelated = startUnrelatedChild("sleep 0.2; exit 7");
    ASSERT_GT(unrelated, 0);
    EXPECT_EQ(ProcessUtils::runSync("sh", {"-c", "exit 1"}), 1);
    expectExitStatus(unrelated, 7);
}

TEST(ProcessUtilsTest, RunSyncCollectsOutputAndErrorsWithEmptyInput)
{
    // The old text shows that the output is replaced, not appended to; a program that fails to
    // start leaves it empty.
    std::string output = "stale";
    // cat reads its input to the end, so the script finishes only because that input is empty.
    // Both streams arrive in the one string in the order written.
    EXPECT_EQ(ProcessUtils::runSyncUnix("sh", {"-c", "echo out; echo err >&2; cat; exit 4"}, output), 4);
    EXPECT_EQ(output, "out\nerr\n");
    EXPECT_EQ(ProcessUtils::runSyncUnix("vtl-no-such-program", {}, output), -8);
    EXPECT_EQ(output, "");
}

TEST(ProcessUtilsTest, RunSyncWithOutputDoesNotWaitForADaemonHoldingThePipe)
{
    std::string output;
    const auto start = std::chrono::steady_clock::now();
    // The background sleep inherits the shell's output and holds the pipe open for five seconds
    // after the shell has ended. Reading until end of file would take that long, which the limit
    // of four seconds would catch.
    EXPECT_EQ(ProcessUtils::runSyncUnix("sh", {"-c", "echo started; sleep 5 & exit 0"}, output), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    EXPECT_EQ(output, "started\n");
}

TEST(ProcessUtilsTest, WaitForProcess)
{
    testsupport::clearLog();
    const int pid = ProcessUtils::runAsyncUnix("true", {}, true);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(ProcessUtils::waitForProcess(pid));
    // The first wait has already reaped the child, so nothing is left to wait for; the parent
    // process in the next check is not a child at all.
    EXPECT_FALSE(ProcessUtils::waitForProcess(pid));
    EXPECT_FALSE(ProcessUtils::waitForProcess(static_cast<int>(getppid())));
    // 0 and -1 name a process group or any child: refused, and the unrelated child is not reaped.
    const int unrelated = startUnrelatedChild("exit 3");
    ASSERT_GT(unrelated, 0);
    // Lets the child end first, so that there is a status which a wait for 0 or -1 could take by
    // mistake.
    usleep(100000);
    EXPECT_FALSE(ProcessUtils::waitForProcess(0));
    EXPECT_FALSE(ProcessUtils::waitForProcess(-1));
    expectExitStatus(unrelated, 3);
    EXPECT_NE(
        testsupport::readLog().find("[SYSTEM][PROCESS][WAIT][ERROR] waitpid() failed with error: No child processes"),
        std::string::npos);
}

TEST(ProcessUtilsTest, RunAsyncInChildTellsTheCallerWhetherTheProgramRuns)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString notExecutable = dir.filePath("plain");
    // A proper script without execute permission, so that starting it fails with EACCES and not
    // ENOENT.
    testsupport::writeFile(notExecutable.toStdString(), "#!/bin/sh\nexit 0\n");
    const QString marker = dir.filePath("ran");

    // Before, a program that could not be executed still gave a child id: the caller never knew.
    int error = -1;
    // The marker path is the first argument after the script and so becomes $0. The error variable
    // starts at -1, so the 0 checked below must have been written by the call.
    const int pid = ProcessUtils::runAsyncUnix("sh", {"-c", "touch \"$0\"", marker.toStdString()}, true, &error);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(error, 0);
    expectExitStatus(pid, 0);
    EXPECT_TRUE(QFile::exists(marker));

    const std::pair<std::string, int> failures[] = {
        {"vtl-no-such-program", ENOENT},
        {dir.filePath("missing/program").toStdString(), ENOENT},
        {notExecutable.toStdString(), EACCES},
    };
    for (const auto& [program, expected] : failures) {
        // Cleared each time, so the value checked comes from this call and not from the previous
        // failure.
        error = 0;
        EXPECT_EQ(ProcessUtils::runAsyncUnix(program, {"an argument"}, true, &error), -1) << program;
        EXPECT_EQ(error, expected) << program;
    }
    // The children that could not execute were reaped: none is left to wait for (asked without
    // reaping anything).
    siginfo_t info{};
    // WNOWAIT leaves a child it finds unreaped and WNOHANG keeps the call from blocking. A child
    // still running would give 0; -1 with ECHILD means there is none at all, which also requires
    // earlier tests in the process to have reaped theirs.
    EXPECT_EQ(waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(ProcessUtilsTest, CurrentProcessPathIsTheExecutable)
{
    EXPECT_EQ(ProcessUtils::currentProcessPath(), QCoreApplication::applicationFilePath().toStdString());
}

// A stand-in pkexec on PATH records its arguments and ends with $VTL_PKEXEC_STATUS.
class RunElevatedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mBin.isValid());
        testsupport::clearLog();
    }
    void installFakePkexec(int status)
    {
        // The script writes each argument followed by "|" into a file beside itself, so a blank
        // inside an argument can be told from the gap between two. It reads its exit status from
        // the environment when it runs.
        testsupport::writeExecutable(
            mBin.filePath("pkexec").toStdString(),
            "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/arguments\"\nexit $VTL_PKEXEC_STATUS\n");
        setenv("VTL_PKEXEC_STATUS", std::to_string(status).c_str(), 1);
    }
    // Must stay declared before mPath, whose initialiser uses the folder's path. Members are
    // destroyed in reverse order, so the folder also outlives it.
    QTemporaryDir mBin;
    const testsupport::ScopedEnv mStatus{"VTL_PKEXEC_STATUS", nullptr};
    const testsupport::ScopedEnv mPath{"PATH", (mBin.path().toStdString() + ":" + std::getenv("PATH")).c_str()};
};

TEST_F(RunElevatedTest, RunsTheProgramThroughPkexecAndReturnsTheWaitStatus)
{
    installFakePkexec(3);
    const int unrelated = startUnrelatedChild("sleep 0.2; exit 9");
    // The result is the raw wait status, 3 << 8 = 768, unlike runSync, which gives the decoded
    // exit code.
    EXPECT_EQ(ProcessUtils::runElevated("/usr/bin/tool", {"a b", "c"}), 3 << 8);
    EXPECT_EQ(testsupport::readFile(mBin.filePath("arguments").toStdString(), "<missing>"), "/usr/bin/tool|a b|c|");
    expectExitStatus(unrelated, 9);
}

TEST_F(RunElevatedTest, CollectsTheOutputOfTheElevatedProgram)
{
    testsupport::writeExecutable(mBin.filePath("pkexec").toStdString(),
                                 "#!/bin/sh\necho \"elevated $*\"\necho warning >&2\nexit 0\n");
    std::string output;
    EXPECT_EQ(ProcessUtils::runElevated("/usr/bin/tool", {"a b"}, output), 0);
    EXPECT_EQ(output, "elevated /usr/bin/tool a b\nwarning\n");
    installFakePkexec(126);
    EXPECT_EQ(ProcessUtils::runElevated("/usr/bin/tool", {}, output), 255);
}

TEST_F(RunElevatedTest, RefusedAuthorisationGives255)
{
    // pkexec itself uses 126 and 127 when the authorisation is dismissed or not obtained. Both
    // become a plain 255, not a shifted status such as 126 << 8 = 32256.
    for (int status : {126, 127}) {
        installFakePkexec(status);
        EXPECT_EQ(ProcessUtils::runElevated("/usr/bin/tool", {}), 255);
        EXPECT_EQ(testsupport::readFile(mBin.filePath("arguments").toStdString(), "<missing>"), "/usr/bin/tool|");
    }
    EXPECT_NE(testsupport::readLog().find("[SYSTEM][PROCESS][ELEVATED][ERROR] authorisation refused, /usr/bin/tool"),
              std::string::npos);
}

TEST_F(RunElevatedTest, MissingPkexecGives255)
{
    // PATH is narrowed to the test's folder, where no script was installed, so a pkexec present on
    // the system is not found either.
    const testsupport::ScopedEnv path("PATH", mBin.path().toUtf8().constData());
    EXPECT_EQ(ProcessUtils::runElevated("/usr/bin/tool", {}), 255);
    EXPECT_NE(testsupport::readLog().find("[SYSTEM][PROCESS][ELEVATED][ERROR] pkexec not found, /usr/bin/tool not run"),
              std::string::npos);
}

// The statement runs in a forked child, which runAsync turns into the shell.
TEST(ProcessUtilsDeathTest, RunAsyncReplacesTheProcessKeepingItsId)
{
    // The fast style forks and runs the statement right there. The threadsafe style would start
    // the test program anew and make a different temporary folder, so the files read below would
    // not be found.
    GTEST_FLAG_SET(death_test_style, "fast");
    QTemporaryDir dir;
    const QString before = dir.filePath("before");
    const QString after = dir.filePath("after");
    EXPECT_EXIT(
        {
            testsupport::writeFile(before.toStdString(), std::to_string(ProcessUtils::currentProcessId()) + "\n");
            ProcessUtils::runAsync("sh", {"-c", "echo $$ > \"$0\"; exit 5", after.toStdString()});
        },
        ::testing::ExitedWithCode(5), "");
    // $$ is the shell's own id, equal to the id written before only if the shell took over the
    // same process. Both texts end in a newline.
    EXPECT_EQ(testsupport::readFile(after.toStdString(), "<missing>"),
              testsupport::readFile(before.toStdString(), "<missing>"));
}

TEST(ProcessUtilsDeathTest, RunAsyncOfAMissingProgramEndsWith248)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    // The pattern is matched against the child's standard error, so the reason must be printed
    // there as well as logged.
    EXPECT_EXIT(ProcessUtils::runAsync("vtl-no-such-program", {}), ::testing::ExitedWithCode(248),
                "error starting child: No such file or directory");
}

} // namespace
