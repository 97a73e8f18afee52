/*
 * Turns values of a car list reply into plain strings through stateless helpers that work only on
 * their arguments.
 */
#include "server/CarListText.h"

#include <algorithm>
#include <cctype>

namespace carlisttext {

std::string joinedTexts(const replyjson::Json& object, const char* name)
{
    std::string joined;
    // The flag, not joined.empty(), decides on the separator, so an empty first text followed by
    // "A" gives "|A".
    bool first = true;
    for (const replyjson::Json& item : replyjson::elements(replyjson::member(object, name))) {
        if (!first) joined += "|";
        joined += replyjson::text(item);
        first = false;
    }
    return joined;
}

std::string userKindOf(const std::string& userAuth)
{
    if (userAuth == "M" || userAuth == "D") return "user";
    if (userAuth == "N") return "guest";
    return {};
}

std::string pictureUrl(const std::string& prefix, const std::string& name)
{
    std::string url = prefix + name;
    url.erase(std::remove_if(url.begin(), url.end(), [](unsigned char c) { return std::isspace(c) != 0; }), url.end());
    return url;
}

} // namespace carlisttext
