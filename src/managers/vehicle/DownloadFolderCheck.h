#pragma once

#include <string>

// The rules of the download folder's .ver state file, as the version check reads it.
namespace downloadfolder {

// A descriptor file name cut before its last "." (whole without one).
std::string withoutExtension(std::string const& name);
// `folder` + "/" + the descriptor name's state-file name, every backslash turned into "/".
std::string stateFilePath(std::string const& folder, std::string const& descriptorName);
// Whether the state file's first line carries the completion flag: its text after the last "|"
// (the whole line without one) is exactly "1".
bool isCompleteHeader(std::string const& firstLine);

} // namespace downloadfolder
