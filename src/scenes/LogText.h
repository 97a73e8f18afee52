#pragma once

#include <string>

namespace scenes {

// The part of `text` after its last separator, for log lines; texts of at most two characters,
// texts without a separator and the empty text come back whole.
std::string lastComponent(const std::string& text, const char* separators);

} // namespace scenes
