#pragma once

#include "storage/UpdateState.h"

#include <string>

// The name of an update-page action for log lines (the decimal number for other values); state
// names come from updateStateName.
std::string updateActionName(int action);
