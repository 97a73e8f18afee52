// The tests' child helpers signal and wait for started children only: a start that fails reports
// its error and leaves every other process alone (as root, kill(-1) would end every process of the
// machine and kill(0) the test's own process group).
#include "support/ChildProcess.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(ChildProcessTest, AStartThatFailsReportsItAndSignalsNothing)
{
    const testsupport::StartedChild bystander = testsupport::spawnChild({"/bin/sleep", "30"}, "/dev/null");
    ASSERT_TRUE(bystander.started()) << bystander.error;

    const testsupport::StartedChild failed =
        testsupport::spawnChild({"/nonexistent/vtl-no-such-program"}, "/dev/null");
    EXPECT_FALSE(failed.started());
    EXPECT_EQ(failed.error, ENOENT);
    EXPECT_FALSE(testsupport::signalChild(failed.pid, SIGKILL));
    EXPECT_FALSE(testsupport::waitForChild(failed.pid, std::chrono::milliseconds(100)).has_value());
    for (const pid_t notAChild : {pid_t{0}, pid_t{-1}}) {
        EXPECT_FALSE(testsupport::signalChild(notAChild, SIGKILL));
        EXPECT_FALSE(testsupport::waitForChild(notAChild, std::chrono::milliseconds(100)).has_value());
    }
    QProcess neverStarted;
    neverStarted.start("/nonexistent/vtl-no-such-program", QStringList());
    EXPECT_FALSE(neverStarted.waitForStarted(5000));
    EXPECT_FALSE(testsupport::signalChild(neverStarted, SIGKILL));

    // The bystander is still running (not signalled, not reaped), and so is this process.
    int status = 0;
    EXPECT_EQ(::waitpid(bystander.pid, &status, WNOHANG), 0);
    EXPECT_TRUE(testsupport::signalChild(bystander.pid, SIGTERM));
    const std::optional<int> ended = testsupport::waitForChild(bystander.pid, std::chrono::seconds(10));
    ASSERT_TRUE(ended.has_value());
    EXPECT_TRUE(WIFSIGNALED(*ended) && WTERMSIG(*ended) == SIGTERM);
}

TEST(ChildProcessTest, AWaitPastItsLimitEndsTheChild)
{
    const testsupport::StartedChild child = testsupport::spawnChild({"/bin/sleep", "30"}, "/dev/null");
    ASSERT_TRUE(child.started()) << child.error;
    EXPECT_FALSE(testsupport::waitForChild(child.pid, std::chrono::milliseconds(200)).has_value());
    errno = 0;
    EXPECT_EQ(::waitpid(child.pid, nullptr, WNOHANG), -1) << "the child was reaped";
    EXPECT_EQ(errno, ECHILD);
}

} // namespace
