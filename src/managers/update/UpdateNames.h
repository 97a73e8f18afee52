#pragma once

#include <string>

// Names for log lines: an eHUpdateManagerState value ("" for other values) and an update-page
// action (the decimal number for other values).
std::string updateStateName(int state);
std::string updateActionName(int action);
