// A child process of a road test (the road test's program started again in a home folder of its
// own), ended with SIGKILL when the test lets it go before it ended.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace roadtest {

// A child process, started with `arguments` and `extra` set in its environment.
class Child {
public:
    Child(const std::vector<std::string>& arguments, const std::vector<std::string>& extra)
    {
        std::vector<std::string> environment(extra);
        for (char** entry = environ; *entry; ++entry)
            environment.emplace_back(*entry);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) == 0) mPid = pid;
    }
    ~Child()
    {
        // A child still there is ended.
        if (mPid > 0) {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return mPid > 0; }
    // Waits up to `limit` for the child to stop or end; false when it did neither. `status` is waitpid's.
    bool wait(std::chrono::seconds limit, int& status)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            const pid_t done = waitpid(mPid, &status, WNOHANG | WUNTRACED);
            if (done == mPid) {
                if (!WIFSTOPPED(status)) mPid = 0;
                return true;
            }
            if (done < 0) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Kills the (stopped) child and waits for its end.
    int killNow()
    {
        int status = 0;
        if (mPid <= 0) return status;
        kill(mPid, SIGKILL);
        waitpid(mPid, &status, 0);
        mPid = 0;
        return status;
    }

private:
    pid_t mPid = 0;
};

} // namespace roadtest
