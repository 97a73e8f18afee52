// Children a test starts itself, and the only processes it may signal or wait for: every call
// here refuses an id that is not a started child (0 and -1 would reach the process group or every
// process of the machine).
#pragma once

#include <QProcess>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

struct StartedChild {
    pid_t pid = -1;
    int error = 0; // posix_spawn's error when the start failed
    bool started() const { return pid > 0; }
};

// Starts `arguments` (the program's path first) with standard output and error appended to `output`
// (the test's own when empty), and the "NAME=value" entries of `extra` in its environment before
// the test's.
inline StartedChild spawnChild(std::vector<std::string> const& arguments, std::string const& output,
                               std::vector<std::string> extra = {})
{
    StartedChild child;
    if (arguments.empty()) {
        child.error = EINVAL;
        return child;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!output.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : extra)
        envp.push_back(entry.data());
    for (char** entry = environ; *entry; ++entry)
        envp.push_back(*entry);
    envp.push_back(nullptr);
    pid_t pid = -1;
    child.error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (child.error == 0 && pid > 0) child.pid = pid;
    return child;
}

// Sends `signal` to the started child `pid`; false, and nothing sent, for any other id.
inline bool signalChild(pid_t pid, int signal)
{
    return pid > 0 && ::kill(pid, signal) == 0;
}

// The same for a QProcess: only while it runs (its id is 0 otherwise).
inline bool signalChild(QProcess& process, int signal)
{
    const auto pid = static_cast<pid_t>(process.processId());
    return process.state() == QProcess::Running && signalChild(pid, signal);
}

// The wait status of the started child `pid`; nothing when the id is not a started child, or when
// `limit` passed first (the child is then killed and reaped).
inline std::optional<int> waitForChild(pid_t pid, std::chrono::milliseconds limit = std::chrono::seconds(60))
{
    if (pid <= 0) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return status;
        if (done < 0 && errno != EINTR) return std::nullopt;
        if (std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    signalChild(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return std::nullopt;
}

// A started child that is killed when it is let go before it ended; it may stop on its way (the
// kill test's stop before the deletions).
class Child {
public:
    Child(const std::vector<std::string>& arguments, std::vector<std::string> extra)
        : mChild(spawnChild(arguments, std::string(), std::move(extra)))
    {
    }
    ~Child() { killNow(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return mChild.started(); }
    // Waits up to `limit` for the child to stop or end; false when it did neither. `status` is waitpid's.
    bool wait(std::chrono::seconds limit, int& status)
    {
        if (!started()) return false;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            const pid_t done = ::waitpid(mChild.pid, &status, WNOHANG | WUNTRACED);
            if (done == mChild.pid) {
                if (!WIFSTOPPED(status)) mChild.pid = -1;
                return true;
            }
            if (done < 0 && errno != EINTR) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Kills the (stopped) child and waits for its end; its wait status.
    int killNow()
    {
        int status = 0;
        if (!signalChild(mChild.pid, SIGKILL)) return status;
        while (::waitpid(mChild.pid, &status, 0) < 0 && errno == EINTR) {
        }
        mChild.pid = -1;
        return status;
    }

private:
    StartedChild mChild;
};

} // namespace testsupport
