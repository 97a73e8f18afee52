#pragma once

#include <cstdint>

// What the drive and format flow asks of the update run; the update manager implements it.
class IUpdateRunHandOver {
public:
    virtual ~IUpdateRunHandOver() = default;

    // A screen event of the update pages; (5, 0) starts the download.
    virtual void onUpdateSceneState(int state, int type) = 0;
    // Stops the download and finishes the unpacking; false when no download ran.
    virtual bool stopDownloadThreadFunctionManager() = 0;
    // Writes the vehicle of this run as the last-used one.
    virtual void setLastMode() = 0;
    // The run's phase word (1 started, 5 cancelled), changed by atomic exchange.
    virtual void setPhase(uint32_t phase) = 0;
    // Whether the run was stopped (by the user or an error) since it was last started.
    virtual bool isCancelled() const = 0;
    // The download start stamp becomes now, not yet completed.
    virtual void setStartDownloadCrateAtTime() = 0;
};
