#pragma once

#include "core/EnumList.h"
#include "storage/UpdateState.h"

#include <string>

// The actions of the update pages (download, unpacking, copy).
#define VTL_UPDATE_ACTIONS(X) \
    X(UMA_COPY, 40) \
    X(UMA_PortableFileCopyPause, 41) \
    X(UMA_PortableFileCopyResume, 42) \
    X(UMA_PortableFileCopyAbort, 43) \
    X(UMA_PortableFileCopyFinish, 44) \
    X(UMA_PortableFileCopyRetry, 45) \
    X(UMA_CLOSE, 46) \
    X(UMA_RETRY, 47) \
    X(UMA_OK, 48) \
    X(UMA_CANCEL, 49)
enum eUpdateMAction : int { VTL_UPDATE_ACTIONS(VTL_ENUMERATOR) };

// The name of an update-page action (40-49) for log lines, empty for other values; state
// names come from updateStateName.
std::string updateActionName(int action);
