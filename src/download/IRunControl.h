#pragma once

#include "storage/UpdateState.h"

// What the engine's parts (the pool, its transfers and the run monitor) may do to the run they
// serve: report to the listener, and stop or restart it. The download service implements it.
class IRunControl {
public:
    virtual ~IRunControl() = default;

    // Reports to the listener; returns at once.
    virtual void publish(eHUpdateManagerState const& state, long long received, long long total, float speed,
                         int progress, int remain) = 0;
    virtual void publish(UpdateError const& error) = 0;
    // Asks for the run's stop; returns at once.
    virtual void stopDownloadThreadFunction() = 0;
    // Asks for the run's stop and reports `error`.
    virtual void stopWithError(UpdateError const& error) = 0;
    // Asks for a stop and a start of the same plan.
    virtual void restartDownload() = 0;
};
