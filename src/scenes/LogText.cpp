/*
 * Searches from the end for any one of the separator characters; a text that ends in one gives an
 * empty string.
 */
#include "scenes/LogText.h"

namespace scenes {

std::string lastComponent(const std::string& text, const char* separators)
{
    if (text.size() <= 2) return text;
    const size_t pos = text.find_last_of(separators);
    if (pos == std::string::npos) return text;
    return text.substr(pos + 1);
}

} // namespace scenes
