/*
 * Judges by text alone whether a path lies below a root, comparing the two segment by segment; the
 * disk is not asked, so links are not resolved.
 */
#include "catalogue/PathRule.h"

#include "core/log/Log.h"
#include "core/log/LogText.h"

#include <vector>

namespace {

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

std::vector<std::string> segments(const std::string& path)
{
    std::vector<std::string> result;
    std::string segment;
    // Runs one step past the end so that a last segment without a separator after it is stored
    // too.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !isSeparator(path[i])) {
            segment += path[i];
            continue;
        }
        if (!segment.empty() && segment != ".") result.push_back(segment);
        segment.clear();
    }
    return result;
}

bool staysBelow(const std::string& root, const std::string& path)
{
    // System calls take a path only up to its first NUL, so the path used would differ from the
    // one judged.
    if (path.find('\0') != std::string::npos) return false;
    // "/d/V" and "d/V" split into the same segments; only the first character tells absolute from
    // relative.
    if (root.empty() || path.empty() || isSeparator(root.front()) != isSeparator(path.front())) return false;
    const std::vector<std::string> rootSegments = segments(root);
    const std::vector<std::string> pathSegments = segments(path);
    if (rootSegments.empty() || pathSegments.size() <= rootSegments.size()) return false;
    // Whole segments are compared, so "/d/V10" does not count as below "/d/V1", as it would with a
    // plain prefix test.
    for (size_t i = 0; i < rootSegments.size(); ++i)
        if (pathSegments[i] != rootSegments[i]) return false;
    // "/d/V/../x" begins with all of "/d/V" and yet leads out of it.
    for (size_t i = rootSegments.size(); i < pathSegments.size(); ++i)
        if (pathSegments[i] == "..") return false;
    return true;
}

} // namespace

namespace pathrule {

bool liesBelow(const std::string& root, const std::string& path)
{
    return staysBelow(root, path);
}

bool isBelow(const std::string& root, const std::string& path, const char* function)
{
    if (staysBelow(root, path)) return true;
    // The text may hold a NUL: only what comes before it is printed.
    __brdebug(LOG_ERROR, function, "[PATH][RULE][ERROR] %s refused: not below %s", logtext::lastFileName(path).c_str(),
              logtext::lastFileName(root).c_str());
    return false;
}

} // namespace pathrule
