#pragma once

#include "core/EnumList.h"

// The status of an update run: the update manager's phase word and the update pages'
// nUpdateStatus share it. RESUMED is written by the pages only, COMPLETE_SEEN by the copy page
// once it has shown the end of its run.
#define VTL_RUN_STATUSES(X) \
    X(RESET, 0) \
    X(STARTED, 1) \
    X(DOWNLOADING, 2) \
    X(PAUSED, 3) \
    X(RESUMED, 4) \
    X(CANCELLED, 5) \
    X(DOWNLOADED, 6) \
    X(UNPACKING, 7) \
    X(UNPACKED, 8) \
    X(COPYING, 9) \
    X(COMPLETE, 10) \
    X(COMPLETE_SEEN, 11)

// RunStatus::DOWNLOADING and so on; the update manager names the same values PHASE_DOWNLOADING.
struct RunStatus {
    enum eRunStatus : int { VTL_RUN_STATUSES(VTL_ENUMERATOR) };
};
