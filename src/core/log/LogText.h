#pragma once

#include <string>

// Shortened forms of paths and addresses for log lines: the part after the last separator (texts
// of at most two characters, texts without a separator and the empty text come back whole), or the
// whole text while debug logging is on.
namespace logtext {

// Separators "/" and "\".
std::string lastFileName(const std::string& path);
// Separator "/".
std::string lastUrl(const std::string& url);

} // namespace logtext
