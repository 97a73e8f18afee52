/*
 * Shortens paths and addresses through one shared helper, which asks the debug switch on each
 * call.
 */
#include "core/log/LogText.h"

#include "core/log/Log.h"

namespace {

std::string lastComponent(const std::string& text, const char* separators)
{
    if (getDebugLogEnable() || text.size() <= 2) return text;
    const size_t pos = text.find_last_of(separators);
    if (pos == std::string::npos) return text;
    // A trailing separator leaves nothing: "a/b/" gives an empty text.
    return text.substr(pos + 1);
}

} // namespace

namespace logtext {

std::string lastFileName(const std::string& path)
{
    return lastComponent(path, "/\\");
}

std::string lastUrl(const std::string& url)
{
    return lastComponent(url, "/");
}

} // namespace logtext
