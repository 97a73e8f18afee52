#pragma once

#include <string>

// The rules of the download folder's .ver state file, as the version check reads it.
namespace downloadfolder {

// Whether the state file's first line carries the completion flag: its text after the last "|"
// (the whole line without one) is exactly "1".
bool isCompleteHeader(std::string const& firstLine);

} // namespace downloadfolder
