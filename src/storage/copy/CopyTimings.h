#pragma once

#include <chrono>

// How long the copy engine waits for a peer that may never answer, and its sampling periods.
// Tests shorten them.
struct CopyTimings {
    // A missing source is looked for this long per try (five tries).
    std::chrono::milliseconds sourceRetry{60000};
    // The monitor waits this long for the dispatcher's reset at the end of a run.
    std::chrono::milliseconds resetWait{60000};
    // A stop is sent to the workers again after each period without success; five periods in all.
    std::chrono::milliseconds stopPeriod{60000};
    // Interval of the polls that wait on a flag (pause, reset, a file on the drive).
    std::chrono::milliseconds poll{10};
    // Progress reports while copying.
    std::chrono::milliseconds publishPeriod{200};
    // The speed is the average over one sample of this length.
    std::chrono::milliseconds speedSample{30000};
    // After a pause, the next speed sample starts this much later.
    std::chrono::milliseconds speedRestart{1000};
    // Progress log lines.
    std::chrono::milliseconds logPeriod{3000};
};
