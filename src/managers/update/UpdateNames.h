#pragma once

#include "storage/UpdateState.h"

#include <string>

// The name of an update-page action (40-49) for log lines, empty for other values; state
// names come from updateStateName.
std::string updateActionName(int action);
