#pragma once

#include <chrono>

// The waits of the download engine, in one place: the service takes them at construction, so
// tests can shorten them.
struct DownloadTiming {
    // Whole exchange of one descriptor request with the update server.
    std::chrono::milliseconds descriptorTimeout{15000};
    // Whole HEAD request of one file transfer.
    std::chrono::milliseconds headTimeout{60000};
    // Period of the run monitor and of the unzip re-check; delay of the run's first tick.
    std::chrono::milliseconds tickInterval{1000};
    // Pause between two looks for the removable target drive while a run is prepared.
    std::chrono::milliseconds drivePollPause{500};
};
