#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <string>

namespace quillon {

// The main program that started Quillon and quits after: the install exchanges the program's
// files only once it has ended. It is Quillon's parent process, when that runs `mainProgram`.
class MainProgramExit {
public:
    // The executable a process runs (resolved); empty when it has ended or cannot be seen. Ask it
    // for the parent first thing: the main program quits right after starting Quillon.
    static std::string programOf(pid_t process);

    // `parent` is Quillon's parent process at start, `parentProgram` what it ran then.
    MainProgramExit(pid_t parent, std::string const& parentProgram, std::string const& mainProgram);

    // Whether Quillon was started by the main program, which had not ended at start.
    bool isStartedByMainProgram() const { return mParent > 0; }
    // Waits until the main program has ended (at once when it did not start Quillon); false when
    // `stop` was set or `limit` passed first.
    bool waitForEnd(std::atomic<bool> const& stop, std::chrono::milliseconds limit) const;

private:
    pid_t mParent = 0;
};

} // namespace quillon
