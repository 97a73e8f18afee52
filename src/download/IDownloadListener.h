#pragma once

#include "storage/UpdateState.h"

// How the download service reports a run: states with their figures, and failures. Called on the
// service's publish thread. The progress of each phase (the preparation, the download, the
// unpacking and the copy) carries the phase's amounts done and to do in bytes, the percentage of
// the same two, the speed in MiB per second and the seconds left.
class IDownloadListener {
public:
    virtual ~IDownloadListener() = default;

    virtual void onDownloadState(eHUpdateManagerState const& state, long long bytesReceived, long long bytesTotal,
                                 float speed, int progress, int remain);
    virtual void onDownloadError(UpdateError const& error);
    // A run did not start: its folder has `freeSpace` GB free and the run needs `neededSpace` GB.
    virtual void onDownloadSpaceShort(double neededSpace, double freeSpace);
};
