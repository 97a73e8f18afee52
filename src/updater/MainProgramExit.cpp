/*
 * Recognises the main program by comparing resolved executable paths, then polls the parent
 * process id until it changes, which tells a child that its parent has ended.
 */
#include "updater/MainProgramExit.h"

#include <filesystem>
#include <system_error>
#include <thread>

#include <unistd.h>

namespace quillon {

namespace {

std::string resolved(std::filesystem::path const& path)
{
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(path, error);
    return error ? std::string() : real.string();
}

} // namespace

std::string MainProgramExit::programOf(pid_t process)
{
    return process > 1 ? resolved("/proc/" + std::to_string(process) + "/exe") : std::string();
}

MainProgramExit::MainProgramExit(pid_t parent, std::string const& parentProgram, std::string const& mainProgram)
{
    // Both paths are resolved, so links on the way do not matter. A mainProgram that cannot be
    // resolved gives an empty string, which never equals the non-empty parentProgram.
    if (parent > 1 && !parentProgram.empty() && parentProgram == resolved(mainProgram)) mParent = parent;
}

bool MainProgramExit::waitForEnd(std::atomic<bool> const& stop, std::chrono::milliseconds limit) const
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // An ended parent leaves Quillon to another one.
    while (mParent > 0 && ::getppid() == mParent) {
        if (stop || std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // A stop that came while the parent was ending still counts as a stop.
    return !stop;
}

} // namespace quillon
