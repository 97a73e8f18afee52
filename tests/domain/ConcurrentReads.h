#pragma once

#include "core/log/Log.h"

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace testsupport {

// Runs `read` over and over on `threads` threads while `write` runs once on the calling thread,
// as worker threads read what the GUI thread changes. Returns how many reads answered wrongly.
// Info logging is off meanwhile so the log file does not serialise the threads.
inline int countWrongReads(int threads, std::function<bool()> const& read, std::function<void()> const& write)
{
    gLogInfoEnable = false;
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < threads; ++t) {
        readers.emplace_back([&] {
            while (!stop)
                if (!read()) ++wrong;
        });
    }
    write();
    stop = true;
    for (auto& reader : readers)
        reader.join();
    gLogInfoEnable = true;
    return wrong;
}

} // namespace testsupport
