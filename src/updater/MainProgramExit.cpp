#include "updater/MainProgramExit.h"

#include <filesystem>
#include <system_error>
#include <thread>

#include <unistd.h>

namespace quillon {

namespace {

std::filesystem::path resolved(std::filesystem::path const& path)
{
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(path, error);
    return error ? std::filesystem::path() : real;
}

} // namespace

MainProgramExit::MainProgramExit(pid_t parent, std::string const& mainProgram)
{
    if (parent <= 1) return;
    const std::filesystem::path running = resolved("/proc/" + std::to_string(parent) + "/exe");
    if (!running.empty() && running == resolved(mainProgram)) mParent = parent;
}

bool MainProgramExit::waitForEnd(std::atomic<bool> const& stop, std::chrono::milliseconds limit) const
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // An ended parent leaves Quillon to another one.
    while (mParent > 0 && ::getppid() == mParent) {
        if (stop || std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return !stop;
}

} // namespace quillon
