/*
 * Keeps logged lines in one vector behind one mutex and echoes them to standard error. The
 * searches and the dump work on a copy from lines(), so logging can go on while they run.
 */
#include "support/LogRecorder.h"

#include "core/log/LogLevel.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex sLock;
std::vector<logrecorder::Line> sLines;

} // namespace

void __logutil_log(int level, const char* function, const char* text)
{
    std::lock_guard<std::mutex> lock(sLock);
    // A null tag or text is stored as an empty string, since std::string must not be built from
    // null.
    sLines.push_back({level, function ? function : "", text ? text : ""});
    // Still under the lock: another thread's push_back could move the elements back() refers to.
    std::fprintf(stderr, "[log %d] %s %s\n", level, sLines.back().function.c_str(), sLines.back().text.c_str());
}

namespace logrecorder {

std::vector<Line> lines()
{
    std::lock_guard<std::mutex> lock(sLock);
    return sLines;
}

void clear()
{
    std::lock_guard<std::mutex> lock(sLock);
    sLines.clear();
}

bool contains(const std::string& part, const std::string& function)
{
    for (const Line& line : lines())
        if (line.text.find(part) != std::string::npos && (function.empty() || line.function == function)) return true;
    return false;
}

int count(const std::string& part)
{
    int found = 0;
    for (const Line& line : lines())
        if (line.text.find(part) != std::string::npos) ++found;
    return found;
}

std::string dump()
{
    std::string text;
    for (const Line& line : lines())
        text += line.function + " " + line.text + "\n";
    return text;
}

} // namespace logrecorder
