#pragma once

#include <chrono>

// The waits of the download engine, in one place: the service takes them at construction, so
// tests can shorten them.
struct DownloadTiming {
    // Whole exchange of one descriptor request with the update server.
    std::chrono::milliseconds descriptorTimeout{15000};
    // Whole HEAD request of one file transfer.
    std::chrono::milliseconds headTimeout{60000};
    // Setting up the connection of a file transfer's GET.
    std::chrono::milliseconds connectTimeout{10000};
    // A GET slower than 100000 bytes per second for this long is cut; the next attempt resumes.
    std::chrono::seconds lowSpeedTime{5};
    // Period of the run monitor; delay of the run's first tick and of the unzip check's look that
    // may end the run.
    std::chrono::milliseconds tickInterval{1000};
    // Pause between two looks for the parts of a split archive while transfers go on (at most a tick):
    // the archive is unpacked soon after its last part has come.
    std::chrono::milliseconds partCheckInterval{100};
    // Pause between two looks for the removable target drive while a run is prepared.
    std::chrono::milliseconds drivePollPause{500};
    // Pause before the second retry in a row of a file that got no further; it doubles with each
    // retry after that, up to the longest pause.
    std::chrono::milliseconds retryPause{1000};
    std::chrono::milliseconds longestRetryPause{30000};
    // The run monitor's remaining-time estimate takes a rate sample after this long, then after an
    // interval longer by the growth each time, up to the longest interval: the first estimate comes
    // once a few seconds of samples exist.
    std::chrono::milliseconds speedSampleInterval{2000};
    std::chrono::milliseconds speedSampleGrowth{1000};
    std::chrono::milliseconds longestSpeedSampleInterval{30000};
    // Longest wait, once every byte is unpacked, for the update manager to flag the last packages
    // in the .ver file before the unpacking ends without a complete header.
    std::chrono::milliseconds verFlagWait{30000};
};
